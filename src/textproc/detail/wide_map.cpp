#include "textproc/detail/wide_map.h"

#include "platform/utf8.h"

namespace orv::detail {

namespace {

// Units that utf8::ToUtf16 makes of one decoded code point.
inline std::size_t UnitsOf(char32_t v) { return v >= 0x10000 && v <= utf8::kMaxCodePoint ? 2 : 1; }

}  // namespace

void WideTextMap::SeekTo(std::size_t u) {
  if (u < unit_) unit_ = byte_ = 0;
  while (byte_ < src_.size()) {
    const auto b = static_cast<unsigned char>(src_[byte_]);
    if (b < 0x80) {
      if (unit_ + 1 > u) break;
      ++unit_;
      ++byte_;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(src_, byte_);
    const std::size_t n = UnitsOf(cp.value);
    if (unit_ + n > u) break;
    unit_ += n;
    byte_ += cp.size;
  }
}

std::size_t WideTextMap::ByteOffset(std::size_t u, bool* boundary) {
  SeekTo(u);
  const bool exact = unit_ == u || byte_ >= src_.size();
  if (boundary) *boundary = exact;
  return exact ? byte_ : byte_ + 3;
}

std::string WideTextMap::Piece(std::u16string_view units16, std::size_t a, std::size_t b) {
  if (b <= a) return {};
  bool ba = false, bb = false;
  const std::size_t from = ByteOffset(a, &ba);
  if (ba) {
    const std::size_t to = ByteOffset(b, &bb);
    if (bb) return std::string(src_.substr(from, to - from));
  }
  return utf8::FromUtf16(units16.substr(a, b - a));
}

std::size_t WideTextMap::PieceLength(std::u16string_view units16, std::size_t a, std::size_t b) {
  if (b <= a) return 0;
  bool ba = false, bb = false;
  const std::size_t from = ByteOffset(a, &ba);
  if (ba) {
    const std::size_t to = ByteOffset(b, &bb);
    if (bb) return to - from;
  }
  return utf8::FromUtf16(units16.substr(a, b - a)).size();
}

}  // namespace orv::detail
