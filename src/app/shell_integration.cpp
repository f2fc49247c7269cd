/*
 * Ties the program into a freedesktop desktop by reading and writing small text files in the
 * user's XDG folders: ".desktop" entries, MIME packages and the default lines of mimeapps.list.
 * Path helpers give an empty string when a folder cannot be named, and callers turn that into a
 * failure before writing. Written entries and packages carry a marker, and a file at the same path
 * without it is neither overwritten nor deleted. Changes to types go package first, then entry,
 * then default line, and the database tools run last because they read those files. Nothing is
 * cached between calls; the two hooks are the only shared state.
 */
#include "app/shell_integration.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/detail/desktop_open.h"
#include "core/paths.h"
#include "core/textshape.h"
#include "textfiles/textfile.h"

namespace orv {

// When set, RunTool hands the arguments to this hook and starts no program.
std::function<void(const TStrArray& argv)> ShellToolHook;
// Receives the error texts. While it is empty they are dropped, and the caller has only the false
// result to go by.
std::function<void(const std::string& title, const std::string& text)> ShellMessageHook;

namespace {

// Group lines are compared whole after trimming, so the brackets belong to the constants.
constexpr std::string_view kEntryGroup = "[Desktop Entry]";
constexpr std::string_view kDefaultsGroup = "[Default Applications]";
// Every file and folder: the parents of all binary and all text types, and folders.
constexpr std::string_view kOpenWithTypes = "application/octet-stream;text/plain;inode/directory;";

// ---- files and folders

std::string ShellEnvFolder(const char* name) {
  // An unset, empty or relative value counts as not given; on an empty string value[0] is the
  // terminator, so no length test is needed.
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  std::string folder(value);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Callers append "/...", so the result has no slash at its end: "/a/b//" gives "/a/b". A bare
  // "/" counts as not given and leads to the default below HOME.
  return folder == "/" ? std::string() : folder;
}

// The part to append must bring its own slash: with HOME "/h/", "/.config" gives "/h/.config".
std::string HomeSub(const char* sub) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return {};
  std::string folder(home);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + sub;
}

// The absolute folders of a colon-separated list.
TStrArray AbsoluteFolders(std::string_view text) {
  // Relative and empty items are dropped: "/a/:b::/c" gives "/a" and "/c".
  TStrArray folders;
  std::stringstream stream{std::string(text)};
  for (std::string item; std::getline(stream, item, ':');) {
    while (item.size() > 1 && item.back() == '/') item.pop_back();
    if (!item.empty() && item[0] == '/') folders.push_back(item);
  }
  return folders;
}

// The variable's folders, or the fallback's when it gives none.
TStrArray FolderList(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  TStrArray folders = AbsoluteFolders(value != nullptr ? value : "");
  // The fallback also serves when the variable is set but holds no absolute folder, so a value of
  // "share" does not leave the search without folders.
  return folders.empty() ? AbsoluteFolders(fallback) : folders;
}

TStrArray SystemDataFolders() {
  return FolderList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}
TStrArray SystemConfigFolders() {
  return FolderList("XDG_CONFIG_DIRS", "/etc/xdg");
}

// Uses lstat, so a symbolic link counts as a file even when its target is missing. The ownership
// checks need this: such a path is occupied although ReadFile gets nothing from it.
bool IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// Follows links, unlike IsFile, so a linked folder is accepted.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty result covers a missing file as well as one that is refused or cannot be opened.
// Callers about to overwrite or delete must ask IsFile too, or they would take an unreadable file
// for an absent one. The limit is 4 << 20, that is 4194304 bytes.
std::optional<std::string> ReadFile(const std::string& path) {
  struct stat st {};
  // A desktop file or list of a few KB; anything far larger is not one of them.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (4 << 20))
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  return WriteTextFile(text, path, 65001, false, false, kNoReplacement);
}

// The names come without their folder. A missing folder gives an empty list, and a file named just
// like the suffix, such as ".xml", is left out.
TStrArray FilesIn(const std::string& folder, std::string_view suffix) {
  TStrArray names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order; sorting makes it repeatable which package is met first when two
  // hold the same extension.
  std::sort(names.begin(), names.end());
  return names;
}

// Empty items vanish, so the closing ";" that JoinList writes adds none: "a;;b;" gives "a" and
// "b".
TStrArray SplitList(std::string_view value) {
  TStrArray items;
  std::size_t start = 0;
  while (start <= value.size()) {
    std::size_t end = value.find(';', start);
    if (end == std::string_view::npos) end = value.size();
    if (end > start) items.emplace_back(value.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

std::string JoinList(const TStrArray& items) {
  std::string text;
  for (const std::string& item : items) text += item + ";";
  return text;
}

std::string TrimBlanks(std::string_view text) {
  return std::string(TrimBlanksView(text));
}

// Splits at any white space and knows no quotes, so one argument that contains a blank cannot be
// passed through here.
TStrArray SplitBlanks(std::string_view text) {
  TStrArray items;
  std::stringstream stream{std::string(text)};
  for (std::string item; stream >> item;) items.push_back(item);
  return items;
}

// The tool's outcome is not reported. It runs after the files are written, so a tool that fails
// does not turn a finished change into a failure.
void RunTool(const TStrArray& argv) {
  if (ShellToolHook) {
    ShellToolHook(argv);
    return;
  }
  (void)app_detail::RunProgramAndWait(argv);
}

void Message(const std::string& text) {
  if (ShellMessageHook) ShellMessageHook("Error", text);
}

// ---- desktop entries and lists

struct TEscape {
  // One table serves both directions: Escape looks for Plain, the unescaping functions look for
  // Written.
  char Plain;
  std::string_view Written;
};
// The string escapes of desktop entries (a leading blank is "\\s" as well).
constexpr TEscape kValueEscapes[] = {{'\\', "\\\\"}, {'\n', "\\n"}, {'\t', "\\t"}, {'\r', "\\r"}};
// XmlUnescape picks these by index and needs "&" at index 0; an added entry must be added to its
// list as well.
constexpr TEscape kXmlEscapes[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};

// Works in one pass over the input, so what it writes is not escaped again: "<" becomes "&lt;" and
// not "&amp;lt;".
template <std::size_t N>
std::string Escape(std::string_view text, const TEscape (&table)[N]) {
  std::string out;
  for (const char c : text) {
    const auto* hit = std::find_if(std::begin(table), std::end(table), [c](const TEscape& e) { return e.Plain == c; });
    if (hit != std::end(table))
      out += hit->Written;
    else
      out += c;
  }
  return out;
}

std::string EscapeValue(std::string_view text) {
  // LineKey trims values, so a plain leading blank would be lost on reading. Only the first one
  // needs the escape: with two blanks before "a" the result is "\s a".
  if (!text.empty() && text[0] == ' ') return "\\s" + Escape(text.substr(1), kValueEscapes);
  return Escape(text, kValueEscapes);
}

std::string UnescapeValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // At the last character this view is one character long and matches no escape, so a lone
    // backslash at the end is copied.
    const std::string_view rest = text.substr(i, 2);
    if (rest == "\\s") {
      out += ' ';
      ++i;
      continue;
    }
    const auto* hit = std::find_if(std::begin(kValueEscapes), std::end(kValueEscapes),
                                   [rest](const TEscape& e) { return e.Written == rest; });
    // Any other backslash is left for the quoting rules of Exec.
    out += hit != std::end(kValueEscapes) ? hit->Plain : text[i];
    // Skips the second half of the pair. Without this the three characters \\n would yield a line
    // break from their last two, instead of a backslash and an "n".
    if (hit != std::end(kValueEscapes)) ++i;
  }
  return out;
}

// The lines of an INI-like text and where each group starts.
TStrArray Lines(std::string_view text) {
  // A final line break adds no empty line, so reading a text and writing it back with "\n" after
  // each line does not make it grow. A "\r" before the break is dropped.
  TStrArray lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The key of a "key=value" line (blanks around "=" allowed); empty for other lines.
std::string LineKey(const std::string& line, std::string* value = nullptr) {
  // The value is set only for a line with "=" and is otherwise left untouched. A localized key
  // stays distinct: "Name[de]=x" has the key "Name[de]" and does not answer for "Name".
  if (line.empty() || line[0] == '#' || line[0] == '[') return {};
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos) return {};
  if (value != nullptr) *value = TrimBlanks(std::string_view(line).substr(eq + 1));
  return TrimBlanks(std::string_view(line).substr(0, eq));
}

// Gives the first match, still escaped as it stands in the file. "key=" yields an empty string,
// which differs from no value. The key asked for must not be empty, because LineKey returns an
// empty key for comments and other lines without one.
std::optional<std::string> GroupValue(std::string_view text, std::string_view group, std::string_view key) {
  bool inGroup = false;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == '[') {
      inGroup = TrimBlanks(line) == group;
      continue;
    }
    std::string value;
    if (inGroup && LineKey(line, &value) == key) return value;
  }
  return std::nullopt;
}

