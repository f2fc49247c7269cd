/*
 * Converts between UTF-8 and legacy single-byte and double-byte code pages with tables built from
 * generated mapping data. FindTablePage is the entry to one sorted, immutable set of pages,
 * created by the first lookup of a known id and shared by later calls. Decoding turns each byte or
 * pair into UTF-8 through a scratch buffer, and reports how many bytes it consumed so that a
 * caller can carry a cut pair over to its next chunk. Encoding walks the UTF-8 in pieces and looks
 * each code point up in the inverse tables. In both directions a zero entry means no mapping, so
 * U+0000 has to be handled apart from the lookups.
 */
#include "textfiles/platform_pages.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/utf8.h"
#include "textfiles/detail/ascii_scan.h"
#include "textfiles/detail/table_pages.h"
#include "textfiles/detail/unicode_kernels.h"
#include "textfiles/detail/utf8_fast.h"
#include "textfiles/generated/dbcs_tables.inc"
#include "textfiles/generated/platform_pages.inc"

namespace orv {

namespace textfiles::detail {

namespace {

static_assert(std::endian::native == std::endian::little, "the packed UTF-8 cells assume a little-endian host");
static_assert(std::size(kPlatformPageIds) == 16);
static_assert(std::is_sorted(std::begin(kPlatformPageIds), std::end(kPlatformPageIds)));
static_assert(kDbcs932CodeCount == 7724 && kDbcs936CodeCount == 21791 && kDbcs949CodeCount == 17048 &&
              kDbcs950CodeCount == 13503);

// The 16 generated single-byte pages plus the four BuildDouble calls in BuildPages, 20 in all. A
// page added there needs this count raised, since BuildPages fills the array by a running index.
constexpr std::size_t kPageCount = std::size(kPlatformPageIds) + 4;

// Packs the UTF-8 bytes of cp with the first byte lowest and the length in the top byte: U+20AC is
// E2 82 AC and gives 0x03AC82E2. The length byte leaves room for three bytes of text, so cp must
// be at most U+FFFF. Zero stands for an undefined byte.
std::uint32_t PackUtf8(char32_t cp) {
  if (cp == 0) return 0;
  const std::string s = utf8::Encode(cp);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < s.size(); ++i) v |= std::uint32_t{static_cast<unsigned char>(s[i])} << (8 * i);
  return v | (static_cast<std::uint32_t>(s.size()) << 24);
}

// Stores one entry of the two-stage inverse table: U+20AC goes to cell 0xAC of the block that
// stage1[0x20] names. Block 0 is the shared empty block and also means "none yet", so the caller
// must create it first; otherwise the first real block would get index 0 and be taken for missing
// on the next call. A later call for the same cp overwrites the earlier code.
void SetCode(TablePage& page, char32_t cp, std::uint16_t code) {
  std::uint8_t& block = page.stage1[cp >> 8];
  if (block == 0) {
    block = static_cast<std::uint8_t>(page.blocks.size() / 256);
    page.blocks.resize(page.blocks.size() + 256, 0);
  }
  page.blocks[(std::size_t{block} << 8) | (cp & 0xFF)] = code;
}

void BuildSingle(TablePage& page, std::int32_t id, const char16_t* high) {
  page.id = id;
  page.single = high;
  page.dropUnmapped = id >= 1250 && id <= 1258 && id != 1256;
  page.blocks.assign(256, 0);  // block 0: nothing mapped
  for (int b = 0x80; b < 0x100; ++b) {
    const char16_t cp = high[b - 0x80];
    page.utf8[b - 0x80] = PackUtf8(cp);
    if (cp != 0) SetCode(page, cp, static_cast<std::uint16_t>(b));
  }
  // Two decoding tables are prepared: in cells an undefined byte keeps length 0, in replacing it
  // becomes U+FFFD. DecodeTableChunk picks one per call, so its loop needs no test per byte.
  std::uint32_t cells[256];
  std::uint32_t replacing[256];
  kernels::InitUtf8ToByteTable(page.toByte, kPlatformSubstituteByte, page.dropUnmapped);
  for (unsigned b = 0; b < 256; ++b) {
    cells[b] = b < 0x80 ? (b | (1u << 24)) : page.utf8[b - 0x80];
    replacing[b] = cells[b];
    if (b >= 0x80 && high[b - 0x80] == 0) {
      page.undefined[b - 0x80] = true;
      page.anyUndefined = true;
      replacing[b] = PackUtf8(0xFFFD);
    }
    // EF is the first UTF-8 byte of U+F000 to U+FFFF, which includes U+FFFD. A page that maps a
    // byte into that range cannot have its replacements counted by searching the output for EF.
    if (b >= 0x80 && (page.utf8[b - 0x80] & 0xFF) == 0xEF) page.definedCellStartsWithEf = true;
    // Code points below 0x80 are always written as themselves; the last byte of a code point wins.
    if (b >= 0x80 && high[b - 0x80] >= 0x80) kernels::SetUtf8ToByte(page.toByte, high[b - 0x80], static_cast<std::uint8_t>(b));
  }
  kernels::BuildByteToUtf8Table(cells, page.toUtf8);
  kernels::BuildByteToUtf8Table(replacing, page.toUtf8Replacing);
}

// Fills a double-byte page from its rows, each holding the 192 cells for second bytes 0x40 to
// 0xFF. The single bytes are entered first, so they win over a pair for the same code point.
template <std::size_t Rows>
void BuildDouble(TablePage& page, std::int32_t id, const char16_t* single, const std::uint8_t* leadIndex,
                 const char16_t (&rows)[Rows][192], const std::uint32_t (*preferred)[2], int preferredCount) {
  page.id = id;
  page.doubleByte = true;
  page.highTrailFirst = id == 950 ? 0xA1 : id == 949 ? 0x81 : 0x80;
  page.highTrailLast = id == 932 ? 0xFC : 0xFE;
  page.single = single;
  page.leadIndex = leadIndex;
  page.rows = rows;
  page.blocks.assign(256, 0);
  for (int b = 0x80; b < 0x100; ++b) {
    page.utf8[b - 0x80] = PackUtf8(single[b - 0x80]);
    if (single[b - 0x80] != 0) SetCode(page, single[b - 0x80], static_cast<std::uint16_t>(b));
  }
  // The first code of a code point wins unless the preferred list names another.
  for (int lead = 0x81; lead < 0x100; ++lead) {
    const std::uint8_t row = leadIndex[lead];
    // A lead index of 0 marks a byte that stands alone and 0xFF a lead byte without a row; other
    // values are the row number plus one.
    if (row == 0 || row == 0xFF) continue;
    for (int t = 0; t < 192; ++t) {
      const char16_t cp = rows[row - 1][t];
      // The code holds the lead byte above the trail byte: lead 0x81 with t = 0 gives 0x8140. The
      // Lookup test reads the table being filled, which is what keeps the first code.
      if (cp != 0 && page.Lookup(cp) == 0) SetCode(page, cp, static_cast<std::uint16_t>((lead << 8) | (t + 0x40)));
    }
  }
  // Runs last because SetCode overwrites: each listed code replaces whatever the loops above
  // chose.
  for (int i = 0; i < preferredCount; ++i)
    SetCode(page, preferred[i][0], static_cast<std::uint16_t>(preferred[i][1]));
}

std::array<TablePage, kPageCount> BuildPages() {
  std::array<TablePage, kPageCount> pages;
  std::size_t k = 0;
  for (std::size_t i = 0; i < std::size(kPlatformPageIds); ++i) BuildSingle(pages[k++], kPlatformPageIds[i], kPlatformPageHigh[i]);
  BuildDouble(pages[k++], 932, kDbcs932Single, kDbcs932LeadIndex, kDbcs932Rows, kDbcs932Preferred,
              kDbcs932PreferredCount);
  BuildDouble(pages[k++], 936, kDbcs936Single, kDbcs936LeadIndex, kDbcs936Rows, kDbcs936Preferred,
              kDbcs936PreferredCount);
  BuildDouble(pages[k++], 949, kDbcs949Single, kDbcs949LeadIndex, kDbcs949Rows, kDbcs949Preferred,
              kDbcs949PreferredCount);
  BuildDouble(pages[k++], 950, kDbcs950Single, kDbcs950LeadIndex, kDbcs950Rows, kDbcs950Preferred,
              kDbcs950PreferredCount);
  // The double-byte pages were appended after 28605, but FindTablePage searches by binary search
  // and needs ascending ids.
  std::sort(pages.begin(), pages.end(), [](const TablePage& a, const TablePage& b) { return a.id < b.id; });
  return pages;
}

// The array lives until the program ends and is not changed after it is built, so pointers into it
// from FindTablePage stay valid.
const std::array<TablePage, kPageCount>& Pages() {
  static const std::array<TablePage, kPageCount> pages = BuildPages();
  return pages;
}

// Writes cp as two or three bytes and returns the new end. There is no one-byte form, so cp must
// be from 0x80 to 0xFFFF.
inline char* PutBmp(char* w, char32_t cp) noexcept {
  if (cp < 0x800) {
    w[0] = static_cast<char>(0xC0 | (cp >> 6));
    w[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return w + 2;
  }
  w[0] = static_cast<char>(0xE0 | (cp >> 12));
  w[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  w[2] = static_cast<char>(0x80 | (cp & 0x3F));
  return w + 3;
}

}  // namespace

// Unknown ids are turned away before Pages() is called, so asking about one never builds the
// tables. An id added to the tables must be added to this switch too.
const TablePage* FindTablePage(std::int32_t codePage) noexcept {
  switch (codePage) {
    case 437: case 850: case 852: case 866: case 932: case 936: case 949: case 950:
    case 1250: case 1251: case 1252: case 1253: case 1254: case 1255: case 1256: case 1257: case 1258:
    case 28591: case 28592: case 28605:
      break;
    default:
      return nullptr;
  }
  const auto& pages = Pages();
  auto it = std::lower_bound(pages.begin(), pages.end(), codePage,
                             [](const TablePage& p, std::int32_t id) { return p.id < id; });
  return (it != pages.end() && it->id == codePage) ? &*it : nullptr;
}

// Appends the text of p[0..n) to out and returns the bytes consumed. That is n, except for a
// double-byte page when final is false and the data ends in a lead byte: then it is n - 1, and the
// caller must pass that byte again in front of the next data. replaceUndefined matters to
// single-byte pages alone; double-byte pages put U+FFFD either way. The count is added to
// *replaced, not set.
std::size_t DecodeTableChunk(const TablePage& page, const unsigned char* p, std::size_t n, bool final,
                             std::string& out, std::size_t* replaced, bool replaceUndefined) {
  // Blocks are decoded into a scratch buffer that stays in the cache and appended from
  // there: growing out by the worst case of a block would first fill three times the
  // text's size with zeros.
  constexpr std::size_t kBlock = 1 << 14;
  // A byte gives at most three bytes of text. The slack takes what is written past the end of a
  // character, such as the fourth byte of a packed cell.
  char scratch[3 * kBlock + kernels::kKernelSlack];
  if (out.capacity() < out.size() + n) out.reserve(out.size() + n + n / 8);
  std::size_t i = 0;
  if (!page.doubleByte) {
    const bool replacing = replaceUndefined && page.anyUndefined;
    for (; i < n; i += kBlock) {
      const std::size_t block = std::min(kBlock, n - i);
      const char* end = kernels::BytesToUtf8(replacing ? page.toUtf8Replacing : page.toUtf8, p + i, block, scratch);
      if (replacing && replaced != nullptr) {
        if (!page.definedCellStartsWithEf) {
          // Each EF the block's text holds starts a U+FFFD.
          for (const char* at = scratch; (at = static_cast<const char*>(std::memchr(at, 0xEF, end - at))) != nullptr;
               at += 3)
            ++*replaced;
        } else {
          // Here an EF in the output may be a real character, so the undefined bytes are counted
          // in the input instead.
          for (std::size_t k = i; k < i + block; ++k)
            if (p[k] >= 0x80 && page.undefined[p[k] - 0x80]) ++*replaced;
        }
      }
      out.append(scratch, static_cast<std::size_t>(end - scratch));
    }
    // The loop steps by whole blocks and can leave i beyond n (n = 20000 ends with i = 32768), so
    // i is not the count consumed.
    return n;
  }
  std::size_t bad = 0;
  bool stop = false;
  while (i < n && !stop) {
    const std::size_t blockEnd = std::min(n, i + kBlock);
    char* const begin = scratch;
    char* w = begin;
    while (i < blockEnd) {
      const std::size_t run = CopyAsciiPrefix(p + i, blockEnd - i, w);
      w += run;
      i += run;
      // Bytes above 0x7F usually come alone between ASCII runs; take them before scanning again.
      while (i < blockEnd && p[i] >= 0x80) {
        const unsigned char b = p[i];
        const std::uint8_t row = page.leadIndex[b];
        if (row == 0) {
          const std::uint32_t cell = page.utf8[b - 0x80];
          if (cell == 0) {  // a byte the page does not define
            w = PutBmp(w, 0xFFFD);
            ++bad;
          } else {
            // Copies all four bytes at once, then advances by the length in the top byte. The
            // surplus bytes are overwritten by the next character or lie beyond w and are not
            // appended.
            std::memcpy(w, &cell, 4);
            w += cell >> 24;
          }
          ++i;
          continue;
        }
        // The test is against n, not blockEnd: a pair that straddles two blocks is still read
        // whole, and i then starts the next block one byte further on.
        if (i + 1 == n) {
          if (!final) {
            stop = true;
            break;
          }
          w = PutBmp(w, 0xFFFD);  // a lead byte at the end of the data
          ++bad;
          ++i;
          break;
        }
        const unsigned char t = p[i + 1];
        // The trail byte is tested before it is used as an index, since a row starts at 0x40.
        // After a lead byte 0x81, a trail 0x40 reads cell 0, while 0x0A gives 0 and stays in the
        // input as a line feed.
        const char16_t cp = (row != 0xFF && t >= 0x40) ? page.rows[row - 1][t - 0x40] : 0;
        if (cp != 0) {
          w = PutBmp(w, cp);
          i += 2;
        } else {
          // A pair without mapping: the lead byte becomes U+FFFD and the byte after it is
          // read again on its own, so a broken pair never swallows an ASCII character, a line
          // break or a byte that starts the next character.
          w = PutBmp(w, 0xFFFD);
          ++bad;
          ++i;
        }
      }
      if (stop) break;
    }
    out.append(begin, static_cast<std::size_t>(w - begin));
  }
  if (replaced != nullptr) *replaced += bad;
  return i;
}

// Writes the encoded text at w without checking room and returns the new end. The caller must
// provide EncodedTableRoom bytes for the text, as EncodeTableText does.
char* EncodeTableRaw(const TablePage& page, std::string_view text, char* w) {
  if (!page.doubleByte) return kernels::Utf8ToBytes(page.toByte, text, w);
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t run = CopyAsciiPrefix(s + i, n - i, w);
    w += run;
    i += run;
    while (i < n && s[i] >= 0x80) {
      const utf8::CodePoint cp = DecodeNonAscii(text, i);
      i += cp.size;
      const std::uint16_t code = cp.value < 0x80 ? static_cast<std::uint16_t>(cp.value) : page.Lookup(cp.value);
      // A code of 0 means unmapped unless the character itself is U+0000, which is written as a
      // zero byte.
      if (code == 0 && cp.value != 0) {
        if (!page.dropUnmapped) *w++ = kPlatformSubstituteByte;
      } else if (code < 0x100) {
        *w++ = static_cast<char>(code);
      } else {
        *w++ = static_cast<char>(code >> 8);
        *w++ = static_cast<char>(code & 0xFF);
      }
    }
  }
  return w;
}

// Encodes in pieces of about 64 KiB, so that out is enlarged by the worst case of one piece and
// cut back to the bytes written, rather than by the worst case of the whole text.
void EncodeTableText(const TablePage& page, std::string_view text, std::string& out) {
  constexpr std::size_t kBlock = 1 << 16;
  if (out.capacity() < out.size() + text.size()) out.reserve(out.size() + text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Each piece ends between characters; a sequence split over two pieces would be read as two
    // broken ones.
    std::size_t end = SafeUtf8Cut(text, std::min(text.size(), i + kBlock));
    // Without a usable cut the piece takes its full size, so that i moves forward and the loop
    // ends.
    if (end <= i) end = std::min(text.size(), i + kBlock);
    const std::string_view piece = text.substr(i, end - i);
    const std::size_t old = out.size();
    out.resize(old + EncodedTableRoom(page, piece.size()));
    char* const begin = out.data() + old;
    out.resize(old + static_cast<std::size_t>(EncodeTableRaw(page, piece, begin) - begin));
    i = end;
  }
}

}  // namespace textfiles::detail

using textfiles::detail::FindTablePage;

bool IsPlatformTablePage(std::int32_t codePage) noexcept { return FindTablePage(codePage) != nullptr; }

// Answers from the ids alone without building the tables; the list must match the BuildDouble
// calls in BuildPages.
bool IsDoubleBytePage(std::int32_t codePage) noexcept {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

std::string PlatformPageToUtf8(std::int32_t codePage, std::string_view bytes, std::size_t* replaced) {
  const auto* page = FindTablePage(codePage);
  if (page == nullptr) return std::string(bytes);
  std::string out;
  // The bytes are the whole data, so final is true and a lead byte at the end becomes U+FFFD
  // instead of being left over.
  textfiles::detail::DecodeTableChunk(*page, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), true,
                                      out, replaced);
  return out;
}

std::string Utf8ToPlatformPage(std::int32_t codePage, std::string_view text) {
  const auto* page = FindTablePage(codePage);
  if (page == nullptr) return std::string(text);
  std::string out;
  textfiles::detail::EncodeTableText(*page, text, out);
  return out;
}

char32_t PlatformPageCodePoint(std::int32_t codePage, std::uint8_t byte) noexcept {
  const auto* page = FindTablePage(codePage);
  // The byte test also guards the index: single starts at byte 0x80, so a lower byte would read
  // before the table.
  if (page == nullptr || page->doubleByte || byte < 0x80) return 0;
  return page->single[byte - 0x80];
}

std::string PlatformPageBytesOf(std::int32_t codePage, char32_t cp) {
  const auto* page = FindTablePage(codePage);
  if (page == nullptr) return {};
  // Comes before the lookup because a code of 0 means no mapping, which would make U+0000 look
  // unstorable.
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  const std::uint16_t code = page->Lookup(cp);
  // Returns nothing instead of the substitute byte, so a caller can tell an unstorable character
  // from a real "?".
  if (code == 0) return {};
  if (code < 0x100) return std::string(1, static_cast<char>(code));
  // The lead byte goes first: code 0xB0A1 gives B0 A1.
  return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

}  // namespace orv
