// List files: export of the listed paths and import of paths from list files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "core/paths.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "documents/csv_table.h"
#include "documents/ods.h"
#include "documents/spreadsheet.h"
#include "documents/xlsx.h"
#include "filelist/file_list.h"
#include "i18n/lang.h"
#include "platform/utf8.h"
#include "textfiles/detection.h"
#include "textfiles/dispatch.h"
#include "textfiles/linebreaks.h"
#include "textfiles/textfile.h"
#include "textproc/markup.h"

namespace orv {
namespace {

// The largest list file read as text; a larger one is refused before it is loaded.
constexpr std::int64_t kMaxListFileSize = std::int64_t{256} << 20;
constexpr const char* kListFileTooLarge = "larger than 256 MiB, the most a list file may hold; not read";
constexpr const char* kListLineNotText = "names no file: the list line holds units that are no character";
constexpr const char* kListLineBreakInName = "a name holding a line break is no line of a list; nothing was written";
constexpr std::string_view kListReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// The text of a list in the encoding detected for it, as LoadTextFile reads it; withLosses
// tells whether bytes that are no character in it were read as U+FFFD.
bool ReadDetectedList(const std::string& fileName, std::string& text, bool& withLosses) {
  TextFileStatus status = TextFileStatus::Ok;
  const std::int32_t codePage = DetectFileCodePage(fileName, false, 0, &status);
  std::int64_t replaced = 0;
  if (status == TextFileStatus::Ok) status = ReadTextFile(fileName, codePage, 0, 0, text, kCodePageKeep, &replaced);
  withLosses = replaced > 0;
  if (status != TextFileStatus::Ok) text.clear();
  return status == TextFileStatus::Ok;
}

// A regular file no larger than the bound (its facts in facts). Otherwise false with the
// reason, which is empty for a file that does not exist: a missing list ends an import.
bool ListFileUsable(const std::string& fileName, std::string& refusal, struct stat* facts = nullptr) {
  struct stat st {};
  refusal.clear();
  if (::stat(fileName.c_str(), &st) != 0) {
    if (errno != ENOENT) refusal = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    refusal = "not a regular file";
    return false;
  }
  if (st.st_size > kMaxListFileSize) {
    refusal = kListFileTooLarge;
    return false;
  }
  if (facts != nullptr) *facts = st;
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A local file URI ("file:///...") as its path, percent escapes decoded; other texts unchanged.
std::string FromFileUri(std::string_view text) {
  constexpr std::string_view kPrefix = "file://";
  if (text.size() <= kPrefix.size() || text.substr(0, kPrefix.size()) != kPrefix || text[kPrefix.size()] != '/') {
    return std::string(text);
  }
  std::string path;
  for (std::size_t i = kPrefix.size(); i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      path += text[i];
    }
  }
  return path;
}

// An absolute path ("/" and at least one more character) or a local file URI.
bool IsAbsolutePathText(std::string_view text) {
  if (text.size() >= 2 && text[0] == '/') return true;
  return text.size() > 8 && text.substr(0, 8) == "file:///";
}

// The texts between open and close that are absolute paths holding neither delimiter; with
// htmlReferences (the text of a web page) their character references decoded first, as a
// browser shows them ("&amp;" is "&").
TStrArray DelimitedPaths(std::string_view text, char open, char close, bool htmlReferences) {
  TStrArray paths;
  std::size_t pos = 0;
  while ((pos = text.find(open, pos)) != std::string_view::npos) {
    const std::size_t start = pos + 1;
    std::size_t end = start;
    while (end < text.size() && text[end] != close && text[end] != open && text[end] != '<' && text[end] != '>') {
      ++end;
    }
    if (end < text.size() && text[end] == close && IsAbsolutePathText(text.substr(start, end - start))) {
      const std::string path = TrimSides(text.substr(start, end - start), true, true);
      paths.push_back(FromFileUri(htmlReferences ? HtmlReferencesDecode(path) : path));
      pos = end + 1;
    } else {
      pos = start;
    }
  }
  return paths;
}

// The text without the characters up to the space (codes 0 to 32) at both ends.
std::string_view TrimmedView(std::string_view text) noexcept {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// Calls line(view) for each piece of the text cut at its own line break, as
// SplitTextByOwnLineBreak cuts it, without copying the pieces; stops when line returns false.
template <typename Line>
void ForEachLine(std::string_view text, Line line) {
  const std::string_view lineBreak = GetTextLineBreakChars(text);
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(lineBreak, start);
    if (!line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start))) return;
    if (end == std::string_view::npos) return;
    start = end + lineBreak.size();
  }
}

