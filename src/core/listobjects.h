// List objects: the shared arrays as objects that a document owns and passes on by
// reference (integers, texts, integer-text pairs with an optional text index, and a table
// of texts that grows on demand).
//
// Each object owns its array, which is a public field that users may read and write
// directly. No operation fails: reads past the end give 0, -1 or the caller's default.
// No locks: an object is used by the thread that works on the document owning it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace orv {

// Integers with a per-position running largest value and a sum.
class TIntArrayObj {
 public:
  TIntArrayObj() = default;

  // Grows the list to position + 1 when shorter (new elements 0); the element then becomes
  // the value when it was 0, else the larger of the two (signed). A negative position does
  // nothing.
  void RaiseAt(std::int32_t position, std::int32_t value);
  std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(Items.size()); }
  // Sum in 32-bit two's complement arithmetic (wraps on overflow); 0 when empty.
  std::int32_t GetSum() const noexcept;
  std::int32_t Count() const noexcept { return GetCount(); }
  std::int32_t Sum() const noexcept { return GetSum(); }

  TIntArray Items;
};

// Texts with a look-up that can ignore case.
class TStrArrayObj {
 public:
  TStrArrayObj() = default;

  // First element equal to the text (byte-wise, or by the UTF-8 lower-case forms with
  // ignoreCase); -1 when none.
  std::int32_t IndexOf(std::string_view text, bool ignoreCase) const;
  std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(Items.size()); }
  std::int32_t Count() const noexcept { return GetCount(); }

  TStrArray Items;
};

// Text index of TIntStrArrayObj: maps a text to a position, in buckets chosen by
// MurmurHash2 of the text modulo the bucket count.
struct TTextIndexEntry {
  std::string Str;
  std::int32_t Int = 0;
};
struct TTextIndex {
  std::uint32_t BucketCount = 1;
  std::vector<std::vector<TTextIndexEntry>> Buckets;
};

// Empty index with bucketCount buckets (at least 1).
TTextIndex MakeTextIndex(std::uint32_t bucketCount);
// Stores value under text: overwrites the first entry with an equal text, else appends.
void TextIndexPut(TTextIndex& index, std::string_view text, std::int32_t value);
// The value of the first entry with an equal text, or the default.
std::int32_t TextIndexGet(const TTextIndex& index, std::string_view text, std::int32_t defaultValue);

// Integer-text pairs that count how often each text was seen.
class TIntStrArrayObj {
 public:
  TIntStrArrayObj() = default;

  // Appends the pair and returns its position (also indexed while UseTextIndex is set).
  std::int32_t Add(std::int32_t value, std::string_view text);
  // Places the pair at the position: before the end the later pairs move up; at or past
  // the end the list grows (new pairs 0 and empty) and the pair takes the last place. The
  // index is not touched. A negative position does nothing.
  void Insert(std::int32_t position, std::int32_t value, std::string_view text);
  // Adds amount to the integer at the position; at or past the end, places (amount, "").
  void IncrementAt(std::int32_t position, std::int32_t amount);
  // The integer at the position; 0 outside the list.
  std::int32_t GetIntAt(std::int32_t position) const noexcept;
  // Position of the pair with that text, -1 when none. With the index on: the indexed
  // position (-1 when the text is not indexed or the position is past the end); a stored
  // position that no longer holds the text falls back to the scan for the first equal pair.
  std::int32_t IndexOfStr(std::string_view text) const;
  // Integer of the pair IndexOfStr finds, else the default.
  std::int32_t GetIntOf(std::string_view text, std::int32_t defaultValue) const;
  // Adds amount to the pair with the text, or appends (amount, text).
  void AddOrIncrement(std::string_view text, std::int32_t amount);

  // Switches the text index on with the given bucket count and indexes the pairs already
  // held (a later equal text overwrites an earlier one, as with Add).
  void EnableTextIndex(std::uint32_t bucketCount = 1024);
  // Switches the index off and frees it.
  void DisableTextIndex() noexcept;

  TIntStrArray Items;
  std::unique_ptr<TTextIndex> TextIndex;  // present while UseTextIndex is set
  bool UseTextIndex = false;
};

// A table of texts that grows on demand; lines may differ in length.
class TStrArray2DObj {
 public:
  TStrArray2DObj() = default;

  // Makes the cell (line, column) exist: the table grows to line + 1 lines; with
  // ExpandLinesToSameLength every shorter line, else only the given line, grows to
  // column + 1 cells. New cells are empty. Negative coordinates do nothing.
  void EnsureCell(std::int32_t line, std::int32_t column);
  // Cells of all lines whose text is not empty.
  std::int32_t CountNonEmptyCells() const noexcept;
  std::int32_t GetLineCount() const noexcept { return static_cast<std::int32_t>(Lines.size()); }
  std::int32_t LineCount() const noexcept { return GetLineCount(); }
  // Empties every line, then the table.
  void Clear() noexcept;

  TStrArray2D Lines;
  bool ExpandLinesToSameLength = true;
};

}  // namespace orv
