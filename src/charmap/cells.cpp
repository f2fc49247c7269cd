/*
 * Fills a map of 256 cells that shows what each byte value means in a code page after the bytes
 * already chosen, the prefix. RebuildCells works in two passes: it decodes the prefix plus each
 * byte, then, for classes other than 7-bit and 8-bit, lets a table for the code page overwrite
 * cells that start, continue or cannot continue a sequence. The length of the prefix selects the
 * part of the table, and cells a table leaves alone keep their decoded character. Both passes
 * write into the caller's cells, so the order matters: the later write wins.
 */
#include "charmap/cells.h"

#include <cstdio>
#include <initializer_list>

#include "charmap/unicode_names.h"
#include "codepages/catalogue.h"
#include "platform/utf8.h"
#include "textfiles/dispatch.h"
#include "textfiles/unicode_forms.h"

namespace orv {

namespace {

constexpr const char* kS2 = "START OF 2 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kS3 = "START OF 3 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kS4 = "START OF 4 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kS5 = "START OF 5 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kS24 = "START OF 2 OR 4 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kG24 = "START OF 2 OR 4 MULTI BYTE SEQUENCE";
constexpr const char* kSM = "START OF MULTI BYTE SEQUENCE";
constexpr const char* kM = "MULTI BYTE SEQUENCE";
constexpr const char* kB23 = "BYTE 2 OF 3 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB24 = "BYTE 2 OF 4 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB34 = "BYTE 3 OF 4 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB25 = "BYTE 2 OF 5 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB35 = "BYTE 3 OF 5 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kB45 = "BYTE 4 OF 5 BYTE MULTI BYTE SEQUENCE";
constexpr const char* kContinuation = "CONTINUATION BYTE";

// Both ends belong to the range. The Ranges list below does not own its elements, so it must not
// be stored beyond the life of the list it was made from.
struct ByteRange {
  int First;
  int Last;
};
using Ranges = std::initializer_list<ByteRange>;

bool InRanges(int b, Ranges ranges) {
  for (const ByteRange& r : ranges)
    if (b >= r.First && b <= r.Last) return true;
  return false;
}

// Writes the fixed cells of one table row over the decoded ones.
class Table {
 public:
  // Keeps a reference and a span, not copies, so the cells and the prefix must outlive the table.
  Table(TCharMapping& cells, std::span<const std::uint8_t> prefix) : cells_(cells), prefix_(prefix) {}

  // The number of bytes before the one the map shows: 0 means the cells are first bytes. P(i) is
  // unchecked and needs i below this number.
  std::size_t Level() const { return prefix_.size(); }
  int P(std::size_t i) const { return prefix_[i]; }

  // The cell loses its decoded text and code points; the label becomes its name.
  void Sequence(Ranges ranges, const char* label, std::int32_t shade) {
    ForEach(ranges, [&](int b) { SetCell(cells_, b, kCellSequenceStart, shade, {}, "", "", label); });
  }
  void Continuation(Ranges ranges) {
    ForEach(ranges, [&](int b) { SetCell(cells_, b, kCellContinuation, 0, {}, "", "", kContinuation); });
  }
  void Empty(Ranges ranges) {
    ForEach(ranges, [&](int b) { SetCell(cells_, b, kCellUnassigned, 0, {}, "", "", ""); });
  }
  // The explicit length 1 keeps the zero character in the text; a plain literal would give an
  // empty view. RebuildCells sets NUL itself just for an empty prefix, so tables call this for the
  // longer forms.
  void Nul(int b) { SetCell(cells_, b, kCellCharacter, 0, {0}, "NUL", std::string_view("\0", 1), "NULL"); }
  // For numbers above U+10FFFF, which have no text. A value with the top bit set is stored as a
  // negative number, and CodePointsToText turns it back: 0xFFFFFFFF shows as "U+FFFFFFFF".
  void OutOfRange(int b, std::uint64_t value) {
    SetCell(cells_, b, kCellCharacter, 0, {static_cast<std::int32_t>(static_cast<std::uint32_t>(value))}, "", "", "");
  }