// Calls line(view) for each line of a list of paths, without its line break: a line ends at
// LF, CR LF or CR, so that lists joined from files with different line breaks read alike.
// Stops when line returns false.
template <typename Line>
void ForEachPathLine(std::string_view text, Line line) {
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      if (start < text.size()) (void)line(text.substr(start));
      return;
    }
    if (!line(text.substr(start, end - start))) return;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

// Removes the innermost list file from the import stack when its reading ends.
class ImportStackEntry {
 public:
  ImportStackEntry(std::vector<std::pair<std::uint64_t, std::uint64_t>>& stack,
                   std::pair<std::uint64_t, std::uint64_t> key)
      : stack_(stack) {
    stack_.push_back(key);
  }
  ~ImportStackEntry() { stack_.pop_back(); }
  ImportStackEntry(const ImportStackEntry&) = delete;
  ImportStackEntry& operator=(const ImportStackEntry&) = delete;

 private:
  std::vector<std::pair<std::uint64_t, std::uint64_t>>& stack_;
};

// The Unicode form of a list in UTF-16 or UTF-32 (1200, 1201, 12000, 12001) and the size of
// its mark: by the mark, else, for a list holding NUL bytes, by detection; 0 for a list taken
// as its bytes. A NUL alone does not make a list wide: its other lines stay the bytes they
// name.
std::int32_t WideListCodePage(std::string_view bytes, std::size_t& markSize) {
  markSize = 0;
  constexpr std::pair<std::string_view, std::int32_t> kMarks[] = {
      {{"\xFF\xFE\0\0", 4}, 12000}, {{"\0\0\xFE\xFF", 4}, 12001}, {"\xFF\xFE", 1200}, {"\xFE\xFF", 1201}};
  for (const auto& [mark, page] : kMarks) {
    if (bytes.starts_with(mark)) {
      markSize = mark.size();
      return page;
    }
  }
  if (bytes.find('\0') == std::string_view::npos) return 0;
  const std::int32_t page = DetectBufferCodePage(bytes, false, 0);
  return page == 1200 || page == 1201 || page == 12000 || page == 12001 ? page : 0;
}

// The text of a wide list, decoded line by line: badLines gets the numbers (from 0, as
// ForEachPathLine counts them) of the lines holding units that are no character, which
// name no file (a U+FFFD put for them could name another one).
std::string DecodeWideList(std::string_view bytes, std::int32_t page, std::vector<std::size_t>& badLines) {
  const std::size_t unit = page == 12000 || page == 12001 ? 4 : 2;
  const bool bigEndian = page == 1201 || page == 12001;
  const auto unitIs = [&](std::size_t at, char c) {
    for (std::size_t i = 0; i < unit; ++i) {
      const char want = (bigEndian ? i == unit - 1 : i == 0) ? c : '\0';
      if (bytes[at + i] != want) return false;
    }
    return true;
  };
  std::string text;
  text.reserve(bytes.size());
  std::size_t line = 0;
  std::size_t start = 0;
  const auto piece = [&](std::size_t end) {
    if (end == start) return;
    std::size_t replaced = 0;
    text += DecodeBytesToTextAsIs(
        page, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()) + start, end - start), replaced);
    if (replaced > 0) badLines.push_back(line);
  };
  std::size_t at = 0;
  for (; at + unit <= bytes.size(); at += unit) {
    const bool cr = unitIs(at, '\r');
    if (!cr && !unitIs(at, '\n')) continue;
    piece(at);
    text += cr ? '\r' : '\n';
    if (cr && at + 2 * unit <= bytes.size() && unitIs(at + unit, '\n')) {
      at += unit;
      text += '\n';
    }
    ++line;
    start = at + unit;
  }
  if (start < bytes.size()) piece(bytes.size());
  return text;
}

