// The conversion job: one object that holds the settings of a conversion and the content of
// the file being converted, and converts one file at a time.
//
// For each file the caller calls SetFileListInfo, LoadFile with the source path and SaveFile
// with the target path. LoadFile detects the code page and byte order mark, decodes the file
// to UTF-8 and notes its line break; SaveFile runs the actions (today only the line-break
// step), asks before characters the target code page cannot store are replaced, writes the
// text in the target code page and returns a TConversionResult.
//
// Lifetime and threads: the owner creates one job and reuses it for every file of every
// run; settings, a switched-off question and a replacement text chosen in the question
// carry over from file to file, the content and the first-read states do not. A job is used
// by one thread at a time and takes no locks. No exception leaves it: failures are results.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/action_list.h"
#include "conversion/conversion_result.h"
#include "conversion/export_kind.h"
#include "conversion/join_split.h"
#include "conversion/numbering.h"
#include "conversion/references.h"
#include "conversion/table_actions.h"
#include "conversion/text_action_settings.h"
#include "core/codepoints.h"
#include "core/filetimes.h"
#include "core/types.h"
#include "documents/csv_table.h"
#include "documents/dom.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/csvsep_settings.h"
#include "textfiles/file_status.h"
#include "textfiles/linebreaks_settings.h"

namespace orv {

namespace actionrun {
struct ItemOptions;
}

// Where the working content of a job lives.
enum TRepresentation : std::uint8_t {
  repNone = 0,   // nowhere (no switch leads here)
  repText = 1,   // WorkingText
  repLines = 2,  // WorkingLines, cut and joined by the line-break settings
  repCSV = 3,    // the CSV table
  repDOM = 4,    // the document tree (DocDOM)
};

// At most this many unstorable characters are listed in the question before saving.
inline constexpr std::int32_t kLossyListLimit = 15;

// The failure reason of an action run in which a regular-expression search stopped at its
// step or stack bound (after the name of the list item that met it, when one did).
inline constexpr const char* kRegexCutShortReason =
    "a regular-expression search took too many steps and was stopped: the text was not searched to the end";

// Replies of TCanStoreLosslessFunc; any other reply cancels (the file is not written).
inline constexpr std::int32_t kLossyReplyYes = 6;        // write, and ask again for later files
inline constexpr std::int32_t kLossyReplyYesToAll = 10;  // write, and switch CanStoreWithoutLossCheck off

// Asked before characters that the target code page cannot store are replaced: the target
// path as given to SaveFile, the target code page id, the characters (at most 15 distinct
// ones in the order found, each as "x (U+XXXX)"), and a replacement preset to kNoReplacement
// (one U+0000). A handler that changes the replacement (to anything, the empty text
// included) sets the job's replacement text for this and the following files.
using TCanStoreLosslessFunc =
    std::function<std::int32_t(std::string_view fileName, std::uint32_t codePage,
                               const TStrArray& nonStorableCharacters, std::string& replacementForNonStorableChars)>;

// The progress window's side of the same question (the progress window of a run implements
// it; it may answer without asking when the user chose one answer for all files).
class TLossyEncodingQuestion {
 public:
  virtual ~TLossyEncodingQuestion() = default;
  // True to write although the characters will be lost. codePageName is the target's
  // ISO-style name in upper case with dashes ("ISO-8859-1").
  virtual bool AskLossyEncoding(std::string_view codePageName, const TStrArray& characters) = 0;
};

class TMorvelObj {
 public:
  // Source code page 3 (detect), target 4 (keep), byte order mark mode 3 (keep), replacement
  // "?"; line breaks read 2 (detect), written 3 (keep); CSV separator and quote read 1
  // (detect) and written 2 (keep), quotes only where needed; representation text, empty.
  TMorvelObj();
  ~TMorvelObj();
  TMorvelObj(const TMorvelObj&) = delete;
  TMorvelObj& operator=(const TMorvelObj&) = delete;

  // --- settings ---------------------------------------------------------------------------
  std::string FileName;                                 // the file last given to LoadFile
  std::string FileNameDisallowedCharReplacement = "_";  // replaces characters a file name may not hold
  bool CanStoreWithoutLossCheck = false;                // ask before unstorable characters are replaced
  TLossyEncodingQuestion* ProgressDialogRef = nullptr;  // asked first; owned by the caller
  TCanStoreLosslessFunc OnCanStoreLossless;             // asked second
  bool SaveOnlyIfChanged = false;                       // do not write a file that would come out as loaded
  bool KeepDateOfOriginalFile = false;                  // give a written file the time stamps of its source
  // Files from this size on may be streamed from source to target (see LoadFile).
  std::int64_t StreamFromBytes = std::int64_t{32} << 20;

