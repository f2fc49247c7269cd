// The buffered stream against a plain memory stream: the same random reads, writes, seeks
// and size changes give the same results and leave the same bytes; the window reads and
// writes its source a window at a time; the adapters to the read-only streams.
#include "fileinfo/buffered_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "common/test_util.h"

namespace orv {
namespace buffered_stream_test {

// A memory stream that counts the calls that reach it.
class TCountingStream final : public TStream {
 public:
  explicit TCountingStream(std::vector<std::uint8_t> bytes) : inner(std::move(bytes)) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    ++reads;
    readSizes.push_back(count);
    return inner.Read(buffer, count);
  }
  std::size_t Write(const void* buffer, std::size_t count) override {
    ++writes;
    return inner.Write(buffer, count);
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override { return inner.Seek(offset, origin); }
  std::int64_t GetSize() override { return inner.GetSize(); }
  void SetSize(std::int64_t size) override { inner.SetSize(size); }

  TMemoryStream inner;
  int reads = 0;
  int writes = 0;
  std::vector<std::size_t> readSizes;
};

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(count);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Seeded runs of mixed operations; the plain memory stream is the reference. A failure names
// the seed and the step.
TEST(BufferedStream, BehavesAsTheStreamBelowIt) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const std::vector<std::uint8_t> start = Bytes(random() % 5000, seed);
    TMemoryStream reference(start);
    TMemoryStream below(start);
    {
      TBufferedStream buffered(below);
      for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const std::int64_t size = reference.GetSize();
        switch (random() % 10) {
          case 0:
          case 1:
          case 2: {
            // Small reads mostly, now and then one over several windows.
            const std::size_t count = random() % 4 == 0 ? random() % 3000 : random() % 40;
            std::vector<std::uint8_t> a(count, 0xEE), b(count, 0xEE);
            ASSERT_EQ(buffered.Read(a.data(), count), reference.Read(b.data(), count));
            ASSERT_EQ(a, b);
            break;
          }
          case 3:
          case 4: {
            const std::vector<std::uint8_t> data = Bytes(random() % 4 == 0 ? random() % 2500 : random() % 30, random());
            ASSERT_EQ(buffered.Write(data.data(), data.size()), reference.Write(data.data(), data.size()));
            break;
          }
          case 5:
          case 6:
          case 7: {
            // Positions inside and outside the window, before the start and past the end.
            const auto origin = static_cast<TSeekOrigin>(random() % 3);
            const std::int64_t offset = static_cast<std::int64_t>(random() % (size + 200)) - 100;
            const std::int64_t expected = std::min(reference.Seek(offset, origin), size);
            reference.SetPosition(expected);
            ASSERT_EQ(buffered.Seek(offset, origin), expected);
            break;
          }
          case 8:
            ASSERT_EQ(buffered.GetSize(), size);
            ASSERT_EQ(buffered.GetPosition(), reference.GetPosition());
            break;
          default: {
            const std::int64_t newSize = static_cast<std::int64_t>(random() % (size + 1500));
            reference.SetSize(newSize);
            reference.SetPosition(newSize);
            buffered.SetSize(newSize);
            ASSERT_EQ(below.GetSize(), newSize);
            break;
          }
        }
      }
      ASSERT_EQ(buffered.GetSize(), reference.GetSize());
    }
    // The buffered stream is gone: what it held has reached the stream below.
    EXPECT_EQ(below.Bytes(), reference.Bytes());
  }
}

// Reading goes to the source a window of 1,024 bytes at a time, and a seek inside the window
// does not reach the source.
TEST(BufferedStream, ReadsTheSourceAWindowAtATime) {
  const std::vector<std::uint8_t> bytes = Bytes(5000, 7);
  TCountingStream source(bytes);
  TBufferedStream buffered(source);
  std::vector<std::uint8_t> got(bytes.size());
  for (std::size_t i = 0; i < 3000; ++i) ASSERT_EQ(buffered.Read(&got[i], 1), 1u);
  EXPECT_EQ(source.reads, 3);
  EXPECT_EQ(source.readSizes, (std::vector<std::size_t>{1024, 1024, 1024}));
  EXPECT_EQ(buffered.Seek(2100, soBeginning), 2100);
  ASSERT_EQ(buffered.Read(&got[2100], 10), 10u);
  EXPECT_EQ(source.reads, 3);
  EXPECT_EQ(buffered.Seek(100, soBeginning), 100);  // outside: read again from there
  ASSERT_EQ(buffered.Read(&got[100], 1), 1u);
  EXPECT_EQ(source.reads, 4);
  EXPECT_EQ(buffered.Seek(3000, soBeginning), 3000);
  EXPECT_EQ(buffered.Read(&got[3000], 5000), 2000u);  // short at the end
  EXPECT_EQ(got, bytes);
  EXPECT_EQ(buffered.Read(got.data(), 1), 0u);
}