// The text of a line list. A list in UTF-16 or UTF-32 is decoded (badLines as
// DecodeWideList gives them); any other is taken as its bytes, line by line: a line in
// UTF-8 is UTF-8, and a line in another encoding names a file by those very bytes, as the
// file system has them (one such line must not make every UTF-8 line of the list read as
// another code page). False with the reason when the list cannot be read whole.
bool ReadImportedList(const std::string& fileName, std::string& text, std::vector<std::size_t>& badLines,
                      std::string& refusal) {
  std::string bytes;
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    refusal = std::strerror(errno);
    return false;
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) refusal = std::strerror(errno);
    if (got <= 0) break;
    // A list that grew since it was looked at is not read in part.
    if (static_cast<std::int64_t>(bytes.size()) + got > kMaxListFileSize) {
      refusal = kListFileTooLarge;
      break;
    }
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (!refusal.empty()) return false;
  std::size_t markSize = 0;
  if (const std::int32_t page = WideListCodePage(bytes, markSize); page != 0) {
    text = DecodeWideList(std::string_view(bytes).substr(markSize), page, badLines);
  } else {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    text = std::move(bytes);
  }
  return true;
}

}  // namespace

bool TFileListView::ExportFileList(std::string_view fileName) const {
  // Split at its line break, the name would come back as other names, perhaps of other files.
  if (!UnwritablePath().empty()) return false;
  std::string text;
  for (const TFileListViewItem& item : items_) text.append(item.Path).append("\r\n");
  return WriteTextFile(text, fileName, 65001, false, false, "?");
}

std::string TFileListView::UnwritablePath() const {
  for (const TFileListViewItem& item : items_)
    if (item.Path.find_first_of("\r\n") != std::string::npos) return item.Path;
  return {};
}

std::string TFileListView::ExportFailure() const {
  const std::string& text = Lang(206);
  std::string failure = text.empty() ? std::string("File could not be created.") : text;
  if (const std::string path = UnwritablePath(); !path.empty()) failure += "\n" + path + ": " + kListLineBreakInName;
  return failure;
}

bool TFileListView::ExportFileListAsked(std::string_view fileName) {
  if (fileName.empty()) return false;
  struct stat st {};
  const std::string name(fileName);
  if (::lstat(name.c_str(), &st) == 0 && (view_ == nullptr || !view_->AskOverwrite(name))) return false;
  if (ExportFileList(fileName)) return true;
  if (view_ != nullptr) view_->ShowError(ExportFailure());
  return false;
}

void TFileListView::BeginImport() {
  if (importDepth_++ > 0) return;
  ImportProblems.clear();
  ImportProblemCount = 0;
}

void TFileListView::EndImport() {
  if (--importDepth_ > 0 || view_ == nullptr) return;
  if (const std::string note = ImportProblemsNote(); !note.empty()) view_->ShowNote(note);
}

std::string TFileListView::ImportProblemsNote() const {
  if (ImportProblemCount == 0) return {};
  std::string note = StrRes.TxtImportLinesNotAdded;
  for (const std::string& problem : ImportProblems) note += "\n" + problem;
  const std::int64_t more = ImportProblemCount - static_cast<std::int64_t>(ImportProblems.size());
  if (more > 0) note += "\n" + ReplaceAll(StrRes.TxtImportMoreLinesNotAdded, "<X>", std::to_string(more));
  return note;
}

bool TFileListView::ImportFileLists(const TStrArray& fileNames, bool refresh) {
  UndecidedScope undecided(*this);
  BeginImport();
  bool ok = true;
  TStrArray failures;
  for (const std::string& fileName : fileNames) {
    if (ImportOneFileList(fileName)) continue;
    ok = false;
    // A table that cannot be read is reported and the others are read; a missing file ends
    // the import.
    if (LastImportFailure.empty()) break;
    failures.push_back(LastImportFailure);
  }
  ImportFailures = failures;
  if (!failures.empty()) LastImportFailure = failures.back();
  ReportImportFailures();
  if (refresh && !fileNames.empty()) FinishAdding();
  EndImport();  // the note on the lines not added comes when the rows show what was
  return ok;
}

void TFileListView::ReportImportFailures() {
  if (ImportFailures.empty() || view_ == nullptr) return;
  const std::string& caption = Lang(323);
  std::string text = caption.empty() ? std::string("Import File List") : caption;
  for (const std::string& failure : ImportFailures) text += "\n" + failure;
  view_->ShowError(text);
}

bool TFileListView::ImportFileList(std::string_view fileName, bool refresh) {
  UndecidedScope undecided(*this);
  BeginImport();
  const bool ok = ImportOneFileList(fileName);
  ImportFailures.clear();
  if (!LastImportFailure.empty()) ImportFailures.push_back(LastImportFailure);
  ReportImportFailures();
  if (refresh) FinishAdding();
  EndImport();
  return ok;
}