  // --- numbering, joining, splitting and exports (all off by default) ----------------------
  TNumberingSettings Numbering;
  // Joins the run's files: each load is appended to the joined text, which the save of the
  // entry marked last (FileListInfo().IsLast) writes once; the saves before write nothing
  // and report crUnchanged. The load of the first entry (Index 0) starts a new text.
  bool ActionFilesJoin = false;
  TFileJoinSettings FileJoin;
  // Splits each output into numbered parts when a split method is switched on.
  bool ActionFileSplit = false;
  TFileSplitSettings FileSplit;
  TExportPermissions Export;
  TImageExportSettings ImageExport;

  // --- results of the last LoadFile or SaveFile ---------------------------------------------
  // Why it failed, in the system's words ("Permission denied"); empty when it did not.
  std::string FailureReason;
  // SaveFile wrote replacement text for characters the target code page cannot store.
  bool CharactersReplaced = false;
  // The text of the last LoadFile (read in SaveFile for a large file) holds this many
  // U+FFFD that the decoder put for bytes malformed or undefined in the source code page:
  // above 0 the file was read with losses. SaveFile sets it to 0 when it wrote nothing, or
  // wrote the file's own bytes (its text unchanged in its own code page).
  std::int64_t BytesReplacedOnRead = 0;
  // The warning for a file read with losses; empty when nothing was replaced.
  std::string ReadLossWarning() const;
  // The parts the last split wrote.
  std::int32_t SplitPartsWritten = 0;
  // Forgets the files written so far: a split part may replace a file only when this job
  // wrote it since (a new run begins).
  void ForgetWrittenFiles() { writtenFiles_.clear(); }

  // The code page, line-break and CSV settings of the conversion (owned).
  TCodePageManagerObj& CodePage() noexcept { return codePage_; }
  const TCodePageManagerObj& CodePage() const noexcept { return codePage_; }
  // While the text of a large file is not read and its line break not known yet (see
  // LoadFile), asking for the line-break settings reads the text first.
  TLineBreakManagerObj& LineBreakType() noexcept {
    ResolveDeferredLineBreak();
    return lineBreaks_;
  }
  const TLineBreakManagerObj& LineBreakType() const noexcept {
    const_cast<TMorvelObj*>(this)->ResolveDeferredLineBreak();  // jobs are never const objects
    return lineBreaks_;
  }
  TCSVParamSetManagerObj& CSVParams() noexcept { return csvParams_; }
  const TCSVParamSetManagerObj& CSVParams() const noexcept { return csvParams_; }
  // The working content as a CSV table (current only in representation 3) and as a
  // document tree (current only in representation 4).
  TDocCSV& DocCSV() noexcept { return docCSV_; }
  TDocDOM& DocDOM() noexcept { return docDOM_; }

  // The file list's record of the current entry, copied whole.
  void SetFileListInfo(const TItemTextInfo& info) noexcept { fileListInfo_ = info; }
  const TItemTextInfo& FileListInfo() const noexcept { return fileListInfo_; }

  // --- one file ---------------------------------------------------------------------------

  // Loads the file: its time stamps are noted, its code page and byte order mark detected
  // (the previous file's are never kept: on a failed detection they are reset and the load
  // fails), the text read with the source code page (or the detected one when the source is
  // 3) and decoded to UTF-8, and its line break noted. False when the file does not exist,
  // is a folder, cannot be opened or read, is too large, or is in a code page without a
  // decoder while another target is set; the job then holds no content and SaveFile
  // returns crLoadingFailed.
  // A file of StreamFromBytes or more in a code page with a decoder (given or detected) is
  // not read yet when SaveFile needs nothing but its code page, mark and line breaks
  // changed and unstorable characters replaced (a line-break step that cuts at one line
  // break). SaveFile then converts the file piece by piece from source to target, finding
  // its line break on the way (and starting again in the file whose line break turns out to
  // change the line-break step), after a pass over the source when the question before a
  // loss or the unchanged-content test needs the text (the line break is found first then,
  // in a pass that ends at the first CR LF). The job holds no content afterwards (the
  // target may be the source). Asking for the line-break settings before SaveFile finds the
  // line break in a pass that does not hold the text either. Anything else that needs
  // the content reads it first; when that read fails the job holds no content and SaveFile
  // returns crLoadingFailed.
  [[nodiscard]] bool LoadFile(std::string_view sourcePath);

