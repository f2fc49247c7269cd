// Hashing files by algorithm id: results, failure values and the one-pass form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hashes/hash_file.h"

namespace orv {
namespace hash_file_test {

namespace fs = std::filesystem;

// Hashes files by path and algorithm id and checks the text that comes back, against known digests
// or against HashBytes on the same bytes. The fixture gives each test a new temporary directory,
// Write fills it, and TearDown removes it with everything inside. A path or id that cannot be
// served is expected as an empty text, and in HashFileMulti as an empty entry at the id's place.
class HashFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in the string itself, so the pattern must be writable and holds
    // the real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "orv-hash-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code forms keep cleanup from throwing, and the owner gets full access back first
    // so that the directory can be emptied.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::string& content) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before the path is returned; a file of the same name is replaced.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  static std::string RandomText(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (auto& c : s) c = static_cast<char>(rng());
    return s;
  }

  fs::path dir_;
};

TEST_F(HashFileTest, NineDigits) {
  const std::string file = Write("digits.txt", "123456789");
  EXPECT_EQ(HashFile(file, kHashIdCrc32Bzip2Reversed, 16), "181989FC");
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 16), "CBF43926");
  // The reversed id gives the same CRC with its four bytes swapped: CBF43926 becomes 2639F4CB.
  EXPECT_EQ(HashFile(file, kHashIdCrc32Reversed, 16), "2639F4CB");
  EXPECT_EQ(HashFile(file, kHashIdAdler32, 16), "091E01DE");
  EXPECT_EQ(HashFile(file, kHashIdMd5, 16), "25F9E794323B453885F5181F1B624D0B");
}

TEST_F(HashFileTest, EmptyFile) {
  const std::string file = Write("empty", "");
  EXPECT_EQ(HashFile(file, kHashIdCrc32Bzip2Reversed, 16), "00000000");
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 16), "00000000");
  // Adler-32 starts its low sum at 1, hence 1 and not 0 for no data.
  EXPECT_EQ(HashFile(file, kHashIdAdler32, 16), "00000001");
  EXPECT_EQ(HashFile(file, kHashIdMd5, 16), "D41D8CD98F00B204E9800998ECF8427E");
}

// Every id: the text is the digest of the bytes as one array, upper case, two digits a byte;
// also across the 65536-byte read size.
TEST_F(HashFileTest, MatchesHashBytes) {
  for (std::size_t size : {65535UL, 65536UL, 65537UL, 200000UL}) {
    const std::string content = RandomText(size, static_cast<unsigned>(size));
    const std::string file = Write("data", content);
    const std::vector<std::int32_t> ids(KnownHashIds().begin(), KnownHashIds().end());
    const std::vector<std::string> multi = HashFileMulti(file, ids);
    ASSERT_EQ(multi.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto hash = CreateHashById(ids[i]);
      const std::string expected =
          hash->HashBytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()).ToHex();
      EXPECT_EQ(HashFile(file, ids[i], 16), expected) << "id " << ids[i] << " size " << size;
      EXPECT_EQ(multi[i], expected) << "id " << ids[i] << " size " << size;
      EXPECT_EQ(expected.size(), 2 * static_cast<std::size_t>(hash->DigestSize()));
      for (char c : expected) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c)));
    }
  }
}

TEST_F(HashFileTest, NoChecksum) {
  const std::string file = Write("a.txt", "abc");
  EXPECT_EQ(HashFile((dir_ / "missing").string(), kHashIdMd5, 16), "");
  EXPECT_EQ(HashFile(dir_.string(), kHashIdMd5, 16), "");
  EXPECT_EQ(HashFile("", kHashIdMd5, 16), "");
  // The length 3 keeps the zero byte in the name; as a plain C path it would end after "a".
  EXPECT_EQ(HashFile(std::string("a\0b", 3), kHashIdMd5, 16), "");
  for (std::int32_t id : {0, 2000, 6005, 7010}) {
    EXPECT_EQ(HashFile(file, id, 16), "") << id;
    EXPECT_EQ(HashFile(file, id, 10), "") << id;
  }
  const std::int32_t ids[] = {kHashIdMd5, 12345, kHashIdCrc32};
  const std::vector<std::string> multi = HashFileMulti(file, ids);
  EXPECT_EQ(multi, (std::vector<std::string>{"900150983CD24FB0D6963F7D28E17F72", "", "352441C2"}));
  EXPECT_EQ(HashFileMulti((dir_ / "missing").string(), ids), (std::vector<std::string>{"", "", ""}));
}