bool TFileListView::ImportOneFileList(std::string_view fileName) {
  LastImportFailure.clear();
  const std::string extension = utf8::UpperCase(ExtractFileExtNoDot(fileName));
  const std::string name(fileName);
  bool ok = false;
  if (extension == "XLSX" || extension == "ODS" || extension == "TSV" || extension == "CSV") {
    ok = ImportTable(name, extension);
  } else if (extension == "M3U8" || extension == "M3U") {
    ok = ImportPlaylist(name);
  } else if (extension == "HTML" || extension == "HTM") {
    ok = ImportQuoted(name, '>', '<', true);
  } else if (extension == "EMP") {
    ok = ImportEmp(name);
  } else if (extension == "DIF") {
    ok = ImportQuoted(name, '"', '"', false);
  } else {
    ok = ImportLines(name);
  }
  return ok;
}

bool TFileListView::RefuseImport(const std::string& fileName, const std::string& reason) {
  if (reason.empty()) return false;
  LastImportFailure = fileName + ": " + reason;
  // A run without a view (batch mode) reports it here; a view shows it among the failures
  // (ImportFailures), not as a line of a list.
  if (OnAddProblem) OnAddProblem(fileName, reason);
  return false;
}

bool TFileListView::ImportTable(const std::string& fileName, const std::string& extension) {
  std::string refusal;
  if (!ListFileUsable(fileName, refusal)) return RefuseImport(fileName, refusal);
  TStrArray2D rows;
  std::string failure, warning;
  bool withLosses = false;
  if (extension == "XLSX") {
    TDocXLSXMinimal table;
    if (table.LoadFromFile(fileName)) rows = std::move(table.GetRows());
    failure = table.LastError;
    warning = table.LastWarning;
  } else if (extension == "ODS") {
    TDocODSMinimal table;
    if (table.LoadFromFile(fileName)) rows = std::move(table.GetRows());
    failure = table.LastError;
    warning = table.LastWarning;
  } else {
    TDocCSV table;
    std::string text;
    if (!ReadDetectedList(fileName, text, withLosses)) {
      failure = "the file cannot be read";
    } else if (table.LoadFromTextWithin(text, kSpreadsheetMaxImportCells)) {
      table.GetRows(rows);
    } else {
      // Every row is as wide as the widest: a small file could ask for far more cells.
      failure = "the table holds more than " + std::to_string(kSpreadsheetMaxImportCells) + " cells";
    }
  }
  // A sheet that reads as nothing is said so, instead of adding nothing without a word.
  if (!failure.empty()) return RefuseImport(fileName, failure);
  // What was loaded is imported; what was not is named as a line not added is.
  if (!warning.empty()) AddProblem(fileName, warning);
  for (const TStrArray& row : rows) {
    for (const std::string& cell : row) {
      if (ListFull()) return true;
      if (cell.find('/') == std::string::npos) continue;
      const std::string path = TrimSides(cell, true, true);
      // The whole cell must be the path: "see /a.txt" names nothing.
      if (IsAbsolutePathText(path)) AddListedPath(FromFileUri(path), withLosses);
    }
  }
  return true;
}

bool TFileListView::ImportQuoted(const std::string& fileName, char open, char close, bool webPage) {
  std::string refusal;
  if (!ListFileUsable(fileName, refusal)) return RefuseImport(fileName, refusal);
  std::string text;
  bool withLosses = false;
  (void)ReadDetectedList(fileName, text, withLosses);
  for (const std::string& path : DelimitedPaths(text, open, close, webPage)) {
    if (ListFull()) break;
    if (!path.empty()) AddListedPath(path, withLosses);
  }
  return true;
}

bool TFileListView::ImportPlaylist(const std::string& fileName) {
  std::string refusal;
  if (!ListFileUsable(fileName, refusal)) return RefuseImport(fileName, refusal);
  const std::size_t slash = fileName.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
  std::string text;
  bool withLosses = false;
  (void)ReadDetectedList(fileName, text, withLosses);
  BeginUpdate();
  ForEachLine(text, [&](std::string_view line) {
    if (ListFull()) return false;
    if (line.starts_with("#EXTM3U") || line.starts_with("#EXTINF:")) return true;
    if (TrimmedView(line).empty()) return true;
    std::string path = FromFileUri(line);
    // A relative entry lies beside the playlist.
    if (path.empty() || path[0] != '/') path = folder + path;
    AddListedPath(path, withLosses);
    return true;
  });
  EndUpdate();
  return true;
}