  // Converts and writes the loaded content: runs the actions, switches to the text, decides
  // the target code page and byte order mark, returns crUnchanged without writing when
  // SaveOnlyIfChanged holds and nothing would change, asks (when CanStoreWithoutLossCheck
  // is on and the target is not a full Unicode form) ProgressDialogRef and then
  // OnCanStoreLossless before unstorable characters are replaced (crCanceledLossy when
  // declined), cleans the path (PrepareOutputFileName) and writes it atomically, replacing
  // unstorable characters by the replacement text. Then the source's time stamps are given
  // to the written file when KeepDateOfOriginalFile is on. Results: crWrittenWithChanges,
  // crUnchanged, crCanceledLossy, crWriteFailed (nothing changed on disk), crLoadingFailed
  // (no successful LoadFile before).
  [[nodiscard]] TConversionResult SaveFile(std::string_view targetPath);

  // The path a target is written to. Every character but NUL may be in a Linux path, and a
  // name taken from the source is kept as it is: the path stays unchanged, unless
  // ReferencesInFileNamesActive resolves placeholders in it.
  void PrepareOutputFileName(std::string& path);

  // When KeepDateOfOriginalFile is on and a file exists at the path: gives it the access
  // and modification times that the loaded source had, to the nanosecond. Failures are
  // ignored; without a loaded source nothing happens.
  void RestoreFileDates(std::string_view path) const;

  // --- working content --------------------------------------------------------------------

  // Runs, in this fixed order, the switched-on text actions, the text list, the line
  // actions, the other active action lists (ApplyActionList) and the transliteration; then
  // the line-break step (the content goes to lines when the line breaks must change, so
  // that the switch back to text joins them with the write line break) and, outside
  // SaveFile, the replacement of unstorable characters. False, with FailureReason naming
  // the item and the pattern, when an item of an active list has a regular expression that
  // does not compile (nothing has run then), when a regular-expression search of the actions
  // stopped at its step or stack bound (the text was not searched to the end; FailureReason
  // names the first list item that met it), when the content could not be made into the
  // form an action works on (a text too large for the document tree), or when memory ran
  // out (FailureReason says which).
  bool RunActions();

  // Moves the content to the target representation (1 to 4). The same representation or 0
  // is true and changes nothing. False when the target cannot be made (the lines cannot be
  // cut, the tree holds no node after parsing); the job then stays where it was. The CSV
  // table is read with the job's line-break and CSV settings (the current forms) and
  // written back with their write forms. With noCommit the target holder is filled but the
  // job stays in its representation and the first-read states are not touched.
  bool SetRepresentation(std::uint8_t target, bool noCommit);

  // Replaces in the text every character the target code page cannot store by the code
  // page settings' replacement (nothing for the full Unicode forms, nor when the
  // replacement is kNoReplacement).
  void ReplaceNonStorableChars();
  // The page the content is written in: the target's, or the one the XML export chose.
  std::int32_t WriteCodePage() const;
  // A text for a format that cannot hold some characters (NUL and the other control
  // characters but tab, LF and CR, U+FFFE, U+FFFF) and has no escape for them: the ODS, DOCX
  // and ODT exports and the XML and HTML table exports (XLSX keeps them in its own escape).
  // Each is replaced by the code page settings' replacement (left out for
  // kNoReplacement), and CharactersReplaced says so, as for characters a page cannot store.
  std::string FitForMarkup(std::string_view text);

  // The text representation's placeholders replaced (ExpandPlaceholders).
  void ApplyPlaceholders();
  // ExpandNumberingPlaceholders with the job's settings, file and record; may advance the
  // counters.
  std::string ExpandPlaceholders(std::string_view text);

  // The join step of LoadFile: the piece's line breaks adapted to the write line break,
  // trimmed, run through the actions on its own when asked, framed and appended.
  void AppendJoinedFile(std::string_view text);
  // A framing text of the join with its line breaks made the write line break and, when
  // placeholders are active, its placeholders replaced.
  std::string ExpandJoinText(std::string_view text);
  // Drops the text joined so far (a run that ended before its last entry).
  void ResetJoin() noexcept {
    joinedText_.clear();
    joinFailure_.clear();
    joinCharactersReplaced_ = false;
  }
  bool JoinMode() const noexcept { return ActionFilesJoin; }
  bool SplitMode() const noexcept { return ActionFileSplit && AnySplitMethodActive(FileSplit); }

