#include "charmap/charmap_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv {
namespace charmap_model_test {

// The level's prefix bytes as "E2 82".
std::string PrefixText(const CharMapModel& map) {
  std::string text = map.GetPrefixText(" ");
  if (!text.empty()) text.pop_back();
  return text;
}

std::vector<int> Selected(const CharMapModel& map) {
  std::vector<int> cells;
  for (int i = 0; i < 256; ++i)
    if (map.Cells()[i].Selected) cells.push_back(i);
  return cells;
}

TEST(CharMapModel, StartsWithUsAscii) {
  CharMapModel map;
  EXPECT_EQ(map.CodePage(), 0);
  EXPECT_EQ(map.MaxByte(), 127);
  EXPECT_EQ(map.CurrentCell(), -1);
  EXPECT_EQ(map.GetCellDescription(0x80), "80: NOT ASSIGNED");
  EXPECT_EQ(map.GetCellDescription(0x41), "41: U+0041 - LATIN CAPITAL LETTER A");
  map.SelectAll();
  EXPECT_EQ(Selected(map).size(), 128u);
  map.SetCodePage(1252);
  map.SelectAll();
  EXPECT_EQ(Selected(map).size(), 256u);
}

struct SearchCase {
  std::int32_t CodePage;
  const char* Input;
  bool Found;
  const char* Prefix;  // after a successful search
  int Cell;
};

TEST(CharMapModel, SearchCharacter) {
  const SearchCase cases[] = {
      {65001, "U+20AC", true, "E2 82", 0xAC},
      {65001, "u+20ac", true, "E2 82", 0xAC},
      {65001, "0x20AC", true, "E2 82", 0xAC},
      {65001, "\xC3\x9F", true, "C3", 0x9F},  // ß as a character
      {65001, "1000", true, "CF", 0xA8},      // decimal: U+03E8
      {65001, "#1000", true, "E1 80", 0x80},  // hexadecimal: U+1000
      {65001, "A0", true, "C2", 0xA0},        // not decimal, so hexadecimal
      {65001, "ab", true, "C2", 0xAB},
      {65001, "xyz", true, "", 0x78},  // neither: the first character
      {65001, "5", true, "", 0x35},    // one character is that character
      {65001, "0", true, "", 0x30},
      {65001, "00", true, "", 0x00},  // code point 0
      {65001, "#10FFFF", true, "F4 8F BF", 0xBF},
      {65001, "#110000", false, "", 0},  // beyond Unicode
      {65001, "1114112", false, "", 0},
      {65001, "#D800", false, "", 0},  // surrogates
      {65001, "57343", false, "", 0},
      {65001, "-1", false, "", 0},
      {65001, "#1000000000000000000041", false, "", 0},  // no low-bits wrap
      {65001, "99999999999", false, "", 0},
      {65001, "", false, "", 0},
      {1252, "U+20AC", true, "", 0x80},
      {1252, "U+0100", false, "", 0},  // not in the page
      {932, "\xE3\x81\x82", true, "82", 0xA0},
      {1200, "#FFFE", true, "FE", 0xFF},
      {1201, "#FFFE", true, "FF", 0xFE},
      {65000, "#FFFF", true, "2B 2F 2F", 0x38},
      {12011, "U+1F600", true, "00 01 F6", 0x00},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.CodePage) + " " + c.Input);
    CharMapModel map;
    map.SetCodePage(c.CodePage);
    map.SelectCell(5, true);
    ASSERT_EQ(map.SearchCharacter(c.Input), c.Found);
    if (!c.Found) {  // the map stays as it was
      EXPECT_TRUE(map.SequencePrefix().empty());
      EXPECT_EQ(map.CurrentCell(), 5);
      continue;
    }
    EXPECT_EQ(PrefixText(map), c.Prefix);
    EXPECT_EQ(map.CurrentCell(), c.Cell);
    EXPECT_EQ(Selected(map), std::vector<int>{c.Cell});
  }
}

TEST(CharMapModel, EuroOnUtf8DescribesAndLabels) {
  CharMapModel map;
  map.SetCodePage(65001);
  std::vector<int> events;
  map.OnSelectChar = [&](std::int32_t i) { events.push_back(i); };
  ASSERT_TRUE(map.SearchCharacter("U+20AC"));
  EXPECT_EQ(events, std::vector<int>{0xAC});
  EXPECT_EQ(map.GetCellDescription(0xAC), "E2 82 AC: U+20AC - EURO SIGN");
  EXPECT_EQ(map.CornerLabel(), "E2..");
  EXPECT_EQ(map.RowLabel(0x8), "E2828");
  EXPECT_EQ(map.GetHint(-100), "UTF-8");
  EXPECT_EQ(map.GetHint(-100 + 9), "E2 82 8..");
  EXPECT_EQ(map.GetHint(-200 + 3), "..2");
  EXPECT_EQ(map.GetHint(0xAC), "U+20AC - EURO SIGN");
  EXPECT_EQ(map.GetHint(0x41), "<not assigned>");
  EXPECT_EQ(map.CopyByteSequencesText(), "E2 82 AC");
  map.LeaveSequence();
  EXPECT_EQ(PrefixText(map), "E2");
  EXPECT_EQ(map.CurrentCell(), 0x82);
  EXPECT_EQ(map.GetHint(0x82), "<multi byte sequence>");
  map.LeaveSequence();
  EXPECT_EQ(map.CornerLabel(), "");
  EXPECT_EQ(map.GetHint(0xE2), "<multi byte sequence start>");
  EXPECT_EQ(map.GetHint(0x80), "<multi byte sequence continuation byte>");
}