// Written bytes wait in the window until it is full or left; the size grows at once.
TEST(BufferedStream, WritesWaitInTheWindow) {
  TCountingStream source(std::vector<std::uint8_t>(100, 'a'));
  {
    TBufferedStream buffered(source);
    buffered.SetPosition(90);
    const std::vector<std::uint8_t> data(20, 'b');
    ASSERT_EQ(buffered.Write(data.data(), data.size()), 20u);
    EXPECT_TRUE(buffered.Dirty());
    EXPECT_EQ(buffered.GetSize(), 110);
    EXPECT_EQ(source.writes, 0);
    EXPECT_EQ(source.GetSize(), 100);
    const std::vector<std::uint8_t> many(2000, 'c');
    ASSERT_EQ(buffered.Write(many.data(), many.size()), 2000u);
    EXPECT_EQ(source.writes, 1);  // one full window
    EXPECT_EQ(buffered.GetSize(), 2110);
    // A read writes the rest back first and reads what was written.
    EXPECT_EQ(buffered.Seek(-1, soCurrent), 2109);
    std::uint8_t last = 0;
    ASSERT_EQ(buffered.Read(&last, 1), 1u);
    EXPECT_EQ(last, 'c');
    EXPECT_FALSE(buffered.Dirty());
    EXPECT_EQ(source.GetSize(), 2110);
    buffered.SetPosition(0);
    ASSERT_EQ(buffered.Write("x", 1), 1u);
  }
  // The last write reached the source when the buffered stream ended.
  EXPECT_EQ(source.inner.Bytes()[0], 'x');
  EXPECT_EQ(source.inner.Bytes()[89], 'a');
  EXPECT_EQ(source.inner.Bytes()[90], 'b');
}

// A read-only stream below: reading and seeking through the window; writing to it raises, and
// a reader that takes a TReadStream reads through the window.
TEST(BufferedStream, OverAndUnderTheReadOnlyStreams) {
  const std::vector<std::uint8_t> bytes = Bytes(3000, 9);
  TMemoryReadStream file(std::span<const std::uint8_t>(bytes.data(), bytes.size()));
  file.Seek(10);
  TReadOnlyStream source(file);
  EXPECT_EQ(source.GetSize(), 3000);
  EXPECT_THROW(source.Write("x", 1), EWriteError);
  EXPECT_THROW(source.SetSize(5), EWriteError);
  TBufferedStream buffered(source);
  EXPECT_EQ(buffered.GetPosition(), 10);  // where the source stood
  TStreamReadView view(buffered);
  EXPECT_EQ(view.Size(), 3000);
  std::vector<std::uint8_t> got(40);
  ASSERT_EQ(view.ReadAt(2990, got.data(), got.size()), 10u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, bytes.begin() + 2990));
  view.Seek(5);
  ASSERT_TRUE(view.ReadExact(got.data(), 40));
  EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 5));
  EXPECT_EQ(buffered.GetPosition(), 45);
  // Writing to the window works; writing it back to a read-only stream does not.
  ASSERT_EQ(buffered.Write("y", 1), 1u);
  EXPECT_THROW(buffered.Seek(0, soBeginning), EWriteError);
}

// A stream that holds fewer bytes than the view was made for: the read fails, it does not
// return what is not there.
TEST(BufferedStream, AViewOfAShrunkenStreamRaises) {
  TMemoryStream memory(Bytes(100, 3));
  TStreamReadView view(memory);
  memory.SetSize(50);
  std::uint8_t b[10];
  EXPECT_THROW((void)view.ReadAt(60, b, sizeof b), EReadError);
}

}  // namespace buffered_stream_test
}  // namespace orv