  // Writes the parts of the working content (or, with no split method in force, the whole)
  // under numbered names, each atomically. False at the first part that could not be
  // written, or whose actions failed (SplitActionsFailed, FailureReason); later parts are not
  // written. False before any part when the split's regular expression was not searched to
  // the end.
  [[nodiscard]] bool SaveSplitParts(std::string_view targetPath, std::int32_t codePage, bool writeBom);
  // The names of the kept parts of a split into count parts, in order. False when one of
  // them is taken: a file there that this job did not write (taken names it).
  bool SplitPartNames(std::string_view targetPath, std::int32_t kept, std::int32_t count,
                      std::vector<std::string>& names, std::string& taken);

  TOutputKind OutputKindFromExtension(std::string_view path) const {
    return orv::OutputKindFromExtension(path, Export);
  }
  // The exports: each writes atomically and returns whether the file was written.
  [[nodiscard]] bool SaveAsImage(std::string_view text, std::string_view path);
  [[nodiscard]] bool SaveAsXLSX(std::string_view path);
  [[nodiscard]] bool SaveAsODS(std::string_view path);
  [[nodiscard]] bool SaveAsDOCX(std::string_view path);
  [[nodiscard]] bool SaveAsODT(std::string_view path);

  // True when a table action, the format change or the table action list is on.
  bool HasCSVActions() const noexcept;

  // --- table and tree actions, table exports ----------------------------------------------
  TCSVActionSettings CSVActions;
  TXMLActionSettings XMLActions;
  TTableExportSettings FormatCSV;
  // Each tests its own settings and does nothing when they choose nothing.
  void ApplyCSVReplaceFields();
  void ApplyCSVReplaceInFields();
  void ApplyCSVDeleteText();
  void ApplyCSVTrim();
  void ApplyCSVWriting();
  void ApplyCSVCalculations();
  void ApplyCSVNumberFormat();
  void ApplyCSVInsert();
  void ApplyCSVPrepend();
  void ApplyCSVAppend();
  void ApplyCSVAddColumns();
  void ApplyCSVDeleteColumns();
  void ApplyCSVCopyColumns();
  void ApplyCSVChangeColumnOrder();
  void ApplyCSVRotateMirror();
  void ApplyCSVSort();
  void ApplyXMLReplaceInInnerTexts();
  void ApplyXMLReplaceInTagNames();
  void ApplyXMLReplaceInAttributeNames();
  void ApplyXMLReplaceInAttributeValues();
  void ApplyXMLDeleteText();
  void ApplyXMLDeleteElements();
  void ApplyXMLDeleteAttributes();
  void ApplyXMLTrim();
  void ApplyXMLPrepend();
  void ApplyXMLAppend();
  void ApplyXMLInsertText();
  void ApplyXMLAddElements();
  void ApplyXMLAddAttributes();
  void ApplyXMLWriting();
  void ApplyXMLNumberFormat();
  void ApplyFormatCSVtoHTML();
  void ApplyFormatCSVtoXML();
  void ApplyFormatCSVtoSQL();

  // --- action lists, references and edit handlers ---------------------------------------
  // The job's action lists (all empty until filled).
  TMorvelActionList ActionListText, ActionListLines, ActionListCSV, ActionListXML, ActionListGeneral1,
      ActionListGeneral2, ActionListGeneral3, ActionListBatch, ActionListExternal;
  // Parameter texts of the actions resolve their "%ref:" placeholders.
  bool ReferencesActive = false;
  // Segments of output paths that hold "%ref:" are resolved (a segment that comes out as
  // "." or ".." becomes "__"; "/" in a resolved segment is replaced).
  bool ReferencesInFileNamesActive = false;
  // Settings of the edit handlers: CSV cells (110), inner texts (210), tag names (220; no
  // whole-word settings), the current action (111, 211, 221, 230, 240), and the text
  // function of 112, 250 and 251.
  TEditReplaceSettings CSVReplaceInFields, XMLReplaceInInnerText, XMLReplaceInTagNames, EditReplaceSettings;
  std::string EditTextFunction;
  // The reference-file cache, made by the first "file" command that names a file.
  std::unique_ptr<TMorvelReferenceManager> ReferenceManager;

