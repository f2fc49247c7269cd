#include "settingsui/filename_creator.h"

#include <array>
#include <optional>
#include <vector>

#include "core/basic.h"
#include "core/paths.h"
#include "core/placeholders.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textproc/placeholders_text.h"

namespace orv {
namespace {

constexpr std::array<std::string_view, 4> kKeepValues = {"<keep>", "<beibehalten>", "<preservar>", "<conserver>"};

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Placeholder keys are ASCII, so lowering the text alone is enough.
bool ContainsAnyCase(std::string_view text, std::string_view lowerKey) {
  return Contains(utf8::LowerCase(text), lowerKey);
}

std::string WithTrailingDelimiter(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || out.back() != kPathDelimiter) out += kPathDelimiter;
  return out;
}

// "." segments and repeated delimiters dropped, ".." taken back against the segment before
// it (at the root it is dropped; a relative path keeps its leading ones). A trailing
// delimiter stays.
std::string NormalizeLexically(std::string_view path) {
  if (path.empty()) return {};
  const bool absolute = path.front() == kPathDelimiter;
  const bool trailing = path.size() > 1 && path.back() == kPathDelimiter;
  TStrArray pieces;
  SplitString(pieces, "/", path);
  std::vector<std::string> kept;
  for (const std::string& piece : pieces) {
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
        continue;
      }
      if (absolute) continue;
    }
    kept.push_back(piece);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += kPathDelimiter;
    out += kept[i];
  }
  if (trailing && !kept.empty()) out += kPathDelimiter;
  if (out.empty()) out = ".";
  return out;
}

std::string_view FileNamePartOf(std::string_view path) {
  const std::size_t slash = path.rfind(kPathDelimiter);
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether two paths name the same entry by their text: made absolute against the current
// folder (a relative folder pattern writes there), without resolving links.
bool SamePathLexically(std::string_view a, std::string_view b) {
  const std::string absoluteA = MakeAbsolutePath(a);
  const std::string absoluteB = MakeAbsolutePath(b);
  if (absoluteA.empty() || absoluteB.empty()) return NormalizeLexically(a) == NormalizeLexically(b);
  return absoluteA == absoluteB;
}

std::string CollapseDelimiterRuns(std::string_view path) {
  return CollapseCharRuns(path, kPathDelimiter);
}

bool IsDotSegment(std::string_view segment) {
  const std::string trimmed = TrimSides(segment, true, true);
  return trimmed == "." || trimmed == "..";
}

// The dot goes before a non-empty extension, and before an empty one kept from a source
// whose name ends in a dot ("f.", "g.."): a name split and joined again is the same name.
std::string JoinTarget(std::string_view folder, std::string_view name, std::string_view extension, bool dot) {
  std::string out;
  if (!folder.empty()) out = WithTrailingDelimiter(CollapseDelimiterRuns(folder));
  out += name;
  if (dot || !extension.empty()) {
    out += '.';
    out += extension;
  }
  return out;
}

// An empty pattern, as a keep value, takes the source's own part: an empty folder is the
// source's folder, never the working folder of the process.
bool KeepsSourcePart(std::string_view pattern) noexcept {
  return pattern.empty() || IsKeepPlaceholder(pattern);
}

struct TPiece {
  std::string text;
  bool placeholders = false;  // the pattern's piece held a "%": what it became is not the user's literal text
};

// One token of the placeholders that insert a file's text ("%text%", "%chars,A,B%",
// "%wordN%", "%wordexN%", "%words,A,B%"): what it inserts is made fit for a name, as a
// file's text may hold tabs and line breaks. Nothing when the token is none of them.
std::optional<std::string> ReplaceContentTextToken(std::string_view token, const std::string& content) {
  if (utf8::LowerCase(token) == "%text%") return BlankedNameText(content);
  std::string replaced(token);
  if (ContainsAnyCase(token, "%chars,")) replaced = ReplaceCharRangePlaceholder(token, "chars", content);
  if (replaced == token && ContainsAnyCase(token, "%wordex")) replaced = ReplaceWordPlaceholder(token, "wordex", content, true);
  if (replaced == token && ContainsAnyCase(token, "%word")) replaced = ReplaceWordPlaceholder(token, "word", content, false);
  if (replaced == token && ContainsAnyCase(token, "%words")) replaced = ReplaceWordRangePlaceholder(token, "words", content, false);
  if (replaced == token) return std::nullopt;
  return BlankedNameText(replaced);
}

// The value of a step that filled a token, nothing when the step left it as it was.
std::optional<std::string> FilledToken(std::string value, std::string_view token) {
  if (value == token) return std::nullopt;
  return value;
}

}  // namespace

