// The probe program against the reference tools on random files of awkward sizes:
// coreutils, Python's hashlib and zlib, and rhash where installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "hashes/hash_file.h"

namespace orv {
namespace reference_tools_test {

namespace fs = std::filesystem;

using test::HaveTool;
using test::RunCommand;

// Brings both sides to one case: the tools print lower-case hex, the probe upper case. The cast to
// unsigned char is needed because toupper is undefined for negative values other than EOF.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "digest  path" lines (coreutils and rhash) by path.
std::map<std::string, std::string> ParseSums(const std::string& text) {
  // Extraction splits at white space, so the two blanks between digest and path do no harm, but a
  // path that itself holds a blank would be cut short and shift the pairs after it.
  std::map<std::string, std::string> sums;
  std::istringstream in(text);
  std::string digest, path;
  while (in >> digest >> path) sums[path] = Upper(digest);
  return sums;
}

// Runs the probe once for the whole suite and keeps its digests in static members, so each test
// pays for its reference tool alone. Digests are looked up by path first and by hash id second.
class ReferenceTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string pattern = (fs::temp_directory_path() / "orv-ref-XXXXXX").string();
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
    // pattern holds the real directory name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = new fs::path(pattern);
    // The fixed seed gives the same file contents on each run, so a mismatch can be reproduced.
    std::mt19937 rng(20);
    // The sizes sit around the padding limits. With 64-byte blocks, 55 bytes plus one padding byte
    // and an 8-byte length fill a block exactly, while 56 need a second one. With 128-byte blocks
    // and a 16-byte length, the same step lies between 111 and 112.
    for (std::size_t size : {0UL, 1UL, 55UL, 56UL, 63UL, 64UL, 65UL, 111UL, 112UL, 128UL, 1000UL, 3000017UL}) {
      std::string content(size, '\0');
      for (auto& c : content) c = static_cast<char>(rng());
      const fs::path path = *dir_ / ("f" + std::to_string(size));
      // The temporary stream closes at the end of the statement, so the contents are on disk
      // before the probe reads them.
      std::ofstream(path, std::ios::binary) << content;
      files_->push_back(path.string());
    }
    std::string ids;
    for (std::int32_t id : KnownHashIds()) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    std::string command = std::string(ORVALIS_PROBE) + " hash " + ids;
    for (const auto& f : *files_) command += " " + f;
    std::istringstream lines(RunCommand(command));
    // The probe prints one line per file in argument order, with the digests in the order of the
    // ids passed. Both loops must therefore run in the same order as those that built the command.
    for (const auto& f : *files_) {
      std::string line;
      std::getline(lines, line);
      std::istringstream words(line);
      for (std::int32_t id : KnownHashIds()) words >> (*probe_)[f][id];
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // The overload with an error code does not throw, so a leftover file cannot turn the teardown
    // into a failure.
    fs::remove_all(*dir_, ec);
    delete dir_;
  }

  static std::string FileList() {
    std::string list;
    for (const auto& f : *files_) list += " " + f;
    return list;
  }

  // Compares one id with a tool's "digest  path" output over all files.
  static void CompareSums(std::int32_t id, const std::string& command) {
    // FileList starts with a blank, so it can be appended directly to a command that ends in a
    // tool name or an option.
    const auto sums = ParseSums(RunCommand(command + FileList()));
    for (const auto& f : *files_) {
      auto it = sums.find(f);
      ASSERT_NE(it, sums.end()) << command << " gave nothing for " << f;
      // If the probe gave no digest for this id, the lookup yields an empty string and the
      // comparison fails.
      EXPECT_EQ((*probe_)[f][id], it->second) << "id " << id << " " << f;
    }
  }

