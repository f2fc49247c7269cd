#include "core/text_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "platform/utf8.h"

namespace orv::kernels {
namespace text_kernels_test {

using test::Hex;

// Every level this machine has above the portable one.
std::vector<Isa> VectorLevels() {
  std::vector<Isa> levels;
  for (Isa level : {Isa::Sse2, Isa::Avx2, Isa::Avx512})
    if (level <= MachineIsa()) levels.push_back(level);
  return levels;
}

// Restores the machine's level when a test ends.
class KernelLevels : public ::testing::Test {
 protected:
  void TearDown() override { UseIsa(MachineIsa()); }
};

constexpr std::size_t kMaxLength = 300;
constexpr std::size_t kAlignments = 64;

// Text of mixed UTF-8: ASCII, two-, three- and four-byte forms, and the malformed cases of
// the walk (stray continuation bytes, leads without their bytes, over-long forms,
// surrogates, 0xF8-0xFF, cut sequences). `nonAscii` in percent.
std::string RandomUtf8(std::mt19937& rng, std::size_t length, int nonAscii, const std::vector<char32_t>& common) {
  std::string s;
  std::uniform_int_distribution<int> pct(0, 99);
  while (s.size() < length) {
    if (pct(rng) >= nonAscii) {
      s.push_back(static_cast<char>(pct(rng) < 5 ? rng() % 0x20 : 0x20 + rng() % 0x5F));
      continue;
    }
    const int kind = pct(rng);
    if (kind < 50 && !common.empty()) {
      utf8::Append(s, common[rng() % common.size()]);
    } else if (kind < 65) {
      utf8::Append(s, 0x80 + rng() % 0x780);
    } else if (kind < 78) {
      utf8::Append(s, 0x800 + rng() % 0xF800);  // surrogates included
    } else if (kind < 83) {
      utf8::Append(s, 0x10000 + rng() % 0x100000);
    } else if (kind < 88) {
      s.push_back(static_cast<char>(0x80 + rng() % 0x40));  // stray continuation byte
    } else if (kind < 92) {
      s.push_back(static_cast<char>(0xC0 + rng() % 0x38));  // lead without its bytes
    } else if (kind < 95) {
      s.push_back(static_cast<char>(0xF8 + rng() % 8));
    } else if (kind < 98) {
      const std::string_view overlong[] = {"\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF"};
      s.append(overlong[rng() % 4]);
    } else {
      const std::string whole = utf8::Encode(0x800 + rng() % 0xF000);
      s.append(whole, 0, 1 + rng() % 2);  // cut three-byte form
    }
  }
  s.resize(length);
  return s;
}

// A text cut where the walk of the whole text passes a character boundary.
std::string_view WholeCharacters(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::size_t size = utf8::CodePointSize(s, pos);
    if (pos + size > s.size()) break;
    pos += size;
  }
  return s.substr(0, pos);
}

// Runs make(level, input) at every alignment and length for the portable level and each
// vector level and expects identical results.
template <typename Make, typename Input>
void ExpectSameAtEveryLevel(const char* what, Input input, Make make) {
  std::mt19937 rng(2026);
  for (std::size_t length = 0; length <= kMaxLength; ++length) {
    for (std::size_t align = 0; align < kAlignments; align += (length < 80 ? 1 : 13)) {
      const std::string data = input(rng, length);
      std::string buffer(align, 'x');
      buffer += data;
      const std::string_view view = std::string_view(buffer).substr(align);
      UseIsa(Isa::Portable);
      const std::string expected = make(view);
      for (Isa level : VectorLevels()) {
        ASSERT_EQ(UseIsa(level), level);
        const std::string got = make(view);
        ASSERT_EQ(Hex(got), Hex(expected)) << what << " at " << IsaName(level) << ", length " << length
                                           << ", alignment " << align << ", input " << Hex(data);
      }
    }
  }
}

// Well-formed UTF-8 of every length of sequence, with one malformed spot in two of three
// texts (anywhere, so that blocks before it pass): the well-formed length is the same at
// every level, its part is well formed, and it is the whole text exactly when that is.
TEST_F(KernelLevels, Utf8WellFormedLength) {
  const auto input = [](std::mt19937& rng, std::size_t length) {
    std::string s;
    while (s.size() < length) {
      const int kind = static_cast<int>(rng() % 10);
      const char32_t cp = kind < 4   ? 0x20 + rng() % 0x5F
                          : kind < 6 ? 0x80 + rng() % 0x780
                          : kind < 9 ? 0x800 + rng() % 0xF800
                                     : 0x10000 + rng() % 0x100000;
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      utf8::Append(s, cp);
    }
    s.resize(length);  // may cut the last character
    static const std::string_view kFaults[] = {"\x80", "\xC0\xAF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                               "\xFF", "\xC3", "\xE2\x82", "\xF0\x9F\x98"};
    if (!s.empty() && rng() % 3 != 0) {
      const std::string_view fault = kFaults[rng() % std::size(kFaults)];
      const std::size_t at = rng() % s.size();
      s.replace(at, std::min(fault.size(), s.size() - at), fault.substr(0, s.size() - at));
    }
    return s;
  };
  ExpectSameAtEveryLevel("well-formed length", input, [](std::string_view view) {
    const std::size_t length =
        Utf8WellFormedLength(reinterpret_cast<const unsigned char*>(view.data()), view.size());
    EXPECT_TRUE(utf8::IsValid(view.substr(0, length))) << Hex(view);
    EXPECT_EQ(length == view.size(), utf8::IsValid(view)) << Hex(view);
    return std::to_string(length);
  });
  ExpectSameAtEveryLevel("well-formed length of malformed text",
                         [](std::mt19937& rng, std::size_t length) {
                           static const std::vector<char32_t> common = {0xE9, 0x20AC, 0x3042};
                           return RandomUtf8(rng, length, 30, common);
                         },
                         [](std::string_view view) {
                           return std::to_string(Utf8WellFormedLength(
                               reinterpret_cast<const unsigned char*>(view.data()), view.size()));
                         });
}

TEST_F(KernelLevels, MachineLevelIsUsableAndPortableCanBeForced) {
  EXPECT_EQ(UseIsa(Isa::Portable), Isa::Portable);
  EXPECT_EQ(ActiveIsa(), Isa::Portable);
  EXPECT_EQ(UseIsa(Isa::Avx512), MachineIsa());
  EXPECT_EQ(IsaName(Isa::Avx2), "avx2");
}

TEST_F(KernelLevels, AsciiRuns) {
  auto input = [](std::mt19937& rng, std::size_t length) {
    std::string s(length, 'a');
    // One high byte at a random place (or none), so that every run length occurs.
    if (length > 0 && rng() % 4 != 0) s[rng() % length] = static_cast<char>(0x80 + rng() % 0x80);
    for (char& c : s)
      if (c == 'a') c = static_cast<char>(rng() % 0x80);
    return s;
  };
  ExpectSameAtEveryLevel("AsciiPrefixLength", input, [](std::string_view v) {
    return std::to_string(AsciiPrefixLength(reinterpret_cast<const unsigned char*>(v.data()), v.size()));
  });
  ExpectSameAtEveryLevel("CopyAsciiPrefix", input, [](std::string_view v) {
    std::vector<char> out(v.size());
    const std::size_t k = CopyAsciiPrefix(reinterpret_cast<const unsigned char*>(v.data()), v.size(), out.data());
    return std::string(out.data(), k);
  });
}

std::uint32_t Pack(char32_t cp) {
  if (cp == 0) return 0;
  const std::string s = utf8::Encode(cp);
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < s.size(); ++i) v |= std::uint32_t{static_cast<unsigned char>(s[i])} << (8 * i);
  return v | (static_cast<std::uint32_t>(s.size()) << 24);
}

TEST_F(KernelLevels, SingleBytePageToUtf8) {
  std::mt19937 rng(7);
  // A page with ASCII in the low half, unmapped bytes and two- and three-byte forms above,
  // and one (an EBCDIC-like order) whose low half is no ASCII.
  std::uint32_t ascii[256];
  std::uint32_t shuffled[256];
  for (unsigned b = 0; b < 256; ++b) {
    ascii[b] = b < 0x80 ? (b | (1u << 24)) : (b % 13 == 0 ? 0 : Pack(b % 3 == 0 ? 0x2000 + b : 0xA0 + b));
    shuffled[b] = Pack(b % 17 == 0 ? 0 : (b * 37 + 5) % 0x3000);
  }
  ByteToUtf8Table tables[2];
  BuildByteToUtf8Table(ascii, tables[0]);
  BuildByteToUtf8Table(shuffled, tables[1]);
  ASSERT_TRUE(tables[0].lowIsAscii);
  ASSERT_FALSE(tables[1].lowIsAscii);
  for (int share : {25, 90}) {
    for (const ByteToUtf8Table& table : tables) {
      auto input = [share](std::mt19937& r, std::size_t length) {
        std::string s(length, '\0');
        for (char& c : s) c = static_cast<char>(static_cast<int>(r() % 100) < share ? 0x80 + r() % 0x80 : r() % 0x80);
        return s;
      };
      ExpectSameAtEveryLevel("BytesToUtf8", input, [&table](std::string_view v) {
        std::string out(3 * v.size() + kKernelSlack, '\0');
        char* end = BytesToUtf8(table, reinterpret_cast<const unsigned char*>(v.data()), v.size(), out.data());
        out.resize(static_cast<std::size_t>(end - out.data()));
        return out;
      });
    }
  }
  // The portable loop writes each byte's cell.
  UseIsa(Isa::Portable);
  const unsigned char bytes[] = {'A', 0x80, 0x81, 0x9A, 0};
  std::string out(3 * 5 + kKernelSlack, '\0');
  out.resize(static_cast<std::size_t>(BytesToUtf8(tables[0], bytes, 5, out.data()) - out.data()));
  EXPECT_EQ(Hex(out), Hex("A" + utf8::Encode(0xA0 + 0x80) + utf8::Encode(0x2000 + 0x81) + utf8::Encode(0xA0 + 0x9A) +
                          std::string(1, '\0')));
}

TEST_F(KernelLevels, Utf8ToSingleBytePage) {
  std::vector<char32_t> common;
  for (int drop = 0; drop < 2; ++drop) {
    Utf8ToByteTable table;
    InitUtf8ToByteTable(table, '?', drop == 1);
    common.clear();
    for (unsigned b = 0x80; b < 0x100; ++b) {
      const char32_t cp = b < 0xA0 ? 0x2000 + 3 * b : b < 0xE0 ? b : 0x400 + b;
      SetUtf8ToByte(table, cp, static_cast<std::uint8_t>(b));
      common.push_back(cp);
    }
    SetUtf8ToByte(table, 0xFFFD, 0xFF);
    for (int share : {10, 25, 90}) {
      auto input = [share, &common](std::mt19937& r, std::size_t length) {
        return std::string(WholeCharacters(RandomUtf8(r, length, share, common)));
      };
      ExpectSameAtEveryLevel("Utf8ToBytes", input, [&table](std::string_view v) {
        std::vector<char> out(v.size() + 1);  // exact room (one byte more for an empty text)
        return std::string(out.data(), Utf8ToBytes(table, v, out.data()));
      });
    }
  }
  // The walk's rules: an over-long form is U+0000, a lone lead byte its own value.
  Utf8ToByteTable table;
  InitUtf8ToByteTable(table, '?', false);
  SetUtf8ToByte(table, 0xC3, 0xC3);
  UseIsa(Isa::Portable);
  const std::string text =
      "a\xC0\x80"
      "b\xC3"
      "c\xE2\x82\xAC";
  std::string out(text.size() + kKernelSlack, '\0');
  out.resize(static_cast<std::size_t>(Utf8ToBytes(table, text, out.data()) - out.data()));
  EXPECT_EQ(Hex(out), Hex(std::string("a\0b\xC3"
                                      "c?",
                                      6)));
}

TEST_F(KernelLevels, Utf16ToUtf8) {
  for (int form = 0; form < 4; ++form) {
    const bool bigEndian = (form & 1) != 0;
    const bool ucs2 = (form & 2) != 0;
    for (int share : {10, 100}) {
      auto input = [share, bigEndian](std::mt19937& r, std::size_t length) {
        std::string s;
        while (s.size() < length) {
          char32_t u;
          const int kind = static_cast<int>(r() % 100);
          if (kind >= share)
            u = r() % 0x80;
          else if (kind % 5 == 0)
            u = 0xD800 + r() % 0x800;  // surrogates, paired or not
          else if (kind % 5 == 1)
            u = 0x80 + r() % 0x780;
          else
            u = 0x800 + r() % 0xF800;
          if ((kind % 5 == 0) && u < 0xDC00 && r() % 2 == 0) {
            const char32_t low = 0xDC00 + r() % 0x400;
            s.push_back(static_cast<char>(bigEndian ? u >> 8 : u & 0xFF));
            s.push_back(static_cast<char>(bigEndian ? u & 0xFF : u >> 8));
            u = low;
          }
          s.push_back(static_cast<char>(bigEndian ? u >> 8 : u & 0xFF));
          s.push_back(static_cast<char>(bigEndian ? u & 0xFF : u >> 8));
        }
        s.resize(length & ~std::size_t{1});
        return s;
      };
      ExpectSameAtEveryLevel("Utf16ToUtf8", input, [bigEndian, ucs2](std::string_view v) {
        const std::size_t units = v.size() / 2;
        // The last unit may pair with one beyond the stated units.
        std::string out;
        for (std::size_t stated : {units, units > 0 ? units - 1 : 0}) {
          std::string part(3 * units + kKernelSlack, '\0');
          char* w = part.data();
          const std::size_t used =
              Utf16ToUtf8(reinterpret_cast<const unsigned char*>(v.data()), stated, units, bigEndian, ucs2, w);
          part.resize(static_cast<std::size_t>(w - part.data()));
          out += std::to_string(used) + ":" + part + "|";
        }
        return out;
      });
    }
  }
}

TEST_F(KernelLevels, Utf8ToUtf16) {
  std::vector<char32_t> common = {0xE9, 0xFC, 0x20AC, 0x201C, 0x4E2D, 0x1F600};
  for (int form = 0; form < 4; ++form) {
    const bool bigEndian = (form & 1) != 0;
    const bool ucs2 = (form & 2) != 0;
    for (int share : {15, 90}) {
      auto input = [share, &common](std::mt19937& r, std::size_t length) {
        return std::string(WholeCharacters(RandomUtf8(r, length, share, common)));
      };
      ExpectSameAtEveryLevel("Utf8ToUtf16", input, [bigEndian, ucs2](std::string_view v) {
        std::vector<char> out(2 * v.size() + 1);  // exact room (one byte more for an empty text)
        return std::string(out.data(), Utf8ToUtf16(v, bigEndian, ucs2, out.data()));
      });
    }
  }
  // The portable loop against the platform's conversion (the same walk).
  std::mt19937 rng(3);
  UseIsa(Isa::Portable);
  for (int k = 0; k < 200; ++k) {
    const std::string text(WholeCharacters(RandomUtf8(rng, 1 + rng() % 200, 60, common)));
    std::string out(2 * text.size() + kKernelSlack, '\0');
    out.resize(static_cast<std::size_t>(Utf8ToUtf16(text, false, false, out.data()) - out.data()));
    const std::u16string units = utf8::ToUtf16(text);
    ASSERT_EQ(out, std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size())) << Hex(text);
  }
}

