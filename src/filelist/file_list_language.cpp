// The language-aware list: column captions and categories, list texts, status texts.
#include <algorithm>

#include "core/primitives.h"
#include "core/split.h"
#include "core/textshape.h"
#include "filelist/file_formats.h"
#include "filelist/file_list.h"
#include "filesearch/file_categories.h"
#include "i18n/lang.h"
#include "i18n/languages.h"

namespace orv {
namespace {

// Ties one string field of the text record to the number of the text that fills it, so that
// SetLanguage can assign plain texts in one loop. A further plain text needs a row in the table
// below and nothing in the loop.
struct StrResText {
  // A pointer to member: it names a field without an object, and SetLanguage applies it to its own
  // StrRes.
  std::string TFileListViewStrRes::*Field;
  int Text;
};

// Each row writes its own field, so the order of rows is free, and a number may serve twice, as
// 674 does for TxtAddFiles and TxtAddFilesTitle. The filter hints and the folder choices are
// missing here because they need wrapping or rewording; SetLanguage sets them after the loop.
const StrResText kStrResTexts[] = {
    {&TFileListViewStrRes::TxtOK, 241},
    {&TFileListViewStrRes::TxtCancel, 249},
    {&TFileListViewStrRes::TxtClose, 279},
    {&TFileListViewStrRes::TxtYes, 242},
    {&TFileListViewStrRes::TxtNo, 243},
    {&TFileListViewStrRes::TxtReset, 172},
    {&TFileListViewStrRes::TxtResetToDefault, 173},
    {&TFileListViewStrRes::TxtActivateAll, 53},
    {&TFileListViewStrRes::TxtDeactivateAll, 54},
    {&TFileListViewStrRes::TxtActivateOnlyThisOption, 55},
    {&TFileListViewStrRes::TxtFile, 10},
    {&TFileListViewStrRes::TxtFiles, 11},
    {&TFileListViewStrRes::TxtFileList, 313},
    {&TFileListViewStrRes::TxtFileLists, 314},
    {&TFileListViewStrRes::TxtFileType, 295},
    {&TFileListViewStrRes::TxtFileTypes, 296},
    {&TFileListViewStrRes::TxtFileFormats, 357},
    {&TFileListViewStrRes::TxtText, 737},
    {&TFileListViewStrRes::TxtSearchSubfolders, 335},
    {&TFileListViewStrRes::TxtSearchFolder, 676},
    {&TFileListViewStrRes::TxtAddFilesFromFolder, 681},
    {&TFileListViewStrRes::TxtAddFiles, 674},
    {&TFileListViewStrRes::TxtError, 8},
    {&TFileListViewStrRes::TxtDirectoryNotFound, 230},
    {&TFileListViewStrRes::TxtCurrentFolder, 690},
    {&TFileListViewStrRes::TxtSearchedFiles, 691},
    {&TFileListViewStrRes::TxtSearchedFolders, 692},
    {&TFileListViewStrRes::TxtTargetFile, 329},
    {&TFileListViewStrRes::TxtFound, 693},
    {&TFileListViewStrRes::TxtLastFound, 694},
    {&TFileListViewStrRes::TxtNumber, 478},
    {&TFileListViewStrRes::TxtTotal, 476},
    {&TFileListViewStrRes::TxtPercentage, 485},
    {&TFileListViewStrRes::TxtNote, 5},
    {&TFileListViewStrRes::TxtFilterUndecidedNotAdded, 1100},
    {&TFileListViewStrRes::TxtFilterUndecidedKept, 1101},
    {&TFileListViewStrRes::TxtImportLinesNotAdded, 1102},
    {&TFileListViewStrRes::TxtImportMoreLinesNotAdded, 1103},
    {&TFileListViewStrRes::TxtNoSuchFileOrFolder, 1104},
    {&TFileListViewStrRes::TxtFilterChangedInfo, 455},
    {&TFileListViewStrRes::TxtFilterChangedQuestion, 458},
    {&TFileListViewStrRes::TxtRejectedFilesInfo, 456},
    {&TFileListViewStrRes::TxtRejectedFilesQuestion, 457},
    {&TFileListViewStrRes::TxtOpen, 277},
    {&TFileListViewStrRes::TxtOpenContainingFolder, 336},
    {&TFileListViewStrRes::TxtImportFileList, 323},
    {&TFileListViewStrRes::TxtExportFileList, 324},
    {&TFileListViewStrRes::TxtRemoveAll, 59},
    {&TFileListViewStrRes::TxtRemoveSelected, 71},
    {&TFileListViewStrRes::TxtRemoveNotSelected, 72},
    {&TFileListViewStrRes::TxtRemoveFilesFromThisFolder, 73},
    {&TFileListViewStrRes::TxtRemoveFilesFromOtherFolders, 74},
    {&TFileListViewStrRes::TxtRemoveNonexistentFiles, 64},
    {&TFileListViewStrRes::TxtRemoveBinaryFiles, 65},
    {&TFileListViewStrRes::TxtRemoveFilesWithStatus, 61},
    {&TFileListViewStrRes::TxtRemoveFilesWithOtherStatus, 62},
    {&TFileListViewStrRes::TxtCopyFilesToClipboard, 716},
    {&TFileListViewStrRes::TxtCopyFileNamesToClipboard, 717},
    {&TFileListViewStrRes::TxtCopyFilePathsToClipboard, 718},
    {&TFileListViewStrRes::TxtCopyFolderPathsToClipboard, 719},
    {&TFileListViewStrRes::TxtCopyAs, 724},
    {&TFileListViewStrRes::TxtAs, 1027},
    {&TFileListViewStrRes::TxtFilter, 107},
    {&TFileListViewStrRes::TxtName, 293},
    {&TFileListViewStrRes::TxtFileExtension, 362},
    {&TFileListViewStrRes::TxtFormat, 358},
    {&TFileListViewStrRes::TxtPath, 301},
    {&TFileListViewStrRes::TxtFolderName, 308},
    {&TFileListViewStrRes::TxtFolderLevel, 369},
    {&TFileListViewStrRes::TxtSize, 298},
    {&TFileListViewStrRes::TxtFileSize, 297},
    {&TFileListViewStrRes::TxtDate, 162},
    {&TFileListViewStrRes::TxtOptions, 27},
    {&TFileListViewStrRes::TxtGeneral, 15},
    {&TFileListViewStrRes::TxtListProperties, 430},
    {&TFileListViewStrRes::TxtFileProperties, 354},
    {&TFileListViewStrRes::TxtRefreshFileProperties, 355},
    {&TFileListViewStrRes::TxtInterpretAsRegularExpression, 150},
    {&TFileListViewStrRes::TxtCreated, 433},
    {&TFileListViewStrRes::TxtModified, 434},
    {&TFileListViewStrRes::TxtAccessed, 435},
    {&TFileListViewStrRes::TxtAttributeChange, 440},
    {&TFileListViewStrRes::TxtIncludeHiddenFiles, 451},
    {&TFileListViewStrRes::TxtCheckPathLevels, 459},
    {&TFileListViewStrRes::TxtAddFolderLevels, 460},
    {&TFileListViewStrRes::TxtAddingOfFolders, 120},
    {&TFileListViewStrRes::TxtWhichFoldersToAdd, 121},
    {&TFileListViewStrRes::TxtRememberDecision, 217},
    {&TFileListViewStrRes::TxtAddFilesTitle, 674},
    {&TFileListViewStrRes::TxtMatchCase, 136},
    {&TFileListViewStrRes::TxtStartsWithTerm, 158},
    {&TFileListViewStrRes::TxtEndsWithTerm, 159},
    {&TFileListViewStrRes::TxtMatchWholeTerm, 161},
    {&TFileListViewStrRes::TxtIgnoreDiacritics, 149},
    {&TFileListViewStrRes::TxtOnlyTextFiles, 741},
    {&TFileListViewStrRes::TxtOnlyBinaryFiles, 742},
    {&TFileListViewStrRes::TxtWholeWords, 141},
    {&TFileListViewStrRes::TxtBeginning, 146},
    {&TFileListViewStrRes::TxtEnd, 148},
    {&TFileListViewStrRes::TxtAlways, 246},
    {&TFileListViewStrRes::TxtAsk, 248},
    {&TFileListViewStrRes::TxtNever, 247},
    {&TFileListViewStrRes::TxtSettings, 12},
    {&TFileListViewStrRes::TxtUpdate, 36},
    {&TFileListViewStrRes::TxtApplication, 82},
    {&TFileListViewStrRes::TxtExample, 764},
    {&TFileListViewStrRes::TxtColors, 784},
    {&TFileListViewStrRes::TxtColumn, 753},
    {&TFileListViewStrRes::TxtColumns, 754},
    {&TFileListViewStrRes::TxtCategory, 300},
    {&TFileListViewStrRes::TxtVisibilityAndOrder, 316},
    {&TFileListViewStrRes::TxtSorting, 841},
    {&TFileListViewStrRes::TxtSortingAlgorithm, 842},
    {&TFileListViewStrRes::TxtAlphabetical, 843},
    {&TFileListViewStrRes::TxtNatural, 844},
    {&TFileListViewStrRes::TxtSystemAlgorithm, 845},
    {&TFileListViewStrRes::TxtRandomlyMixed, 521},
    {&TFileListViewStrRes::TxtIgnoreCase, 138},
    {&TFileListViewStrRes::TxtMaintainOrderOfOtherColumns, 847},
    {&TFileListViewStrRes::TxtAutomaticSorting, 846},
    {&TFileListViewStrRes::TxtTextSorting, 848},
    {&TFileListViewStrRes::TxtIgnoreWords, 849},
    {&TFileListViewStrRes::TxtTreatAsSpaces, 850},
    {&TFileListViewStrRes::TxtTreatUmlauts, 851},
    {&TFileListViewStrRes::TxtInactive, 466},
    {&TFileListViewStrRes::TxtAscending, 494},
    {&TFileListViewStrRes::TxtDescending, 495},
    {&TFileListViewStrRes::TxtDocuments, 756},
    {&TFileListViewStrRes::TxtImages, 762},
    {&TFileListViewStrRes::TxtCheckSums, 461},
    {&TFileListViewStrRes::TxtDataMedium, 372},
    {&TFileListViewStrRes::TxtTextFile, 739},
    {&TFileListViewStrRes::TxtTextFiles, 740},
    {&TFileListViewStrRes::TxtVideos, 922},
    {&TFileListViewStrRes::TxtAudioFiles, 905},
    {&TFileListViewStrRes::TxtAllFiles, 763},
    {&TFileListViewStrRes::TxtAttributes, 439},
    {&TFileListViewStrRes::TxtTables, 752},
    {&TFileListViewStrRes::TxtFileDate, 352},
    {&TFileListViewStrRes::TxtReadingOut, 920},
};

// The caption of a kind in the current language (the English one without a text).
std::string ColumnCaptionText(const TFileListViewColumnKindDesc& desc) {
  // Text number 0 means that the kind has no translated caption, so its built-in one is used. A
  // CaptionText2 other than 0 adds a second word after a blank.
  if (desc.CaptionText == 0) return std::string(desc.Caption);
  std::string caption = Lang(desc.CaptionText);
  if (desc.CaptionText2 != 0) caption += " " + Lang(desc.CaptionText2);
  return caption;
}

// Paragraphs wrapped to the width (breaking after blanks), joined by an empty line.
std::string WrappedParagraphs(std::initializer_list<int> texts, std::int32_t width) {
  TByteSet blanks;
  blanks.set(' ');
  std::string out;
  for (const int text : texts) {
    // The break goes in front of a paragraph once something precedes it, so the result neither
    // begins nor ends with an empty line. Two texts give first, empty line, second.
    if (!out.empty()) out += "\r\n\r\n";
    out += WrapText(Lang(text), width, blanks, "\r\n");
  }
  return out;
}

// An option text without its bracketed part, single-spaced and trimmed.
std::string WithoutBracket(std::string text) {
  // With "ab (cd) ef" the bracket opens at 3 and closes at 6, so four characters are erased. That
  // leaves "ab  ef" with two blanks, which the loop below reduces to "ab ef".
  const std::size_t open = text.find('(');
  if (open != std::string::npos) {
    // Searched from the opening bracket on, so a closing one before it does not count. Without a
    // closing bracket the text keeps its wording.
    const std::size_t close = text.find(')', open);
    if (close != std::string::npos) text.erase(open, close - open + 1);
  }
  while (text.find("  ") != std::string::npos) text = ReplaceAll(text, "  ", " ");
  // A bracket at the end, as in "ab (cd)", leaves a trailing blank that only the trimming removes.
  return std::string(TrimBlanksView(text));
}

// The two UTF-8 bytes make one character: 0xC7 gives the bits 00111 and 0x80 gives 000000,
// together 0x1C0. It is put in after wrapping, so WrapText still sees the plain bar.
constexpr std::string_view kVerticalBar = "\xC7\x80";  // U+01C0, looks like "|"

}  // namespace

// Installs the callback that names a column's category. It looks the text up at each call, so the
// answer follows the texts loaded at that moment and SetLanguage has nothing to renew here.
TFileListViewSpr::TFileListViewSpr() {
  OnGetColumnCategory = [](std::int32_t kind) -> std::string {
    const TFileListViewColumnKindDesc* desc = ColumnKindDesc(kind);
    // Tested before the missing description, so without loaded texts even an unknown kind gets its
    // answer from the English names. With texts, an unknown kind gets text 292.
    if (LangLength() == 0) return ColumnCategoryEnglish(kind);
    if (desc == nullptr) return Lang(292);
    std::string text = Lang(desc->CategoryText);
    if (desc->CategoryIsProperty) text += " " + Lang(429);
    return text;
  };
}

// Puts the texts now loaded into the captions, the extension filter, StrRes, the category names
// and the status texts, then applies the columns once. The language id loads nothing: it merely
// selects the wording fixes further down, so the texts of that language must be in place before
// the call.
void TFileListViewSpr::SetLanguage(TLanguageId languageId) {
  // Leaves before the header is held, so without texts the captions stay as they were and there is
  // nothing to undo.
  if (LangLength() == 0) return;
  const std::string code = LanguageIdToCode(languageId);
  // Stays set while the captions change one by one and is cleared just before ApplyColumns.
  holdHeader_ = true;
  // Both ends are included. The description is used without a null test, so each kind from
  // flvColName to flvColStatus must have one.
  for (std::int32_t kind = flvColName; kind <= flvColStatus; ++kind) {
    const std::string caption = ColumnCaptionText(*ColumnKindDesc(kind));
    SetColumnCaption(kind, 0, caption);
    // Indexed by the kind itself, so the container has to reach up to flvColStatus.
    ColumnTypeCaptions[static_cast<std::size_t>(kind)] = caption;
  }

  // A reference: the filter object itself is changed, not a copy. Where its groups also occur in
  // kStrResTexts, such as images (762) or videos (922), the same numbers are used, so both places
  // read alike.
  TFileExtensionFilterObj& filter = FileExtensionFilter();
  filter.StrAllFiles = Lang(763);
  filter.StrFonts = Lang(768);
  filter.StrImages = Lang(762);
  filter.StrVideos = Lang(922);
  filter.StrAudioFiles = Lang(905);
  filter.StrTextFiles = Lang(740);
  filter.StrDocuments = Lang(756);
  filter.StrArchives = Lang(760);
  filter.StrOthers = Lang(839);
  filter.StrFiles = Lang(11);

  // The member access binds tighter than the pointer-to-member operator, so this assigns to the
  // field of StrRes that entry.Field names.
  for (const StrResText& entry : kStrResTexts) StrRes.*entry.Field = Lang(entry.Text);
  // Wrapped first and given the other bar afterwards. The path hint below has the same paragraphs
  // plus text 117.
  StrRes.TxtNameFilterHint = ReplaceAll(WrappedParagraphs({114, 115, 116, 118}, 85), "|", kVerticalBar);
  StrRes.TxtPathFilterHint = ReplaceAll(WrappedParagraphs({114, 115, 116, 117, 118}, 85), "|", kVerticalBar);
  std::string extensionHint = ReplaceAll(WrappedParagraphs({110, 113}, 55), "|", kVerticalBar);
  // The "<X>" mark in the extension hint also becomes the bar, again after the lines have been
  // broken.
  extensionHint = ReplaceAll(extensionHint, "<X>", kVerticalBar);
  // One language's two word swaps for the extension hint, each as the word to find and the word to
  // put in its place.
  struct Replacement {
    std::string_view language, first, firstBy, second, secondBy;
  };
  // Codes must match those of LanguageIdToCode. A language without a row keeps the hint's wording
  // unchanged.
  static constexpr Replacement kReplacements[] = {
      {"EN", "terms", "extensions", "word", "ext"},
      {"DE", "Begriffe", "Dateiendungen", "wort", "ext"},
      {"ES", "t\xC3\xA9rminos", "extensiones", "palabra", "ext"},
      {"FR", "termes", "extensions", "mot", "ext"},
  };
  for (const Replacement& r : kReplacements) {
    if (r.language != code) continue;
    // The inner swap runs first and the outer one works on its result. In English "terms" becomes
    // "extensions", then "word" becomes "ext". A firstBy must therefore not contain the second
    // search word, or it would be changed again.
    extensionHint = ReplaceAll(ReplaceAll(extensionHint, r.first, r.firstBy), r.second, r.secondBy);
  }
  StrRes.TxtExtensionFilterHint = extensionHint;
  StrRes.TxtAddOnlySelectedFolder = WithoutBracket(Lang(123));
  StrRes.TxtAddOnlyContainedFolders = WithoutBracket(Lang(124));
  StrRes.TxtAddSelectedAndContainedFolders = WithoutBracket(Lang(125));
  // German needs the accusative here: "der" becomes "den". For the combined choice the longer
  // phrase is replaced, so that the adjective gets its ending too and another "der" in the text
  // stays as it is.
  if (code == "DE") {
    StrRes.TxtAddOnlySelectedFolder = ReplaceAll(StrRes.TxtAddOnlySelectedFolder, "der", "den");
    StrRes.TxtAddSelectedAndContainedFolders =
        ReplaceAll(StrRes.TxtAddSelectedAndContainedFolders, "der ausgew\xC3\xA4hlte", "den ausgew\xC3\xA4hlten");
  }

  // Categories 0 to 13; both name arrays need room for fourteen entries.
  for (std::int32_t category = 0; category < 14; ++category) {
    CategoryNames[static_cast<std::size_t>(category)] = FileCategoryNameSingular(category);
    CategoryNamesPlural[static_cast<std::size_t>(category)] = FileCategoryNamePlural(category);
  }
  const std::string error = Lang(8);
  const std::string canceled = Lang(250);
  std::string notFound = Lang(207);
  // Takes out each full stop, not just a last one, because the text becomes the tail of a line
  // such as "error - not found".
  notFound.erase(std::remove(notFound.begin(), notFound.end(), '.'), notFound.end());
  // Thirteen texts whose order matters: the plain canceled text is at position 3 and the plain
  // error at 5. Positions 6 to 11 add a reason to one of these two, 8 being the canceled one. The
  // last falls back to English where text 1159 is empty.
  StatusTexts = {Lang(290),
                 Lang(434),
                 Lang(734),
                 canceled,
                 Lang(698),
                 error,
                 error + " - " + notFound,
                 error + " - " + Lang(200),
                 canceled + " - " + Lang(211),
                 error + " - " + Lang(202),
                 error + " - " + Lang(203),
                 error + " - " + Lang(204),
                 Lang(1159).empty() ? std::string("Skipped - Binary File") : Lang(1159)};
  // Released first, so that the one ApplyColumns call brings in the finished set of captions.
  holdHeader_ = false;
  ApplyColumns(true, false, false);
}

}  // namespace orv
