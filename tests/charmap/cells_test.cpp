/*
 * Checks what each byte value means on a given code page once some bytes of a sequence have been
 * chosen. A level is a table of 256 cells, built from the page and the prefix bytes; a cell stands
 * for the prefix followed by its own index as the next byte. It can be unassigned, a character,
 * one more byte of a longer sequence, or a continuation byte that cannot come first. The large
 * table builds a fresh level for each row and looks at one cell, while the later tests look at
 * whole levels and at cells written directly.
 */
#include "charmap/cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codepages/catalogue.h"

namespace orv {
namespace cells_test {

// Derives the byte length from the page and the highest byte from that length, so a test names
// only page and prefix. The table is passed in empty, and RebuildCells has to bring it to 256
// cells itself.
TCharMapping Build(std::int32_t codePage, const std::vector<std::uint8_t>& prefix) {
  const std::int32_t byteLength = GetCodePageByteLength(codePage);
  TCharMapping cells;
  RebuildCells(codePage, byteLength, MaxByteOfClass(byteLength), prefix, cells);
  return cells;
}

struct CellCase {
  const char* What;
  std::int32_t CodePage;
  // The bytes before the cell's own, in stream order. For the euro sign in UTF-8 the prefix is E2
  // 82 and the cell AC: 2 << 12, 2 << 6 and 2C add up to 20AC. In UTF-16 LE the prefix 3D D8 is
  // the unit D83D, low byte first.
  std::vector<std::uint8_t> Prefix;
  int Cell;
  // The rows use 0 for an unassigned cell, 1 for a character, 2 for a byte after which more must
  // follow, at whatever position, and 3 for a continuation byte.
  std::int32_t Kind;
  // Not zero only in rows of kind 2, though not in all of them: the UTF-8 starts of 2, 3 and 4
  // byte sequences have 3, 5 and 7, while the lead bytes of the double byte pages have 0.
  std::int32_t Shade;
  const char* CodePointText;
  // A null pointer here or in DisplayText means that the field is not compared; an empty string
  // demands that it is empty. The ideograph U+554A must have no name, whereas the name of U+FEFF
  // is left open.
  const char* Name;
  // Differs from the character itself where that would be invisible: a tab shows as HT, U+0000 as
  // NUL and the no-break space as NBSP.
  const char* DisplayText;
};

constexpr const char* kS2 = "START OF 2 BYTE MULTI BYTE SEQUENCE";
// The position counts the prefix: after the single byte E2 the cell 82 is byte 2 of 3, and after
// F0 9F the cell 98 is byte 3 of 4.
constexpr const char* kB23 = "BYTE 2 OF 3 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB24 = "BYTE 2 OF 4 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB34 = "BYTE 3 OF 4 BYTE MULTI BYTE SEQUENCE";

// Many rows come in pairs on both sides of a limit. In UTF-8, F4 8F can still lead to U+10FFFF,
// but F4 90 would start at U+110000 and is unassigned; E0 9F would encode at most U+07FF, which
// fits in two bytes, so only A0 and above may follow E0. UCS-4 and GB18030 behave differently:
// there U+110000 is still a character cell, only without name or display text.
TEST(CharMapCells, TableOfCells) {
  // In the UTF-7 rows, three base64 characters after the plus carry 18 bits: 16 for one unit and 2
  // left over. AAA is all zero bits and gives U+0000; AAB leaves 01 in the spare bits, so that
  // cell is unassigned.
  const CellCase cases[] = {
      // Single byte pages
      {"ascii letter", 0, {}, 0x41, 1, 0, "U+0041", "LATIN CAPITAL LETTER A", "A"},
      {"ascii NUL cell", 0, {}, 0x00, 1, 0, "U+0000", "NULL", "NUL"},
      {"ascii tab", 0, {}, 0x09, 1, 0, "U+0009", "HORIZONTAL CHARACTER TABULATION", "HT"},
      {"ascii high half unassigned", 0, {}, 0x80, 0, 0, "", "", ""},
      {"ascii last cell unassigned", 0, {}, 0xFF, 0, 0, "", "", ""},
      {"1252 euro", 1252, {}, 0x80, 1, 0, "U+20AC", "EURO SIGN", "€"},
      {"1252 no-break space", 1252, {}, 0xA0, 1, 0, "U+00A0", "NON-BREAKING SPACE", "NBSP"},
      {"1252 umlaut", 1252, {}, 0xC4, 1, 0, "U+00C4", "LATIN CAPITAL LETTER A WITH DIAERESIS", "Ä"},
      {"several code points",
       10004,
       {},
       0x20,
       1,
       0,
       "U+202D + U+0020 + U+202C",
       "LEFT-TO-RIGHT OVERRIDE + SPACE + POP DIRECTIONAL FORMATTING",
       "\xE2\x80\xAD \xE2\x80\xAC"},
      {"437 box drawing", 437, {}, 0xC9, 1, 0, "U+2554", "BOX DRAWINGS DOUBLE DOWN AND RIGHT", "╔"},
      // Double byte pages
      {"932 lead byte", 932, {}, 0x82, 2, 0, "", kS2, ""},
      {"932 last lead byte", 932, {}, 0xFC, 2, 0, "", kS2, ""},
      {"932 single byte katakana", 932, {}, 0xB1, 1, 0, "U+FF71", "HALFWIDTH KATAKANA LETTER A", "ｱ"},
      {"932 hiragana", 932, {0x82}, 0xA0, 1, 0, "U+3042", "HIRAGANA LETTER A", "あ"},
      {"936 ideograph has no name", 936, {0xB0}, 0xA1, 1, 0, "U+554A", "", "啊"},
      {"936 lead byte", 936, {}, 0xFE, 2, 0, "", kS2, ""},
      {"949 gap in lead bytes", 949, {}, 0xC9, 0, 0, "", "", ""},
      {"950 lead byte", 950, {}, 0xA4, 2, 0, "", kS2, ""},
      // A pair or byte the page does not define is an unassigned cell, not U+FFFD and a letter.
      {"932 undefined pair", 932, {0x82}, 0x41, 0, 0, "", "", ""},
      {"932 undefined single byte", 932, {}, 0xA0, 0, 0, "", "", ""},
      {"936 undefined pair", 936, {0x81}, 0x39, 0, 0, "", "", ""},
      {"949 undefined pair", 949, {0x81}, 0x20, 0, 0, "", "", ""},
      {"950 undefined pair", 950, {0xA4}, 0x20, 0, 0, "", "", ""},
      {"950 pair outside the table", 950, {0xC6}, 0xA1, 0, 0, "", "", ""},
      {"gb18030 undefined pair", 54936, {0xA1}, 0x7F, 0, 0, "", "", ""},
      // U+FEFF is a character of the map, not a byte order mark to skip.
      {"utf8 U+FEFF", 65001, {0xEF, 0xBB}, 0xBF, 1, 0, "U+FEFF", nullptr, nullptr},
      {"utf16le U+FEFF", 1200, {0xFF}, 0xFE, 1, 0, "U+FEFF", nullptr, nullptr},
      {"utf16be U+FEFF", 1201, {0xFE}, 0xFF, 1, 0, "U+FEFF", nullptr, nullptr},
      {"utf32le U+FEFF", 12000, {0xFF, 0xFE, 0x00}, 0x00, 1, 0, "U+FEFF", nullptr, nullptr},
      {"utf32be U+FEFF", 12001, {0x00, 0x00, 0xFE}, 0xFF, 1, 0, "U+FEFF", nullptr, nullptr},
      {"utf1 U+FEFF", 100, {0xF7, 0x64}, 0x4C, 1, 0, "U+FEFF", nullptr, nullptr},
      // UTF-8
      {"utf8 letter", 65001, {}, 0x41, 1, 0, "U+0041", "LATIN CAPITAL LETTER A", "A"},
      {"utf8 two byte start", 65001, {}, 0xC3, 2, 3, "", kS2, ""},
      {"utf8 three byte start", 65001, {}, 0xE2, 2, 5, "", "START OF 3 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf8 four byte start", 65001, {}, 0xF4, 2, 7, "", "START OF 4 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf8 continuation", 65001, {}, 0x80, 3, 0, "", "CONTINUATION BYTE", ""},
      {"utf8 overlong start", 65001, {}, 0xC0, 0, 0, "", "", ""},
      {"utf8 beyond F4", 65001, {}, 0xF5, 0, 0, "", "", ""},
      {"utf8 sharp s", 65001, {0xC3}, 0x9F, 1, 0, "U+00DF", "LATIN SMALL LETTER SHARP S", "ß"},
      {"utf8 after C3 ascii empty", 65001, {0xC3}, 0x41, 0, 0, "", "", ""},
      {"utf8 after E0 overlong", 65001, {0xE0}, 0x9F, 0, 0, "", "", ""},
      {"utf8 after E0 second byte", 65001, {0xE0}, 0xA0, 2, 0, "", kB23, ""},
      {"utf8 after E2 second byte", 65001, {0xE2}, 0x82, 2, 0, "", kB23, ""},
      {"utf8 euro", 65001, {0xE2, 0x82}, 0xAC, 1, 0, "U+20AC", "EURO SIGN", "€"},
      {"utf8 after F0 overlong", 65001, {0xF0}, 0x8F, 0, 0, "", "", ""},
      {"utf8 after F0", 65001, {0xF0}, 0x90, 2, 5, "", kB24, ""},
      {"utf8 after F4 in range", 65001, {0xF4}, 0x8F, 2, 5, "", kB24, ""},
      {"utf8 after F4 beyond", 65001, {0xF4}, 0x90, 0, 0, "", "", ""},
      {"utf8 third of four", 65001, {0xF0, 0x9F}, 0x98, 2, 0, "", kB34, ""},
      {"utf8 emoji", 65001, {0xF0, 0x9F, 0x98}, 0x80, 1, 0, "U+1F600", "", "😀"},
      {"utf8 level 3 high byte", 65001, {0xF0, 0x9F, 0x98}, 0xC0, 0, 0, "", "", ""},
      // UTF-16 and UCS-2
      {"utf16le level 0", 1200, {}, 0x41, 2, 0, "", "START OF 2 OR 4 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf16le NUL", 1200, {0x00}, 0x00, 1, 0, "U+0000", "NULL", "NUL"},
      {"utf16le surrogate", 1200, {0x00}, 0xD8, 2, 5, "", kB24, ""},
      {"utf16le letter", 1200, {0x41}, 0x00, 1, 0, "U+0041", "LATIN CAPITAL LETTER A", "A"},
      {"utf16le third", 1200, {0x3D, 0xD8}, 0x00, 2, 0, "", kB34, ""},
      {"utf16be surrogate start", 1201, {}, 0xD8, 2, 6, "", "START OF 4 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf16be start", 1201, {}, 0x20, 2, 0, "", kS2, ""},
      {"utf16be euro", 1201, {0x20}, 0xAC, 1, 0, "U+20AC", "EURO SIGN", "€"},
      {"utf16be low surrogate", 1201, {0xD8, 0x3D}, 0xDE, 2, 0, "", kB34, ""},
      {"utf16be not low surrogate", 1201, {0xD8, 0x3D}, 0x41, 0, 0, "", "", ""},
      {"ucs2be start", 13489, {}, 0x00, 2, 0, "", kS2, ""},
      {"ucs2le NUL", 13491, {0x00}, 0x00, 1, 0, "U+0000", "NULL", "NUL"},
      // UTF-32 and UCS-4
      {"utf32le level 2 beyond", 12000, {0x00, 0x00}, 0x11, 0, 0, "", "", ""},
      {"utf32le NUL", 12000, {0x00, 0x00, 0x00}, 0x00, 1, 0, "U+0000", "NULL", "NUL"},
      {"utf32be level 0", 12001, {}, 0x00, 2, 7, "", "START OF 4 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf32be level 1", 12001, {0x00}, 0x10, 2, 5, "", kB24, ""},
      {"utf32be euro", 12001, {0x00, 0x00, 0x20}, 0xAC, 1, 0, "U+20AC", "EURO SIGN", "€"},
      {"ucs4be above 10FFFF", 12011, {0x00, 0x11, 0x00}, 0x00, 1, 0, "U+110000", "", ""},
      {"ucs4be above 10FFFF last", 12011, {0x00, 0x11, 0x00}, 0xFF, 1, 0, "U+1100FF", "", ""},
      {"ucs4be top bit", 12011, {0x80, 0x00, 0x00}, 0x01, 1, 0, "U+80000001", "", ""},
      {"ucs4be NUL", 12011, {0x00, 0x00, 0x00}, 0x00, 1, 0, "U+0000", "NULL", "NUL"},
      {"ucs4be in range", 12011, {0x00, 0x10, 0xFF}, 0xFF, 1, 0, "U+10FFFF", "", nullptr},
      {"ucs4le top byte", 12010, {0x00, 0x00, 0x00}, 0x80, 1, 0, "U+80000000", "", ""},
      {"ucs4le above 10FFFF", 12010, {0x00, 0x00, 0x11}, 0x00, 1, 0, "U+110000", "", ""},
      // GB18030
      {"gb18030 80", 54936, {}, 0x80, 0, 0, "", "", ""},
      {"gb18030 lead", 54936, {}, 0x81, 2, 0, "", "START OF 2 OR 4 MULTI BYTE SEQUENCE", ""},
      {"gb18030 second of four", 54936, {0x81}, 0x30, 2, 0, "", kB24, ""},
      {"gb18030 two byte", 54936, {0xB0}, 0xA1, 1, 0, "U+554A", "", "啊"},
      {"gb18030 third of four", 54936, {0x81, 0x30}, 0x81, 2, 0, "", kB34, ""},
      {"gb18030 last code point", 54936, {0xE3, 0x32, 0x9A}, 0x35, 1, 0, "U+10FFFF", "", nullptr},
      {"gb18030 beyond", 54936, {0xE3, 0x32, 0x9A}, 0x36, 1, 0, "U+110000", "", ""},
      // UTF-7
      {"utf7 plus", 65000, {}, 0x2B, 2, 0, "", "START OF MULTI BYTE SEQUENCE", ""},
      {"utf7 backslash", 65000, {}, 0x5C, 0, 0, "", "", ""},
      {"utf7 base64", 65000, {0x2B}, 0x41, 2, 0, "", "MULTI BYTE SEQUENCE", ""},
      {"utf7 not base64", 65000, {0x2B}, 0x2D, 0, 0, "", "", ""},
      {"utf7 NUL", 65000, {0x2B, 0x41, 0x41}, 0x41, 1, 0, "U+0000", "NULL", "NUL"},
      {"utf7 not at a unit end", 65000, {0x2B, 0x41, 0x41}, 0x42, 0, 0, "", "", ""},
      // UTF-1 and UTF-EBCDIC
      {"utf1 two byte", 100, {}, 0xA0, 2, 3, "", kS2, ""},
      {"utf1 five byte", 100, {}, 0xFC, 2, 7, "", "START OF 5 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf1 after A0 low", 100, {0xA0}, 0x41, 0, 0, "", "", ""},
      {"utf1 nbsp", 100, {0xA0}, 0xA0, 1, 0, "U+00A0", "NON-BREAKING SPACE", "NBSP"},
      {"utf-ebcdic trail", 1211, {}, 0x41, 3, 0, "", "CONTINUATION BYTE", ""},
      {"utf-ebcdic two byte", 1211, {}, 0x80, 2, 1, "", kS2, ""},
      {"utf-ebcdic five byte", 1211, {}, 0xED, 2, 7, "", "START OF 5 BYTE MULTI BYTE SEQUENCE", ""},
      {"utf-ebcdic after DC low", 1211, {0xDC}, 0x41, 0, 0, "", "", ""},
      {"utf-ebcdic after DC", 1211, {0xDC}, 0x57, 2, 5, "", kB24, ""},
      {"utf-ebcdic outside trail", 1211, {0x80}, 0x80, 0, 0, "", "", ""},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.What);
    const TCharMapping cells = Build(c.CodePage, c.Prefix);
    // Fatal, because the next line indexes the table without a bounds check.
    ASSERT_EQ(cells.size(), 256u);
    const TCharMapCell& cell = cells[static_cast<std::size_t>(c.Cell)];
    if (c.Kind == 1 && c.CodePointText == nullptr) {  // decoded: only assigned-ness counts
      EXPECT_EQ(cell.Kind, 1);
      continue;
    }
    EXPECT_EQ(cell.Kind, c.Kind);
    EXPECT_EQ(cell.Shade, c.Shade);
    EXPECT_EQ(cell.CodePointText, c.CodePointText);
    // Comparing a string with a null pointer is undefined, so the optional fields are tested for
    // null first.
    if (c.Name != nullptr) {
      EXPECT_EQ(cell.Name, c.Name);
    }
    if (c.DisplayText != nullptr) {
      EXPECT_EQ(cell.DisplayText, c.DisplayText);
    }
    // A level built from an empty table carries no marks; selecting and highlighting are left to
    // later steps.
    EXPECT_FALSE(cell.Selected);
    EXPECT_FALSE(cell.Highlighted);
  }
}

// Covers rules that hold for a whole range of cells, where a mistake in a single cell could slip
// past the table above.
TEST(CharMapCells, WholeLevels) {
  // Every cell of a UCS-4 BE level above U+10FFFF is a character cell without a glyph.
  TCharMapping cells = Build(12011, {0x00, 0x11, 0x00});
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(cells[i].Kind, kCellCharacter) << i;
    EXPECT_TRUE(cells[i].Text.empty()) << i;
    // Must stop the test when it fails, since the next line reads the first code point.
    ASSERT_EQ(cells[i].CodePoints.size(), 1u);
    EXPECT_EQ(static_cast<std::uint32_t>(cells[i].CodePoints[0]), 0x110000u + i);
  }
  // A 7-bit page leaves the upper half unassigned whatever the decoder gives.
  cells = Build(0, {});
  for (int i = 0x80; i < 256; ++i) EXPECT_EQ(cells[i].Kind, kCellUnassigned) << i;
  // UTF-16 LE: every cell of level 0 starts a sequence, also 00 (the NUL cell is one level down).
  cells = Build(1200, {});
  // The first byte is the low half of a unit and does not yet show whether a surrogate is coming,
  // so no value can be ruled out at this level.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(cells[i].Kind, kCellSequenceStart) << i;
  // A page without a table keeps its decoded cells beside the NUL cell.
  cells = Build(65002, {});
  EXPECT_EQ(cells[0].Name, "NULL");
  // Only the absence of a sequence start is demanded; what C3 decodes to on this page is left
  // open.
  EXPECT_NE(cells[0xC3].Kind, kCellSequenceStart);
  EXPECT_EQ(cells[0x41].Name, "LATIN CAPITAL LETTER A");
}

