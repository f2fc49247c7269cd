#include "conversion/split_planner.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/text_kernels.h"
#include "platform/utf8.h"

namespace orv {

namespace {

// The standard trim takes bytes 0 to 32.
bool IsSplitTrimBlank(unsigned char byte) noexcept { return byte <= 32; }

constexpr std::ptrdiff_t kSplitCountBlock = 256;

// How often the byte occurs in the block at p (a loop the compiler turns into vector code).
std::int64_t CountSplitByte(const char* p, char byte) noexcept {
  unsigned n = 0;
  for (std::ptrdiff_t i = 0; i < kSplitCountBlock; ++i) n += p[i] == byte ? 1U : 0U;
  return n;
}

}  // namespace

bool TSplitPlanner::Handles(const TFileSplitSettings& s) noexcept {
  if (s.FileSplitTextActive && !s.FileSplitTextText.empty()) return false;
  const bool byChars = s.FileSplitNumActive && s.FileSplitNumNumberOfChars > 0;
  return s.FileSplitLineBreakActive != byChars && s.FileSplitOptMinChars <= 1;
}

TSplitPlanner::TSplitPlanner(const TFileSplitSettings& s, std::string lineBreak)
    : byLines_(s.FileSplitLineBreakActive),
      group_(std::max(s.FileSplitLineBreakNumberOfLinebreaks, 1)),
      width_(std::max(s.FileSplitNumNumberOfChars, 1)),
      trimBegin_(s.FileSplitOptTrimBegin),
      trimEnd_(s.FileSplitOptTrimEnd),
      minChars_(s.FileSplitOptMinChars),
      lineBreak_(std::move(lineBreak)) {
  Start(0);
}

unsigned char TSplitPlanner::ByteAt(std::int64_t pos) const noexcept {
  if (pos >= pieceStart_) return static_cast<unsigned char>(piece_[static_cast<std::size_t>(pos - pieceStart_)]);
  return tail_[tailSize_ - (pieceStart_ - pos)];
}

void TSplitPlanner::Put(std::string_view piece) {
  if (piece.empty()) return;
  piece_ = piece;
  pieceStart_ = total_;
  total_ += static_cast<std::int64_t>(piece.size());
  TopUpLeadBytes();
  if (pendingBreak_ >= 0) {
    // Text follows: the line break did not end the text.
    const std::int64_t at = std::exchange(pendingBreak_, -1);
    LineBreakAt(at);
  }
  SeekLead();
  if (byLines_)
    CutLines();
  else
    CutChars();
  // Where the last byte above a blank lies, up to the last 3 bytes (a later part may end
  // among them); those are kept for the next piece.
  const std::int64_t known = total_ - 3;
  if (known > lastBefore_) {
    for (std::int64_t p = known - 1; p >= lastBefore_; --p) {
      if (!IsSplitTrimBlank(ByteAt(p))) {
        lastAt_ = p;
        break;
      }
    }
    lastBefore_ = known;
  }
  unsigned char last[6];
  std::memcpy(last, tail_, static_cast<std::size_t>(tailSize_));
  const auto add = static_cast<std::int64_t>(std::min<std::size_t>(3, piece.size()));
  std::memcpy(last + tailSize_, piece.data() + piece.size() - add, static_cast<std::size_t>(add));
  const std::int64_t all = tailSize_ + add;
  tailSize_ = std::min<std::int64_t>(3, all);
  std::memcpy(tail_, last + all - tailSize_, static_cast<std::size_t>(tailSize_));
}

void TSplitPlanner::Finish() {
  // From here on only the last bytes of the text are looked at.
  piece_ = {};
  pieceStart_ = total_;
  if (byLines_) {
    // A line break at the very end ends the last line and opens no part.
    End(pendingBreak_ >= 0 ? pendingBreak_ : total_);
    return;
  }
  if (!carry_.empty()) {
    // The last character(s), cut as at the end of the text.
    const std::int64_t base = total_ - static_cast<std::int64_t>(carry_.size());
    for (std::size_t i = 0; i < carry_.size();) {
      i += utf8::CodePointSize(carry_, i);
      CharEndsAt(base + static_cast<std::int64_t>(i));
    }
    carry_.clear();
  }
  // An empty text is one empty part; otherwise what follows the last full part.
  if (total_ == 0 || partStart_ < total_) End(total_);
}

void TSplitPlanner::Start(std::int64_t at) {
  partStart_ = at;
  leadBytesSize_ = 0;
  if (trimBegin_ && firstValid_ && firstFrom_ <= at && at <= firstAt_) {
    leadKnown_ = true;
    lead_ = firstAt_;
  } else {
    leadKnown_ = false;
    seekFrom_ = at;
    firstValid_ = false;
    firstFrom_ = at;
  }
  SeekLead();
  if (leadKnown_) TopUpLeadBytes();
}

// Looks for the first byte of the trimmed part in the current piece.
void TSplitPlanner::SeekLead() {
  if (leadKnown_) return;
  std::int64_t p = std::max(seekFrom_, pieceStart_ - tailSize_);
  if (trimBegin_) {
    while (p < total_ && IsSplitTrimBlank(ByteAt(p))) ++p;
    if (p == total_) {
      seekFrom_ = p;
      return;
    }
    firstValid_ = true;
    firstAt_ = p;
  } else if (p == total_) {
    return;
  }
  leadKnown_ = true;
  lead_ = p;
  TopUpLeadBytes();
}

// The first bytes of the trimmed part, as far as they were read.
void TSplitPlanner::TopUpLeadBytes() {
  if (!leadKnown_ || leadBytesSize_ >= 4) return;
  while (leadBytesSize_ < 4 && lead_ + leadBytesSize_ < total_ && lead_ + leadBytesSize_ >= pieceStart_ - tailSize_) {
    leadBytes_[leadBytesSize_] = ByteAt(lead_ + leadBytesSize_);
    ++leadBytesSize_;
  }
}

std::int64_t TSplitPlanner::LastNonBlankBefore(std::int64_t at) {
  std::int64_t found = -1;
  for (std::int64_t p = at - 1; p >= lastBefore_; --p) {
    if (!IsSplitTrimBlank(ByteAt(p))) {
      found = p;
      break;
    }
  }
  if (found < 0) found = lastAt_;
  lastBefore_ = at;
  lastAt_ = found;
  return found;
}

void TSplitPlanner::End(std::int64_t at) {
  ++count_;
  const std::int64_t begin = !trimBegin_ ? partStart_ : leadKnown_ ? lead_ : at;
  std::int64_t end = at;
  if (trimEnd_) end = std::max<std::int64_t>(LastNonBlankBefore(at) + 1, partStart_);
  const bool empty = end <= begin;
  bool kept = minChars_ <= 0;
  if (!kept && !empty) {
    // CountCharacters counts the first character unless it is U+0000 (an overlong form too).
    const std::int64_t n = std::min<std::int64_t>(leadBytesSize_, end - begin);
    const std::string_view first(reinterpret_cast<const char*>(leadBytes_), static_cast<std::size_t>(n));
    kept = n > 0 && utf8::Decode(first, 0).value != 0;
  }
  if (kept) kept_.push_back(empty ? TPart{partStart_, partStart_} : TPart{begin, end});
}

void TSplitPlanner::LineBreakAt(std::int64_t at) {
  if (++lines_ < group_) return;
  lines_ = 0;
  End(at);
  Start(at + static_cast<std::int64_t>(lineBreak_.size()));
}

void TSplitPlanner::CutLines() {
  const auto size = static_cast<std::int64_t>(lineBreak_.size());
  const auto found = [&](std::int64_t at) {
    // A line break that ends the text so far may be the last thing in it.
    if (at + size == total_)
      pendingBreak_ = at;
    else
      LineBreakAt(at);
  };
  // A line break begun in the bytes before the piece; the search goes on after it.
  std::size_t from = 0;
  for (std::int64_t at = pieceStart_ - std::min<std::int64_t>(size - 1, tailSize_); at < pieceStart_; ++at) {
    if (at + size > total_) break;
    bool same = true;
    for (std::int64_t i = 0; i < size && same; ++i) same = ByteAt(at + i) == static_cast<unsigned char>(lineBreak_[i]);
    if (same) {
      found(at);
      from = static_cast<std::size_t>(at + size - pieceStart_);
      break;
    }
  }
  const char* const begin = piece_.data();
  const char* const end = begin + piece_.size();
  const char first = lineBreak_[0];
  const bool countBlocks = size == 1 && group_ > 1;
  for (const char* p = begin + std::min(from, piece_.size()); p < end;) {
    const char* stop = end;
    if (countBlocks) {
      // Blocks whose line breaks cannot end a part are counted, not searched; never the last
      // block of the piece, where a line break may end the text.
      while (end - p > kSplitCountBlock) {
        const std::int64_t n = CountSplitByte(p, first);
        if (lines_ + n >= group_) break;
        lines_ += static_cast<std::int32_t>(n);
        p += kSplitCountBlock;
      }
      stop = std::min(end, p + kSplitCountBlock);
    }
    while (p < stop) {
      const auto* hit = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(stop - p)));
      if (hit == nullptr) {
        p = stop;
        break;
      }
      if (size > 1 && (end - hit < size || std::memcmp(hit, lineBreak_.data(), lineBreak_.size()) != 0)) {
        // The first byte alone; a line break it may begin at the end is found with the next piece.
        p = hit + 1;
        continue;
      }
      found(pieceStart_ + (hit - begin));
      p = hit + size;
    }
  }
}

