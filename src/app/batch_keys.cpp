/*
 * One compile-time table holds the name, value kind, defaults and help of the keys a batch command
 * line takes, and the rest of the code reads it. The public key list, the default pairs and the
 * usage text are built from its rows, and the checks on a user's pairs look up the kind there. The
 * kind then decides how a value is judged: by a short list of words, by the parser that reads such
 * values elsewhere, or not at all for free text. Static asserts tie the table to the separate
 * order of the default list, so a mismatch stops the build.
 */
#include "app/batch_keys.h"

#include <algorithm>

#include "core/textshape.h"
#include "filelist/file_list_types.h"
#include "filesearch/filter_values.h"
#include "filesearch/name_filter.h"

namespace orv {
namespace {

using K = TBatchValueKind;

// A key, with the default the usage shows when it is not the list's own (the file list
// replaces the default of "filter-onlytextfiles"; "add-files" and "add-folders" default to
// the list's switches).
struct BatchKeyRow {
  TBatchKey key;
  std::string_view usageDefault;
};

// The row order is the order of BatchKeys and of the usage text. The value form before the help is
// left empty where ChoiceWords or OpenValueForm supplies one for the kind; a row of another kind
// has to bring its own, or the usage shows nothing after "=".
constexpr BatchKeyRow kBatchKeyRows[] = {
    {{"enc-read", K::kConversion, false, "auto", "auto|ENCODING", "encoding read; auto detects it"}, {}},
    {{"enc", K::kConversion, false, "keep", "keep|ENCODING", "encoding written; keep: the one read"}, {}},
    {{"bom", K::kConversion, false, "keep", "keep|yes|no|1|0", "byte order mark written"}, {}},
    {{"lb-read", K::kConversion, false, "auto", "auto|LINEBREAK|LIST", "line breaks read; auto: the file's first kind"},
     {}},
    {{"lb", K::kConversion, false, "keep", "keep|LINEBREAK", "line break written; keep: the one read"}, {}},
    {{"enc-repl", K::kConversion, false, "?", "TEXT", "written for characters the target cannot store"}, {}},
    {{"info", K::kText, false, "", "TEMPLATE", "printed per file: %name%, %enc%, %lb% ..."}, {}},
    {{"save", K::kSavePath, true, "", "PATH", "all three at once: /out/%name%.txt"}, {}},
    {{"save-folder", K::kText, true, "keep", "FOLDER", "folder of the results; keep: the source's"}, {}},
    {{"save-name", K::kText, true, "keep", "PATTERN", "name of the results: %name%-new"}, {}},
    {{"save-ext", K::kText, true, "keep", "EXT", "extension of the results; keep: the source's"}, {}},
    {{"save-format", K::kText, true, "keep", "EXT", "as save-ext, and wins over it"}, {}},
    {{"date", K::kDate, false, "auto", {}, "keep: the results keep their sources' dates"}, {}},
    {{"openfile", K::kSwitch, true, "0", {}, "open every file written with changes"}, {}},
    {{"delfile", K::kSwitch, true, "0", {}, "delete a source once another file was written"}, {}},
    {{"search-subdirs", K::kSwitch, true, "1", {}, "search the sub-folders of folders named"}, {}},
    {{"keep-subdirs", K::kSwitch, true, "0", {}, "repeat the searched sub-folders in save-folder"}, {}},
    {{"add-files", K::kSwitch, false, "", {}, "take the files found in folders"}, "1"},
    {{"add-folders", K::kSwitch, false, "", {}, "take the folders found in folders"}, "0"},
    {{"add-folders-type", K::kAddFoldersType, true, "self", {}, "which folders: those named, their subs"}, {}},
    {{"filter-ext", K::kText, true, "", "EXTS", "extensions taken from folders: txt;csv"}, {}},
    {{"filter-type", K::kFileTypes, false, "", {}, "file categories taken: text;sourcecode"}, {}},
    {{"filter-name", K::kText, true, "", "TEXT", "names without extension taken from folders"}, {}},
    {{"filter-name-matchcase", K::kSwitch, true, "0", {}, "filter-name: match case"}, {}},
    {{"filter-name-matchall", K::kSwitch, true, "0", {}, "filter-name: a term is the whole name, see TEXT"}, {}},
    {{"filter-name-start", K::kSwitch, true, "0", {}, "filter-name: at the start"}, {}},
    {{"filter-name-end", K::kSwitch, true, "0", {}, "filter-name: at the end"}, {}},
    {{"filter-name-words", K::kWords, true, "0", {}, "filter-name: whole words, word start, end"}, {}},
    {{"filter-name-diacritics", K::kSwitch, true, "0", {}, "filter-name: ignore diacritics"}, {}},
    {{"filter-name-regex", K::kSwitch, true, "0", {}, "filter-name: a regular expression"}, {}},
    {{"filter-path", K::kText, true, "", "TEXT", "folder paths taken"}, {}},
    {{"filter-path-matchcase", K::kSwitch, true, "0", {}, "filter-path: match case"}, {}},
    {{"filter-path-matchall", K::kSwitch, true, "0", {}, "filter-path: a term matches a whole folder name"}, {}},
    {{"filter-path-start", K::kSwitch, true, "0", {}, "filter-path: at the start"}, {}},
    {{"filter-path-end", K::kSwitch, true, "0", {}, "filter-path: at the end"}, {}},
    {{"filter-path-words", K::kWords, true, "0", {}, "filter-path: whole words, word start, end"}, {}},
    {{"filter-path-diacritics", K::kSwitch, true, "0", {}, "filter-path: ignore diacritics"}, {}},
    {{"filter-path-regex", K::kSwitch, true, "0", {}, "filter-path: a regular expression"}, {}},
    {{"filter-path-level", K::kLevels, true, "", {}, "filter-path: the folders of a path it looks at"}, {}},
    {{"filter-size-min", K::kSize, true, "", {}, "smallest file taken"}, {}},
    {{"filter-size-max", K::kSize, true, "", {}, "largest file taken"}, {}},
    {{"filter-date-created", K::kDateFilter, true, "", {}, "creation dates taken"}, {}},
    {{"filter-date-modified", K::kDateFilter, true, "", {}, "modification dates taken"}, {}},
    {{"filter-date-accessed", K::kDateFilter, true, "", {}, "access dates taken"}, {}},
    {{"filter-folderlevel", K::kLevels, true, "", {}, "depths of the folders whose files are taken"}, {}},
    {{"filter-enc", K::kEncodings, true, "", {}, "encodings taken: utf8;latin1"}, {}},
    {{"filter-bom", K::kBomFilter, true, "", {}, "byte order mark taken"}, {}},
    {{"filter-lb", K::kLineBreaks, true, "", {}, "line breaks taken: crlf;lf"}, {}},
    {{"filter-hiddenfiles", K::kSwitch, true, "0", {}, "take hidden files from folders"}, {}},
    {{"filter-onlytextfiles", K::kSwitch, true, "0", {}, "take only text files (and convert only them)"}, "1"},
    {{"filter-onlybinaryfiles", K::kSwitch, true, "0", {}, "take only files that are no text"}, {}},
};
// The default key list: 40 keys, "save" first and "add-folders-type" last.
static_assert(std::count_if(std::begin(kBatchKeyRows), std::end(kBatchKeyRows),
                            [](const BatchKeyRow& r) { return r.key.InDefaultList; }) == 40);
// A new row changes this count. If it is marked for the default list, the 40 above, the 40 in
// DefaultOrderMatchesTable and kDefaultKeyOrder change with it.
static_assert(std::size(kBatchKeyRows) == 51);

// The order of the default key list: the keys of the table that it holds, in this order.
constexpr std::string_view kDefaultKeyOrder[] = {
    "save",
    "save-folder",
    "save-name",
    "save-ext",
    "save-format",
    "search-subdirs",
    "keep-subdirs",
    "filter-ext",
    "filter-name",
    "filter-name-matchcase",
    "filter-name-matchall",
    "filter-name-start",
    "filter-name-end",
    "filter-name-words",
    "filter-name-diacritics",
    "filter-name-regex",
    "filter-path",
    "filter-path-matchcase",
    "filter-path-matchall",
    "filter-path-start",
    "filter-path-end",
    "filter-path-words",
    "filter-path-diacritics",
    "filter-path-regex",
    "filter-path-level",
    "filter-size-min",
    "filter-size-max",
    "filter-date-created",
    "filter-date-modified",
    "filter-date-accessed",
    "filter-folderlevel",
    "filter-enc",
    "filter-bom",
    "filter-lb",
    "filter-hiddenfiles",
    "filter-onlytextfiles",
    "filter-onlybinaryfiles",
    "openfile",
    "delfile",
    "add-folders-type",
};

// Compares names exactly, so case counts. The pointer leads into the static table and stays valid;
// an unknown name gives null. It is constexpr because the static assert on the default order calls
// it.
constexpr const BatchKeyRow* FindBatchKeyRow(std::string_view key) {
  for (const BatchKeyRow& row : kBatchKeyRows)
    if (row.key.Key == key) return &row;
  return nullptr;
}

// Looks up each name of the order and wants it present and marked. FillDefaultBatchKeys relies on
// this when it uses a found row without a test for null.
constexpr bool DefaultOrderMatchesTable() {
  if (std::size(kDefaultKeyOrder) != 40) return false;
  for (std::string_view key : kDefaultKeyOrder) {
    const BatchKeyRow* row = FindBatchKeyRow(key);
    if (row == nullptr || !row->key.InDefaultList) return false;
  }
  return true;
}
static_assert(DefaultOrderMatchesTable(), "the default key list must name the keys the table marks for it");

// The choices of a kind that takes a few words, as the usage shows them ("1|0"); empty for
// the others.
constexpr std::string_view ChoiceWords(K kind) {
  // The same words serve the usage, the check and the error message. For kBomFilter and
  // kAddFoldersType the check itself is done by a parser, so a word added here must be one that
  // parser takes.
  switch (kind) {
    case K::kSwitch:
      return "1|0";
    case K::kWords:
      return "1|0|front|back";
    case K::kDate:
      return "keep|auto";
    case K::kBomFilter:
      return "1|0|all";
    case K::kAddFoldersType:
      return "self|sub|both|ask";
    // Empty also tells BatchValueProblem and UsageValues that the kind is not a choice and that
    // they must look further.
    default:
      return {};
  }
}

// The usage's form of a value of a kind with open values.
constexpr std::string_view OpenValueForm(K kind) {
  switch (kind) {
    case K::kSize:
      return "SIZE";
    case K::kDateFilter:
      return "DATES";
    case K::kLevels:
      return "LEVELS";
    case K::kEncodings:
      return "ENCODINGS";
    case K::kLineBreaks:
      return "LINEBREAKS";
    case K::kFileTypes:
      return "TYPES";
    default:
      return {};
  }
}

// Cuts the list at each "|" and compares whole words: "front" is found as the third word of
// "1|0|front|back", while "fro" is not found. An empty value equals none of the words, so a switch
// given without a value is refused.
bool IsChoice(std::string_view words, std::string_view value) {
  while (!words.empty()) {
    const std::size_t bar = words.find('|');
    if (words.substr(0, bar) == value) return true;
    // Without a further bar this was the last word. Going on would add 1 to npos, which wraps to
    // 0, so nothing would be removed and the loop would never end.
    if (bar == std::string_view::npos) break;
    words.remove_prefix(bar + 1);
  }
  return false;
}

// "use 1, 0, front or back" from "1|0|front|back".
std::string UseWords(std::string_view words) {
  std::string text = "use ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != '|') {
      text += words[i];
    } else {
      // Only the last bar has no other after it, so it alone becomes " or ": "1|0" gives "use 1 or
      // 0".
      text += words.find('|', i + 1) == std::string_view::npos ? " or " : ", ";
    }
  }
  return text;
}