bool IsKeepPlaceholder(std::string_view pattern) noexcept {
  for (std::string_view keep : kKeepValues)
    if (pattern == keep) return true;
  return false;
}

std::string TranslateFileNamePlaceholders(std::string_view pattern, TLanguageId languageId) {
  std::string out(pattern);
  if (Contains(out, "<")) {
    for (std::string_view keep : {"<beibehalten>", "<preservar>", "<conserver>"}) out = ReplaceAll(out, keep, "<keep>");
    switch (languageId) {
      case kLangIdDE:
        out = ReplaceAll(out, "<keep>", "<beibehalten>");
        break;
      case kLangIdES:
        out = ReplaceAll(out, "<keep>", "<preservar>");
        break;
      case kLangIdFR:
        out = ReplaceAll(out, "<keep>", "<conserver>");
        break;
      default:
        break;
    }
  }
  if (!Contains(out, "%")) return out;
  struct TSwap {
    std::string_view from, to;
  };
  static constexpr TSwap kToEnglish[] = {
      {"%ordner", "%folder"}, {"%dossier", "%folder"}, {"%carpeta", "%folder"}, {"%datum%", "%date%"},
      {"%fecha%", "%date%"},  {"%zeit%", "%time%"},    {"%tiempo%", "%time%"},  {"%temps%", "%time%"},
      {"%jjjj%", "%yyyy%"},   {"%jj%", "%yy%"},        {"%tt%", "%dd%"},        {"%t%", "%d%"},
      {"%aaaa%", "%yyyy%"},   {"%aa%", "%yy%"},
  };
  static constexpr TSwap kToGerman[] = {
      {"%folder", "%ordner"}, {"%date%", "%datum%"}, {"%time%", "%zeit%"}, {"%yyyy%", "%jjjj%"},
      {"%yy%", "%jj%"},       {"%dd%", "%tt%"},      {"%d%", "%t%"},
  };
  static constexpr TSwap kToSpanish[] = {
      {"%folder", "%carpeta"}, {"%date%", "%fecha%"}, {"%time%", "%tiempo%"}, {"%yyyy%", "%aaaa%"}, {"%yy%", "%aa%"},
  };
  static constexpr TSwap kToFrench[] = {
      {"%folder", "%dossier"},
      {"%time%", "%temps%"},
      {"%yyyy%", "%aaaa%"},
      {"%yy%", "%aa%"},
  };
  for (const TSwap& s : kToEnglish) out = ReplaceAll(out, s.from, s.to);
  auto apply = [&out](const auto& table) {
    for (const TSwap& s : table) out = ReplaceAll(out, s.from, s.to);
  };
  switch (languageId) {
    case kLangIdDE:
      apply(kToGerman);
      break;
    case kLangIdES:
      apply(kToSpanish);
      break;
    case kLangIdFR:
      apply(kToFrench);
      break;
    default:
      break;
  }
  return out;
}

void TFileNameCreatorObj::Clear() {
  fileNameOld_.clear();
  sourceHasDot_ = false;
  folderOld_.clear();
  nameOld_.clear();
  extensionOld_.clear();
  folderNew_.clear();
  nameNew_.clear();
  extensionNew_.clear();
  keepSubDirsBaseDir_.clear();
  ContentText.clear();
  FileNumber = 1;
  FileCount = 1;
  KeepSubDirs = false;
  ImageWidth = 0;
  ImageHeight = 0;
}

void TFileNameCreatorObj::SetFileNameOld(std::string_view path) {
  fileNameOld_ = std::string(path);
  SplitFilePath(path, folderOld_, nameOld_, extensionOld_);
  sourceHasDot_ = FileNamePartOf(path).find('.') != std::string_view::npos;
  // A file in the root: the folder before the last "/" is empty, but the file is not in
  // the current folder.
  if (folderOld_.empty() && !path.empty() && path.front() == kPathDelimiter) folderOld_ = "/";
}

void TFileNameCreatorObj::SetFolderNew(std::string_view pattern) {
  folderNew_ = TrimSides(pattern, true, true);
}
void TFileNameCreatorObj::SetNameNew(std::string_view pattern) {
  nameNew_ = TrimSides(pattern, true, true);
}
void TFileNameCreatorObj::SetExtensionNew(std::string_view pattern) {
  extensionNew_ = TrimSides(pattern, true, true);
}

void TFileNameCreatorObj::SetKeepSubDirsBaseDir(std::string_view folder) {
  keepSubDirsBaseDir_ = folder.empty() ? std::string() : WithTrailingDelimiter(folder);
}

