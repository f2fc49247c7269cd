/*
 * Walks the packets of a file from offset 0, collects raw numbers from the header sets into one
 * Values record, and turns them into the base class's picture, audio, duration and bit rate fields
 * after the walk. ReadFromStream lets only a stream with the expected first 11 bytes reach
 * ReadMetadata. Packets before the first header set are stepped over by length alone; from there
 * on each local set is split into tagged items that go through Store. Nothing is assigned to the
 * object until the walk has ended, so a failed read part way leaves its fields untouched.
 */
#include "fileinfo/mxf.h"

#include <cmath>
#include <cstring>

namespace orv {

namespace {

constexpr std::uint8_t kPartitionStart[11] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x05, 0x01, 0x01, 0x0D, 0x01, 0x02};

// Big-endian, first byte highest: 01 02 gives 258. A count above 8 would shift the leading bytes
// out.
std::uint64_t Be(const std::uint8_t* p, int count) noexcept {
  std::uint64_t v = 0;
  for (int i = 0; i < count; ++i) v = (v << 8) | p[i];
  return v;
}

// Zero means not found, and the final step tests for it. One record serves all sets, so a later
// set can replace an earlier one's number.
struct Values {
  std::uint64_t duration = 0;
  std::uint64_t timecodeBase = 0;
  std::uint64_t storedH = 0, storedW = 0, sampledH = 0, sampledW = 0, displayH = 0, displayW = 0;
  std::uint64_t frameLayout = 0, quantization = 0, channels = 0;
  std::uint32_t rateNum = 0, rateDen = 0, editNum = 0, editDen = 0;
};

// Byte 14 is left out of the comparison. A key accepted here also passes IsLocalSet, so the set
// that opens the header is itself parsed.
bool IsHeaderSetStart(const std::uint8_t* k) noexcept {
  static constexpr std::uint8_t kKey[14] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01,
                                            0x01, 0x0D, 0x01, 0x01, 0x01, 0x01, 0x01};
  return std::memcmp(k, kKey, 14) == 0 && k[15] == 0;
}

bool IsLocalSet(const std::uint8_t* k) noexcept {
  static constexpr std::uint8_t kKey[8] = {0x06, 0x0E, 0x2B, 0x34, 0x02, 0x53, 0x01, 0x01};
  return std::memcmp(k, kKey, 8) == 0 && k[15] == 0;
}

// The length is the count of bytes actually read, at most 8. A value too short for its field
// stores 0, except for the duration and the two ratios, which keep what they had.
void Store(std::uint16_t tag, const std::uint8_t* v, std::uint64_t length, Values& out) {
  const auto get = [&](int width) { return length >= static_cast<std::uint64_t>(width) ? Be(v, width) : 0; };
  switch (tag) {
    case 0x0202: {
      const std::uint64_t d = get(8);
      if (d > 0 && d < (std::uint64_t{1} << 63)) out.duration = d;
      break;
    }
    case 0x1502: out.timecodeBase = get(2); break;
    case 0x3202: out.storedH = get(4); break;
    case 0x3203: out.storedW = get(4); break;
    case 0x3204: out.sampledH = get(4); break;
    case 0x3205: out.sampledW = get(4); break;
    case 0x3208: out.displayH = get(4); break;
    case 0x3209: out.displayW = get(4); break;
    case 0x320C: out.frameLayout = get(1); break;
    case 0x3D01: out.quantization = get(4); break;
    case 0x3D03:
      if (length >= 8) out.rateNum = static_cast<std::uint32_t>(Be(v, 4)), out.rateDen = static_cast<std::uint32_t>(Be(v + 4, 4));
      break;
    case 0x3D07: out.channels = get(4); break;
    case 0x4B01:
      if (length >= 8) out.editNum = static_cast<std::uint32_t>(Be(v, 4)), out.editDen = static_cast<std::uint32_t>(Be(v + 4, 4));
      break;
    default: break;
  }
}

std::int32_t Clamp32(std::uint64_t v) noexcept { return v > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(v); }

}  // namespace

// Below 0x80 the byte is the length itself; otherwise its low bits count the length bytes that
// follow. 83 00 01 00 gives length 256 and size 4.
bool ReadBERLength(TReadStream& s, std::uint64_t& length, std::int32_t& size) {
  std::uint8_t first;
  if (!s.ReadExact(&first, 1)) return false;
  if (first < 0x80) {
    length = first;
    size = 1;
    return true;
  }
  const int count = first - 0x80;
  if (count < 1 || count > 8) return false;
  std::uint8_t b[8];
  if (!s.ReadExact(b, static_cast<std::size_t>(count))) return false;
  length = Be(b, count);
  size = count + 1;
  return true;
}