// Text that could not be read counts as foreign, so callers test IsFile first to let a missing
// file pass. The marker's value is not looked at: links, automatic starts and associations all
// count as own.
bool IsOwnEntry(const std::optional<std::string>& text) {
  return text && DesktopEntryValue(*text, kIntegrationMarkerKey).has_value();
}

std::string PackageMarker() {
  return "<!-- " + std::string(kIntegrationMarkerKey) + " -->";
}

// The marker is searched for in the whole text, so its place in the file does not matter.
bool IsOwnPackage(const std::optional<std::string>& text) {
  return text && text->find(PackageMarker()) != std::string::npos;
}

struct TEntryLine {
  std::string Key;
  std::string Value;  // as written (already escaped where needed)
};

// Values must arrive escaped; a raw line break in one would start a new line of the entry. The
// marker line added at the end is what later lets WriteOwnEntry and DeleteOwnFile accept the file.
std::string EntryText(const std::vector<TEntryLine>& lines, std::string_view kind) {
  std::string text = std::string(kEntryGroup) + "\nType=Application\n";
  for (const TEntryLine& line : lines) text += line.Key + "=" + line.Value + "\n";
  text += std::string(kIntegrationMarkerKey) + "=" + std::string(kind) + "\n";
  return text;
}

// Writes the entry unless a foreign file has the path; true when written.
bool WriteOwnEntry(const std::string& path, const std::string& text) {
  if (IsFile(path) && !IsOwnEntry(ReadFile(path))) return false;
  return WriteFile(path, text);
}

