#include "textfiles/detection.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "textfiles/detail/detect_scan.h"
#include "textfiles/detail/file_io.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace textfiles::detail {

std::int32_t SignatureCodePage(const unsigned char (&h)[5], std::int64_t size) noexcept {
  if (h[0] == 0xEF && h[1] == 0xBB && h[2] == 0xBF) return 65001;
  if (h[0] == 0x2B && h[1] == 0x2F && h[2] == 0x76 && (h[3] == 0x38 || h[3] == 0x39 || h[3] == 0x2B || h[3] == 0x2F))
    return 65000;
  if (h[0] == 0xFF && h[1] == 0xFE && h[2] == 0x00 && h[3] == 0x00 && size > 3) return 12000;
  if (h[0] == 0x00 && h[1] == 0x00 && h[2] == 0xFE && h[3] == 0xFF) return 12001;
  if (h[0] == 0xFF && h[1] == 0xFE) return 1200;
  if (h[0] == 0xFE && h[1] == 0xFF) return 1201;
  if (h[0] == 0xF7 && h[1] == 0x64 && h[2] == 0x4C) return 100;
  if (h[0] == 0x0E && h[1] == 0xFE && h[2] == 0xFF) return 101;
  if (h[0] == 0xFB && h[1] == 0xEE && h[2] == 0x28) return 102;
  if (h[0] == 0xDD && h[1] == 0x73 && h[2] == 0x66 && h[3] == 0x73) return 1211;
  if (h[0] == 0x84 && h[1] == 0x31 && h[2] == 0x95 && h[3] == 0x33) return 54936;
  return -1;
}

void DetectScan::Feed(const unsigned char* p, std::size_t n) noexcept {
  std::size_t i = 0;
  while (i < n) {
#if defined(__SSE2__)
    if (pending_ == 0 && i + 16 <= n) {
      // Outside a UTF-8 sequence the ASCII bytes before the first byte of 0x80 or above
      // change only the zero counters: count them sixteen at a time.
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
      const unsigned take = high == 0 ? 16 : static_cast<unsigned>(__builtin_ctz(high));
      unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())));
      zeros &= take == 16 ? 0xFFFFu : ((1u << take) - 1);
      if (zeros != 0) {
        // Bit j stands for position position_ + j.
        for (unsigned c = 0; c < 4; ++c)
          zeros_[(position_ + c) & 3] += static_cast<unsigned>(__builtin_popcount(zeros & (0x1111u << c)));
      }
      i += take;
      position_ += take;
      if (take == 16) continue;
    }
#endif
    const unsigned char b = p[i];
    if (b == 0) ++zeros_[position_ & 3];
    if (b >= 0x80) ascii_ = false;
    if (!utf8Fault_) {
      if (pending_ > 0) {
        if ((b & 0xC0) == 0x80)
          --pending_;
        else
          utf8Fault_ = true;
      } else if (b >= 0x80) {
        if ((b & 0xE0) == 0xC0)
          pending_ = 1;
        else if ((b & 0xF0) == 0xE0)
          pending_ = 2;
        else if ((b & 0xF8) == 0xF0)
          pending_ = 3;
        else
          utf8Fault_ = true;
      }
      if (utf8Fault_) pending_ = 0;
    }
    ++i;
    ++position_;
  }
}

std::int32_t DetectScan::Result() const noexcept {
  const std::uint64_t c0 = zeros_[0], c1 = zeros_[1], c2 = zeros_[2], c3 = zeros_[3];
  if (c0 == 0 && c1 > 0 && c2 == 0 && c3 > 0) return 1200;
  if (c0 > 0 && c1 == 0 && c2 > 0 && c3 == 0) return 1201;
  if (c0 == 0 && c1 > 0 && c2 > 0 && c3 > 0) return 12000;
  if (c0 > 0 && c1 > 0 && c2 > 0 && c3 == 0) return 12001;
  if (ascii_) return 0;
  return (utf8Fault_ || pending_ > 0) ? 1 : 65001;
}

}  // namespace textfiles::detail

namespace {

using textfiles::detail::DetectScan;
using textfiles::detail::SignatureCodePage;

constexpr std::size_t kChunk = 1 << 20;

std::int64_t ExaminedBytes(std::int64_t size, std::int64_t maxBytes) {
  return maxBytes > 0 ? std::min(size, maxBytes) : size;
}

std::int32_t WithMarker(std::int32_t id, bool withBom) { return withBom ? id + kBomMarker : id; }

}  // namespace