  // Replaces every placeholder of the text by its value; each distinct one is run once.
  // While an edit of the document tree runs (its texts are characters the tree writes
  // escaped), the "xml" command gives the texts and values it collects as the characters
  // they stand for; elsewhere as they stand in the markup.
  void ExpandReferences(std::string& text);
  bool ReferencesForTreeEdit() const noexcept { return referencesForTreeEdit_; }
  // Runs one placeholder's pipeline and replaces every occurrence of it in the text.
  void ResolveReference(std::string& text, std::string_view placeholder);
  // Replacement of the whole text with match placeholders in the template: true when done
  // (the text may be unchanged), false when the caller makes its ordinary replacement.
  bool TryRegMatchReplace(std::string& text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                          bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool wholeText,
                          bool atStart, bool atEnd, bool isRegex, bool allOccurrences);
  // One replacement of every occurrence in a single text, with code points, references and
  // match placeholders.
  std::string ReplaceWithReferences(std::string_view subject, std::string_view search, std::string_view replacement,
                                    bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                    bool wholeText, bool atStart, bool atEnd, bool isRegex, bool searchAsCodePoints,
                                    bool replacementAsCodePoints, bool resolveReferences);
  // Match-placeholder workers: each match's groups go into the template, whose placeholders
  // are then resolved. The subject comes back unchanged when the pattern does not compile
  // or its search runs past the engine's step budget.
  std::string RegMatchReplace8(std::string_view subject, std::string_view pattern, std::string_view tmpl,
                               bool matchCase, bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences);
  std::string RegMatchReplaceWide(std::string_view subject, std::string_view pattern, std::string_view tmpl,
                                  bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                  bool allOccurrences);
  // A named text function with the write line break of the job (text_functions.h).
  bool ApplyTextFunction(std::string& text, std::string_view keyword);
  // The handlers installed as the OnCallBackEdit of DocCSV and DocDOM.
  void EditCSVCellCallback(std::int32_t callBackId, std::string& content);
  void EditDOMNodeCallback(std::int32_t callBackId, std::string& content);
  // Resolves the placeholders of every path segment that holds one.
  void ExpandReferencesInPath(std::string& path);
  // Replaces in one cell or node text with a settings block.
  void ReplaceInEditText(const TEditReplaceSettings& settings, std::string& content);

  // --- running action lists ----------------------------------------------------------------
  // The line selection of the running list (0-based, in the order of selection).
  TIntArray LineIndexes;
  // Applies the items of a list in order, each in the representation it needs; starts
  // without line selection or cell marks.
  void ApplyActionList(const TMorvelActionList& list);
  // False, with the failure's reason, when an item of an active list searches with a
  // regular expression that does not compile.
  bool ActionListRegexesCompile();
  // Line filters: passing lines join (leave) LineIndexes. False for an empty filter, content
  // that cannot become lines, and WITH_LINENUMBERS_SMALLER_THAN with a negative number.
  bool SelectLines(std::string_view filter, std::string_view argument, bool matchCase, bool ignoreDiacritics,
                   bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints, bool matchStart,
                   bool matchEnd, bool matchAll);
  bool DeselectLines(std::string_view filter, std::string_view argument, bool matchCase, bool ignoreDiacritics,
                     bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints, bool matchStart,
                     bool matchEnd, bool matchAll);
  // Cell filters: passing cells of DocCSV get the mark (or lose it). False for an empty
  // filter or content that cannot become a table.
  bool SelectCells(std::string_view filter, std::string_view argument, bool matchCase, bool ignoreDiacritics,
                   bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints, bool matchStart,
                   bool matchEnd, bool matchAll);
  bool DeselectCells(std::string_view filter, std::string_view argument, bool matchCase, bool ignoreDiacritics,
                     bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool codePoints, bool matchStart,
                     bool matchEnd, bool matchAll);
  void SetEditHandlerReplacement(std::string_view search, std::string_view replacement, bool matchCase,
                                 bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex,
                                 bool searchAsCodePoints, bool replacementAsCodePoints, bool matchStart, bool matchEnd,
                                 bool matchAll);
  // The generator of random orders and random case (one per job); tests seed it.
  void SeedRandom(std::uint64_t seed);
  // Whether RunActions has a list to run (active and not empty; ActionListExternal never runs).
  bool HasRunnableActionLists() const noexcept;