std::string Quoted(std::string_view key, std::string_view value) {
  return std::string(key) + "=\"" + std::string(value) + "\"";
}

// The kind goes before the row's own text: "openfile" shows "1|0", "filter-size-min" shows "SIZE",
// and "info", whose kind has neither form, shows its "TEMPLATE".
std::string UsageValues(const TBatchKey& key) {
  if (!ChoiceWords(key.Kind).empty()) return std::string(ChoiceWords(key.Kind));
  if (!OpenValueForm(key.Kind).empty()) return std::string(OpenValueForm(key.Kind));
  return std::string(key.Shown);
}

}  // namespace

// The default texts repeat those in the table rows of the same six keys, and no assert compares
// the two, so change them together.
const std::array<TBatchConversionKey, 6> kBatchConversionKeys = {{
    {"lb-read", 0, 1, "auto"},
    {"lb", 0, 2, "keep"},
    {"enc-read", 1, 4, "auto"},
    {"enc", 1, 5, "keep"},
    {"enc-repl", 1, 7, "?"},
    {"bom", 1, 6, "keep"},
}};

// The keys are copied out of their rows once, because a span needs them side by side without the
// usage defaults between them. The array is static, so the span stays valid after the return.
std::span<const TBatchKey> BatchKeys() {
  static const std::array<TBatchKey, std::size(kBatchKeyRows)> keys = [] {
    std::array<TBatchKey, std::size(kBatchKeyRows)> all{};
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = kBatchKeyRows[i].key;
    return all;
  }();
  return keys;
}