bool TMediaInfoMXF::ReadFromFile(const std::string& fileName) {
  Reset();
  if (!OpenFile(fileName)) return false;
  return ReadFromStream(*Stream());
}

bool TMediaInfoMXF::ReadFromStream(TReadStream& s) {
  std::uint8_t head[11];
  if (s.ReadAt(0, head, sizeof head) != sizeof head || std::memcmp(head, kPartitionStart, sizeof head) != 0)
    return false;
  s.Seek(0);
  return ReadMetadata(s);
}

bool TMediaInfoMXF::ReadMetadata(TReadStream& s) {
  const std::int64_t fileSize = s.Size();
  Values v;
  std::int64_t k = 0;
  bool inHeader = false;
  for (;;) {
    s.Seek(k);
    std::uint8_t key[16];
    std::uint64_t length = 0;
    std::int32_t b = 0;
    // A short read here fails the whole call, while the breaks below keep the values gathered so
    // far.
    if (!s.ReadExact(key, sizeof key) || !ReadBERLength(s, length, b)) return false;
    // A length beyond the bytes left is a damaged packet: the walk ends there.
    const std::int64_t left = fileSize - (k + 16 + b);
    if (length > static_cast<std::uint64_t>(left < 0 ? 0 : left)) break;
    const std::int64_t total = 16 + b + static_cast<std::int64_t>(length);
    if (!inHeader && IsHeaderSetStart(key)) inHeader = true;
    if (inHeader) {
      // The first packet that is not a local set ends the walk, so the packets after the header
      // are not visited.
      if (!IsLocalSet(key)) break;
      std::int64_t item = k + 16 + b;
      while (item + 4 <= k + total) {
        s.Seek(item);
        std::uint8_t t[2];
        if (!s.ReadExact(t, 2)) return false;
        const std::uint16_t tag = static_cast<std::uint16_t>(Be(t, 2));
        std::uint64_t itemLength = 0;
        std::int64_t itemSize = 0;
        // The size of the whole set picks the form of its item lengths: two plain bytes up to
        // 65535, BER above.
        if (length <= 0xFFFF) {
          std::uint8_t l[2];
          if (!s.ReadExact(l, 2)) return false;
          itemLength = Be(l, 2);
          itemSize = static_cast<std::int64_t>(itemLength) + 4;
        } else {
          std::int32_t lb = 0;
          if (!ReadBERLength(s, itemLength, lb)) break;
          // Leaves only this set, as k still advances by the packet's total. It also keeps the
          // signed cast below in range.
          if (itemLength > length) break;
          itemSize = static_cast<std::int64_t>(itemLength) + lb + 2;
        }
        std::uint8_t value[8] = {};
        // Eight bytes cover the widest field; the rest of a longer value is passed over through
        // itemSize.
        const std::size_t want = itemLength < 8 ? static_cast<std::size_t>(itemLength) : 8;
        const std::size_t got = s.Read(value, want);
        Store(tag, value, got, v);
        item += itemSize;
      }
    }
    k += total;
    // Too few bytes for another packet is a normal end; going on would make the key read fail and
    // lose the result.
    if (k + 18 > fileSize) break;
  }
  // The first nonzero size wins: display, then sampled, then stored.
  const auto pick = [](std::uint64_t a, std::uint64_t b2, std::uint64_t c) { return Clamp32(a ? a : b2 ? b2 : c); };
  Width = pick(v.displayW, v.sampledW, v.storedW);
  Height = pick(v.displayH, v.sampledH, v.storedH);
  // A height of 540 becomes 1080; the product is formed in 64 bits so that it cannot overflow
  // before the clamp.
  if (v.frameLayout == 1) Height = Clamp32(static_cast<std::uint64_t>(Height) * 2);
  if (v.timecodeBase != 0) VideoFramesPerSecond = static_cast<double>(v.timecodeBase);
  if (v.channels != 0) AudioChannelCount = Clamp32(v.channels);
  if (v.quantization != 0) AudioBitDepth = Clamp32(v.quantization);
  if (v.rateNum != 0 && v.rateDen != 0) AudioSampleRate = Clamp32(static_cast<std::uint64_t>(std::nearbyint(static_cast<double>(v.rateNum) / v.rateDen)));
  if (v.duration > 0 && v.editNum != 0 && v.editDen != 0) {
    // The duration counts edit units: 250 units at 25/1 make 10 seconds.
    Duration = static_cast<double>(v.duration) / (static_cast<double>(v.editNum) / v.editDen);
    const double rate = static_cast<double>(fileSize) * 8 / (1000.0 * Duration);
    // The limit keeps the rounded rate, in kilobits per second, within 32 bits.
    if (std::isfinite(rate) && rate < 2e9) Bitrate = static_cast<std::int32_t>(std::nearbyint(rate));
  }
  return true;
}

}  // namespace orv