TEST_F(KernelLevels, Utf32BothWays) {
  std::vector<char32_t> common = {0xE9, 0x20AC, 0x4E2D, 0x1F600};
  for (int bigEndian = 0; bigEndian < 2; ++bigEndian) {
    auto text = [&common](std::mt19937& r, std::size_t length) {
      return std::string(WholeCharacters(RandomUtf8(r, length, 40, common)));
    };
    ExpectSameAtEveryLevel("Utf8ToUtf32", text, [bigEndian](std::string_view v) {
      std::vector<char> out(4 * v.size() + 1);  // exact room (one byte more for an empty text)
      return std::string(out.data(), Utf8ToUtf32(v, bigEndian == 1, out.data()));
    });
    auto units = [bigEndian](std::mt19937& r, std::size_t length) {
      std::string s;
      while (s.size() < length) {
        const unsigned kind = r() % 10;
        // ASCII, BMP, surrogates, supplementary, above U+10FFFF.
        const std::uint32_t u = kind < 5   ? r() % 0x80
                                : kind < 8 ? r() % 0x10000
                                : kind < 9 ? 0xD800 + r() % 0x800
                                : r() % 2  ? 0x10000 + r() % 0x100000
                                           : 0x110000 + r() % 0x1000;
        for (int b = 0; b < 4; ++b) s.push_back(static_cast<char>(u >> (8 * (bigEndian == 1 ? 3 - b : b))));
      }
      s.resize(length & ~std::size_t{3});
      return s;
    };
    ExpectSameAtEveryLevel("Utf32ToUtf8", units, [bigEndian](std::string_view v) {
      std::string out(v.size() + kKernelSlack, '\0');
      out.resize(static_cast<std::size_t>(
          Utf32ToUtf8(reinterpret_cast<const unsigned char*>(v.data()), v.size() / 4, bigEndian == 1, out.data()) -
          out.data()));
      return out;
    });
  }
}