// Appends to the list without clearing it. The values are the list's own defaults, not those the
// usage shows: "filter-onlytextfiles" is added with "0" although the usage says 1.
void FillDefaultBatchKeys(TKeyValueArrayObj& list) {
  for (std::string_view key : kDefaultKeyOrder) list.Add(key, FindBatchKeyRow(key)->key.Default);
}

// True for the keys outside the default list as well, such as "enc" or "date".
bool IsKnownBatchKey(std::string_view key) {
  return FindBatchKeyRow(key) != nullptr;
}

// In these two values blanks are content: a replacement of one blank must stay a blank, and a
// template may start or end with some. The usage text names the same exception.
std::string BatchParameterValue(std::string_view key, std::string_view value) {
  if (key == "enc-repl" || key == "info") return std::string(value);
  return TrimSides(value, true, true);
}

// Only the two digits are translated; "keep", "yes" or a word that means nothing passes unchanged,
// so this is no check.
std::string BatchBomValue(std::string_view value) {
  if (value == "0") return "no";
  if (value == "1") return "yes";
  return std::string(value);
}

// Returns an empty text for a value that can be used, otherwise the hint shown to the user. The
// value should come trimmed, since the words are compared exactly. Conversion, path and plain text
// kinds reach the last default and are not judged here, so "enc=foo" gives no problem from this
// function.
std::string BatchValueProblem(TBatchValueKind kind, std::string_view value) {
  if (const std::string_view words = ChoiceWords(kind); !words.empty()) {
    // The readers of these values have their own parsers; the words must be what they take.
    if (kind == K::kBomFilter) return IsBomFilterText(value) ? "" : UseWords(words);
    if (kind == K::kAddFoldersType) {
      // The parser needs a place for its result; only its yes or no matters here.
      TFileListViewAddFoldersType type = flvAddFoldersTypeAsk;
      return TryStrToAddFoldersType(value, type) ? "" : UseWords(words);
    }
    // "middle" for a kWords key ends here and gives "use 1, 0, front or back".
    return IsChoice(words, value) ? "" : UseWords(words);
  }
  switch (kind) {
    case K::kSize:
      return IsSizeFilterText(value) ? "" : "use a byte count such as 500, 10 kb or 2.5 MB";
    case K::kDateFilter:
      return IsDateFilterText(value) ? "" : "use a date, a range or a date pattern";
    case K::kLevels:
      return IsLevelListText(value) ? "" : std::string(kLevelListHint);
    case K::kEncodings: {
      const TStrArray unknown = UnknownEncodings(value);
      // Names the first unknown piece only, as the two list kinds below do; CheckBatchKeys asks
      // for the pieces itself in order to report each one.
      return unknown.empty() ? "" : "unknown encoding \"" + unknown.front() + "\"";
    }
    case K::kLineBreaks: {
      const TStrArray unknown = UnknownLineBreaks(value);
      return unknown.empty() ? "" : "unknown line break \"" + unknown.front() + "\"";
    }
    case K::kFileTypes: {
      const TStrArray unknown = UnknownFileTypes(value);
      return unknown.empty() ? "" : "unknown file type \"" + unknown.front() + "\"";
    }
    default:
      return {};
  }
}