  template <typename F>
  static void ForEach(Ranges ranges, F f) {
    for (const ByteRange& r : ranges)
      for (int b = r.First; b <= r.Last; ++b) f(b);
  }

 private:
  TCharMapping& cells_;
  std::span<const std::uint8_t> prefix_;
};

constexpr Ranges kAll = {{0x00, 0xFF}};
// The bytes that cannot continue a UTF-8 sequence, that is all but 0x80 to 0xBF.
constexpr Ranges kAsciiAndHigh = {{0x00, 0x7F}, {0xC0, 0xFF}};

// The first byte gives the length, and some first bytes narrow the range of the second. Where a
// byte completes a character, as 0x80 to 0xBF after 0xC2, the table leaves the decoded cell in
// place.
void Utf8Table(Table& t) {
  switch (t.Level()) {
    case 0:
      t.Continuation({{0x80, 0xBF}});
      // 0xC0 and 0xC1 could only spell ASCII in two bytes, and 0xF5 upwards would lie above
      // U+10FFFF.
      t.Empty({{0xC0, 0xC1}, {0xF5, 0xFF}});
      t.Sequence({{0xC2, 0xDF}}, kS2, 3);
      t.Sequence({{0xE0, 0xEF}}, kS3, 5);
      t.Sequence({{0xF0, 0xF4}}, kS4, 7);
      break;
    case 1: {
      t.Empty(kAsciiAndHigh);
      const int first = t.P(0);
      // A lower second byte would be an overlong form: E0 9F BF would give U+07FF, which fits in
      // two bytes.
      if (first == 0xE0) {
        t.Empty({{0x80, 0x9F}});
        t.Sequence({{0xA0, 0xBF}}, kB23, 0);
      } else if (first >= 0xE1 && first <= 0xEF) {
        t.Sequence({{0x80, 0xBF}}, kB23, 0);
      } else if (first == 0xF0) {
        t.Empty({{0x80, 0x8F}});
        t.Sequence({{0x90, 0xBF}}, kB24, 5);
      } else if (first >= 0xF1 && first <= 0xF3) {
        t.Sequence({{0x80, 0xBF}}, kB24, 5);
      } else if (first == 0xF4) {
        t.Sequence({{0x80, 0x8F}}, kB24, 5);
        t.Empty({{0x90, 0xBF}});
      }
      break;
    }
    case 2:
      t.Empty(kAsciiAndHigh);
      if (t.P(0) >= 0xF0 && t.P(0) <= 0xF4) t.Sequence({{0x80, 0xBF}}, kB34, 0);
      break;
    case 3:
      t.Empty(kAsciiAndHigh);
      break;
    default:
      break;
  }
}

// The low byte comes first and says nothing about the length; the second byte decides. U+1F600 is
// 3D D8 00 DE: D8 marks a high surrogate, so two more bytes follow.
void Utf16LeTable(Table& t) {
  if (t.Level() == 0) {
    t.Sequence(kAll, kS24, 0);
  } else if (t.Level() == 1) {
    t.Sequence({{0xD8, 0xDB}}, kB24, 5);
    if (t.P(0) == 0) t.Nul(0);
  } else if (t.Level() == 2) {
    t.Sequence(kAll, kB34, 0);
  }
}

// The high byte comes first, so the first byte already settles the length: U+1F600 is D8 3D DE 00.
// The third byte must then be 0xDC to 0xDF, the high byte of a low surrogate.
void Utf16BeTable(Table& t) {
  if (t.Level() == 0) {
    t.Sequence({{0x00, 0xD7}, {0xDC, 0xFF}}, kS2, 0);
    t.Sequence({{0xD8, 0xDB}}, kS4, 6);
  } else if (t.Level() == 1) {
    if (t.P(0) >= 0xD8 && t.P(0) <= 0xDB) t.Sequence(kAll, kB24, 5);
    if (t.P(0) == 0) t.Nul(0);
  } else if (t.Level() == 2) {
    t.Empty({{0x00, 0xDB}, {0xE0, 0xFF}});
    t.Sequence({{0xDC, 0xDF}}, kB34, 0);
  }
}

// Two bytes make one character here and surrogates get no pair handling, so the second level keeps
// its decoded cells apart from NUL.
void Ucs2Table(Table& t) {
  if (t.Level() == 0) {
    t.Sequence(kAll, kS2, 0);
  } else if (t.Level() == 1 && t.P(0) == 0) {
    t.Nul(0);
  }
}

// Also true for an empty prefix; the callers ask at level 3, where it means three zero bytes.
bool PrefixIsZero(const Table& t) {
  for (std::size_t i = 0; i < t.Level(); ++i)
    if (t.P(i) != 0) return false;
  return true;
}

// U+10FFFF is stored as FF FF 10 00, so the third byte ends at 0x10 and the fourth must be zero.
void Utf32LeTable(Table& t) {
  switch (t.Level()) {
    case 0:
      t.Sequence(kAll, kS4, 7);
      break;
    case 1:
      t.Sequence(kAll, kB24, 5);
      break;
    case 2:
      t.Sequence({{0x00, 0x10}}, kB34, 0);
      t.Empty({{0x11, 0xFF}});
      break;
    case 3:
      t.Empty({{0x01, 0xFF}});
      if (PrefixIsZero(t)) t.Nul(0);
      break;
    default:
      break;
  }
}

// The limit shows early in this order: U+10FFFF is 00 10 FF FF, so 0x00 is the one first byte and
// 0x10 the highest second byte that start a sequence.
void Utf32BeTable(Table& t) {
  switch (t.Level()) {
    case 0:
      t.Sequence({{0x00, 0x00}}, kS4, 7);
      break;
    case 1:
      t.Sequence({{0x00, 0x10}}, kB24, 5);
      break;
    case 2:
      t.Sequence(kAll, kB34, 0);
      break;
    case 3:
      if (PrefixIsZero(t)) t.Nul(0);
      break;
    default:
      break;
  }
}

// Four bytes hold a full 32-bit number here, so no byte is ruled out. At the last level, numbers
// above U+10FFFF replace the decoded cell: big-endian 00 11 00 followed by 00 shows as "U+110000".
void Ucs4Table(Table& t, bool bigEndian) {
  switch (t.Level()) {
    case 0:
      t.Sequence(kAll, kS4, 7);
      break;
    case 1:
      t.Sequence(kAll, kB24, 5);
      break;
    case 2:
      t.Sequence(kAll, kB34, 0);
      break;
    case 3:
      for (int b = 0; b <= 0xFF; ++b) {
        // The conversion to unsigned comes before the shift, since P returns int and a byte from
        // 0x80 on shifted by 24 would not fit in it.
        const std::uint32_t v = bigEndian ? (std::uint32_t(t.P(0)) << 24) | (std::uint32_t(t.P(1)) << 16) |
                                                (std::uint32_t(t.P(2)) << 8) | std::uint32_t(b)
                                          : std::uint32_t(t.P(0)) | (std::uint32_t(t.P(1)) << 8) |
                                                (std::uint32_t(t.P(2)) << 16) | (std::uint32_t(b) << 24);
        if (v == 0) {
          t.Nul(b);
        } else if (v > 0x10FFFF) {  // includes every value with the top bit set
          t.OutOfRange(b, v);
        }
      }
      break;
    default:
      break;
  }
}

// The second byte decides the length: 0x30 to 0x39 leads to a four-byte form, while other second
// bytes not emptied here keep their decoded cell. Levels 2 and 3 therefore belong to the four-byte
// form alone.
void Gb18030Table(Table& t) {
  switch (t.Level()) {
    case 0:
      t.Empty({{0x80, 0x80}, {0xFF, 0xFF}});
      t.Sequence({{0x81, 0xFE}}, kG24, 0);
      break;
    case 1:
      t.Empty({{0x00, 0x2F}, {0x3A, 0x3F}, {0xFF, 0xFF}});
      t.Sequence({{0x30, 0x39}}, kB24, 0);
      break;
    case 2:
      t.Empty({{0x00, 0x80}, {0xFF, 0xFF}});
      t.Sequence({{0x81, 0xFE}}, kB34, 0);
      break;
    case 3:
      t.Empty({{0x00, 0x2F}, {0x3A, 0xFF}});
      // Four-byte forms pass the end of Unicode within first byte 0xE3: E3 32 9A 35 is U+10FFFF,
      // so with that prefix the cells 0x36 to 0x39 show numbers beyond it.
      if (t.P(0) >= 0xE3) {
        for (int b = 0x30; b <= 0x39; ++b) {
          const std::uint32_t v =
              Gb18030FourBytesToCodePoint(static_cast<std::uint8_t>(t.P(0)), static_cast<std::uint8_t>(t.P(1)),
                                          static_cast<std::uint8_t>(t.P(2)), static_cast<std::uint8_t>(b));
          if (v > 0x10FFFF) t.OutOfRange(b, v);
        }
      }
      break;
    default:
      break;
  }
}

// A "+" opens a run of Base64 letters, and three of them after it are enough for one 16-bit unit.
// The map therefore follows the "+" and two letters, and shows characters at level 3.
void Utf7Table(Table& t) {
  const Ranges kBase64 = {{0x2B, 0x2B}, {0x2F, 0x39}, {0x41, 0x5A}, {0x61, 0x7A}};
  switch (t.Level()) {
    case 0:
      t.Empty({{0x00, 0x08}, {0x0B, 0x0C}, {0x0E, 0x1F}, {0x5C, 0x5C}, {0x7E, 0xFF}});
      t.Sequence({{0x2B, 0x2B}}, kSM, 0);
      break;
    case 1:
    case 2:
      for (int b = 0; b <= 0xFF; ++b) {
        if (InRanges(b, kBase64)) {
          t.Sequence({{b, b}}, kM, 0);
        } else {
          t.Empty({{b, b}});
        }
      }
      break;
    case 3: {
      // The letters whose six-bit value is a multiple of 4 end a 16-bit unit after three letters.
      const Ranges kEnds = {{0x41, 0x41}, {0x45, 0x45}, {0x49, 0x49}, {0x4D, 0x4D}, {0x51, 0x51}, {0x55, 0x55},
                            {0x59, 0x59}, {0x63, 0x63}, {0x67, 0x67}, {0x6B, 0x6B}, {0x6F, 0x6F}, {0x73, 0x73},
                            {0x77, 0x77}, {0x30, 0x30}, {0x34, 0x34}, {0x38, 0x38}};
      // Three letters carry 18 bits, 16 for the unit and two that must be zero. In "+AGE" the
      // values 0, 6 and 4 give 0x0061, the letter "a", with 00 left over. Cells of the other bytes
      // are emptied; the permitted ones keep their decoded character.
      for (int b = 0; b <= 0xFF; ++b)
        if (!InRanges(b, kEnds)) t.Empty({{b, b}});
      if (t.P(0) == 0x2B && t.P(1) == 0x41 && t.P(2) == 0x41) t.Nul(0x41);
      break;
    }
    default:
      break;
  }
}

// Sequences have two, three or five bytes. The trail ranges hold 94 and 96 values, together 190,
// so trail bytes act as digits in base 190.
void Utf1Table(Table& t) {
  const Ranges kTrail = {{0x21, 0x7E}, {0xA0, 0xFF}};
  const Ranges kNoTrail = {{0x00, 0x20}, {0x7F, 0x9F}};
  const std::size_t level = t.Level();
  if (level == 0) {
    t.Sequence({{0xA0, 0xF5}}, kS2, 3);
    t.Sequence({{0xF6, 0xFB}}, kS3, 5);
    t.Sequence({{0xFC, 0xFD}}, kS5, 7);
    return;
  }
  const int first = t.P(0);
  if (level == 1) {
    if (first == 0xA0) {
      t.Empty({{0x00, 0x9F}});
    } else if (first >= 0xA1 && first <= 0xF5) {
      t.Empty(kNoTrail);
    } else if (first >= 0xF6 && first <= 0xFB) {
      t.Empty(kNoTrail);
      t.Sequence(kTrail, kB23, 0);
    } else if (first == 0xFC) {
      t.Empty(kNoTrail);
      t.Sequence(kTrail, kB25, 7);
    } else if (first == 0xFD) {
      t.Empty(kNoTrail);
      // The second byte stops at 0xBD because the five-byte form ends at 0x7FFFFFFF, which is FD
      // BD 2B B9 40.
      t.Sequence({{0x21, 0x7E}, {0xA0, 0xBD}}, kB25, 7);
    }
  } else if (level == 2) {
    const int second = t.P(1);
    if (first >= 0xF6 && first <= 0xFB) {
      t.Empty(kNoTrail);
    } else if (first == 0xFC || (first == 0xFD && InRanges(second, {{0x21, 0x7E}, {0xA0, 0xBC}}))) {
      t.Sequence(kTrail, kB35, 5);
    } else if (first == 0xFD && second == 0xBD) {
      t.Sequence({{0x21, 0x2B}}, kB35, 5);
    }
  } else if (level == 3) {
    if (t.P(1) == 0xBD && t.P(2) == 0x2B) {
      t.Sequence({{0x21, 0x7E}, {0xA0, 0xB9}}, kB45, 0);
    } else {
      t.Sequence(kTrail, kB45, 0);
    }
  } else if (level == 4 && first >= 0xFC) {
    t.Empty(kNoTrail);
    const std::uint64_t head = std::uint64_t(first - 0xFC) * 190 * 190 * 190 * 190 +
                               std::uint64_t(Utf1ByteToValue(std::uint8_t(t.P(1)))) * 190 * 190 * 190 +
                               std::uint64_t(Utf1ByteToValue(std::uint8_t(t.P(2)))) * 190 * 190 +
                               std::uint64_t(Utf1ByteToValue(std::uint8_t(t.P(3)))) * 190 + 233006;
    Table::ForEach(kTrail, [&](int b) {
      const std::uint64_t v = head + Utf1ByteToValue(std::uint8_t(b));
      if (v > 0x10FFFF) t.OutOfRange(b, v);
    });
  }
}

// The four trail ranges hold 10, 9, 9 and 4 bytes, so a trail byte carries one of 32 values, or
// five bits. As in UTF-8, the first byte gives the length, and the lowest and highest forms narrow
// the second byte.
void UtfEbcdicTable(Table& t) {
  const Ranges kTrail = {{0x41, 0x4A}, {0x51, 0x59}, {0x62, 0x6A}, {0x70, 0x73}};
  const std::size_t level = t.Level();
  if (level == 0) {
    t.Continuation(kTrail);
    t.Empty({{0x74, 0x78}, {0xB7, 0xB7}, {0xEF, 0xEF}, {0xFA, 0xFE}});
    t.Sequence({{0x80, 0x80}, {0x8A, 0x90}, {0x9A, 0xA0}, {0xAA, 0xAC}, {0xAE, 0xB6}}, kS2, 1);
    t.Sequence({{0xB8, 0xBC}, {0xBE, 0xBF}, {0xCA, 0xCF}, {0xDA, 0xDB}}, kS3, 3);
    t.Sequence({{0xDC, 0xDF}, {0xE1, 0xE1}, {0xEA, 0xEC}}, kS4, 5);
    t.Sequence({{0xED, 0xEE}}, kS5, 7);
    return;
  }
  // The longest form has five bytes, so level 4 shows the last one and deeper prefixes have no
  // table.
  if (level > 4) return;
  for (int b = 0; b <= 0xFF; ++b)
    if (!InRanges(b, kTrail)) t.Empty({{b, b}});
  const int first = t.P(0);
  const bool fourFirst = InRanges(first, {{0xDC, 0xDF}, {0xE1, 0xE1}, {0xEA, 0xEC}});
  const bool fiveFirst = first == 0xED || first == 0xEE;
  if (level == 1) {
    if (InRanges(first, {{0xB8, 0xBC}, {0xBE, 0xBF}, {0xCA, 0xCF}, {0xDA, 0xDB}})) {
      t.Sequence(kTrail, kB23, 0);
    } else if (first == 0xDC) {
      t.Sequence({{0x57, 0x59}, {0x62, 0x6A}, {0x70, 0x73}}, kB24, 5);
      t.Empty({{0x41, 0x4A}, {0x51, 0x56}});
    } else if (fourFirst) {
      t.Sequence(kTrail, kB24, 5);
    } else if (first == 0xED) {
      t.Sequence({{0x49, 0x4A}, {0x51, 0x59}, {0x62, 0x6A}, {0x70, 0x73}}, kB25, 7);
      t.Empty({{0x41, 0x48}});
    } else if (first == 0xEE) {
      t.Sequence({{0x41, 0x42}}, kB25, 7);
      t.Empty({{0x43, 0x4A}, {0x51, 0x59}, {0x62, 0x6A}, {0x70, 0x73}});
    }
  } else if (level == 2) {
    if (fourFirst) t.Sequence(kTrail, kB34, 0);
    if (fiveFirst) t.Sequence(kTrail, kB35, 5);
  } else if (level == 3) {
    if (fiveFirst) t.Sequence(kTrail, kB45, 0);
  }
}

// Every code point of the decoded text, U+0000 included.
void AppendCodePoints(std::string_view text, TIntArray& codePoints) {
  // The loop moves on by the decoded size, so it ends only if that size is never zero.
  for (std::size_t pos = 0; pos < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, pos);
    codePoints.push_back(static_cast<std::int32_t>(cp.value));
    pos += cp.size;
  }
}

// Marks the lead bytes and nothing else; the second level keeps the decoded cells.
void DoubleByteTable(Table& t, Ranges starts) {
  if (t.Level() == 0) t.Sequence(starts, kS2, 0);
}

// A code page without a case keeps its decoded cells, so a new multi-byte page needs an entry here
// before its lead bytes are marked.
void ApplySequenceTable(std::int32_t codePage, Table& t) {
  switch (codePage) {
    case 65001:
      Utf8Table(t);
      break;
    case 1200:
      Utf16LeTable(t);
      break;
    case 1201:
      Utf16BeTable(t);
      break;
    case 13489:
    case 13491:
      Ucs2Table(t);
      break;
    case 12000:
      Utf32LeTable(t);
      break;
    case 12001:
      Utf32BeTable(t);
      break;
    case 12010:
      Ucs4Table(t, false);
      break;
    case 12011:
      Ucs4Table(t, true);
      break;
    case 54936:
      Gb18030Table(t);
      break;
    case 65000:
      Utf7Table(t);
      break;
    case 100:
      Utf1Table(t);
      break;
    case 1211:
      UtfEbcdicTable(t);
      break;
    case 932:
      DoubleByteTable(t, {{0x81, 0x84}, {0x87, 0x9F}, {0xE0, 0xEA}, {0xED, 0xEE}, {0xFA, 0xFC}});
      break;
    case 936:
      DoubleByteTable(t, {{0x81, 0xFE}});
      break;
    case 949:
      DoubleByteTable(t, {{0x81, 0xC8}, {0xCA, 0xFD}});
      break;
    case 950:
      DoubleByteTable(t, {{0xA1, 0xC6}, {0xC9, 0xF9}});
      break;
    case 99:
    case 20261:
    case 20269:
      DoubleByteTable(t, {{0xC1, 0xC8}, {0xCA, 0xCB}, {0xCD, 0xCF}});
      break;
    default:
      break;
  }
}

}  // namespace

