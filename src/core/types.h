// The list types, pair records and small enumerations shared by the whole program.
//
// Lists are values: a routine changes only the list passed to it by reference and never
// keeps or shares storage with an argument. Positions in lists count from 0, byte
// positions in texts from 1. Texts are UTF-8 byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orv {

// Extended precision (the x87 80-bit format on x86-64).
using Extended = long double;

using TStrArray = std::vector<std::string>;
using TStrArray2D = std::vector<TStrArray>;
using TIntArray = std::vector<std::int32_t>;
using TIntArray2D = std::vector<TIntArray>;
using TInt64Array = std::vector<std::int64_t>;
using TFloatArray = std::vector<Extended>;
using TBooleanArray = std::vector<std::uint8_t>;  // one byte per flag (not the packed vector<bool>)
using TBooleanArray2D = std::vector<TBooleanArray>;

struct TIntStrRec {
  std::int32_t Int = 0;
  std::string Str;
  friend bool operator==(const TIntStrRec&, const TIntStrRec&) = default;
};
struct TIntIntRec {
  std::int32_t Int1 = 0;
  std::int32_t Int2 = 0;
  friend bool operator==(const TIntIntRec&, const TIntIntRec&) = default;
};
struct TStrStrRec {
  std::string Str1;
  std::string Str2;
  friend bool operator==(const TStrStrRec&, const TStrStrRec&) = default;
};
struct TFloatFloatRec {
  Extended Float1 = 0;
  Extended Float2 = 0;
  friend bool operator==(const TFloatFloatRec&, const TFloatFloatRec&) = default;
};

using TIntStrArray = std::vector<TIntStrRec>;
using TIntIntArray = std::vector<TIntIntRec>;
using TStrStrArray = std::vector<TStrStrRec>;
using TFloatFloatArray = std::vector<TFloatFloatRec>;

// Unit of a byte-size text; the ordinal is the position from 0.
enum TSizeType : std::int32_t {
  sizeTypeBestUnit,  // the largest unit that keeps the number at 1 or above
  sizeTypeByte,
  sizeTypeKB,
  sizeTypeMB,
  sizeTypeGB,
  sizeTypeTB,
};

// Resolution unit read from image metadata.
enum TResolutionUnit : std::int32_t {
  resolutionUnitUnknown,
  resolutionUnitInch,
  resolutionUnitCentimeter,
};

// Whether an action runs always, never, or after asking the user.
enum TAlwaysNeverAskOption : std::int32_t {
  anaOptAlways,
  anaOptNever,
  anaOptAsk,
};

enum TAlignmentVertical : std::int32_t {
  tavTop,
  tavCenter,
  tavBottom,
};

}  // namespace orv