// Judges only the keys the user gave, but by the value in the working list, the one that counts,
// with the given value to fall back on. It goes on after a problem, so one call collects them all.
bool CheckBatchKeys(const TKeyValueArrayObj& working, const TKeyValueArrayObj& explicitPairs, TStrArray& errors) {
  // The caller's list may already hold messages, so success is measured by whether this call added
  // any.
  const std::size_t before = errors.size();
  for (const TKeyValueArrayObjItem& given : explicitPairs.Items) {
    const std::string value = working.GetValue(given.Key, given.Value);
    const BatchKeyRow* row = FindBatchKeyRow(given.Key);
    if (row == nullptr) {
      errors.push_back("unknown key " + Quoted(given.Key, value));
      continue;
    }
    const TBatchValueKind kind = row->key.Kind;
    // Every piece of a list that names nothing is named.
    const auto pieces = [&](const TStrArray& unknown, std::string_view what) {
      for (const std::string& piece : unknown)
        errors.push_back("unknown " + std::string(what) + " \"" + piece + "\" in " + Quoted(given.Key, value));
    };
    // The check sees the value without outer blanks, while the messages quote it as it was given.
    const std::string trimmed = TrimSides(value, true, true);
    // The three list kinds are taken before BatchValueProblem, which would stop at the first
    // piece. With two unknown names, "filter-enc=utf8;foo;bar" gives two messages, one for "foo"
    // and one for "bar".
    if (kind == K::kEncodings) {
      pieces(UnknownEncodings(trimmed), "encoding");
    } else if (kind == K::kLineBreaks) {
      pieces(UnknownLineBreaks(trimmed), "line break");
    } else if (kind == K::kFileTypes) {
      pieces(UnknownFileTypes(trimmed), "file type");
    } else if (const std::string why = BatchValueProblem(kind, trimmed); !why.empty()) {
      // For "openfile=yes" this reads: invalid value openfile="yes" (use 1 or 0).
      errors.push_back("invalid value " + Quoted(given.Key, value) + " (" + why + ")");
    }
  }
  // A regular expression that does not compile would filter by its text instead.
  for (const std::string prefix : {"filter-name", "filter-path"}) {
    // Read from the working list and not from the given pairs, so an expression is tried even if
    // the user did not name it as a pair.
    const std::string text = TrimSides(working.GetValue(prefix, ""), true, true);
    if (text.empty() || working.GetValue(prefix + "-regex", "") != "1") continue;
    // A throwaway filter of the kind the prefix stands for does the compiling, so the test follows
    // the same rules as the real filter.
    TFileNameFilterObj probe(prefix == "filter-name" ? TFileNameFilterObj::kFileNames
                                                     : TFileNameFilterObj::kFolderPaths);
    TFileNameFilterOptions options;
    options.IsRegex = true;
    probe.SetFilter(text, options, "");
    // The probe was told to take the text as an expression; if it no longer says it is one, the
    // text did not compile.
    if (!probe.FilterNameIsRegex()) {
      errors.push_back("invalid regular expression " + Quoted(prefix, text) + " (with " + prefix + "-regex=1)");
    }
  }
  return errors.size() == before;
}