bool TFileListView::ImportEmp(const std::string& fileName) {
  std::string refusal;
  if (!ListFileUsable(fileName, refusal)) return RefuseImport(fileName, refusal);
  std::string text;
  bool withLosses = false;
  (void)ReadDetectedList(fileName, text, withLosses);
  ForEachLine(text, [&](std::string_view line) {
    if (ListFull()) return false;
    // The eighth field, between the seventh and the eighth "|" (or the line's end).
    std::size_t start = 0;
    for (int field = 0; field < 7 && start != std::string_view::npos; ++field) {
      const std::size_t bar = line.find('|', start);
      start = bar == std::string_view::npos ? bar : bar + 1;
    }
    if (start == std::string_view::npos) return true;
    const std::size_t end = line.find('|', start);
    const std::string_view path = line.substr(start, end == std::string_view::npos ? end : end - start);
    if (!path.empty()) AddListedPath(path, withLosses);
    return true;
  });
  return true;
}

void TFileListView::AddListedPath(std::string_view path, bool readWithLosses) {
  // U+FFFD read in place of units that are no character would name another file.
  if (readWithLosses && path.find(kListReplacementChar) != std::string_view::npos) {
    RefuseListedPath(path);
  } else {
    (void)AddFile(path, false);
  }
}

void TFileListView::RefuseListedPath(std::string_view path) {
  const std::string shown = MakeAbsolutePath(path);
  AddProblem(shown.empty() ? std::string(path) : shown, kListLineNotText);
}

bool TFileListView::ImportLines(const std::string& fileName) {
  struct stat st {};
  std::string refusal;
  if (!ListFileUsable(fileName, refusal, &st)) return RefuseImport(fileName, refusal);
  const std::pair<std::uint64_t, std::uint64_t> key{static_cast<std::uint64_t>(st.st_dev),
                                                    static_cast<std::uint64_t>(st.st_ino)};
  // A list that is being read already (it names itself, or lists name each other in a
  // loop) is not read again.
  if (std::find(importing_.begin(), importing_.end(), key) != importing_.end()) return true;
  // Lists naming another list twice would read it again each time, a number of times
  // growing with the depth: every list is read once per outermost import.
  if (importing_.empty()) imported_.clear();
  if (std::find(imported_.begin(), imported_.end(), key) != imported_.end()) return true;
  imported_.push_back(key);
  ImportStackEntry entry(importing_, key);
  std::string text;
  std::vector<std::size_t> badLines;
  if (!ReadImportedList(fileName, text, badLines, refusal)) return RefuseImport(fileName, refusal);
  // Room for every line at once (growing geometrically, so that many small lists stay
  // linear): growing the array step by step moves every entry again.
  const std::size_t lineCount = static_cast<std::size_t>(CountLineBreaks(text, DetectLineBreakInText(text))) + 1;
  const auto needed = static_cast<std::size_t>(
      std::min<std::int64_t>(kFileListMaxEntries, static_cast<std::int64_t>(items_.size() + lineCount)));
  if (needed > items_.capacity()) {
    items_.reserve(std::max(needed, items_.capacity() * 2));
    ReserveListedPaths(items_.capacity());
  }
  // A line is a path as it stands: a name may begin or end with blanks, and a line of
  // blanks names no file. Only an empty line holds no path.
  std::size_t line = 0;
  auto bad = badLines.begin();
  ForEachPathLine(text, [&](std::string_view path) {
    if (ListFull()) return false;
    if (bad != badLines.end() && *bad == line) {
      ++bad;
      RefuseListedPath(path);
    } else if (!path.empty()) {
      (void)AddFile(path, false);  // reports a line that names nothing
    }
    ++line;
    return true;
  });
  return true;
}

std::string TFileListView::ImportDialogFilter() const {
  return StrRes.TxtFileLists + "|*." + FileListExportExt + "|" + StrRes.TxtTextFiles + "|*.txt|" + StrRes.TxtTables +
         "|*.xlsx;*.ods;*.csv;*.tsv;*.htm;*.html;*.dif|" + StrRes.TxtAllFiles + "|*.*";
}

std::string TFileListView::ExportDialogFilter() const {
  return StrRes.TxtFileList + "|*." + FileListExportExt + "|" + StrRes.TxtTextFile + "|*.txt";
}

}  // namespace orv
