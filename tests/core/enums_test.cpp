/*
 * Checks how enum values are turned into numbers and text keys and back, and which save results
 * count as written. Input that matches no value gives a fixed fallback or the caller's default,
 * never an error.
 */
#include "core/enums.h"

#include <gtest/gtest.h>

namespace orv {
namespace enums_test {

TEST(Enums, WrittenSaveResults) {
  // Of the codes tried here only 1 and 4 mean that something was written.
  for (int code : {-1, 0, 2, 3, 5, 6, 7, 8, 9, 11}) EXPECT_FALSE(IsWrittenSaveResult(code)) << code;
  EXPECT_TRUE(IsWrittenSaveResult(1));
  EXPECT_TRUE(IsWrittenSaveResult(4));
}

TEST(Enums, FontStyleKeys) {
  for (TFontStyleType v : {fstRegular, fstBold, fstItalic, fstBoldItalic})
    EXPECT_EQ(StrToFontStyleType(FontStyleTypeToStr(v)), v);
  EXPECT_EQ(FontStyleTypeToStr(fstBoldItalic), "bold-italic");
  EXPECT_EQ(StrToFontStyleType("Bold"), fstRegular);  // keys are case-sensitive
  EXPECT_EQ(StrToFontStyleType(""), fstRegular);
  EXPECT_EQ(StrToFontStyleType("bold "), fstRegular);
  EXPECT_EQ(IntToFontStyleType(3), fstBoldItalic);
  // An unknown number becomes -1, which has no named value here, so the test compares it as an
  // int.
  EXPECT_EQ(static_cast<int>(IntToFontStyleType(4)), -1);
  EXPECT_EQ(static_cast<int>(IntToFontStyleType(-1)), -1);
}

TEST(Enums, SortingOrder) {
  EXPECT_EQ(IntToSortingOrderType(0), soKeep);
  EXPECT_EQ(IntToSortingOrderType(2), soDescending);
  for (int v : {1, 3, -5}) EXPECT_EQ(IntToSortingOrderType(v), soAscending) << v;
  EXPECT_EQ(StrToSortingOrderType("keep", soAscending), soKeep);
  EXPECT_EQ(StrToSortingOrderType("desc", soAscending), soDescending);
  EXPECT_EQ(StrToSortingOrderType("asc", soKeep), soAscending);
  // Keys are case-sensitive, so "ASC" is unknown and returns the default given.
  EXPECT_EQ(StrToSortingOrderType("ASC", soKeep), soKeep);
  EXPECT_EQ(SortingOrderTypeToStr(soKeep), "keep");
  EXPECT_EQ(SortingOrderTypeToStr(soDescending), "desc");
  // A value outside the enum is written as "asc", just as unknown numbers above become
  // soAscending.
  EXPECT_EQ(SortingOrderTypeToStr(static_cast<TSortingOrderType>(7)), "asc");
}

}  // namespace enums_test
}  // namespace orv