// Deletes the file when it carries the mark; true when no file is left there.
bool DeleteOwnFile(const std::string& path, bool package) {
  // No file is a success, so a deletion can be repeated.
  if (!IsFile(path)) return true;
  const std::optional<std::string> text = ReadFile(path);
  if (package ? !IsOwnPackage(text) : !IsOwnEntry(text)) return false;
  // The file may vanish between the check and the unlink; ENOENT then still means that it is gone.
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// ---- MIME types and default applications

std::string XmlEscape(std::string_view text) {
  return Escape(text, kXmlEscapes);
}

std::string XmlUnescape(std::string_view text) {
  std::string out(text);
  // "&amp;" last, so that "&amp;lt;" gives "&lt;".
  for (const TEscape& e : {kXmlEscapes[1], kXmlEscapes[2], kXmlEscapes[3], kXmlEscapes[0]}) {
    // The search goes on behind the character just put in, so one level is undone per call:
    // "&amp;amp;" gives "&amp;" and not "&".
    for (std::size_t at = out.find(e.Written); at != std::string::npos; at = out.find(e.Written, at + 1))
      out.replace(at, e.Written.size(), 1, e.Plain);
  }
  return out;
}

// The values of every attribute name="..." in the text, in order.
TStrArray AttributeValues(std::string_view text, std::string_view name) {
  TStrArray values;
  // The leading blank keeps "type" from matching the end of a longer name such as "subtype". It
  // also means that only attributes written as PackageText writes them are found: one blank before
  // the name, no blanks around "=", double quotes.
  const std::string open = " " + std::string(name) + "=\"";
  for (std::size_t at = text.find(open); at != std::string_view::npos; at = text.find(open, at + 1)) {
    const std::size_t from = at + open.size();
    // A quote inside the value was written as "&quot;", so the next plain quote is the end.
    const std::size_t end = text.find('"', from);
    if (end == std::string_view::npos) break;
    values.push_back(XmlUnescape(text.substr(from, end - from)));
  }
  return values;
}

// This program's package: its type and the extensions of its globs.
struct TPackage {
  std::string Type;
  // Held without the "*." of the glob: "*.txt" is "txt" here, and PackageText puts the prefix
  // back.
  TStrArray Extensions;
  std::string Comment;
};

// Finds its parts by text search, not with an XML parser, and so relies on the shape PackageText
// gives the file.
std::optional<TPackage> ReadOwnPackage(const std::string& path) {
  const std::optional<std::string> text = ReadFile(path);
  if (!IsOwnPackage(text)) return std::nullopt;
  TPackage package;
  const TStrArray types = AttributeValues(*text, "type");
  // A package is written back from TPackage, which has room for one type; a file with more would
  // lose the others.
  if (types.size() != 1) return std::nullopt;
  package.Type = types[0];
  for (const std::string& glob : AttributeValues(*text, "pattern"))
    if (glob.starts_with("*.")) package.Extensions.push_back(glob.substr(2));
  // The first start and end tags are used, and 9 is the length of "<comment>". The end tag must
  // come after the start tag, or the length of the cut would wrap around.
  const std::size_t a = text->find("<comment>");
  const std::size_t b = text->find("</comment>");
  if (a != std::string::npos && b != std::string::npos && b > a)
    package.Comment = XmlUnescape(text->substr(a + 9, b - a - 9));
  return package;
}

// Builds the whole file anew, so only the type, the comment and the globs survive a rewrite. The
// marker comment makes the result pass IsOwnPackage.
std::string PackageText(const TPackage& package) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + PackageMarker() +
                     "\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                     "  <mime-type type=\"" +
                     XmlEscape(package.Type) + "\">\n";
  if (!package.Comment.empty()) text += "    <comment>" + XmlEscape(package.Comment) + "</comment>\n";
  for (const std::string& ext : package.Extensions) text += "    <glob pattern=\"*." + XmlEscape(ext) + "\"/>\n";
  return text + "  </mime-type>\n</mime-info>\n";
}

std::string PackagesFolder() {
  const std::string data = UserDataFolder();
  return data.empty() ? std::string() : data + "/mime/packages/";
}

// Ends with a slash so that a file name can be appended; callers that need the folder itself cut
// the last character.
std::string ApplicationsFolder() {
  const std::string data = UserDataFolder();
  return data.empty() ? std::string() : data + "/applications/";
}

std::string MimeAppsListPath() {
  const std::string config = UserConfigFolder();
  return config.empty() ? std::string() : config + "/mimeapps.list";
}

// The extension in lower case without its dot; empty when it cannot be a plain glob.
std::string PrepareExtension(std::string_view extension) {
  std::string ext(extension);
  // Only the first dot goes, so ".TAR.GZ" becomes "tar.gz" and stays a double extension.
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c == '/' || c == '\0' || c == '*' || c == '?' || c == '[' || c == ']' || c == ' ' || c == '\n') return {};
  }
  return ext;
}

// "Halvernsoft.Orvalis.Settings" gives "halvernsoft-orvalis-settings".
std::string ClassId(std::string_view className) {
  // The id names the package file, the entry file and the type, so a changed rule here would no
  // longer find what was written before. Only letters, digits, "_" and "-" come out, which keeps
  // "/" out of the paths. Different names can meet: "A.b" and "a-b" both give "a-b".
  std::string id;
  for (char c : className) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    id += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ? c : '-';
  }
  return id;
}