  static fs::path* dir_;
  static std::vector<std::string>* files_;
  static std::map<std::string, std::map<std::int32_t, std::string>>* probe_;
};

fs::path* ReferenceTools::dir_ = nullptr;
std::vector<std::string>* ReferenceTools::files_ = new std::vector<std::string>;
std::map<std::string, std::map<std::int32_t, std::string>>* ReferenceTools::probe_ =
    new std::map<std::string, std::map<std::int32_t, std::string>>;

// Compares the program with a direct library call, then checks its error paths. The first file is
// the empty one, so its expected line is the MD5 of no input, and it must still appear after the
// unreadable file's empty line.
TEST_F(ReferenceTools, ProbeAgreesWithLibrary) {
  for (const auto& f : *files_) EXPECT_EQ((*probe_)[f][kHashIdSha256], HashFile(f, kHashIdSha256, 16)) << f;
  // An unreadable file gives an empty line.
  EXPECT_EQ(RunCommand(std::string(ORVALIS_PROBE) + " hash 5003 " + (*dir_ / "missing").string() + " " + files_->front()),
            "\nD41D8CD98F00B204E9800998ECF8427E\n");
  EXPECT_NE(std::system((std::string(ORVALIS_PROBE) + " hash x5003 /dev/null 2>/dev/null").c_str()), 0);
}

TEST_F(ReferenceTools, Coreutils) {
  const std::pair<std::int32_t, const char*> tools[] = {
      {kHashIdMd5, "md5sum"},       {kHashIdSha1, "sha1sum"},     {kHashIdSha224, "sha224sum"},
      {kHashIdSha256, "sha256sum"}, {kHashIdSha384, "sha384sum"}, {kHashIdSha512, "sha512sum"},
  };
  for (const auto& [id, tool] : tools) {
    // GTEST_SKIP returns from the test body, so the first absent tool ends the loop after the
    // earlier ones have been compared.
    if (!HaveTool(tool)) GTEST_SKIP() << tool << " not installed";
    CompareSums(id, std::string(tool));
  }
}

TEST_F(ReferenceTools, Python) {
  if (!HaveTool("python3")) GTEST_SKIP() << "python3 not installed";
  // One line per file: id=digest pairs for what this Python offers.
  const std::string script =
      "import hashlib,sys,zlib\n"
      "names={7006:'sha3_224',7007:'sha3_256',7008:'sha3_384',7009:'sha3_512',6002:'ripemd160',5002:'md4'}\n"
      "for p in sys.argv[1:]:\n"
      "  d=open(p,'rb').read(); out=['1000=%08X'%zlib.adler32(d),'2002=%08X'%zlib.crc32(d)]\n"
      "  for i,n in names.items():\n"
      "    try: out.append('%d=%s'%(i,hashlib.new(n,d).hexdigest().upper()))\n"
      "    except ValueError: pass\n"
      "  print(p,' '.join(out))\n";
  const fs::path scriptPath = *dir_ / "ref.py";
  std::ofstream(scriptPath) << script;
  std::istringstream lines(RunCommand("python3 " + scriptPath.string() + FileList()));
  std::string line;
  int compared = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string path, pair;
    words >> path;
    while (words >> pair) {
      // A pair such as "1000=00000001" splits at the equals sign into id 1000 and the digest text.
      const std::int32_t id = std::stoi(pair.substr(0, pair.find('=')));
      EXPECT_EQ((*probe_)[path][id], pair.substr(pair.find('=') + 1)) << "id " << id << " " << path;
      ++compared;
    }
  }
  // Six values per file are the least to expect: two checksums and four SHA-3 digests, so 72 for
  // the twelve files. RIPEMD-160 and MD4 may be absent from hashlib and come on top. The bound
  // also fails the test when the script prints nothing.
  EXPECT_GE(compared, static_cast<int>(6 * files_->size()));
}

TEST_F(ReferenceTools, Rhash) {
  if (!HaveTool("rhash")) GTEST_SKIP() << "rhash not installed";
  CompareSums(kHashIdMd4, "rhash --md4");
  CompareSums(kHashIdGost, "rhash --gost94");
  CompareSums(kHashIdWhirlpool, "rhash --whirlpool");
  CompareSums(kHashIdRipemd160, "rhash --ripemd160");
  CompareSums(kHashIdSha3_256, "rhash --sha3-256");
}

}  // namespace reference_tools_test
}  // namespace orv
