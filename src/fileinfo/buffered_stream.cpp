/*
 * Moves bytes between callers and a source stream through one window that serves either reading or
 * writing, with a dirty flag telling which. The logical position is the window's start plus the
 * offset inside it; the source's own position may differ, so each refill and each write-back seeks
 * the source first. Waiting bytes must reach the source before the window is reused, which is why
 * reading, resizing and seeking away flush it. The memory stream and the adapters compute their
 * seek targets with the same helper as the window.
 */
#include "fileinfo/buffered_stream.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// The position an offset names from an origin, kept between 0 and the size when asked.
std::int64_t SeekTarget(std::int64_t offset, TSeekOrigin origin, std::int64_t current, std::int64_t size) {
  std::int64_t base = 0;
  if (origin == soCurrent) base = current;
  if (origin == soEnd) base = size;
  // Offsets come from callers that read them from files: no signed overflow.
  if (offset > 0 && base > INT64_MAX - offset) return INT64_MAX;
  if (offset < 0 && base < INT64_MIN - offset) return 0;
  // Only the lower bound is applied here: offset -10 from position 4 gives 0. A target past the
  // end is passed on, and TBufferedStream::Seek caps it itself.
  return std::max<std::int64_t>(0, base + offset);
}

}  // namespace

// ---- TMemoryStream

std::size_t TMemoryStream::Read(void* buffer, std::size_t count) {
  const auto size = static_cast<std::int64_t>(bytes_.size());
  // This test also keeps size - position_ positive below, so its conversion to an unsigned count
  // cannot wrap.
  if (position_ >= size || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(size - position_));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += static_cast<std::int64_t>(n);
  return n;
}

std::size_t TMemoryStream::Write(const void* buffer, std::size_t count) {
  if (count == 0) return 0;
  const auto end = static_cast<std::size_t>(position_) + count;
  // With 4 bytes stored and the position at 6, writing 2 bytes resizes to 8 and leaves bytes 4 and
  // 5 zero. A write of no bytes has returned earlier and never grows the stream.
  if (end > bytes_.size()) bytes_.resize(end, 0);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += static_cast<std::int64_t>(count);
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  position_ = SeekTarget(offset, origin, position_, GetSize());
  return position_;
}

// The position is not moved, so after shrinking it may lie past the end.
void TMemoryStream::SetSize(std::int64_t size) {
  bytes_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)), 0);
}

// ---- TReadOnlyStream

std::size_t TReadOnlyStream::Write(const void*, std::size_t) {
  throw EWriteError("Stream write error: the stream is read-only");
}

std::int64_t TReadOnlyStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  stream_.Seek(SeekTarget(offset, origin, stream_.Position(), stream_.Size()));
  // Reports where the wrapped stream says it is, not the computed target.
  return stream_.Position();
}

void TReadOnlyStream::SetSize(std::int64_t) {
  throw EWriteError("Stream write error: the stream is read-only");
}

// ---- TBufferedStream

TBufferedStream::TBufferedStream(TStream& source)
    : source_(source), bufferStart_(source.GetPosition()), streamSize_(source.GetSize()) {}

TBufferedStream::~TBufferedStream() {
  // Write leaves the dirty flag set after flushing an exactly full window, so the count is tested
  // too.
  if (!dirty_ || bufferCount_ == 0) return;
  try {
    WriteBack();
  } catch (const EStreamError&) {
    // A destructor cannot report it.
  }
}

void TBufferedStream::WriteBack() {
  if (bufferCount_ > 0) {
    source_.SetPosition(bufferStart_);
    const auto count = static_cast<std::size_t>(bufferCount_);
    // A throw here comes before any field changes, so the window stays dirty and keeps its bytes.
    if (source_.Write(buffer_.data(), count) != count) throw EWriteError("Stream write error");
  }
  // Advances by the position, not the count, because a seek may have gone back inside the window:
  // with 10 bytes written at 100 and a seek to 104, bytes 100 to 109 go out and the position stays
  // 104.
  bufferStart_ += bufferPos_;
  source_.SetPosition(bufferStart_);
  bufferPos_ = bufferCount_ = 0;
  dirty_ = false;
}