// The type of the glob "*.<ext>" in a globs2 file of the MIME database (the highest weight).
std::string GlobsType(const std::string& path, const std::string& ext) {
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return {};
  std::string best;
  int bestWeight = -1;
  for (const std::string& line : Lines(*text)) {
    if (line.empty() || line[0] == '#') continue;
    // A line reads like "50:text/plain:*.txt", possibly with flags after a third colon. The first
    // two colons bound the type; the glob follows them and loses its flags below.
    const std::size_t a = line.find(':');
    const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    std::string glob = line.substr(b + 1);
    if (const std::size_t flags = glob.find(':'); flags != std::string::npos) glob.resize(flags);
    for (char& c : glob)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (glob != "*." + ext) continue;
    const int weight = std::atoi(line.substr(0, a).c_str());
    // Only a higher weight replaces the choice, so the first of equal lines stays. Starting at -1
    // lets a weight of 0 count, which is also what atoi gives for text that is no number.
    if (weight > bestWeight) {
      bestWeight = weight;
      best = line.substr(a + 1, b - a - 1);
    }
  }
  return best;
}

// The mimeapps.list files, most important first.
TStrArray MimeAppsLists() {
  // With "GNOME" as the current desktop, each folder gives "gnome-mimeapps.list" and then
  // "mimeapps.list". The user's configuration comes first, then the system's, then the
  // applications folders in the same order. The files need not exist; the reader skips those it
  // cannot read.
  TStrArray desktops;
  if (const char* current = std::getenv("XDG_CURRENT_DESKTOP")) {
    std::stringstream stream(current);
    for (std::string name; std::getline(stream, name, ':');) {
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      // The name becomes part of a file name, where a slash would lead into another folder.
      if (!name.empty() && name.find('/') == std::string::npos) desktops.push_back(name);
    }
  }
  TStrArray folders;
  if (const std::string config = UserConfigFolder(); !config.empty()) folders.push_back(config);
  for (const std::string& f : SystemConfigFolders()) folders.push_back(f);
  if (const std::string apps = ApplicationsFolder(); !apps.empty()) folders.push_back(apps.substr(0, apps.size() - 1));
  for (const std::string& f : SystemDataFolders()) folders.push_back(f + "/applications");
  TStrArray lists;
  for (const std::string& folder : folders) {
    for (const std::string& desktop : desktops) lists.push_back(folder + "/" + desktop + "-mimeapps.list");
    lists.push_back(folder + "/mimeapps.list");
  }
  return lists;
}

std::string FindDesktopFile(const std::string& id) {
  // The id comes from a list file and is appended to a folder, so it must be a plain file name.
  // The user's folder is searched first and its entry hides a system one with the same id.
  if (id.empty() || id.find('/') != std::string::npos) return {};
  TStrArray folders;
  if (const std::string apps = ApplicationsFolder(); !apps.empty()) folders.push_back(apps);
  for (const std::string& f : SystemDataFolders()) folders.push_back(f + "/applications/");
  for (const std::string& folder : folders)
    if (IsFile(folder + id)) return folder + id;
  return {};
}

// Sets (or with remove takes away) the entry id as the type's default in the user's
// mimeapps.list; every other line stays as it is. True when the file says so afterwards.
bool ChangeDefault(const std::string& type, const std::string& id, bool remove) {
  const std::string path = MimeAppsListPath();
  if (path.empty()) return false;
  const std::optional<std::string> old = ReadFile(path);
  // The list is there but could not be read; going on would replace all its lines with a single
  // one.
  if (!old && IsFile(path)) return false;
  TStrArray lines = old ? Lines(*old) : TStrArray{};
  bool inGroup = false;
  // The index where a new line of the group goes, or -1 without the group. The header moves it on,
  // and so does each line with text, but blank lines do not. With the header at 0, "a=b;" at 1, a
  // blank at 2 and "[Other]" at 3 it is 2, so the new line stays with its group.
  std::ptrdiff_t groupEnd = -1;
  std::ptrdiff_t keyLine = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && lines[i][0] == '[') {
      inGroup = TrimBlanks(lines[i]) == kDefaultsGroup;
      if (inGroup) groupEnd = static_cast<std::ptrdiff_t>(i) + 1;
      continue;
    }
    if (!inGroup) continue;
    if (!TrimBlanks(lines[i]).empty()) groupEnd = static_cast<std::ptrdiff_t>(i) + 1;
    if (keyLine < 0 && LineKey(lines[i]) == type) keyLine = static_cast<std::ptrdiff_t>(i);
  }
  if (remove) {
    // Nothing to take away is a success, and the file is not rewritten.
    if (keyLine < 0) return true;
    std::string value;
    LineKey(lines[static_cast<std::size_t>(keyLine)], &value);
    TStrArray ids = SplitList(value);
    // std::erase returns how many it removed, so kept is the number of ids taken out, not of those
    // left. With 0 the line did not name this entry and the file stays untouched.
    const auto kept = std::erase(ids, id);
    if (kept == 0) return true;
    if (ids.empty())
      lines.erase(lines.begin() + keyLine);
    else
      lines[static_cast<std::size_t>(keyLine)] = type + "=" + JoinList(ids);
  } else {
    // Setting replaces the whole line, so ids that were listed for the type before are dropped.
    // Removing, in contrast, keeps the other ids.
    const std::string line = type + "=" + id + ";";
    if (keyLine >= 0) {
      lines[static_cast<std::size_t>(keyLine)] = line;
    } else if (groupEnd >= 0) {
      lines.insert(lines.begin() + groupEnd, line);
    } else {
      // Puts one blank line between the new group and the text before it; an empty file starts
      // with the group.
      if (!lines.empty() && !lines.back().empty()) lines.emplace_back();
      lines.emplace_back(kDefaultsGroup);
      lines.push_back(line);
    }
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return WriteFile(path, text);
}