std::string CodePointToText(std::uint32_t codePoint) {
  // Four digits are a minimum, not a limit: the longest result, "U+FFFFFFFF", takes 11 bytes with
  // its terminator.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(codePoint));
  return buffer;
}

// Two code points give "U+0041 + U+0301"; an empty list gives an empty text.
std::string CodePointsToText(const TIntArray& codePoints) {
  std::string text;
  for (std::size_t i = 0; i < codePoints.size(); ++i) {
    if (i > 0) text += " + ";
    text += CodePointToText(static_cast<std::uint32_t>(codePoints[i]));
  }
  return text;
}

void SetCell(TCharMapping& cells, std::int32_t index, std::int32_t kind, std::int32_t shade,
             const TIntArray& codePoints, std::string_view displayText, std::string_view text, std::string_view name) {
  // An index outside the map is ignored, so a call on an empty map does nothing.
  if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) return;
  TCharMapCell& cell = cells[static_cast<std::size_t>(index)];
  cell.Kind = kind;
  cell.Name = name;
  cell.Text = text;
  cell.DisplayText = displayText;
  cell.Shade = shade;
  cell.CodePoints = codePoints;
  // Derived here so that the shown numbers cannot differ from the code points.
  cell.CodePointText = CodePointsToText(codePoints);
}