std::size_t TBufferedStream::Read(void* buffer, std::size_t count) {
  // A refill would overwrite the waiting bytes.
  if (dirty_) WriteBack();
  auto* to = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    // The window is used up. With 24 bytes left in it, a read of 100 takes those, refills at the
    // next source offset and takes 76 more. A short refill is not the end; only a read of 0 bytes
    // stops the loop.
    if (bufferPos_ == bufferCount_) {
      bufferStart_ += bufferCount_;
      bufferPos_ = bufferCount_ = 0;
      source_.SetPosition(bufferStart_);
      const std::size_t got = source_.Read(buffer_.data(), kBufferSize);
      if (got == 0) break;
      bufferCount_ = static_cast<std::int32_t>(got);
    }
    const std::size_t n = std::min(count - done, static_cast<std::size_t>(bufferCount_ - bufferPos_));
    std::memcpy(to + done, buffer_.data() + bufferPos_, n);
    bufferPos_ += static_cast<std::int32_t>(n);
    done += n;
  }
  return done;
}

std::int64_t TBufferedStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t target = std::min(SeekTarget(offset, origin, bufferStart_ + bufferPos_, streamSize_), streamSize_);
  // The end of the window counts as inside, so seeking to just after the last written byte does
  // not force a flush. A dirty window stays dirty here.
  if (target >= bufferStart_ && target <= bufferStart_ + bufferCount_) {
    bufferPos_ = static_cast<std::int32_t>(target - bufferStart_);
    return target;
  }
  if (dirty_ && bufferCount_ > 0) WriteBack();
  dirty_ = false;
  source_.SetPosition(target);
  bufferStart_ = target;
  bufferPos_ = bufferCount_ = 0;
  return target;
}

std::size_t TBufferedStream::Write(const void* buffer, std::size_t count) {
  if (!dirty_) {
    // The read window gives way to a write window at the current position.
    bufferStart_ += bufferPos_;
    // Bytes read ahead must be dropped, or they would count as written and go back to the source.
    bufferPos_ = bufferCount_ = 0;
    dirty_ = true;
  }
  const auto* from = static_cast<const std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t n = std::min(count - done, kBufferSize - static_cast<std::size_t>(bufferPos_));
    std::memcpy(buffer_.data() + bufferPos_, from + done, n);
    bufferPos_ += static_cast<std::int32_t>(n);
    // Overwriting 2 bytes at the start of a 10-byte window must still leave 10 to write back.
    bufferCount_ = std::max(bufferCount_, bufferPos_);
    // The size grows before the bytes reach the source, so GetSize and the cap in Seek already
    // include them.
    streamSize_ = std::max(streamSize_, bufferStart_ + bufferCount_);
    done += n;
    if (static_cast<std::size_t>(bufferPos_) == kBufferSize) {
      WriteBack();
      // WriteBack cleared the flag, but the rest of this call still needs a write window: of 1500
      // bytes put into an empty one, 1024 go out now and 476 wait, and without the flag those
      // would never be flushed.
      dirty_ = true;
    }
  }
  return done;
}

void TBufferedStream::SetSize(std::int64_t size) {
  // Flushing before the resize lets the new size cut or keep the waiting bytes like any others.
  if (dirty_) WriteBack();
  size = std::max<std::int64_t>(0, size);
  source_.SetSize(size);
  source_.SetPosition(size);
  bufferStart_ = streamSize_ = size;
  bufferPos_ = bufferCount_ = 0;
  dirty_ = false;
}

// ---- TStreamReadView

void TStreamReadView::Fetch(std::int64_t position, std::uint8_t* buffer, std::size_t count) {
  // The seek result is compared because a stream may clamp the position, as TBufferedStream does
  // at its end; reading from there would return the wrong bytes.
  if (stream_.Seek(position, soBeginning) != position || stream_.Read(buffer, count) != count)
    throw EReadError("Stream read error");
}

}  // namespace orv