std::int32_t DetectBufferCodePage(std::string_view data, bool withBom, std::int64_t maxBytes) {
  const auto size = static_cast<std::int64_t>(data.size());
  if (size <= 1) return 0;
  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::memcpy(head, data.data(), static_cast<std::size_t>(std::min<std::int64_t>(size, 5)));
  const std::int32_t signature = SignatureCodePage(head, size);
  if (signature >= 0) return WithMarker(signature, withBom);
  DetectScan scan;
  scan.Feed(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::size_t>(ExaminedBytes(size, maxBytes)));
  return scan.Result();
}

std::int32_t DetectStreamCodePage(std::istream& stream, bool withBom, std::int64_t maxBytes) {
  stream.clear();
  std::int64_t size = -1;
  if (stream.seekg(0, std::ios::end)) {
    size = static_cast<std::int64_t>(stream.tellg());
  }
  stream.clear();
  stream.seekg(0, std::ios::beg);
  const auto buffer = std::make_unique_for_overwrite<char[]>(
      size < 0 ? kChunk : static_cast<std::size_t>(std::clamp<std::int64_t>(ExaminedBytes(size, maxBytes), 1, kChunk)));
  unsigned char head[5] = {0, 0, 0, 0, 0};
  if (size < 0) {
    // Not seekable: the head decides nothing until the size is known, so read everything
    // the tests may look at.
    std::vector<char> all;
    while (stream.read(buffer.get(), static_cast<std::streamsize>(kChunk)) || stream.gcount() > 0) {
      all.insert(all.end(), buffer.get(), buffer.get() + stream.gcount());
      if (maxBytes > 0 && static_cast<std::int64_t>(all.size()) > std::max<std::int64_t>(maxBytes, 5)) break;
    }
    stream.clear();
    return DetectBufferCodePage(std::string_view(all.data(), all.size()), withBom, maxBytes);
  }
  if (size <= 1) return 0;
  stream.read(reinterpret_cast<char*>(head), 5);
  const std::int32_t signature = SignatureCodePage(head, size);
  stream.clear();
  stream.seekg(0, std::ios::beg);
  if (signature >= 0) return WithMarker(signature, withBom);
  DetectScan scan;
  std::int64_t left = ExaminedBytes(size, maxBytes);
  while (left > 0) {
    stream.read(buffer.get(), static_cast<std::streamsize>(std::min<std::int64_t>(left, kChunk)));
    const std::streamsize got = stream.gcount();
    if (got <= 0) break;
    scan.Feed(reinterpret_cast<const unsigned char*>(buffer.get()), static_cast<std::size_t>(got));
    left -= got;
  }
  stream.clear();
  stream.seekg(0, std::ios::beg);
  return scan.Result();
}

std::int32_t DetectFileCodePage(std::string_view fileName, bool withBom, std::int64_t maxBytes,
                                TextFileStatus* status) {
  auto report = [&](TextFileStatus s) {
    if (status != nullptr) *status = s;
    return 0;
  };
  textfiles::detail::InputFile file;
  const TextFileStatus opened = file.Open(fileName);
  if (opened != TextFileStatus::Ok) return report(opened == TextFileStatus::NotFound ? TextFileStatus::NotFound : opened);
  report(TextFileStatus::Ok);
  const std::int64_t size = file.Size();
  if (size <= 1) return 0;
  unsigned char head[5] = {0, 0, 0, 0, 0};
  std::size_t got = 0;
  if (!file.ReadAt(0, head, 5, got)) return report(TextFileStatus::ReadFailed);
  const std::int32_t signature = SignatureCodePage(head, size);
  if (signature >= 0) return WithMarker(signature, withBom);
  DetectScan scan;
  const std::int64_t examined = ExaminedBytes(size, maxBytes);
  const auto buffer = std::make_unique_for_overwrite<unsigned char[]>(
      static_cast<std::size_t>(std::min<std::int64_t>(examined, kChunk)));
  for (std::int64_t offset = 0; offset < examined;) {
    const auto want = static_cast<std::size_t>(std::min<std::int64_t>(examined - offset, kChunk));
    if (!file.ReadAt(offset, buffer.get(), want, got)) return report(TextFileStatus::ReadFailed);
    if (got == 0) break;  // the file shrank meanwhile
    scan.Feed(buffer.get(), got);
    offset += static_cast<std::int64_t>(got);
  }
  return scan.Result();
}

bool DetectFileCodePageAndBom(std::string_view fileName, std::int32_t& codePage, bool& hasBom) {
  TextFileStatus status = TextFileStatus::Ok;
  const std::int32_t result = DetectFileCodePage(fileName, true, 0, &status);
  hasBom = result > kBomMarker;
  codePage = hasBom ? result - kBomMarker : result;
  return status == TextFileStatus::Ok || status == TextFileStatus::NotFound;
}

}  // namespace orv
