// The line-break settings of a conversion or a CSV table: one setting (TLineBreakParamObj),
// the read and write pair with the line break the file had and the state of the text
// (TLineBreakManagerObj), the quote handling of its cutting (TLBMQuoteObj) and the line
// breaks met when a text is cut at several alternatives (TStoredMixedLineBreaksObj).
//
// The manager answers "current" queries in the read form until the first read of a text is
// done (a current-form getter called with setFirstReadDone) and in the write form after it;
// the owner clears FirstReadDone when it loads the next file, right after storing that
// file's detected line break in LineBreakOldFile. Keep on writing means the read setting
// when one was given, else the old file's line break; auto on writing means the old file's
// line break.
//
// Plain objects owned by one conversion engine or table document and used by one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/split.h"
#include "core/types.h"
#include "textfiles/linebreaks.h"

namespace orv {

// One line-break setting: an id with the value of the custom forms.
class TLineBreakParamObj {
 public:
  // The value is taken as given, not parsed; the custom list starts empty.
  TLineBreakParamObj(LineBreakId lineBreakType, std::string_view customStr, std::int32_t customInt);

  LineBreakId LineBreakType() const noexcept { return lineBreakType_; }
  // Changes only the id.
  void SetLineBreakType(LineBreakId value) noexcept { lineBreakType_ = value; }
  // The value of 110, 111, 120, 121 as typed (the raw list for 111 and 121).
  const std::string& CustomStr() const noexcept { return customStr_; }
  // The line length of 130.
  std::int32_t CustomInt() const noexcept { return customInt_; }
  // For 111 the listed texts, for 121 the listed code-point groups turned into characters.
  const TStrArray& CustomList() const noexcept { return customList_; }
  // The custom list is not empty and every entry is one byte; FirstBytes then holds them.
  bool AllSingleBytes() const noexcept { return allSingleBytes_; }
  const TByteSet& FirstBytes() const noexcept { return firstBytes_; }
  bool AutoDetect() const noexcept { return lineBreakType_ == kLineBreakAuto; }
  bool Keep() const noexcept { return lineBreakType_ == kLineBreakKeep; }

  // FormatLineBreakParamStr of the setting, empty when that fails.
  std::string ParamStr() const;
  // ParseLineBreakParamStr; on failure nothing changes. On success type and value are
  // taken and the custom list rebuilt: for 111 the value split at "," outside double quotes
  // (quotes removed, doubled quotes undoubled), for 121 each piece then read as code
  // points (CodePointsToString); the single-byte set follows the list.
  void SetParamStr(std::string_view s);
  // Recomputes AllSingleBytes and FirstBytes from the custom list.
  void UpdateCharSet();

  // oldFile for auto (2) and keep (3), the setting's id otherwise.
  LineBreakId ResolveType(LineBreakId oldFile) const noexcept;
  // The characters: those of oldFile for 2 and 3; empty for 7 and 130; the value for 110
  // and 111 (the raw list for 111); the characters of the code points for 120 and 121;
  // LineBreakIdToChars of the id otherwise.
  std::string GetChars(LineBreakId oldFile) const;
  // The parameter string of the resolved type with this value; "system" when there is none.
  std::string GetKeyword(LineBreakId oldFile) const;

 private:
  LineBreakId lineBreakType_;
  std::string customStr_;
  std::int32_t customInt_;
  TStrArray customList_;
  TByteSet firstBytes_;
  bool allSingleBytes_ = false;
};

// Quote handling of TLineBreakManagerObj::Explode.
class TLBMQuoteObj {
 public:
  bool Active = false;            // cut only at line breaks outside quotes
  std::string QuoteChar = "\"";   // the quote character
  bool AutoDetect = false;        // detect the quote character of each text before cutting
  std::string SepFieldsForGuess;  // field separator for the detection; empty: detect it too
  // A quote opens quoting only at the start of a field, as the table parsers read it: at the
  // start of a line or after one of these (empty: tab, ",", ";" and "|").
  TStrArray FieldSeparators;

  // QuoteChar := the quote that DetectCsvSeparators finds in the text with the line break
  // given (not detected), the field separator detected unless SepFieldsForGuess is set, the
  // double quote as starting value; the double quote when the detection fails.
  void DetectQuoteChar(std::string_view text, std::string_view lineBreakChars);
  // The same with the line break empty and the list as line-break candidates.
  void DetectQuoteCharMulti(std::string_view text, const TStrArray& lineBreakList);
};

// The line breaks met when a text was cut at several alternatives: entry i ended line i.
// Positions count from 0.
class TStoredMixedLineBreaksObj {
 public:
  const TStrArray& LineBreaks() const noexcept { return lineBreaks_; }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(lineBreaks_.size()); }

  void Clear() noexcept { lineBreaks_.clear(); }
  // Clears, then appends to lines the pieces of the text cut at any separator (the first
  // listed that matches wins) and records the separator that ended each piece.
  void ExplodeMulti(TStrArray& lines, std::string_view text, const TStrArray& separators);
  // The same, counting only separators outside quotes; the quotes stay in the pieces, and a
  // quote opens quoting only at the start of a piece or after one of fieldSeparators.
  void ExplodeMultiWithQuotes(TStrArray& lines, std::string_view text, std::string_view quoteChar,
                              const TStrArray& separators, const TStrArray& fieldSeparators);
  // The lines joined, each but the last followed by the stored entries in turn (starting
  // again at the first after the last); without entries the lines are concatenated.
  std::string Implode(const TStrArray& lines) const;
  // Removes the entry at index; nothing for an index outside the list.
  void Delete(std::int32_t index);
  // Removes the entries at the listed positions in one pass (each once; positions outside
  // the list are skipped).
  void DeleteIndexes(const TIntArray& indexes);
  // Keeps the first newCount entries.
  void Truncate(std::int32_t newCount);
  // Removes the entries 0 to index when index lies within the list.
  void DeleteFirst(std::int32_t index);
  // With both lists non-empty: the entries at the existing source positions, in the order
  // of sources, are inserted as one block at each target position in turn (negative
  // positions count from the end, positions past the end extend the list with empty
  // entries), while the list carries a copy of its last entry (so that it is as long as the
  // lines the same positions rearrange).
  void MoveIndexes(const TIntArray& targets, const TIntArray& sources);