TEST(CharMapModel, ArrowKeysWrapByAWholeRow) {
  struct KeyCase {
    std::int32_t CodePage;
    int Start;
    CharMapKey Key;
    int Expected;
  };
  const KeyCase cases[] = {
      {1252, 0xF0, CharMapKey::Down, 0x00},                                      // the same column in the first row
      {1252, 0xF7, CharMapKey::Down, 0x07}, {1252, 0x07, CharMapKey::Up, 0xF7},  // the same column in the last row
      {1252, 0x00, CharMapKey::Up, 0xF0},   {1252, 0x35, CharMapKey::Down, 0x45},
      {0, 0x70, CharMapKey::Down, 0x00},  // 7-bit pages wrap within 00-7F
      {0, 0x03, CharMapKey::Up, 0x73},      {0, 0x7F, CharMapKey::Right, 0x00},
      {0, 0x00, CharMapKey::Left, 0x7F},    {1252, 0xFF, CharMapKey::Right, 0x00},
  };
  for (const KeyCase& c : cases) {
    CharMapModel map;
    map.SetCodePage(c.CodePage);
    map.SelectCell(c.Start, true);
    EXPECT_TRUE(map.HandleKey(c.Key, false, false));
    EXPECT_EQ(map.CurrentCell(), c.Expected) << c.CodePage << " " << c.Start;
    EXPECT_EQ(Selected(map), std::vector<int>{c.Expected});
  }
}

TEST(CharMapModel, HexDigitKeysAndCtrl) {
  CharMapModel map;
  map.SetCodePage(1252);
  map.HandleKey(CharMapKey::HexDigit, false, false, 4);
  EXPECT_EQ(map.CurrentCell(), 0x40);
  map.HandleKey(CharMapKey::HexDigit, false, false, 1);
  EXPECT_EQ(map.CurrentCell(), 0x41);
  // 4, 0, 1: the 0 key selects cell 0 and leaves the pending digit.
  map.HandleKey(CharMapKey::HexDigit, false, false, 4);
  map.HandleKey(CharMapKey::Zero, false, false);
  EXPECT_EQ(map.CurrentCell(), 0x00);
  map.HandleKey(CharMapKey::HexDigit, false, false, 1);
  EXPECT_EQ(map.CurrentCell(), 0x01);
  // Ctrl keeps the others selected.
  map.HandleKey(CharMapKey::Right, true, false);
  EXPECT_EQ(Selected(map), (std::vector<int>{0x01, 0x02}));
  EXPECT_EQ(map.CopyCodePointsHexText(), "U+0001\r\nU+0002");
  EXPECT_EQ(map.CopyCodePointsDecimalText(), "1\r\n2");
  EXPECT_EQ(map.CopyCharacterNamesText(), "START OF HEADING\r\nSTART OF TEXT");
}

TEST(CharMapModel, SequencesAndTab) {
  CharMapModel map;
  map.SetCodePage(65001);
  map.SelectCell(0xC3, true);
  map.HandleKey(CharMapKey::Enter, false, false);
  EXPECT_EQ(PrefixText(map), "C3");
  EXPECT_EQ(Selected(map), std::vector<int>{0xC3});  // the current cell of the new level
  map.SelectCell(0x00, true);
  EXPECT_TRUE(map.HandleKey(CharMapKey::Tab, false, false));
  EXPECT_EQ(map.CurrentCell(), 0x80);  // the first assigned cell after C3's 00
  EXPECT_TRUE(map.HandleKey(CharMapKey::Tab, false, true));
  EXPECT_EQ(map.CurrentCell(), 0xBF);  // backwards wraps to the last one
  map.HandleKey(CharMapKey::Backspace, false, false);
  EXPECT_TRUE(map.SequencePrefix().empty());
  EXPECT_EQ(map.CurrentCell(), 0xC3);
  // Enter on a character cell does nothing.
  map.SelectCell(0x41, true);
  map.HandleKey(CharMapKey::Enter, false, false);
  EXPECT_TRUE(map.SequencePrefix().empty());
  // A new code page empties the level but keeps the current cell.
  map.SelectCell(0xE2, true);
  map.EnterSequence(0xE2);
  map.SetCodePage(1252);
  EXPECT_TRUE(map.SequencePrefix().empty());
  EXPECT_EQ(map.CurrentCell(), 0xE2);
  EXPECT_FALSE(map.GoToByteSequence({}));
}