// A pipe would block a reader thread forever and a device never ends: only regular files
// have a checksum.
TEST_F(HashFileTest, NotRegularFiles) {
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(HashFile(fifo, kHashIdMd5, 16), "");
  EXPECT_EQ(HashFile("/dev/zero", kHashIdCrc32, 16), "");
}

// A read error after the open gives no checksum rather than the digest of a part.
TEST_F(HashFileTest, ReadError) {
  struct stat info {};
  // This file calls itself regular and opens, but a read at offset 0 fails because nothing is
  // mapped at address 0, so the error comes after the type check.
  if (::stat("/proc/self/mem", &info) != 0 || !S_ISREG(info.st_mode)) GTEST_SKIP() << "no /proc/self/mem";
  EXPECT_EQ(HashFile("/proc/self/mem", kHashIdMd5, 16), "");
}

TEST_F(HashFileTest, Unreadable) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
  const std::string file = Write("secret", "abc");
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  EXPECT_EQ(HashFile(file, kHashIdMd5, 16), "");
}

TEST_F(HashFileTest, SharedWithWriter) {
  const std::string file = Write("open.txt", "abc");
  // Append mode leaves "abc" in place, and the writer stays open during the hash.
  std::ofstream writer(file, std::ios::binary | std::ios::app);
  ASSERT_TRUE(writer);
  EXPECT_EQ(HashFile(file, kHashIdMd5, 16), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(HashFileTest, OtherBases) {
  const std::string file = Write("digits.txt", "123456789");
  // CBF43926 = 3421780262.
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 10), "3421780262");
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 2), "11001011111101000011100100100110");
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 36), "1KL8MJQ");
  // Digits run 0-9, A-Z, then a-z: the values 3, 45, 35, 27, 22 and 14 are written 3, j, Z, R, M
  // and E.
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 62), "3jZRME");
  // Only the low byte of the base counts: 256 + 16 writes base 16 through the conversion.
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 256 + 16), "CBF43926");
  // The bases 2 and 62 work above, while 1 and 63, just outside them, give an empty text.
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 1), "");
  EXPECT_EQ(HashFile(file, kHashIdCrc32, 63), "");
  // Leading zero digits are dropped; zero itself stays "0".
  const std::string empty = Write("empty", "");
  EXPECT_EQ(HashFile(empty, kHashIdCrc32, 10), "0");
  EXPECT_EQ(HashFile(empty, kHashIdAdler32, 10), "1");
}

TEST(HashStreamById, Streams) {
  std::istringstream in("123456789");
  EXPECT_EQ(HashStreamById(&in, kHashIdCrc32, 16), "CBF43926");
  std::istringstream in2("123456789");
  in2.seekg(9);
  // All nine digits lie before position 9, so this is the Adler-32 of no data.
  EXPECT_EQ(HashStreamById(&in2, kHashIdAdler32, 16), "00000001");
  // A null stream is hashed as an empty message, unlike a missing file, which has no checksum.
  EXPECT_EQ(HashStreamById(nullptr, kHashIdMd5, 16), "D41D8CD98F00B204E9800998ECF8427E");
  std::istringstream in3("abc");
  EXPECT_EQ(HashStreamById(&in3, 4242, 16), "");
}

}  // namespace hash_file_test
}  // namespace orv
