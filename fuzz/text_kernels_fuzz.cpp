// LIBS: core platform
// The vector kernels must give what the portable loops give, for any bytes: each level the
// machine has against the portable one, every kernel, both byte orders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_kernels.h"

namespace {

namespace k = orv::kernels;

struct Tables {
  k::ByteToUtf8Table toUtf8;
  k::Utf8ToByteTable toByte;
  k::Utf8ToByteTable toByteDropping;
};

// Built once, on the first call, and shared by the runs at each level, so a difference between two
// results comes from the kernels and not from their tables.
const Tables& SampleTables() {
  static const Tables tables = [] {
    Tables t;
    std::uint32_t cells[256];
    for (unsigned b = 0; b < 256; ++b) {
      // Mixes unmapped bytes with results of one, two and three bytes: 0x84 divides by 11 and
      // gives an empty cell, 0x81 divides by 3 and gives 0x2081 in three bytes, 0x80 gives 0x120
      // in two. A cell holds the first UTF-8 byte lowest and the length in its top byte, so 0x120
      // becomes 0x0200A0C4.
      const unsigned cp = b < 0x80 ? b : (b % 11 == 0 ? 0 : b % 3 == 0 ? 0x2000 + b : 0xA0 + b);
      std::uint32_t cell;
      if (cp == 0 && b != 0)
        cell = 0;
      else if (cp < 0x80)
        cell = cp | (1u << 24);
      else if (cp < 0x800)
        cell = (0xC0 | (cp >> 6)) | ((0x80 | (cp & 0x3F)) << 8) | (2u << 24);
      else
        cell = (0xE0 | (cp >> 12)) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | ((0x80 | (cp & 0x3F)) << 16) | (3u << 24);
      cells[b] = cell;
    }
    k::BuildByteToUtf8Table(cells, t.toUtf8);
    k::InitUtf8ToByteTable(t.toByte, '?', false);
    k::InitUtf8ToByteTable(t.toByteDropping, '?', true);
    for (unsigned b = 0x80; b < 0x100; ++b) {
      // Below 0xC0 the code points take three UTF-8 bytes (0x80 gets 0x2280), from there on two
      // (0xC0 gets 0x140).
      const char32_t cp = b < 0xC0 ? 0x2000 + 5 * b : 0x80 + b;
      k::SetUtf8ToByte(t.toByte, cp, static_cast<std::uint8_t>(b));
      k::SetUtf8ToByte(t.toByteDropping, cp, static_cast<std::uint8_t>(b));
    }
    return t;
  }();
  return tables;
}

std::string Run(unsigned which, bool flag, std::string_view data) {
  const Tables& t = SampleTables();
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t n = data.size();
  // Four bytes per input byte cover the widest growth, an ASCII byte written as one UTF-32 unit.
  std::vector<char> out(4 * n + k::kKernelSlack + 1);
  char* w = out.data();
  std::string result;
  switch (which % 9) {
    case 0:
      result = std::to_string(k::CopyAsciiPrefix(p, n, w)) + std::string(w, k::AsciiPrefixLength(p, n));
      break;
    case 1:
      w = k::BytesToUtf8(t.toUtf8, p, n, w);
      break;
    case 2:
      w = k::Utf8ToBytes(flag ? t.toByteDropping : t.toByte, data, w);
      break;
    case 3:
      result = std::to_string(k::Utf16ToUtf8(p, n / 2, n / 2, flag, which & 8, w));
      break;
    case 4:
      w = k::Utf8ToUtf16(data, flag, which & 8, w);
      break;
    case 5:
      w = k::Utf8ToUtf32(data, flag, w);
      break;
    case 6:
      w = k::Utf32ToUtf8(p, n / 4, flag, w);
      break;
    case 8:
      for (const char* at = data.data();
           (at = k::FindLineBreakChar(at, data.data() + n, which >> 4 | (flag ? 0xF0 : 0))); ++at)
        result += std::to_string(at - data.data()) + ",";
      break;
    case 7: {
      std::int64_t count = 0;
      const char* end = data.data() + n;
      const std::string_view from = flag ? "\r\n" : "\n";
      // The two calls share the count, and the second starts where the first stopped, so a "\r\n"
      // that lies across the middle is tried too.
      const char* at = k::ReplaceSeparators(data.data(), data.data() + n / 2, end, from, "\r\n", w, count);
      k::ReplaceSeparators(at, end, end, from, "\r\n", w, count);
      result = std::to_string(count);
      break;
    }
  }
  return result + ":" + std::string(out.data(), static_cast<std::size_t>(w - out.data()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned which = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const bool flag : {false, true}) {
    // The level is global state that Run depends on, and the pass before may have left another
    // one, so it is set back before the expected result is taken.
    k::UseIsa(k::Isa::Portable);
    const std::string expected = Run(which, flag, rest);
    for (k::Isa level : {k::Isa::Sse2, k::Isa::Avx2, k::Isa::Avx512}) {
      // UseIsa answers with the level now in force; another than the one asked for means there is
      // nothing to compare.
      if (k::UseIsa(level) != level) continue;
      if (Run(which, flag, rest) != expected) std::abort();
    }
  }
  return 0;
}
