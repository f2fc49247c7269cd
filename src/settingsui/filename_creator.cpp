#include "settingsui/filename_creator.h"

#include <array>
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

struct TPiece {
  std::string text;
  bool placeholders = false;  // the pattern's piece held a "%": what it became is not the user's literal text
};

// The placeholders that insert a file's text ("%text%", "%chars,A,B%", "%wordN%",
// "%wordexN%", "%words,A,B%"), each replaced on its own, so that what it inserts, and only
// that, is made fit for a name: a file's text may hold tabs and line breaks.
std::string ReplaceContentTextPlaceholders(std::string_view text, const std::string& content) {
  std::string out;
  std::size_t at = 0;
  for (;;) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    const std::string token(text.substr(open, close - open + 1));
    std::string replaced = ReplaceAllEx(token, "%text%", content, false);
    if (ContainsAnyCase(replaced, "%chars,")) replaced = ReplaceCharRangePlaceholder(replaced, "chars", content);
    if (ContainsAnyCase(replaced, "%wordex")) replaced = ReplaceWordPlaceholder(replaced, "wordex", content, true);
    if (ContainsAnyCase(replaced, "%word")) replaced = ReplaceWordPlaceholder(replaced, "word", content, false);
    if (ContainsAnyCase(replaced, "%words")) replaced = ReplaceWordRangePlaceholder(replaced, "words", content, false);
    out.append(text.substr(at, open - at));
    if (replaced == token) {
      // No placeholder of the text: its closing "%" may open the next one.
      out += '%';
      at = open + 1;
      continue;
    }
    out += BlankedNameText(replaced);
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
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

void TFileNameCreatorObj::ReplaceDatesNamesAndExtension(std::string& text) {
  if (!Contains(text, "%")) return;
  text = ReplaceDatePlaceholders(text, true, RunDateTime());
  if (!Contains(text, "%")) return;
  if (!nameOld_.empty() && ContainsAnyCase(text, "%name")) {
    text = ReplaceAllEx(text, "%name%", nameOld_, false);
    if (ContainsAnyCase(text, "%name,")) text = ReplaceCharRangePlaceholder(text, "name", nameOld_);
    if (Contains(text, "%name,wor")) {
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
        if (!ContainsAnyCase(text, "%" + std::string(key.name))) continue;
        text = key.range ? ReplaceWordRangePlaceholder(text, key.name, nameOld_, key.separatorSet)
                         : ReplaceWordPlaceholder(text, key.name, nameOld_, key.separatorSet);
      }
    }
  }
  if (!extensionOld_.empty() && ContainsAnyCase(text, "%ext")) {
    text = ReplaceAllEx(text, "%ext%", extensionOld_, false);
    if (ContainsAnyCase(text, "%ext,")) text = ReplaceCharRangePlaceholder(text, "ext", extensionOld_);
  }
}

void TFileNameCreatorObj::ReplaceSingleFolders(std::string& text) {
  if (folderOld_.empty() || !Contains(text, "%")) return;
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
    if (!ContainsAnyCase(text, percentPrefix)) continue;
    for (std::int32_t n = 1; n <= 51; ++n) {
      const std::string up = std::to_string(n);
      const std::string down = "-" + up;
      const std::string upValue = ExtractFolderNameByIndex(listPath, n);
      const std::string downValue = ExtractFolderNameByIndex(listPath, -n);
      text = ReplaceAllEx(text, percentPrefix + up + "%", upValue, false);
      text = ReplaceAllEx(text, percentPrefix + down + "%", downValue, false);
      if (ContainsAnyCase(text, percentPrefix + up + ","))
        text = ReplaceCharRangePlaceholder(text, std::string(word.prefix) + up, upValue);
      if (ContainsAnyCase(text, percentPrefix + down + ","))
        text = ReplaceCharRangePlaceholder(text, std::string(word.prefix) + down, downValue);
      if (!word.keyword.empty()) {
        for (const auto& [number, value] : {std::pair{up, upValue}, std::pair{down, downValue}}) {
          const std::string base = std::string(word.prefix) + number + "," + std::string(word.keyword);
          if (Contains(text, "%" + base + "ex")) text = ReplaceWordPlaceholder(text, base + "ex", value, true);
          if (Contains(text, "%" + base + "s")) text = ReplaceWordRangePlaceholder(text, base + "s", value, false);
          if (Contains(text, "%" + base + "e")) text = ReplaceWordRangePlaceholder(text, base + "e", value, false);
          if (Contains(text, "%" + base)) text = ReplaceWordPlaceholder(text, base, value, false);
        }
      }
      if (!ContainsAnyCase(text, percentPrefix)) break;
    }
  }
}