void TSplitPlanner::CharEndsAt(std::int64_t at) {
  if (++chars_ < width_) return;
  chars_ = 0;
  End(at);
  Start(at);
}

void TSplitPlanner::CutChars() {
  const auto* bytes = reinterpret_cast<const unsigned char*>(piece_.data());
  const std::size_t size = piece_.size();
  std::size_t pos = 0;
  if (!carry_.empty()) {
    // The characters begun in the piece before, decoded with the bytes that follow them.
    const std::size_t held = carry_.size();
    std::string seam = carry_ + std::string(piece_.substr(0, std::min<std::size_t>(3, size)));
    const std::int64_t base = pieceStart_ - static_cast<std::int64_t>(held);
    std::size_t i = 0;
    carry_.clear();
    while (i < held) {
      if (static_cast<unsigned char>(seam[i]) >= 0xC0 && seam.size() - i < 4 && size < 3) {
        carry_ = seam.substr(i);  // still too few bytes to tell
        return;
      }
      i += utf8::CodePointSize(seam, i);
      CharEndsAt(base + static_cast<std::int64_t>(i));
    }
    pos = i - held;
  }
  while (pos < size) {
    // A run of ASCII bytes is as many characters.
    const std::size_t ascii =
        kernels::AsciiPrefixLength(bytes + pos, std::min<std::size_t>(size - pos, static_cast<std::size_t>(width_ - chars_)));
    if (ascii > 0) {
      pos += ascii;
      chars_ += static_cast<std::int64_t>(ascii) - 1;
      CharEndsAt(pieceStart_ + static_cast<std::int64_t>(pos));
      continue;
    }
    if (bytes[pos] >= 0xC0 && size - pos < 4) {
      carry_.assign(piece_.substr(pos));
      return;
    }
    pos += utf8::CodePointSize(piece_, pos);
    CharEndsAt(pieceStart_ + static_cast<std::int64_t>(pos));
  }
}

}  // namespace orv