  // --- the job's own text and line actions (text_actions.cpp, line_actions.cpp) -----------
  TTextActionSettings TextActions;
  TLineActionSettings LineActions;
  // The text actions that run before the action lists, in their fixed order; the
  // transliteration, which runs after them; the line actions, in their fixed order.
  void ApplyTextActions();
  void ApplyTextTransliteration();
  void ApplyLineActions();
  // The standard replacement: code points, references and match placeholders, then the
  // plain byte-wise routines where no option needs more.
  std::string ReplaceWithOptions(std::string_view subject, std::string search, std::string replacement,
                                 const TSearchOptions& options, bool searchAsCodePoints, bool replacementAsCodePoints,
                                 bool allOccurrences);
  // Whether the line passes the test (the search text as given, not expanded).
  bool LineMatches(std::string_view line, std::string_view search, const TLineMatch& match);
  // The index of the first line the text matcher accepts; -1 when none or no lines.
  std::int32_t FindFirstMatchingLine(std::string_view search, const TLineMatch& match);

  std::uint8_t Representation() const noexcept { return representation_; }
  bool InSaveFile() const noexcept { return inSaveFile_; }
  // The loaded file's text as decoded.
  const std::string& LoadedText() noexcept {
    ReadDeferredText();
    return loadedText_;
  }
  // The text holder (current in representation 1; otherwise what it held last).
  std::string_view WorkingText() noexcept;
  // The lines holder (current in representation 2 only).
  const TStrArray& WorkingLines();
  // The first line break at or after from (npos when none), and how many there are.
  static std::size_t FindLineBreak(std::string_view text, std::string_view cut, std::size_t from) noexcept;
  static std::size_t CountLineBreaks(std::string_view text, std::string_view cut) noexcept;

 private:
  // Defers the load of a large file when SaveFile can stream it (LoadFile); false to read it.
  bool DeferLoad(const std::string& path, std::int32_t readWith, bool given);
  // Reads the text of a file whose load was deferred; on failure the job holds no content.
  void ReadDeferredText() noexcept;
  // Reads the deferred text when the file's line break is not known without it.
  void ResolveDeferredLineBreak() noexcept;
  // Finds the line break of a deferred file in one pass over it, without holding its text;
  // false when that pass failed (the text is then read to find it).
  bool ScanDeferredLineBreak() noexcept;
  // Whether the line-break step may run: for a deferred file whose line break is not known
  // yet, whether it runs for any line break the file may have.
  bool MayNeedLineBreakStep() const;
  // Whether the save of the deferred file does nothing but convert it (no action, no
  // placeholder, no join) with a decoder for its code page.
  bool NothingButConversion() const;
  // Whether SaveFile may stream the deferred file, and the streaming save.
  bool CanStreamSave() const;
  // Whether SaveFile may split the deferred file without holding its text, and that split:
  // one pass finds the parts, a second writes them. False when it gave way to the whole
  // text (no part was written, or only parts the whole text's split replaces).
  bool CanStreamSplit() const;
  bool StreamSplit(std::string_view targetPath, TConversionResult& result);
  // The end of a streamed save: the job holds no content; the result of a read or a write
  // that failed, nothing when both went through.
  std::optional<TConversionResult> EndStreamedSave(TextFileStatus readStatus, bool written);
  // A written part: its dates, and noted as this job's file.
  void NoteSplitPartWritten(const std::string& name);
  // Puts U+FFFD, the character that stands for bytes the source code page does not define,
  // first in a list of characters that would be lost.
  static void AddReadLoss(TStrArray& characters);
  // False when the stream gave way to the whole text (nothing was written); result otherwise.
  bool StreamSave(std::string_view targetPath, TConversionResult& result);
  // Writes the source's own bytes to the target: its text is written back unchanged in the
  // code page and with the mark it was read with, so nothing the page cannot read is lost.
  // crUnchanged, or the failure of the read or the write.
  TConversionResult SaveUnchangedBytes(std::string_view targetPath);
  // SaveFile without the check of the source and the failure's reason.
  TConversionResult SaveChecked(std::string_view targetPath);
  // Moves the text holder out (representation text); the holder is left empty.
  std::string TakeWorkingText();
  // The line-break and CSV settings answer in their read forms again.
  void ResetFirstReadStates();
  // Streaming is off for placeholders, join, split and exports.
  bool StreamingAllowed(std::string_view targetPath) const;
  // Writes the text (or the content, for the office kinds) by output kind; no dates.
  bool WriteByKind(TOutputKind kind, std::string_view text, const std::string& path, std::int32_t codePage,
                   bool writeBom);
  std::string& MutableWorkingText();
  void SetWorkingText(std::string text);
  // Cuts the text holder into the lines holder; false when the lines cannot be made. With
  // mayDefer a single line break leaves the lines to be cut when they are asked for.
  bool ExplodeWorkingText(bool mayDefer);
  // Joins the lines holder into the text holder.
  void ImplodeWorkingLines();
  void MaterializeLines();
  // Deferred lines: the text they are cut from, without the final line break.
  std::string_view DeferredLinesText() noexcept;
  // The lines as views: into the lines holder, or cut from the text of deferred lines. Valid
  // until the lines or the text holder change.
  void LineViews(std::vector<std::string_view>& views);
  // Whether the lines are deferred and a text put into them keeps them cut as they are
  // (it holds no character of the line break).
  bool MayEditDeferredLines(std::string_view inserted) const noexcept;
  // Deferred lines from now on: the text of the lines joined with the cut line break, a final
  // line break or none, or no line at all.
  void SetDeferredLines(std::string text, bool finalBreak, bool none);
  // After a cut into lines: an empty last piece after a line break at the very end of the
  // text is taken off the lines and noted as the final line break.
  void TakeFinalLineBreak();
  // Runs work on the lines with the final line break as the empty last line it was cut as
  // (joining puts the break back; the table reads the lines as the text had them).
  template <class Work>
  void WithFinalLine(Work work) {
    const bool phantom = linesFinalBreak_ && !workingLines_.empty();
    if (phantom) workingLines_.emplace_back();
    work();
    if (phantom) workingLines_.pop_back();
  }
  // SetRepresentation without its guard against running out of memory.
  bool SwitchRepresentation(std::uint8_t target, bool noCommit);
  // Empties the CSV table and gives it the job's line-break and CSV settings.
  void PrepareCsvTable();
  // The question before unstorable characters are replaced; false when declined.
  bool AskBeforeLoss(std::string_view targetPath, std::int32_t targetCodePage, const TStrArray& characters);

