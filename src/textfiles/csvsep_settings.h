// The CSV settings of a conversion and of a CSV table: for the field separator and for the
// quote character each a read and a write setting with the character found in the text
// read, the pair of both with the quoting and shortened-data flags, and the separators met
// in each row of a text split at several alternative separators.
//
// Choice of form in every query: before the first read the read setting applies; after it
// the write setting, where keep (2) hands over to the read setting unless that is auto (1),
// and then the character found in the file (OldFileChar) is used. The list forms (31, 33)
// always come from the read setting.
//
// Plain objects owned by one conversion engine or table document and used by one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"
#include "textfiles/csvsep.h"

namespace orv {

// One field-separator or quote setting.
class TCSVParamObj {
 public:
  // Kind 0 field separator, 1 quote; OldFileChar starts as the system separator (kind 0) or
  // the double quote (kind 1), empty for any other kind. The value is not parsed.
  TCSVParamObj(CsvSeparatorId paramType, std::int32_t kind, std::string_view customStr, std::int32_t customInt);

  CsvSeparatorId ParamType() const noexcept { return paramType_; }
  std::int32_t Kind() const noexcept { return kind_; }
  // The value of 30 to 33 as typed (the raw list for 31 and 33).
  const std::string& CustomStr() const noexcept { return customStr_; }
  // The field length of 40.
  std::int32_t CustomInt() const noexcept { return customInt_; }
  void SetCustomInt(std::int32_t value) noexcept { customInt_ = value; }
  // The character found in the text read; written through TCSVParamSetObj::SetOldFileChar.
  const std::string& OldFileChar() const noexcept { return oldFileChar_; }
  // For 31 the listed texts, for 33 the listed code-point groups turned into characters.
  const TStrArray& CustomList() const noexcept { return customList_; }
  bool AutoDetect() const noexcept { return paramType_ == kCsvAuto; }
  bool Keep() const noexcept { return paramType_ == kCsvKeep; }

  // FormatCsvParamStr of the setting, empty when that fails.
  std::string ParamStr() const;
  // ParseCsvParamStr; on failure nothing changes. On success type and value are taken and
  // the custom list rebuilt: for 31 the value split at "," outside double quotes (quotes
  // removed, doubled quotes undoubled), for 33 each piece then read as code points.
  void SetParamStr(std::string_view s);

  // The characters: OldFileChar for 1 and 2; the raw value for 30, 31 and 33; the
  // characters of the code points for 32; empty for 40; CsvParamIdToChars otherwise.
  std::string GetChars() const;

 private:
  friend class TCSVParamSetObj;

  CsvSeparatorId paramType_;
  std::int32_t kind_;
  std::string customStr_;
  std::int32_t customInt_;
  std::string oldFileChar_;
  TStrArray customList_;
};

// The read and write setting of one kind.
class TCSVParamSetObj {
 public:
  TCSVParamSetObj(CsvSeparatorId readType, CsvSeparatorId writeType, std::int32_t kind);

  TCSVParamObj& Read() noexcept { return read_; }
  const TCSVParamObj& Read() const noexcept { return read_; }
  TCSVParamObj& Write() noexcept { return write_; }
  const TCSVParamObj& Write() const noexcept { return write_; }
  const std::string& OldFileChar() const noexcept { return oldFileChar_; }
  // Stores a detected character in the set and in both settings; the same character again
  // changes nothing.
  void SetOldFileChar(std::string_view ch);
  bool FirstReadDone() const noexcept { return firstReadDone_; }
  void SetFirstReadDone(bool value) noexcept { firstReadDone_ = value; }

  // The read type when the write setting is keep and the read setting is not auto; the
  // write type otherwise.
  CsvSeparatorId GetWriteType() const noexcept;
  // GetChars / ParamStr of the setting that GetWriteType chooses (keep after auto reading
  // thus gives OldFileChar).
  std::string GetWriteChars() const;
  std::string GetWriteParamStr() const;

  // Before the first read the read setting, after it the write form.
  CsvSeparatorId GetCurrentType() const noexcept;
  std::string GetCurrentParamStr() const;
  // setFirstReadDone switches the set to the write form after answering.
  std::string GetCurrentChars(bool setFirstReadDone);
  // The custom list of the read setting when the current type is 31 or 33 (setFirstReadDone
  // as above), else the one entry GetCurrentChars gives.
  void GetCurrentCharsList(bool setFirstReadDone, TStrArray& list);
  // The current type is 31 or 33.
  bool IsMultiType() const noexcept;
  // The setting in force (read before the first read, write after it) is none of 31, 33, 40.
  bool IsSingleSeparator() const noexcept;