TEST(CharMapModel, CopyNeedsSelectedCharacters) {
  CharMapModel map;
  map.SetCodePage(65001);
  EXPECT_FALSE(map.HasSelectedCharacters());
  map.SelectCell(0xC3, true);  // a sequence cell is no character
  EXPECT_FALSE(map.HasSelectedCharacters());
  EXPECT_EQ(map.CopyCodePointsHexText(), "");
  map.SelectCell(0x41, false);
  map.SelectCell(0x42, false);
  EXPECT_TRUE(map.HasSelectedCharacters());
  EXPECT_EQ(map.CopyCharactersText(), "AB");
}

TEST(CharMapModel, Geometry) {
  struct PointCase {
    int X, Y, Expected;
  };
  // 256 x 256 pixels: boxes of 15 x 15.
  const PointCase cases[] = {
      {0, 0, -100},     {14, 14, -100},  {15, 0, -199},   {250, 3, -184}, {3, 15, -99},
      {3, 250, -84},    {15, 15, 0x00},  {29, 29, 0x00},  {30, 15, 0x01}, {250, 250, 0xFF},
      {255, 255, 0xFF}, {400, 20, 0x0F}, {20, 400, 0xF0}, {-5, 20, -99},
  };
  for (const PointCase& c : cases) EXPECT_EQ(CharMapCellAtPoint(c.X, c.Y, 256, 256), c.Expected) << c.X << "," << c.Y;
  const CharMapBox box = CharMapGridBox(1, 1, 256, 256);
  EXPECT_EQ(box.Left, 15);
  EXPECT_EQ(box.Top, 15);
  EXPECT_EQ(box.Right, 30);
  EXPECT_EQ(box.Bottom, 30);
  EXPECT_EQ(CharMapGridBox(16, 16, 100, 52).Right, 99);  // the last line sits at width - 1
  EXPECT_EQ(CharMapCellAtPoint(5, 5, 1, 1), -100);       // no room: the corner
}

TEST(CharMapModel, MouseSelection) {
  CharMapModel map;
  map.SetCodePage(65001);
  std::vector<int> events;
  map.OnSelectChar = [&](std::int32_t i) { events.push_back(i); };
  map.MouseDown(0x41, false, false, false);
  EXPECT_EQ(map.CurrentCell(), 0x41);
  map.MouseDown(0x44, true, false, false);  // Shift marks the range, no event, current cell stays
  EXPECT_EQ(Selected(map), (std::vector<int>{0x41, 0x42, 0x43, 0x44}));
  EXPECT_EQ(map.CurrentCell(), 0x41);
  EXPECT_EQ(events, std::vector<int>{0x41});
  map.MouseDown(0x50, false, true, false);  // Ctrl adds
  EXPECT_EQ(Selected(map).size(), 5u);
  map.MouseDown(0x50, false, false, false);  // a selected cell clicked again is unmarked, the rest cleared
  EXPECT_TRUE(Selected(map).empty());
  EXPECT_EQ(map.CurrentCell(), -1);
  map.MouseDown(0xC3, false, false, false);
  map.MouseDown(0xC3, false, false, false);  // a selected sequence start stays selected
  EXPECT_EQ(Selected(map), std::vector<int>{0xC3});

  // Dragging highlights, releasing selects the range from the current cell.
  map.MouseDown(0x30, false, false, false);
  EXPECT_TRUE(map.MouseMove(0x33, true));
  EXPECT_FALSE(map.MouseMove(0x33, true));
  EXPECT_TRUE(map.Cells()[0x32].Highlighted);
  events.clear();
  map.MouseUp(0x33, true);
  EXPECT_EQ(map.DragCell(), -1);
  EXPECT_FALSE(map.Cells()[0x32].Highlighted);
  EXPECT_EQ(Selected(map), (std::vector<int>{0x30, 0x31, 0x32, 0x33}));
  EXPECT_EQ(events, (std::vector<int>{0x30, 0x31, 0x32, 0x33}));
  EXPECT_EQ(map.CurrentCell(), 0x33);

  // Double clicks: a character cell asks for the copy of every selected character; a
  // sequence start opens its level.
  EXPECT_TRUE(map.MouseDown(0x34, false, false, true));
  EXPECT_EQ(map.CopyCharactersText(), "01234");
  EXPECT_FALSE(map.MouseDown(0xE2, false, false, true));
  EXPECT_EQ(PrefixText(map), "E2");
  map.MouseDown(-100, false, false, false);  // the corner leaves the level
  EXPECT_EQ(PrefixText(map), "");
  map.MouseDown(-200 + 3, false, false, false);  // a header clears the selection
  EXPECT_TRUE(Selected(map).empty());

  map.SetCodePage(0);
  map.MouseDown(0x41, false, false, false);
  map.MouseDown(0x90, false, true, false);  // beyond a 7-bit page: cleared, nothing selected
  EXPECT_TRUE(Selected(map).empty());
}

}  // namespace charmap_model_test
}  // namespace orv