 private:
  TStrArray lineBreaks_;
};

// The read and write line-break settings of a conversion with the state of its text.
class TLineBreakManagerObj {
 public:
  // Read and Write of the two ids with empty values; the rest at its defaults.
  TLineBreakManagerObj(LineBreakId readType, LineBreakId writeType);

  TLineBreakParamObj& Read() noexcept { return read_; }
  const TLineBreakParamObj& Read() const noexcept { return read_; }
  TLineBreakParamObj& Write() noexcept { return write_; }
  const TLineBreakParamObj& Write() const noexcept { return write_; }
  TLBMQuoteObj& ExplodeWithQuotes() noexcept { return quote_; }
  const TLBMQuoteObj& ExplodeWithQuotes() const noexcept { return quote_; }
  // StoredMixedLineBreaks holds the separators of the last Explode of a list type under keep.
  bool HasStoredMixedLineBreaks() const noexcept { return hasStoredMixedLineBreaks_; }
  TStoredMixedLineBreaksObj& StoredMixedLineBreaks() noexcept { return stored_; }
  const TStoredMixedLineBreaksObj& StoredMixedLineBreaks() const noexcept { return stored_; }

  // The line break the loaded file had (1 until the owner stores a detected id).
  LineBreakId LineBreakOldFile() const noexcept { return lineBreakOldFile_; }
  void SetLineBreakOldFile(LineBreakId value) noexcept { lineBreakOldFile_ = value; }
  // The text has been read once: current queries now answer in the write form.
  bool FirstReadDone() const noexcept { return firstReadDone_; }
  void SetFirstReadDone(bool value) noexcept { firstReadDone_ = value; }
  bool LastResultExplode() const noexcept { return lastResultExplode_; }
  void SetLastResultExplode(bool value) noexcept { lastResultExplode_ = value; }
  bool LastResultImplode() const noexcept { return lastResultImplode_; }
  void SetLastResultImplode(bool value) noexcept { lastResultImplode_ = value; }

  // The write type after the first read, else Read resolved against the old file.
  LineBreakId GetCurrentType() const noexcept;
  // Read resolved against the old file when Write is keep and Read is not auto; otherwise
  // Write resolved against the old file.
  LineBreakId GetWriteType() const noexcept;
  // GetChars / GetKeyword of the setting that GetWriteType chooses, for the old file.
  std::string GetWriteChars() const;
  std::string GetWriteKeyword() const;
  // The write form after the first read, else the read form; setFirstReadDone switches to
  // the write form after answering in the read form.
  std::string GetCurrentChars(bool setFirstReadDone);
  std::string GetCurrentKeyword(bool setFirstReadDone);
  // The custom list of Read when the current type is 111 or 121 (setFirstReadDone as
  // above), else the one entry GetCurrentChars gives.
  void GetCurrentCharsList(bool setFirstReadDone, TStrArray& list);

  // False when Read is 130 or the current type is 111, 121 or 130.
  bool CanSplitLines() const noexcept;
  // False for the write types 1, 111, 121, 130; else whether the write characters are not empty.
  bool HasWriteChars() const;
  // True for the write types 7 and 130, and for 110 and 111 with empty write characters.
  bool WritesNoLineBreak() const;
  // The current type is 111 or 121.
  bool IsMultiType() const noexcept;
  // False after the first read and when Write is keep; otherwise true, except when the
  // current type is 2 and the old file's line break is the write type.
  bool NeedsConversion() const noexcept;

  // Appends to lines the lines of the text cut by the current type: at any listed
  // alternative for 111 and 121 (recording which one ended each line when Write is keep),
  // into chunks of groupCount * CustomInt characters for 130 (false, lines untouched, when
  // CustomInt is not above 0), at the current characters otherwise (groupCount > 1 rejoins
  // every groupCount pieces). With quotes active, line breaks inside quotes do not cut.
  // Sets LastResultExplode; never sets FirstReadDone.
  bool Explode(TStrArray& lines, std::string_view text, std::int32_t groupCount);
  // Joins the lines: with the stored line breaks when Write is keep and some are stored,
  // else with the write characters. Sets LastResultImplode; true.
  bool Implode(std::string& text, const TStrArray& lines);
  // Implode of Explode (group count 1): the text with its line breaks converted. For a
  // single line break without quotes this is one pass over the text without cutting it
  // into lines. False, with the text unchanged, when Explode fails.
  [[nodiscard]] bool ConvertText(std::string_view text, std::string& result);

 private:
  const TLineBreakParamObj& WriteSource() const noexcept;

  TLineBreakParamObj read_;
  TLineBreakParamObj write_;
  LineBreakId lineBreakOldFile_ = kLineBreakUnknown;
  bool firstReadDone_ = false;
  bool lastResultExplode_ = false;
  bool lastResultImplode_ = false;
  TLBMQuoteObj quote_;
  bool hasStoredMixedLineBreaks_ = false;
  TStoredMixedLineBreaksObj stored_;
};

}  // namespace orv