  struct FilterFlags {
    bool c, d, front, back, r, u, b, e, a;
  };
  bool FilterLines(bool select, std::string_view filter, std::string_view argument, const FilterFlags& flags);
  bool FilterCells(bool select, std::string_view filter, std::string_view argument, const FilterFlags& flags);
  std::string Expanded(std::string_view text);
  std::string ChangeCaseByMode(std::string_view text, std::int32_t mode);
  void ChosenLines(const TActionListActionRecord& item, TIntArray& chosen);
  void ApplyTextItem(std::string_view keyword, const TActionListActionRecord& item);
  void ApplyLineItem(std::string_view keyword, const TActionListActionRecord& item);
  // The line items that deferred lines do without being cut into a list (deleting,
  // prepending, appending); false when the item needs the list.
  bool EditDeferredLineItem(std::string_view keyword, const TActionListActionRecord& item);
  void SortLines(const TActionListActionRecord& item, const actionrun::ItemOptions& o);
  void ApplyCellItem(std::string_view keyword, const TActionListActionRecord& item);
  template <class List>
  void ShuffleEntries(List& entries, bool range, std::int32_t start, std::int32_t end, const TIntArray& list);
  void ApplyTreeItem(std::string_view keyword, const TActionListActionRecord& item);
  // The switched-on table actions, tree actions and the two exports to text, in run order.
  void RunCSVActions();
  void RunXMLActions();
  void ApplyXMLTextTargets(const TXMLActionSettings::TextTargets& settings, int kind);
  void AddToCells(const TCSVActionSettings::TextTo& settings, bool front);
  void ReplaceInTreeNodes(const TXMLActionSettings::NodeReplace& settings, bool tagNames);
  void ReplaceInTreeAttributes(const TXMLActionSettings::AttrReplace& settings, bool values);