void Notify(bool mime, bool desktop) {
  if (const std::string packages = PackagesFolder(); mime && !packages.empty()) {
    // The tool wants the folder above the packages: "/h/.local/share/mime/packages/" is cut to
    // "/h/.local/share/mime".
    const std::string mimeFolder = packages.substr(0, packages.size() - std::string("/packages/").size());
    if (IsFolder(mimeFolder)) RunTool({"update-mime-database", mimeFolder});
  }
  if (const std::string apps = ApplicationsFolder(); desktop && IsFolder(apps)) {
    RunTool({"update-desktop-database", apps.substr(0, apps.size() - 1)});
  }
}

// The name becomes one file name, so slashes must go. "a/b" and "a_b" therefore share the same
// file.
std::string LinkFileName(std::string_view linkName) {
  std::string name(linkName);
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  return name;
}

std::string DesktopFolder() {
  const std::string home = HomeSub("");
  if (home.empty()) return {};
  // user-dirs.dirs: XDG_DESKTOP_DIR="$HOME/Desktop" (a path relative to $HOME or absolute).
  if (const std::optional<std::string> dirs = ReadFile(UserConfigFolder() + "/user-dirs.dirs")) {
    for (const std::string& line : Lines(*dirs)) {
      std::string value;
      // The length is tested before the quotes because a value of a single quote character would
      // pass as both the first and the last one.
      if (LineKey(line, &value) != "XDG_DESKTOP_DIR" || value.size() < 2 || value.front() != '"' || value.back() != '"')
        continue;
      value = value.substr(1, value.size() - 2);
      // Cutting 5 characters drops "$HOME" but keeps the slash, which home lacks: "$HOME/Desktop"
      // with home "/h" gives "/h/Desktop".
      if (value.starts_with("$HOME/")) return home + value.substr(5);
      if (!value.empty() && value[0] == '/') return value;
    }
  }
  return home + "/Desktop";
}

// Folders are tried in the order of SystemConfigFolders and the first hit counts; an empty result
// means that none has the file.
std::string SystemAutostartFile(const std::string& fileName) {
  for (const std::string& folder : SystemConfigFolders())
    if (IsFile(folder + "/autostart/" + fileName)) return folder + "/autostart/" + fileName;
  return {};
}

std::string UserAutostartPath(std::string_view name) {
  const std::string config = UserConfigFolder();
  return config.empty() || name.empty() ? std::string() : config + "/autostart/" + LinkFileName(name) + ".desktop";
}

// The arguments of the entry's Exec line; nullopt when the entry has no Exec key.
std::optional<TStrArray> EntryCommand(const std::string& path) {
  // No result means an unreadable file or no Exec key. An empty list means that Exec is there but
  // holds no argument or has an unclosed quote.
  const std::optional<std::string> text = ReadFile(path);
  if (!text) return std::nullopt;
  const std::optional<std::string> exec = DesktopEntryValue(*text, "Exec");
  if (!exec) return std::nullopt;
  return SplitDesktopExecLine(*exec);
}

}  // namespace

// ---- Places

std::string UserDataFolder() {
  const std::string folder = ShellEnvFolder("XDG_DATA_HOME");
  return folder.empty() ? HomeSub("/.local/share") : folder;
}

std::string UserConfigFolder() {
  const std::string folder = ShellEnvFolder("XDG_CONFIG_HOME");
  return folder.empty() ? HomeSub("/.config") : folder;
}

std::string ProgramFilePath() {
  std::string buffer(4096, '\0');
  // readlink writes no terminator, so its result sets the length. At most 4095 bytes are taken.
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  buffer.resize(static_cast<std::size_t>(n));
  return buffer;
}

// ---- Desktop entries

std::string DesktopExecLine(const TStrArray& arguments, std::string_view fieldCode) {
  // Two layers are applied: the quoting of Exec for each argument, then the value escapes over the
  // whole line. The argument a$b is first quoted as "a\$b" and then stands in the file as "a\\$b".
  // SplitDesktopExecLine undoes the layers in reverse order, so the two must change together.
  std::string line;
  for (const std::string& argument : arguments) {
    std::string arg;
    // Doubling "%" keeps an argument such as "50%f" from being read as a field code; only the code
    // appended at the end acts as one.
    for (const char c : argument) arg += c == '%' ? std::string("%%") : std::string(1, c);
    // An empty argument is not plain, so it is written as "" and keeps its place. Bytes from 0x80
    // up are parts of non-ASCII characters and need no quotes.
    const bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
             std::string_view("-_./=+,:@%").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
    });
    if (!line.empty()) line += ' ';
    if (plain) {
      line += arg;
      continue;
    }
    line += '"';
    for (const char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
      line += c;
    }
    line += '"';
  }
  // The field code stays outside the quotes and undoubled, or it would be passed on as literal
  // text.
  if (!fieldCode.empty()) line += " " + std::string(fieldCode);
  return EscapeValue(line);
}

