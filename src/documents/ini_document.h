// The INI document behind every settings file: sections of key/value pairs in the order they
// were created or read, "#" comment lines of a loaded file kept and written back in their
// places, line breaks inside values stored escaped, and typed access (Booleans, integers,
// integer lists, text tables) on top of the text values.
//
// Text as written: lines ended by CR LF, no empty lines, UTF-8 without byte order mark:
//   comment lines before the first section
//   [section]
//   comment lines between the header and the first key
//   key=value
//   comment lines after that key ...
// Text as read: a line that, trimmed of the bytes 0 to 32, begins with "[", has its first
// "]" as its last byte and is longer than 2 bytes is a section header (the name is what lies
// between the brackets). After a header, a line holding "=" after its first byte and not
// beginning with CommentChar is a key line (key before the first "=", value after it, neither
// trimmed). Other lines of two or more bytes that are not blank are comment lines; shorter
// and blank lines are dropped. A header without key lines leaves no section behind.
//
// Names compare byte for byte. Setters work on the first section and the first key of a
// name; value readers take the first section of the name that holds the key (GetBool the
// last). Lookups are linear scans: settings documents are small.
//
// A document is a plain value used by one thread at a time; separate documents are
// independent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/listobjects.h"
#include "core/types.h"

namespace orv {

struct TINIKeyValue {
  std::string Key;
  std::string Value;  // as stored: escaped when set through SetValue or read from a file
};

struct TINISection {
  std::string Name;
  std::vector<TINIKeyValue> Keys;
};

class TDocINI {
 public:
  TDocINI() { Comments.ExpandLinesToSameLength = false; }
  // A document loaded from the file; the load result is not reported.
  static TDocINI CreateFromFile(std::string_view fileName);

  // False when no such file exists (a folder does not count), it cannot be read, it is larger
  // than kMaxFileSize or its text is empty; else ParseText of its text. The encoding is
  // detected by the text file codec: a file with a byte order mark or signature, or with the
  // zero bytes of UTF-16 or UTF-32, is decoded; any other file (ASCII, UTF-8, or bytes that
  // are not UTF-8) is taken as UTF-8 bytes unchanged, so that a damaged or foreign file saves
  // back without its bytes changing.
  [[nodiscard]] bool LoadFromFile(std::string_view fileName);
  // Reads INI text into the document; false, with nothing changed, for an empty text. Into a
  // document without sections every header appends a section (a repeated header gives two);
  // otherwise a read section replaces the keys of the first section of its name.
  bool ParseText(std::string_view text);
  // The INI text of the document.
  void BuildText(std::string& text) const;
  std::string BuildText() const;
  // Writes BuildText to the file as UTF-8 without byte order mark, creating missing folders.
  // The text goes to a temporary file in the target folder that replaces the file only when
  // every byte was written, so the file is never left half-written. A symbolic link stays a
  // link: the file it names is replaced. True when the text was written; false when the
  // folder cannot be created, the file is write-protected or the write fails (an older file
  // then stays as it was).
  [[nodiscard]] bool SaveToFile(std::string_view fileName) const;

  // Appends a section without keys when force is set or no section has the name.
  void AddSection(std::string_view name, bool force);
  bool HasSection(std::string_view name) const noexcept { return FindSection(name) >= 0; }
  // Index of the first section of the name, -1 when none.
  std::int32_t FindSection(std::string_view name) const noexcept;
  // Index of the first key of the name in the first section of the name, -1 when missing.
  std::int32_t FindKey(std::string_view section, std::string_view key) const noexcept;