void TFileNameCreatorObj::ReplaceNumbersAndContent(std::string& text, bool numGate, bool absGate) {
  if (!Contains(text, "%")) return;
  if (numGate) text = ReplaceAllEx(text, "%num%", std::to_string(FileNumber), false);
  if (Contains(text, "num%")) {
    text = ReplaceNumberPlaceholders(text, FileNumber);
    if (Contains(text, "%abs0num%")) text = ReplaceAbsNumberPlaceholders(text, FileNumber, FileCount);
  }
  if (Contains(text, "%alph")) {
    const std::string letters = SpreadsheetColumnName(FileNumber);
    text = ReplaceAll(text, "%alph-a%", utf8::LowerCase(letters));
    text = ReplaceAll(text, "%alph-A%", letters);
  }
  if (absGate) text = ReplaceAllEx(text, "%abs%", std::to_string(FileCount), false);
  if (Contains(text, "%width%")) text = ReplaceAll(text, "%width%", std::to_string(ImageWidth));
  if (Contains(text, "%height%")) text = ReplaceAll(text, "%height%", std::to_string(ImageHeight));
  if (!ContentText.empty() && Contains(text, "%")) text = ReplaceContentTextPlaceholders(text, ContentText);
}

void TFileNameCreatorObj::ReplacePlaceholders(std::string& pattern, TFileNamePatternKind kind) {
  // The pattern is worked on piece by piece between its delimiters, so that what a
  // placeholder produced can be told from what the user typed. Placeholders never hold a
  // delimiter, so the pieces give the same values as the whole text would.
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
  if (Contains(pattern, "%")) {
    for (TPiece& piece : pieces)
      if (piece.placeholders) ReplaceDatesNamesAndExtension(piece.text);

    // The whole source folder, for the placeholders that open a folder pattern.
    if (kind == fnpFolder && !folderOld_.empty()) {
      static constexpr std::string_view kWholeFolder[] = {"%folder%", "%ordner%", "%carpeta%", "%dossier%"};
      const std::string value = NormalizeLexically(folderOld_);
      for (std::string_view key : kWholeFolder) {
        if (pieces.front().text.compare(0, key.size(), key) != 0) continue;
        for (TPiece& piece : pieces)
          if (piece.placeholders) piece.text = ReplaceAllEx(piece.text, key, value, false);
        if (value.front() != kPathDelimiter) {
          TStrArray parts;
          SplitString(parts, "/", value);
          while (exemptLeading < parts.size() && parts[exemptLeading] == "..") ++exemptLeading;
        }
      }
    }
    for (TPiece& piece : pieces)
      if (piece.placeholders) ReplaceSingleFolders(piece.text);

    // "%num%" and "%abs%" are looked for in lower case in the whole text; once found,
    // every spelling of them is filled.
    std::string whole;
    for (const TPiece& piece : pieces) whole += piece.text + "/";
    const bool numGate = Contains(whole, "%num%");
    const bool absGate = Contains(whole, "%abs%");
    for (TPiece& piece : pieces)
      if (piece.placeholders) ReplaceNumbersAndContent(piece.text, numGate, absGate);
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
  if (IsKeepPlaceholder(folderNew_)) return folderOld_;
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
  const bool keepName = IsKeepPlaceholder(nameNew_);
  const bool keepExtension = IsKeepPlaceholder(extensionNew_);
  const auto usable = [](std::string_view fileName) { return !fileName.empty() && fileName != "." && fileName != ".."; };
  if (IsKeepPlaceholder(folderNew_) && keepName && keepExtension) {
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