void TFileNameCreatorObj::BeginRun(TDateTime now) {
  runDateTime_ = now;
  runBegun_ = true;
}

TDateTime TFileNameCreatorObj::RunDateTime() {
  if (!runBegun_) BeginRun(Now());
  return runDateTime_;
}

bool TFileNameCreatorObj::GetFileName(std::string_view sourcePath, std::string& target) {
  SetFileNameOld(sourcePath);
  return CreateFileName(target);
}

std::string TFileNameCreatorObj::NeutralDots(std::size_t count) const {
  const std::string unit = DisallowedCharReplacement.empty() || DisallowedCharReplacement == "."
                               ? std::string("_")
                               : DisallowedCharReplacement;
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += unit;
  return out;
}

std::optional<std::string> TFileNameCreatorObj::ReplaceNameOrExtensionToken(std::string_view token,
                                                                         const TPatternGates& gates) {
  // The whole name or extension is given even where it is the token's own text.
  const std::string lower = utf8::LowerCase(token);
  if (!nameOld_.empty() && lower == "%name%") return nameOld_;
  if (!extensionOld_.empty() && lower == "%ext%") return extensionOld_;
  std::string text(token);
  const auto changed = [&text, token] { return text != token; };
  if (!nameOld_.empty() && ContainsAnyCase(token, "%name")) {
    if (ContainsAnyCase(token, "%name,")) text = ReplaceCharRangePlaceholder(token, "name", nameOld_);
    if (!changed() && gates.nameWords) {
      struct TWordKey {
        std::string_view name;
        bool separatorSet;
        bool range;
      };
      static constexpr TWordKey kKeys[] = {
          {"name,wordex", true, false}, {"name,wortex", true, false}, {"name,word", false, false},
          {"name,wort", false, false},  {"name,words", false, true},  {"name,worte", false, true},
      };
      for (const TWordKey& key : kKeys) {
        if (changed()) break;
        if (!ContainsAnyCase(token, "%" + std::string(key.name))) continue;
        text = key.range ? ReplaceWordRangePlaceholder(token, key.name, nameOld_, key.separatorSet)
                         : ReplaceWordPlaceholder(token, key.name, nameOld_, key.separatorSet);
      }
    }
    if (changed()) return text;
  }
  if (!extensionOld_.empty() && ContainsAnyCase(token, "%ext,")) {
    text = ReplaceCharRangePlaceholder(token, "ext", extensionOld_);
  }
  return FilledToken(std::move(text), token);
}

std::optional<std::string> TFileNameCreatorObj::ReplaceSingleFolderToken(std::string_view token) {
  std::string text(token);
  if (folderOld_.empty()) return std::nullopt;
  const std::string lower = utf8::LowerCase(token);
  struct TFolderWord {
    std::string_view prefix;   // without "%"
    std::string_view keyword;  // word placeholders, empty when the prefix has none
  };
  static constexpr TFolderWord kWords[] = {
      {"folder", "word"}, {"ordner", "wort"}, {"carpeta", ""}, {"dossier", ""}, {"dir", ""},
  };
  const std::string listPath = WithTrailingDelimiter(folderOld_) + "name";
  for (const TFolderWord& word : kWords) {
    const std::string percentPrefix = "%" + std::string(word.prefix);
    if (!ContainsAnyCase(token, percentPrefix)) continue;
    for (std::int32_t n = 1; n <= 51; ++n) {
      const std::string up = std::to_string(n);
      const std::string down = "-" + up;
      const std::string upValue = ExtractFolderNameByIndex(listPath, n);
      const std::string downValue = ExtractFolderNameByIndex(listPath, -n);
      // A whole folder name is given even where it is the token's own text.
      if (lower == percentPrefix + up + "%") return upValue;
      if (lower == percentPrefix + down + "%") return downValue;
      if (ContainsAnyCase(token, percentPrefix + up + ","))
        text = ReplaceCharRangePlaceholder(token, std::string(word.prefix) + up, upValue);
      if (text == token && ContainsAnyCase(token, percentPrefix + down + ","))
        text = ReplaceCharRangePlaceholder(token, std::string(word.prefix) + down, downValue);
      if (text == token && !word.keyword.empty()) {
        for (const auto& [number, value] : {std::pair{up, upValue}, std::pair{down, downValue}}) {
          const std::string base = std::string(word.prefix) + number + "," + std::string(word.keyword);
          if (text == token && Contains(token, "%" + base + "ex"))
            text = ReplaceWordPlaceholder(token, base + "ex", value, true);
          if (text == token && Contains(token, "%" + base + "s"))
            text = ReplaceWordRangePlaceholder(token, base + "s", value, false);
          if (text == token && Contains(token, "%" + base + "e"))
            text = ReplaceWordRangePlaceholder(token, base + "e", value, false);
          if (text == token && Contains(token, "%" + base)) text = ReplaceWordPlaceholder(token, base, value, false);
        }
      }
      if (text != token) return text;
    }
  }
  return std::nullopt;
}