TStrArray SplitDesktopExecLine(std::string_view value) {
  const std::string text = UnescapeValue(value);
  TStrArray args;
  std::string current;
  // Tells an empty quoted argument from no argument: "" sets it although current stays empty. A
  // quote within a word continues it, so a"b c"d is the one argument "ab cd".
  bool inArg = false;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Within quotes a backslash escapes only these four characters; before any other it stays as
      // a character of its own.
      if (c == '\\' && i + 1 < text.size() && std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos) {
        current += text[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else if (c == '"') {
      quoted = true;
      inArg = true;
    } else {
      current += c;
      inArg = true;
    }
  }
  // An unclosed quote makes the whole line unusable; callers treat the empty list as no command.
  if (quoted) return {};
  if (inArg) args.push_back(current);
  // Only now, after splitting, does "%%" become "%". The search moves on by one, so "%%%%" gives
  // "%%". Field codes such as "%f" stay in the list as they are.
  for (std::string& arg : args) {
    for (std::size_t at = arg.find("%%"); at != std::string::npos; at = arg.find("%%", at + 1)) arg.erase(at, 1);
  }
  return args;
}

// The value is returned still escaped; SplitDesktopExecLine expects it so and unescapes it itself.
std::optional<std::string> DesktopEntryValue(std::string_view text, std::string_view key) {
  return GroupValue(text, kEntryGroup, key);
}

// ---- Administrator rights

bool IsRunningAsAdmin() {
  return ::geteuid() == 0;
}

// Starts nothing and returns true for any caller, so the result says nothing about rights;
// IsRunningAsAdmin tells those.
bool EnsureRunningAsAdmin(std::string_view) {
  return true;
}

// ---- File associations

std::string MimeTypeOfExtension(std::string_view extension) {
  const std::string ext = PrepareExtension(extension);
  if (ext.empty()) return {};
  // The own packages are read directly, because globs2 learns of them only when the database tool
  // runs. An association made without notify is thus found too.
  if (const std::string packages = PackagesFolder(); !packages.empty()) {
    for (const std::string& name : FilesIn(packages, ".xml")) {
      const std::optional<TPackage> package = ReadOwnPackage(packages + name);
      if (package &&
          std::find(package->Extensions.begin(), package->Extensions.end(), ext) != package->Extensions.end())
        return package->Type;
    }
  }
  TStrArray folders;
  if (const std::string data = UserDataFolder(); !data.empty()) folders.push_back(data);
  for (const std::string& f : SystemDataFolders()) folders.push_back(f);
  // The first folder with a match decides; weights are compared within one globs2 file, not across
  // folders.
  for (const std::string& folder : folders) {
    const std::string type = GlobsType(folder + "/mime/globs2", ext);
    if (!type.empty()) return type;
  }
  return {};
}

// No value means that no list names an installed entry for the type. An empty string means that
// such an entry exists but has no usable command. Otherwise the result is the first argument of
// Exec as written there, which may be a bare name without a folder.
std::optional<std::string> GetAssociatedProgram(std::string_view extension) {
  const std::string type = MimeTypeOfExtension(extension);
  if (type.empty()) return std::nullopt;
  for (const std::string& list : MimeAppsLists()) {
    const std::optional<std::string> text = ReadFile(list);
    if (!text) continue;
    const std::optional<std::string> value = GroupValue(*text, kDefaultsGroup, type);
    if (!value) continue;
    for (const std::string& id : SplitList(*value)) {
      const std::string path = FindDesktopFile(id);
      // A list may still name an entry that was uninstalled; the next id gets its turn, then the
      // next list.
      if (path.empty()) continue;
      const std::optional<TStrArray> command = EntryCommand(path);
      return command && !command->empty() ? (*command)[0] : std::string();
    }
  }
  return std::nullopt;
}

// Writes the package, then the entry, then the default line, and returns false at the first step
// that fails; what was written before stays. With the class name "A.B" the files are "a-b.xml" and
// "a-b.desktop" and the type is "application/x-a-b".
bool CreateFileAssociation(std::string_view extension, std::string_view description, std::string_view programPath,
                           bool notify, std::string_view iconLocation, std::string_view commandArgument,
                           std::string_view className) {
  const std::string ext = PrepareExtension(extension);
  const std::string id = ClassId(className);
  const std::string packages = PackagesFolder();
  const std::string apps = ApplicationsFolder();
  if (ext.empty() || id.empty() || programPath.empty() || packages.empty() || apps.empty()) return false;
  const std::string type = "application/x-" + id;

  // The type with the extension's glob.
  // A foreign package or entry under our names stops everything before anything is written.
  const std::string packagePath = packages + id + ".xml";
  const std::string entryPath = apps + id + ".desktop";
  const std::optional<std::string> oldEntry = ReadFile(entryPath);
  if (IsFile(packagePath) && !IsOwnPackage(ReadFile(packagePath))) return false;
  if (IsFile(entryPath) && !IsOwnEntry(oldEntry)) return false;
  // An own package is extended, so a second extension with the same class name adds a glob to the
  // same type. A package that holds another type is started afresh.
  TPackage package = ReadOwnPackage(packagePath).value_or(TPackage{});
  if (package.Type != type) package = TPackage{type, {}, {}};
  package.Comment = std::string(description);
  if (std::find(package.Extensions.begin(), package.Extensions.end(), ext) == package.Extensions.end())
    package.Extensions.push_back(ext);
  if (!WriteFile(packagePath, PackageText(package))) return false;

  // The entry that opens files of the type.
  TStrArray types = oldEntry ? SplitList(DesktopEntryValue(*oldEntry, "MimeType").value_or("")) : TStrArray{};
  if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  // "%1" stands for the file and becomes the field code "%f". Any other text is passed as one
  // literal argument and is not split at blanks.
  const bool fileArgument = commandArgument == "%1";
  TStrArray command{std::string(programPath)};
  if (!fileArgument && !commandArgument.empty()) command.emplace_back(commandArgument);
  // NoDisplay keeps the entry out of the menus while it can still open files.
  std::vector<TEntryLine> lines{{"Name", EscapeValue(description)},
                                {"Exec", DesktopExecLine(command, fileArgument ? "%f" : "")},
                                {"MimeType", JoinList(types)},
                                {"NoDisplay", "true"}};
  if (!iconLocation.empty()) lines.push_back({"Icon", EscapeValue(iconLocation)});
  if (!WriteOwnEntry(entryPath, EntryText(lines, "association"))) return false;

  if (!ChangeDefault(type, id + ".desktop", false)) return false;
  if (notify) Notify(true, true);
  return true;
}

// Undoes the glob, then the entries, then the default lines, and goes on after a failure. False
// means that a step failed or that nothing of this program's was found.
bool DeleteFileAssociation(std::string_view extension, bool notify) {
  const std::string ext = PrepareExtension(extension);
  const std::string packages = PackagesFolder();
  const std::string apps = ApplicationsFolder();
  if (ext.empty() || packages.empty() || apps.empty()) return false;
  const std::string type = MimeTypeOfExtension(ext);
  if (type.empty()) return false;

  bool found = false;
  bool ok = true;
  bool mimeChanged = false;
  // The glob; the type stays while another extension of the package still uses it.
  bool typeGone = true;
  for (const std::string& name : FilesIn(packages, ".xml")) {
    std::optional<TPackage> package = ReadOwnPackage(packages + name);
    if (!package || package->Type != type) continue;
    if (std::erase(package->Extensions, ext) == 0) continue;
    found = true;
    mimeChanged = true;
    if (package->Extensions.empty()) {
      // The call stands left of "&&" so that it runs even when an earlier step has failed.
      ok = DeleteOwnFile(packages + name, true) && ok;
    } else {
      ok = WriteFile(packages + name, PackageText(*package)) && ok;
      typeGone = false;
    }
  }
  if (typeGone) {
    TStrArray ownIds;
    for (const std::string& name : FilesIn(apps, ".desktop")) {
      const std::optional<std::string> text = ReadFile(apps + name);
      if (!IsOwnEntry(text)) continue;
      // Collected before any entry is skipped or deleted, because the default line may still name
      // an entry whose file has just gone.
      ownIds.push_back(name);
      TStrArray types = SplitList(DesktopEntryValue(*text, "MimeType").value_or(""));
      if (std::erase(types, type) == 0) continue;
      found = true;
      if (types.empty()) {
        ok = DeleteOwnFile(apps + name, false) && ok;
        continue;
      }
      std::string updated;
      // Only the MimeType line is replaced; the other lines, the marker among them, are carried
      // over.
      for (const std::string& line : Lines(*text))
        updated += (LineKey(line) == "MimeType" ? "MimeType=" + JoinList(types) : line) + "\n";
      ok = WriteFile(apps + name, updated) && ok;
    }
    // Only the default lines that name this program's entries.
    if (const std::optional<std::string> list = ReadFile(MimeAppsListPath())) {
      const TStrArray ids = SplitList(GroupValue(*list, kDefaultsGroup, type).value_or(""));
      for (const std::string& id : ids) {
        if (std::find(ownIds.begin(), ownIds.end(), id) == ownIds.end()) continue;
        found = true;
        // ChangeDefault reads the list again on each call, so each removal builds on the one
        // before.
        ok = ChangeDefault(type, id, true) && ok;
      }
    }
  }
  if (notify && found) Notify(mimeChanged, true);
  return found && ok;
}

// ---- Links

std::string GetShortcutPath(std::string_view linkName, TShortcutLocation location, std::string_view folder) {
  if (linkName.empty()) return {};
  const std::string name = LinkFileName(linkName);
  switch (location) {
    case slDesktop: {
      const std::string desktop = DesktopFolder();
      return desktop.empty() ? desktop : desktop + "/" + name + ".desktop";
    }
    case slStartup:
      return UserAutostartPath(linkName);
    case slSendTo: {
      const std::string apps = ApplicationsFolder();
      // The applications folder also holds the association entries; the suffix keeps this link
      // apart from an entry with the plain name.
      return apps.empty() ? apps : apps + name + "-open-with.desktop";
    }
    case slGivenFolder: {
      if (folder.empty()) return {};
      std::string path(folder);
      if (path.back() != '/') path += '/';
      return path + name + ".desktop";
    }
    case slAllUsersDesktop:
    case slAllUsersStartup:
      break;
  }
  return {};
}

bool CreateShortcut(std::string_view target, std::string_view arguments, std::string_view linkName,
                    std::string_view description, std::string_view folder, TShortcutLocation location) {
  const std::string targetPath(target);
  struct stat st {};
  // The target must be a path that exists; a bare program name is not looked up in PATH.
  if (targetPath.empty() || ::stat(targetPath.c_str(), &st) != 0) {
    Message(targetPath + " not found.");
    return false;
  }
  const std::string path = GetShortcutPath(linkName, location, folder);
  if (path.empty()) {
    Message("Could not locate directory.");
    return false;
  }
  // Checked here and not left to WriteOwnEntry, so that the refusal gets its own message instead
  // of an error code.
  if (IsFile(path) && !IsOwnEntry(ReadFile(path))) {
    Message(path + " was not made by this program and is left as it is.");
    return false;
  }
  // The target goes in as one argument and is quoted if it has blanks, while the arguments are
  // split at theirs.
  TStrArray command{targetPath};
  for (const std::string& arg : SplitBlanks(arguments)) command.push_back(arg);
  std::vector<TEntryLine> lines{{"Name", EscapeValue(linkName)}};
  if (!description.empty()) lines.push_back({"Comment", EscapeValue(description)});
  // "%F" stands for all the chosen files, which only the open-with link receives.
  lines.push_back({"Exec", DesktopExecLine(command, location == slSendTo ? "%F" : "")});
  lines.push_back({"Path", EscapeValue(ExtractFolderWithoutDrive(targetPath))});
  if (location == slSendTo) lines.push_back({"MimeType", std::string(kOpenWithTypes)});
  // Cleared so that the message below does not show a code left over from an earlier call.
  errno = 0;
  if (!WriteFile(path, EntryText(lines, "link"))) {
    Message("Error Code: " + std::to_string(errno) + "\r\n" + path);
    return false;
  }
  // A launcher on the desktop runs only when it may be executed.
  if (location == slDesktop) (void)::chmod(path.c_str(), 0755);
  if (location == slSendTo) Notify(false, true);
  return true;
}

// Says whether a file has the path, not whose it is: a foreign entry counts as well.
bool ShortcutExists(std::string_view linkName, TShortcutLocation location, std::string_view folder) {
  if (location == slAllUsersStartup)
    return !linkName.empty() && !SystemAutostartFile(LinkFileName(linkName) + ".desktop").empty();
  return IsFile(GetShortcutPath(linkName, location, folder));
}

bool DeleteShortcut(std::string_view linkName, TShortcutLocation location, std::string_view folder) {
  // The system's links are never removed: only their absence is success.
  if (location == slAllUsersStartup) return !linkName.empty() && !ShortcutExists(linkName, location, folder);
  const std::string path = GetShortcutPath(linkName, location, folder);
  if (path.empty()) return false;
  // Must be read before the deletion, since DeleteOwnFile also returns true when there was no
  // file; the tool then has nothing to update.
  const bool existed = IsFile(path);
  const bool gone = DeleteOwnFile(path, false);
  if (existed && gone && location == slSendTo) Notify(false, true);
  return gone;
}

// ---- Automatic start

bool ChangeAutoStartEntry(std::string_view name, std::string_view programPath, std::string_view parameters, bool remove,
                          bool allUsers) {
  if (name.empty() || programPath.empty()) return false;
  // Nothing is written or deleted for all users. Only a removal can succeed, and only when no
  // system folder has the entry.
  if (allUsers) return remove && SystemAutostartFile(LinkFileName(name) + ".desktop").empty();
  const std::string path = UserAutostartPath(name);
  if (path.empty()) return false;
  if (remove) return DeleteOwnFile(path, false);
  TStrArray command{std::string(programPath)};
  for (const std::string& arg : SplitBlanks(parameters)) command.push_back(arg);
  const std::string text = EntryText({{"Name", EscapeValue(name)}, {"Exec", DesktopExecLine(command)}}, "autostart");
  if (!WriteOwnEntry(path, text)) return false;
  // Success means that the file reads back exactly as it was built, not merely that the write was
  // reported as done.
  return ReadFile(path) == text;
}

bool GetAutoStartEntry(std::string_view name, std::string_view programPath, bool allUsers, std::string& parameters) {
  // Cleared first, so the parameters are empty whenever the result is false.
  parameters.clear();
  if (name.empty() || programPath.empty()) return false;
  const std::string path = allUsers ? SystemAutostartFile(LinkFileName(name) + ".desktop") : UserAutostartPath(name);
  const std::optional<TStrArray> command = path.empty() ? std::nullopt : EntryCommand(path);
  // The entry counts only if its command starts with exactly this path; one left by a copy of the
  // program in another folder gives false.
  if (!command || command->empty() || (*command)[0] != programPath) return false;
  // Joined with single blanks, the counterpart of SplitBlanks: parameters given with several
  // blanks between them come back with one.
  for (std::size_t i = 1; i < command->size(); ++i) parameters += (i > 1 ? " " : "") + (*command)[i];
  return true;
}

}  // namespace orv
