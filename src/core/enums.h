// Enumerations shared by several subsystems, with the key texts written to settings files,
// and the test that tells whether a conversion wrote its file.
//
// Value names and order are fixed; the ordinal is the position from 0. Key texts are
// compared exactly (byte-wise, case-sensitive). Stateless; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// Vertical placement of a stretched picture.
enum TOrientationVertical : std::int32_t { ovTop, ovMiddle, ovBottom };

// Horizontal placement of a stretched picture.
enum TOrientationHorizontal : std::int32_t { ohLeft, ohCenter, ohRight };

// Letter case applied by the case action of a conversion.
enum TWritingType : std::int32_t {
  wtKeep,                  // the text as it is
  wtUpperCase,             // every letter upper case
  wtLowerCase,             // every letter lower case
  wtUpperCaseWords,        // the first letter of every word upper case
  wtUpperCaseFirstLetter,  // only the first letter of the text upper case
  wtRandomCase,            // each letter upper or lower case at random
};

// Font style of a settings value; keys "regular", "bold", "italic", "bold-italic".
enum TFontStyleType : std::int32_t { fstRegular, fstBold, fstItalic, fstBoldItalic };

// Sort order; keys "keep", "asc", "desc".
enum TSortingOrderType : std::int32_t {
  soKeep,        // the order as it is
  soAscending,   // smallest first
  soDescending,  // largest first
};

// How texts are compared when sorting.
enum TSortingAlgorithmType : std::int32_t {
  saAlphabetical,  // byte-wise, optionally ignoring case
  saNatural,       // numbers inside texts compared by value
  saSystem,        // the system's own comparison
  saRandom,        // shuffled
};

// True exactly for the save result codes 1 and 4, the two that mean the file was written.
[[nodiscard]] bool IsWrittenSaveResult(std::int32_t saveResult) noexcept;

std::string FontStyleTypeToStr(TFontStyleType value);
// fstRegular for any text other than the four keys.
TFontStyleType StrToFontStyleType(std::string_view text) noexcept;
// 0 to 3 give the value with that ordinal; any other integer gives -1 (not a named value).
TFontStyleType IntToFontStyleType(std::int32_t value) noexcept;

// soKeep for 0, soDescending for 2, soAscending for every other value.
TSortingOrderType IntToSortingOrderType(std::int32_t value) noexcept;
// The value of the key "keep", "asc" or "desc"; the default for any other text.
TSortingOrderType StrToSortingOrderType(std::string_view text, TSortingOrderType defaultValue) noexcept;
// "keep", "desc", and "asc" for every other value.
std::string SortingOrderTypeToStr(TSortingOrderType value);

}  // namespace orv