std::optional<std::string> TFileNameCreatorObj::ReplaceNumberOrContentToken(std::string_view token, const TPatternGates& gates) {
  std::string text(token);
  if (gates.num) text = ReplaceAllEx(token, "%num%", std::to_string(FileNumber), false);
  if (text == token && Contains(token, "num%")) {
    text = ReplaceNumberPlaceholders(token, FileNumber);
    if (text == token && Contains(token, "%abs0num%")) text = ReplaceAbsNumberPlaceholders(token, FileNumber, FileCount);
  }
  if (text != token) return text;
  if (token == "%alph-a%") return utf8::LowerCase(SpreadsheetColumnName(FileNumber));
  if (token == "%alph-A%") return SpreadsheetColumnName(FileNumber);
  if (gates.abs) text = ReplaceAllEx(token, "%abs%", std::to_string(FileCount), false);
  if (text != token) return text;
  if (token == "%width%") return std::to_string(ImageWidth);
  if (token == "%height%") return std::to_string(ImageHeight);
  if (!ContentText.empty()) return ReplaceContentTextToken(token, ContentText);
  return std::nullopt;
}

std::optional<std::string> TFileNameCreatorObj::ReplaceToken(std::string_view token, TFileNamePatternKind kind,
                                                             const TPatternGates& gates) {
  if (auto date = FilledToken(ReplaceDatePlaceholders(token, true, RunDateTime()), token)) return date;
  if (auto name = ReplaceNameOrExtensionToken(token, gates)) return name;
  if (kind == fnpFolder && !folderOld_.empty() && !gates.wholeFolder.empty() &&
      utf8::LowerCase(token) == gates.wholeFolder) {
    return NormalizeLexically(folderOld_);
  }
  if (auto folder = ReplaceSingleFolderToken(token)) return folder;
  return ReplaceNumberOrContentToken(token, gates);
}

void TFileNameCreatorObj::ReplacePlaceholders(std::string& pattern, TFileNamePatternKind kind) {
  // The pattern is worked on piece by piece between its delimiters, so that what a
  // placeholder produced can be told from what the user typed. Placeholders never hold a
  // delimiter, so the pieces give the same values as the whole text would. Each placeholder
  // is filled once, from the pattern alone: a name, folder or text it inserts is never read
  // as a placeholder again ("%num%.txt" named with "%name%" stays "%num%").
  TPatternGates gates;
  // "%num%" and "%abs%" are looked for in lower case in the pattern; once found, every
  // spelling of them is filled.
  gates.num = Contains(pattern, "%num%");
  gates.abs = Contains(pattern, "%abs%");
  gates.nameWords = Contains(pattern, "%name,wor");
  if (kind == fnpFolder) {
    // The whole source folder, for the placeholder that opens a folder pattern.
    for (std::string_view key : {"%folder%", "%ordner%", "%carpeta%", "%dossier%"})
      if (pattern.compare(0, key.size(), key) == 0) gates.wholeFolder = key;
  }
  std::vector<TPiece> pieces;
  {
    TStrArray parts;
    SplitString(parts, "/", pattern);
    if (parts.empty()) parts.emplace_back();
    for (std::string& part : parts) {
      const bool placeholders = Contains(part, "%");
      pieces.push_back({std::move(part), placeholders});
    }
  }
  std::size_t exemptLeading = 0;  // leading ".." of a relative source folder put in by "%folder%"
  for (TPiece& piece : pieces) {
    if (!piece.placeholders) continue;
    piece.text = ReplacePlaceholderTokens(
        piece.text, [this, kind, &gates](std::string_view token) { return ReplaceToken(token, kind, gates); });
  }
  if (!gates.wholeFolder.empty() && !folderOld_.empty()) {
    const std::string value = NormalizeLexically(folderOld_);
    if (value.front() != kPathDelimiter) {
      TStrArray parts;
      SplitString(parts, "/", value);
      while (exemptLeading < parts.size() && parts[exemptLeading] == "..") ++exemptLeading;
    }
  }

  // Dot segments made by placeholders are neutralised where they act as folders: every
  // segment of a folder pattern, every segment but the last of a name or an extension.
  std::string joined;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (p > 0) joined += kPathDelimiter;
    if (!pieces[p].placeholders) {
      joined += pieces[p].text;
      continue;
    }
    TStrArray segments;
    SplitString(segments, "/", pieces[p].text);
    if (segments.empty()) segments.emplace_back();
    for (std::size_t s = 0; s < segments.size(); ++s) {
      const bool last = p + 1 == pieces.size() && s + 1 == segments.size();
      const bool exempt = p == 0 && s < exemptLeading;
      if (s > 0) joined += kPathDelimiter;
      if (IsDotSegment(segments[s]) && !exempt && (kind == fnpFolder || !last)) {
        joined += NeutralDots(TrimSides(segments[s], true, true).size());
      } else {
        joined += segments[s];
      }
    }
  }
  if (RemoveDisallowedChars) joined = ReplaceInvalidFileNameChars(joined, DisallowedCharReplacement, kind == fnpFolder);
  pattern = std::move(joined);
}