TEST_F(KernelLevels, ByteAndPairSearch) {
  for (int pair = 0; pair < 2; ++pair) {
    auto input = [](std::mt19937& r, std::size_t length) {
      std::string s(length, '\0');
      const unsigned density = 1 + r() % 200;  // one \r or \n in about `density` bytes
      for (char& c : s) c = r() % density == 0 ? (r() % 2 ? '\r' : '\n') : static_cast<char>('a' + r() % 26);
      return s;
    };
    ExpectSameAtEveryLevel("FindByteOrPair", input, [pair](std::string_view v) {
      std::string found;
      const char* p = v.data();
      const char* end = p + v.size();
      while (const char* hit = FindByteOrPair(p, end, '\r', '\n', pair == 1)) {
        found += std::to_string(hit - v.data()) + ",";
        p = hit + 1;
      }
      return found;
    });
  }
}

TEST_F(KernelLevels, LineBreakCharacterSearch) {
  auto input = [](std::mt19937& r, std::size_t length) {
    const std::string_view pieces[] = {"\r",           "\n",           "\x15",     "\x0C",
                                       "\x0B",         "\xC2\x85",     "\xC2\xA0", "\xE2\x80\xA8",
                                       "\xE2\x80\xA9", "\xE2\x80\x9C", "\xE2\x80"};
    std::string s;
    const unsigned density = 1 + r() % 80;
    while (s.size() < length) {
      if (r() % density == 0)
        s += pieces[r() % std::size(pieces)];
      else
        s.push_back(static_cast<char>('a' + r() % 26));
    }
    s.resize(length);
    return s;
  };
  for (unsigned kinds : {0xFFu, 0x03u, 0x01u, 0xE0u, 0x40u, 0x80u, 0x1Cu, 0x00u, 0x7Eu}) {
    ExpectSameAtEveryLevel("FindLineBreakChar", input, [kinds](std::string_view v) {
      std::string found;
      const char* p = v.data();
      const char* end = p + v.size();
      while (const char* hit = FindLineBreakChar(p, end, kinds)) {
        found += std::to_string(hit - v.data()) + ",";
        p = hit + 1;
      }
      return found;
    });
  }
}