std::int32_t MaxByteOfClass(std::int32_t byteLengthClass) noexcept {
  return byteLengthClass == kByteLength7Bit ? 127 : 255;
}

void RebuildCells(std::int32_t codePage, std::int32_t byteLengthClass, std::int32_t maxByte,
                  std::span<const std::uint8_t> prefix, TCharMapping& cells) {
  // Clears what an earlier prefix left and sets the size that the indexing below and the tables
  // rely on.
  cells.assign(256, TCharMapCell{});
  std::vector<std::uint8_t> bytes(prefix.begin(), prefix.end());
  // A slot for the byte under test; the loop changes this last element and leaves the prefix as it
  // is.
  bytes.push_back(0);
  for (int i = 0; i < 256; ++i) {
    TCharMapCell& cell = cells[static_cast<std::size_t>(i)];
    std::string text;
    std::size_t replaced = 0;
    // Bytes above maxByte are not decoded, so their text stays empty and they remain unassigned.
    if (i <= maxByte) {
      bytes.back() = static_cast<std::uint8_t>(i);
      // A cell stands for its bytes as they are: a leading U+FEFF is a character, not a mark.
      text = DecodeBytesToTextAsIs(codePage, std::span<const std::uint8_t>(bytes), replaced);
    }
    // The first cell without a prefix is NUL whatever the decoder says. A table may still replace
    // it below, as the UTF-16 ones do with a sequence start.
    if (i == 0 && prefix.empty()) {
      SetCell(cells, 0, kCellCharacter, 0, {0}, "NUL", std::string_view("\0", 1), "NULL");
      continue;
    }
    // Unassigned, the default cell: no text, or bytes the page does not define.
    if (text.empty() || replaced > 0) continue;
    cell.Kind = kCellCharacter;
    cell.Text = std::move(text);
    AppendCodePoints(cell.Text, cell.CodePoints);
    // Some bytes decode to several code points, such as a base letter with a combining mark. Their
    // names are then joined with " + ", in the same order as the code points.
    if (cell.CodePoints.size() == 1) {
      const std::int32_t c = cell.CodePoints[0];
      cell.DisplayText = GetControlCharAbbreviation(c);
      cell.Name = GetUnicodeCharName(c);
    } else {
      cell.DisplayText = cell.Text;
      for (std::size_t k = 0; k < cell.CodePoints.size(); ++k) {
        if (k > 0) cell.Name += " + ";
        cell.Name += GetUnicodeCharName(cell.CodePoints[k]);
      }
    }
    cell.CodePointText = CodePointsToText(cell.CodePoints);
  }
  if (byteLengthClass == kByteLength7Bit || byteLengthClass == kByteLength8Bit) return;
  // The table runs after the decoding loop because its cells must replace the decoded ones; before
  // the loop, decoded characters could cover its labels.
  Table table(cells, prefix);
  ApplySequenceTable(codePage, table);
}

}  // namespace orv