// Without the keys only the three call forms are returned. With them the table is walked twice,
// first to find the widest "key=values", then to write the lines with their help in one column.
std::string BatchUsageText(bool withKeys) {
  std::string text =
      "Usage: orvalis -batch [SETTINGS.ovs]... [FILE|FOLDER|LIST.filelist]... [KEY=VALUE]...\n"
      "       orvalis [FILE|FOLDER]...    (the window)\n"
      "       orvalis -h | --help         (this text with every key)\n";
  if (!withKeys) return text;
  text +=
      "\n"
      "Keys (blanks around a value are no part of it, except in enc-repl and info):\n";
  std::size_t width = 0;
  for (const BatchKeyRow& row : kBatchKeyRows)
    width = std::max(width, row.key.Key.size() + 1 + UsageValues(row.key).size());
  for (const BatchKeyRow& row : kBatchKeyRows) {
    std::string line = "  " + std::string(row.key.Key) + "=" + UsageValues(row.key);
    // The line so far is two blanks plus at most width characters, so the unsigned subtraction
    // cannot wrap and two blanks or more remain before the help. The widest entry is
    // "add-folders-type=self|sub|both|ask" with 16 + 1 + 17 = 34, so the help starts after 38
    // characters, and "  openfile=1|0" with 14 gets 24 blanks.
    line.append(2 + width + 2 - line.size(), ' ');
    line += row.key.Help;
    // A key without a default value is simply left out when not wanted: "none" would be
    // taken for a value of its own.
    const std::string_view shown = !row.usageDefault.empty() ? row.usageDefault : row.key.Default;
    // "add-files" has an empty list default but shows 1 from its usage default; "filter-ext" has
    // neither and gets no note.
    if (!shown.empty()) line += " (default: " + std::string(shown) + ")";
    text += line + "\n";
  }
  // This part is written by hand and not drawn from the table or the parsers, so a change in the
  // values they accept has to be repeated here.
  text +=
      "\n"
      "ENCODING: a code page name or alias (utf-8, utf-16le, windows-1252, latin1, ansi ...).\n"
      "LINEBREAK: crlf, lf, cr, system, nel, ls, ps, ff, vt, nl, rnl, eol, lf_ebcdic, tab, rs, gs,\n"
      "  us, nochar, customstr-TEXT or customcp-CODEPOINTS (customcp-13,10 or customcp-#0D#0A).\n"
      "LIST: several line breaks, customstrs-TEXT,TEXT... or customcps-CODEPOINTS,... (a group of\n"
      "  several code points in double quotes: customcps-\"13,10\",10).\n"
      "SIZE: a byte count such as 500, 10 kb or 2.5 MB.\n"
      "TEXT of filter-name: terms joined by | (or) and : (and), tested against the name without its\n"
      "  extension (report.txt as report; *.txt never matches, use filter-ext); with matchall on\n"
      "  (filter-name-matchall=1) a term must be that whole name: report takes report.txt and\n"
      "  report.csv, not report-2024.txt.\n"
      "TYPES: file categories joined by ; or , (text, image, audio, video, document, spreadsheet,\n"
      "  website, font, executable, archive, playlist, sourcecode, other) or all.\n"
      "DATES: one of today, yesterday, this-week, last-week, last-2-weeks, this-month, last-month,\n"
      "  last-2-months, this-year, last-year, last-2-years, last-5-years; a year, month or day\n"
      "  (2024, 2024-05, 2024-05-17); after-DATE, before-DATE, between-DATE/DATE (DATE in digits:\n"
      "  20240517, with hour and minute 202405171230); older-SHIFT, younger-SHIFT,\n"
      "  period-SHIFT/SHIFT (a number and a unit s, i minutes, h, d, w, m, y: older-30d); or\n"
      "  components-y=2024:m=6-8|y=2025:m=1.\n"
      "LEVELS: numbers and ranges from 0 up (1, 0-2, 1;3), counted from the root /, not from the\n"
      "  folder named: filter-folderlevel counts the folders a file lies in (/a.txt 0, /home/a.txt 1,\n"
      "  /home/me/a.txt 2); filter-path-level numbers the folders of a path (in /home/me/ home is 0,\n"
      "  me 1).\n"
      "Exit status: 0 every file converted, 1 a file or a step failed, 2 the parameters cannot be\n"
      "used (nothing is converted then).\n";
  return text;
}

}  // namespace orv