  // Stores the value escaped: when it holds CR, LF or the texts "\r" or "\n", every "\r"
  // becomes "\\r", every "\n" "\\n", every CR "\r" and every LF "\n". A missing section or key
  // is appended; an existing key keeps its place.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Stores the value unchanged. (A value holding CR LF is written to a file escaped as
  // SetValue would store it, so that it cannot break the file's lines.)
  void SetValueRaw(std::string_view section, std::string_view key, std::string_view value);
  // "1" or "0".
  void SetBool(std::string_view section, std::string_view key, bool value);
  void SetInt(std::string_view section, std::string_view key, std::int32_t value);
  // The decimal numbers joined by "|" through SetValue; an empty list stores an empty value.
  void SetIntArray(std::string_view section, std::string_view key, const TIntArray& values);
  // Deletes the keys that begin with prefix + "|", then stores every cell through SetValue
  // under prefix|row|column (from 0), empty cells included.
  void SetStrArray2D(std::string_view section, std::string_view prefix, const TStrArray2D& table);

  // The unescaped value; the default itself (not unescaped) when the key is missing. A key
  // with an empty value gives "".
  std::string GetValue(std::string_view section, std::string_view key, std::string_view def) const;
  // As GetValue; false and "" when the key is missing.
  bool TryGetValue(std::string_view section, std::string_view key, std::string& value) const;
  // The stored value without unescaping, or the default.
  std::string GetValueRaw(std::string_view section, std::string_view key, std::string_view def) const;
  bool TryGetValueRaw(std::string_view section, std::string_view key, std::string& value) const;
  // False for a stored "0", true for "1", the default for anything else and a missing key.
  bool GetBool(std::string_view section, std::string_view key, bool def) const;
  // Whether the key exists; value is true exactly when the unescaped value is "1".
  bool TryGetBool(std::string_view section, std::string_view key, bool& value) const;
  // True with the number when the key exists and its unescaped value is an integer text
  // (blanks and tabs before an optional sign, decimal or $/x/0x hexadecimal, % binary,
  // & octal; at most 255 bytes; nothing after the digits); else false and 0.
  bool TryGetInt(std::string_view section, std::string_view key, std::int32_t& value) const;
  // The pieces of the unescaped value between "|" that are integers once trimmed; true when
  // there is at least one.
  bool GetIntArray(std::string_view section, std::string_view key, TIntArray& values) const;
  // A table stored by SetStrArray2D, row by row up to the first row without column 0; true
  // when at least one row was read.
  bool GetStrArray2D(std::string_view section, std::string_view prefix, TStrArray2D& table) const;

  // Removes the first key of the name from the first section of the name; false when either
  // is missing. After deleting a key whose name holds "|", the list keys of that section
  // (name, "|", decimal number) are renumbered from 0 per name in key order, so a list stays
  // without gaps. Other keys keep their names. Comment lines that followed the deleted key
  // move to the key before it.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Deletes, from the last key to the first, every key of the section whose name begins with
  // the prefix (through DeleteKey); false when the section is missing. An empty prefix
  // deletes nothing.
  bool DeleteKeysWithPrefix(std::string_view section, std::string_view prefix);

  // A value as stored (TINIKeyValue::Value) as the value readers give it, unescaped.
  static std::string Unescaped(std::string_view stored);

  // The largest file LoadFromFile reads.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{64} << 20;

  std::vector<TINISection> Sections;
  // Comment lines: row 0 before the first section, row s + 1 of section s; column 0 between
  // the header and the first key, column k + 1 after key k. A cell holds whole lines joined
  // by CR LF, as read. Rows grow only as far as they need (widening every row for each
  // comment would make large files quadratic); a missing cell counts as empty.
  TStrArray2DObj Comments;
  bool KeepComments = true;  // false: reading drops comment lines, writing ignores them
  char CommentChar = '#';

 private:
  const std::string* FindStoredValue(std::string_view section, std::string_view key, bool lastSection) const;
  TINIKeyValue& ProvideKey(std::string_view section, std::string_view key);
  void DeleteKeyAt(std::size_t section, std::size_t key);
  void RenumberListKeys(std::size_t section);
  void AddCommentLine(std::int32_t row, std::int32_t column, std::string_view line);
  const std::string& CommentCell(std::size_t row, std::size_t column) const noexcept;
};

}  // namespace orv