TEST(CharMapCells, SeveralCodePoints) {
  // Sized up front because the test reads cells[3] directly, without a rebuild.
  TCharMapping cells(256);
  // CC 81 is U+0301 in UTF-8 (0C << 6 plus 1), so the text holds the same two code points as the
  // list.
  SetCell(cells, 3, kCellCharacter, 0, {0x41, 0x301}, "A\xCC\x81", "A\xCC\x81", "x");
  EXPECT_EQ(cells[3].CodePointText, "U+0041 + U+0301");
  cells[3].Selected = true;
  // Rewriting the cell with no code points must also clear the text made from the earlier ones,
  // while Selected, set just before, stays.
  SetCell(cells, 3, kCellSequenceStart, 4, {}, "", "", "y");
  EXPECT_TRUE(cells[3].Selected);  // marks survive SetCell
  EXPECT_EQ(cells[3].CodePointText, "");
  // A level reached by any bytes (GoToByteSequence) can decode to a text that begins with
  // U+0000: its code points are all there.
  const TCharMapping level = Build(1252, {0x00});
  EXPECT_EQ(level[0x41].Kind, kCellCharacter);
  EXPECT_EQ(level[0x41].CodePointText, "U+0000 + U+0041");
  EXPECT_EQ(level[0x41].Name, "NULL + LATIN CAPITAL LETTER A");
  EXPECT_EQ(CodePointToText(0x1F600), "U+1F600");
  // The whole unsigned 32-bit range is printable, which the UCS-4 cells need for values such as
  // U+80000001. Short values are padded to four digits, as in U+0041, and longer ones keep all of
  // theirs.
  EXPECT_EQ(CodePointToText(0xFFFFFFFFu), "U+FFFFFFFF");
}

}  // namespace cells_test
}  // namespace orv
