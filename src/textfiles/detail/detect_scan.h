// The pieces of encoding detection, for callers that feed the bytes themselves.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orv::textfiles::detail {

struct TablePage;

// The id of the signature that starts head (the first five bytes of the data, zero-padded
// when it is shorter), or -1 when none does. size is the length of the whole data.
std::int32_t SignatureCodePage(const unsigned char (&head)[5], std::int64_t size) noexcept;

// One pass over the examined bytes: zero bytes per position modulo 4, the all-ASCII flag,
// the structural UTF-8 test and whether the bytes decode as UTF-16 and UTF-32 of either
// byte order, fed piece by piece in order. A form decodes when few of its units are no
// character (an unpaired surrogate, a UTF-32 unit above U+10FFFF or in the surrogate range):
// at most one for 128 bytes that are not zero (rounded: one from 64 such bytes on), and at
// most kMostBrokenUnits. Text with a stray broken unit is still text of its form (the reader
// puts U+FFFD there); random bytes hold far more.
class DetectScan {
 public:
  static constexpr std::uint64_t kMostBrokenUnits = 16;

  // ansiPage: the page id 1 stands for. When it is a double-byte page, the bytes are also
  // walked in it. Data that it cannot read (a byte that is neither a character nor a lead
  // byte, a lead byte before a byte that cannot follow it) is not given id 1 but 1252, or
  // 28591 when 1252 leaves a byte undefined too. Well-formed pairs the page leaves undefined
  // and a character cut by the end of the whole data do the same unless the page's defined
  // pairs of two bytes above 0x7F outnumber them. Under 936 a four-byte GB18030 code is read
  // as such (and counts as such a pair), and data holding one is given 54936. wholeData: the
  // examined bytes are all of the data (a character cut by a byte limit is no slip).
  explicit DetectScan(std::int32_t ansiPage = 0, bool wholeData = true) noexcept;
  void Feed(const unsigned char* p, std::size_t n) noexcept;
  // The id the counters give (1200, 1201, 12000, 12001, 0, 65001, 1, or 1252, 28591 and
  // 54936 in place of 1 as above) once every examined byte was fed.
  std::int32_t Result() const noexcept;

  // One byte order of UTF-16, walked unit by unit.
  struct Utf16Walk {
    bool fault = false;        // more than kMostBrokenUnits unpaired surrogates
    bool pendingHigh = false;  // the last unit was a high surrogate
    int lastKey = -1;          // high byte of the last unit when below 0x20 (not U+0000)
    std::uint64_t smallPairs = 0;  // units whose key equals the key of the unit before
    std::uint64_t unpaired = 0;    // unpaired surrogates so far
    void Unpaired() noexcept {
      if (++unpaired > kMostBrokenUnits) fault = true;
    }
  };

 private:
  void ScanBytes(const unsigned char* p, std::size_t n) noexcept;
  void CountZeros(const unsigned char* p, std::size_t n) noexcept;
  void ScanUnits(const unsigned char* p, std::size_t n) noexcept;
  void Group(const unsigned char* g) noexcept;
  void Block(const unsigned char* p) noexcept;
  void Block64(const unsigned char* p) noexcept;
  void BlockWithoutKeyBytes(unsigned units32) noexcept;
  static void Bad32(bool& fault, std::uint64_t& bad, std::uint64_t units) noexcept;
  void WalkDoubleByte(const unsigned char* p, std::size_t n) noexcept;
  std::uint64_t SurrogatePositions(std::uint64_t k0) const noexcept;

  std::uint64_t zeros_[4] = {0, 0, 0, 0};
  std::uint64_t position_ = 0;
  int pending_ = 0;  // continuation bytes the current UTF-8 sequence still needs
  bool ascii_ = true;
  bool utf8Fault_ = false;
  // The Unicode forms, over whole four-byte groups from the start; the bytes of an
  // unfinished group wait in group_.
  Utf16Walk le16_, be16_;
  bool fault32le_ = false, fault32be_ = false;  // more than kMostBrokenUnits broken UTF-32 units
  std::uint64_t bad32le_ = 0, bad32be_ = 0;
  bool nonZeroUnit32_ = false;
  unsigned char group_[4] = {0, 0, 0, 0};
  unsigned groupFill_ = 0;
  // The double-byte walk of the ANSI page (nullptr: the ANSI page is no double-byte page).
  const TablePage* dbcs_ = nullptr;
  bool wholeData_ = true;
  bool gbFourByte_ = false;              // 936: four-byte GB18030 codes are read too
  unsigned char dbcsPending_[3] = {0, 0, 0};  // the bytes of a character not finished yet
  unsigned dbcsPendingCount_ = 0;
  bool dbcsFault_ = false;
  std::uint64_t dbcsHighPairs_ = 0;  // defined pairs of two bytes above 0x7F, four-byte codes
  std::uint64_t dbcsUndefined_ = 0;  // well-formed pairs the page leaves undefined
  bool gb18030_ = false;             // a four-byte GB18030 code was read
  bool cp1252Fault_ = false;  // a byte 1252 does not define (81, 8D, 8F, 90, 9D)
};

}  // namespace orv::textfiles::detail