std::string TFileNameCreatorObj::MakeFolderPart() {
  lastFolderEmptied_ = false;
  if (KeepsSourcePart(folderNew_)) return folderOld_;
  std::string folder = folderNew_;
  ReplacePlaceholders(folder, fnpFolder);
  lastFolderEmptied_ = !folderNew_.empty() && folder.empty();
  if (KeepSubDirs && !keepSubDirsBaseDir_.empty() && !fileNameOld_.empty()) {
    // Only the base folder at the start is taken away: the rest of the source folder, with
    // any later folder of the same name, is the sub-folder to reproduce.
    const std::string source = WithTrailingDelimiter(NormalizeLexically(folderOld_));
    const std::string base = WithTrailingDelimiter(NormalizeLexically(keepSubDirsBaseDir_));
    if (source.size() > base.size() && source.compare(0, base.size(), base) == 0) {
      const std::string remainder = source.substr(base.size());
      folder = folder.empty() ? remainder : WithTrailingDelimiter(folder) + remainder;
    }
  }
  return folder;
}

bool TFileNameCreatorObj::CreateFileName(std::string& target) {
  const bool keepName = KeepsSourcePart(nameNew_);
  const bool keepExtension = KeepsSourcePart(extensionNew_);
  const auto usable = [](std::string_view fileName) { return !fileName.empty() && fileName != "." && fileName != ".."; };
  if (KeepsSourcePart(folderNew_) && keepName && keepExtension) {
    // In place: the source's own path, however its name splits ("f.", ".bashrc", "...").
    target = fileNameOld_;
    lastFolderEmptied_ = false;
    const bool valid = usable(FileNamePartOf(fileNameOld_));
    if (valid && FindNotExistingFileName) target = MakeUniqueFileName(target, "-", 1, false);
    return valid;
  }
  const std::string folder = MakeFolderPart();

  std::string name = nameNew_;
  if (keepName) {
    name = nameOld_;
  } else {
    ReplacePlaceholders(name, fnpName);
  }

  std::string extension = extensionNew_;
  if (keepExtension) {
    extension = extensionOld_;
  } else {
    ReplacePlaceholders(extension, fnpExtension);
  }
  // A kept extension keeps the dot of a name that ends in one.
  const bool dot = keepExtension && sourceHasDot_;
  // The source's own extension, however it was kept ("<keep>", "%ext%", "%EXT%", or written
  // out as it is).
  const bool ownExtension = !extension.empty() && extension == extensionOld_;
  bool lowered = false;
  if (ExtensionAlwaysLowerCase) {
    std::string lower = utf8::LowerCase(extension);
    lowered = lower != extension;
    extension = std::move(lower);
  }

  target = JoinTarget(folder, name, extension, dot);
  if (ownExtension && lowered) {
    // A target that is the source itself but for the letter case of its extension keeps the
    // source's extension: on a disk that ignores case it is the same file. Only the source
    // itself: another file that differs from the source by case alone (another folder, the
    // name in other letters) gets the lower-case extension like every other target.
    const std::string own = JoinTarget(folder, name, extensionOld_, dot);
    if (SamePathLexically(own, fileNameOld_)) {
      extension = extensionOld_;
      target = own;
    }
  }

  std::string fileName = name;
  if (dot || !extension.empty()) fileName += "." + extension;
  // An empty name is a name only where it is the source's own (".bashrc" splits into an
  // empty name and "bashrc"); a pattern that gives none makes no file.
  const bool valid = usable(fileName) && (keepName || !name.empty()) && !lastFolderEmptied_;
  if (valid && FindNotExistingFileName) target = MakeUniqueFileName(target, "-", 1, false);
  return valid;
}

}  // namespace orv