  void ApplyTextReplace();
  void ApplyTextDelete();
  void ApplyTextTrim();
  void ApplyTextInsert();
  void ApplyTextCounter();
  void ApplyTextRewrite();
  void ApplyTextWriting();
  void ApplyLinesReplaceLines();
  void ApplyLinesReplaceInLines();
  void ApplyLinesDeleteLines();
  void ApplyLinesDeleteInLines();
  void ApplyLinesTrim();
  void ApplyLinesInsert();
  void ApplyLinesPrependAppend();
  void ApplyLinesWriting();
  void ApplyLinesAdd();
  void ApplyLinesLineBreaks();
  void ApplyLinesCopy();
  void ApplyLinesMove();
  void ApplyLinesSwap();
  void ApplyLinesSort();
  void ApplyLinesLineNumbers();
  // The lines holder, cut and ready to edit; null when the content cannot become lines.
  TStrArray* EditableLines();
  TTransliterationCache transliteration_;
  std::mt19937_64 random_{std::random_device{}()};
  TCodePageManagerObj codePage_;
  TLineBreakManagerObj lineBreaks_;
  TCSVParamSetManagerObj csvParams_;
  TDocCSV docCSV_;
  TDocDOM docDOM_;
  TItemTextInfo fileListInfo_;
  TFileTimes sourceTimes_;
  bool sourceTimesValid_ = false;  // read from the loaded file
  // The loaded file before it was read (device, inode, size, modification time in ns), to
  // see whether it changed before its target replaces it.
  std::array<std::int64_t, 4> sourceState_{};

  std::string loadedText_;
  // Loaded, but the text not read yet: the file and code page to read it from.
  bool deferredLoad_ = false;
  std::string deferredPath_;
  std::int32_t deferredCodePage_ = 0;
  std::int32_t deferredWriteCodePage_ = 0;
  // The page the table export's XML is written in (-1: the target's), for the file whose
  // actions made it.
  std::int32_t exportWriteCodePage_ = -1;
  bool deferredLineBreakKnown_ = false;  // LineBreakOldFile is the file's, not its first piece's
  std::string workingText_;
  bool workingIsLoaded_ = false;  // the text holder is loadedText_ itself (not copied)
  TStrArray workingLines_;
  // Lines cut from the text holder with linesCutChars_ but not yet made into a list: the
  // switch back to text takes linesJoined_ (the text joined with linesJoinChars_) unless the
  // write line break changed meanwhile; asking for the lines cuts them.
  bool linesDeferred_ = false;
  std::string linesCutChars_;
  std::string linesJoinChars_;
  std::string linesJoined_;
  bool linesJoinedIsText_ = false;  // cut and join characters are the same: the text itself
  // The text ended with a line break: the lines do not hold the empty piece after it, and
  // joining them (when there are any) ends the text with a line break again. It stays when
  // every line is deleted, so that a line added afterwards ends with the break.
  bool linesFinalBreak_ = false;
  bool linesNone_ = false;  // deferred lines: there is no line (not even an empty one)

  std::uint8_t representation_ = repText;
  std::string joinedText_;              // the run's files joined so far
  std::string joinFailure_;             // why the actions on a piece of the join failed (the join is not written)
  bool joinCharactersReplaced_ = false;  // an export in a piece's actions replaced characters
  bool splitActionsFailed_ = false;     // SaveSplitParts stopped because the actions failed
  std::string cutShortItem_;            // the first list item whose regular-expression search was cut short
  // Why a switch of the content's representation failed during the actions (a text too
  // large for the document tree, memory that ran out): the run fails with it.
  std::string representationFailure_;
  std::int32_t joinFirstCodePage_ = 0;  // the code page the join's first file was read in
  bool joinCodePagesDiffer_ = false;    // a later file of the join was read in another
  // Device and inode of the split parts written since ForgetWrittenFiles.
  std::set<std::pair<std::uint64_t, std::uint64_t>> writtenFiles_;
  bool inSaveFile_ = false;
  bool loaded_ = false;
  bool referencesForTreeEdit_ = false;
  // Sets referencesForTreeEdit_ for its lifetime; the value before comes back on every way out.
  class TreeEditScope {
   public:
    explicit TreeEditScope(TMorvelObj& job) : flag_(job.referencesForTreeEdit_), before_(flag_) { flag_ = true; }
    ~TreeEditScope() { flag_ = before_; }
    TreeEditScope(const TreeEditScope&) = delete;
    TreeEditScope& operator=(const TreeEditScope&) = delete;

   private:
    bool& flag_;
    bool before_;
  };
};

}  // namespace orv