TEST_F(KernelLevels, SeparatorReplacement) {
  struct Form {
    std::string_view from, to;
  };
  const Form forms[] = {{"\n", "\r\n"}, {"\r\n", "\n"}, {"\r", ""}, {"\xE2\x80\xA8", "\r\n"}, {"\r\n\r", "x"}};
  for (const Form& form : forms) {
    auto input = [](std::mt19937& r, std::size_t length) {
      const std::string_view pieces[] = {"\r", "\n", "\r\n", "\xE2\x80\xA8", "\xE2\x80"};
      std::string s;
      const unsigned density = 1 + r() % 60;
      while (s.size() < length) {
        if (r() % density == 0)
          s += pieces[r() % 5];
        else
          s.push_back(static_cast<char>('a' + r() % 26));
      }
      s.resize(length);
      return s;
    };
    ExpectSameAtEveryLevel("ReplaceSeparators", input, [&form](std::string_view v) {
      // Cut where the copy must stop, with occurrences allowed to cross the cut.
      const std::size_t cut = v.size() / 3;
      std::string out(3 * v.size() + kKernelSlack, '\0');
      char* w = out.data();
      std::int64_t count = 0;
      const char* end = v.data() + v.size();
      const char* at = ReplaceSeparators(v.data(), v.data() + cut, end, form.from, form.to, w, count);
      at = ReplaceSeparators(at, end, end, form.from, form.to, w, count);
      out.resize(static_cast<std::size_t>(w - out.data()));
      return std::to_string(count) + ":" + std::to_string(at - v.data()) + ":" + out;
    });
    // The portable copy against a plain replacement.
    UseIsa(Isa::Portable);
    const std::string text =
        std::string("a") + std::string(form.from) + "b" + std::string(form.from) + std::string(form.from);
    std::string out(3 * text.size() + kKernelSlack, '\0');
    char* w = out.data();
    std::int64_t count = 0;
    ReplaceSeparators(text.data(), text.data() + text.size(), text.data() + text.size(), form.from, form.to, w, count);
    out.resize(static_cast<std::size_t>(w - out.data()));
    EXPECT_EQ(Hex(out), Hex("a" + std::string(form.to) + "b" + std::string(form.to) + std::string(form.to)));
    EXPECT_EQ(count, 3);
  }
}

}  // namespace text_kernels_test
}  // namespace orv::kernels