 private:
  const TCSVParamObj& WriteSource() const noexcept;

  std::string oldFileChar_;
  TCSVParamObj read_;
  TCSVParamObj write_;
  bool firstReadDone_ = false;
};

// The CSV side of a conversion: field separator and quote settings and the table flags
// (carried for the table document, which applies them).
class TCSVParamSetManagerObj {
 public:
  TCSVParamSetManagerObj(CsvSeparatorId fieldSeparatorRead, CsvSeparatorId fieldSeparatorWrite,
                         CsvSeparatorId quoteRead, CsvSeparatorId quoteWrite, bool shortenedDataSetRead,
                         bool shortenedDataSetWrite, bool quoteOnlyIfNecessary);

  TCSVParamSetObj& FieldSeparator() noexcept { return fieldSeparator_; }
  const TCSVParamSetObj& FieldSeparator() const noexcept { return fieldSeparator_; }
  TCSVParamSetObj& QuoteCharacter() noexcept { return quoteCharacter_; }
  const TCSVParamSetObj& QuoteCharacter() const noexcept { return quoteCharacter_; }

  bool QuoteOnlyIfNecessary;   // quote a field only when it needs it
  bool ShortenedDataSetRead;   // an empty cell takes the value above it on reading
  bool ShortenedDataSetWrite;  // a cell equal to the one above is written empty
  bool FirstReadDone = false;

 private:
  TCSVParamSetObj fieldSeparator_;
  TCSVParamSetObj quoteCharacter_;
};

// The separators met in each row of a text split at several alternative separators, so that
// a table can be written back with them. Row and column positions count from 0.
class TStoredMixedCSVSeparatorsObj {
 public:
  // The row separator that ended each row.
  const TStrArray& LineBreaks() const noexcept { return lineBreaks_; }
  // For each row, the separator that followed each field.
  const TStrArray2D& FieldSeparators() const noexcept { return fieldSeparators_; }
  bool HasSeparators() const noexcept { return !lineBreaks_.empty() || !fieldSeparators_.empty(); }

  void Clear();
  void Assign(const TStrArray& lineBreaks, const TStrArray2D& fieldSeparators);

  // Clears, then cuts the text into rows at any row separator and each row into fields at
  // any field separator, both outside quotes, the quotes removed from the fields
  // (SplitQuotedTableMultiSepKeepSeps), recording the separators met.
  void ExplodeRows(TStrArray2D& rows, std::string_view text, const TStrArray& rowSeparators,
                   const TStrArray& fieldSeparators, std::string_view quote);
  // Clears, then appends the lines of the text cut at any separator outside quotes (quotes
  // kept) and records the separator that ended each line.
  void ExplodeRowsMulti(TStrArray& lines, std::string_view text, const TStrArray& separators,
                        std::string_view quote);
  // Appends one row per line, cut into fields at any separator outside quotes (quotes
  // kept), and one entry of met separators per line; clearFirst clears first (without it
  // the row separators recorded by ExplodeRowsMulti stay).
  void ExplodeFields(TStrArray2D& rows, std::string_view quote, const TStrArray& lines, const TStrArray& separators,
                     bool clearFirst);
  // Clears, cuts the text into lines of lineLength characters (SplitIntoChunks) and each
  // line into fields as ExplodeFields does. No row separators are recorded.
  void ExplodeFixedLength(TStrArray2D& rows, std::string_view text, std::int32_t lineLength,
                          const TStrArray& separators, std::string_view quote);

  // Removes every listed column, the last listed first, from every row that has it.
  void DeleteColumns(const TIntArray& columns);
  // In every row: the separators at the source positions that exist, in the order of
  // sources, are inserted as one block at each target position in turn (negative positions
  // count from the end, positions past the end extend the row with empty entries). A row
  // that has entries carries a copy of its last one while this happens. Nothing happens
  // unless both lists have entries.
  void MoveColumns(const TIntArray& targets, const TIntArray& sources);

 private:
  TStrArray lineBreaks_;
  TStrArray2D fieldSeparators_;
};

}  // namespace orv
