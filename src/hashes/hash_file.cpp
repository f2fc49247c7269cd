#include "hashes/hash_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "hashes/crc.h"
#include "textproc/numbases.h"
#include "hashes/gost_whirlpool.h"
#include "hashes/md.h"
#include "hashes/ripemd.h"
#include "hashes/sha.h"
#include "hashes/sha3.h"

namespace orv {

namespace {

constexpr std::array<std::int32_t, 23> kKnownIds = {
    kHashIdAdler32,   kHashIdWhirlpool, kHashIdCrc32Bzip2Reversed, kHashIdCrc32,    kHashIdCrc32Reversed,
    kHashIdGost,      kHashIdMd2,       kHashIdMd4,                kHashIdMd5,      kHashIdRipemd,
    kHashIdRipemd128, kHashIdRipemd160, kHashIdRipemd256,          kHashIdRipemd320, kHashIdSha1,
    kHashIdSha224,    kHashIdSha256,    kHashIdSha384,             kHashIdSha512,   kHashIdSha3_224,
    kHashIdSha3_256,  kHashIdSha3_384,  kHashIdSha3_512,
};

std::string FormatDigest(const THashResult& result, std::int32_t outputBase) {
  std::string hex = result.ToText(false);
  if (outputBase == 16) return hex;
  return ConvertNumberBase(hex, 16, outputBase & 0xFF);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Feeds the whole regular file to every hash; false when it cannot be opened or read.
bool FeedFile(const std::string& path, std::span<THashBase* const> hashes) {
  // O_NONBLOCK keeps the open of a pipe from waiting for a writer; only regular files
  // are read.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return false;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<std::uint8_t> buffer(THashBase::kStreamBufferSize);
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    for (THashBase* hash : hashes) hash->Update(buffer.data(), 0, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::span<const std::int32_t> KnownHashIds() noexcept { return kKnownIds; }

std::unique_ptr<THashBase> CreateHashById(std::int32_t algorithmId) {
  switch (algorithmId) {
    case kHashIdAdler32: return std::make_unique<THashAdler32>();
    case kHashIdWhirlpool: return std::make_unique<THashWhirlPool>();
    case kHashIdCrc32Bzip2Reversed: return std::make_unique<THashCRC32_BZIP2_REVERSED>();
    case kHashIdCrc32: return std::make_unique<THashCRC32_PKZIP>();
    case kHashIdCrc32Reversed: return std::make_unique<THashCRC32_PKZIP_REVERSED>();
    case kHashIdGost: return std::make_unique<THashGost>();
    case kHashIdMd2: return std::make_unique<THashMD2>();
    case kHashIdMd4: return std::make_unique<THashMD4>();
    case kHashIdMd5: return std::make_unique<THashMD5>();
    case kHashIdRipemd: return std::make_unique<THashRIPEMD>();
    case kHashIdRipemd128: return std::make_unique<THashRIPEMD128>();
    case kHashIdRipemd160: return std::make_unique<THashRIPEMD160>();
    case kHashIdRipemd256: return std::make_unique<THashRIPEMD256>();
    case kHashIdRipemd320: return std::make_unique<THashRIPEMD320>();
    case kHashIdSha1: return std::make_unique<THashSHA1>();
    case kHashIdSha224: return std::make_unique<THashSHA2_224>();
    case kHashIdSha256: return std::make_unique<THashSHA2_256>();
    case kHashIdSha384: return std::make_unique<THashSHA2_384>();
    case kHashIdSha512: return std::make_unique<THashSHA2_512>();
    case kHashIdSha3_224: return std::make_unique<THashSHA3_224>();
    case kHashIdSha3_256: return std::make_unique<THashSHA3_256>();
    case kHashIdSha3_384: return std::make_unique<THashSHA3_384>();
    case kHashIdSha3_512: return std::make_unique<THashSHA3_512>();
    default: return nullptr;
  }
}

std::string HashStreamById(std::istream* stream, std::int32_t algorithmId, std::int32_t outputBase) {
  std::unique_ptr<THashBase> hash = CreateHashById(algorithmId);
  if (!hash) return {};
  return FormatDigest(hash->HashStream(stream, -1), outputBase);
}

std::string HashFile(std::string_view fileName, std::int32_t algorithmId, std::int32_t outputBase) {
  return HashFileMulti(fileName, std::span<const std::int32_t>(&algorithmId, 1), outputBase).front();
}

std::vector<std::string> HashFileMulti(std::string_view fileName, std::span<const std::int32_t> algorithmIds,
                                       std::int32_t outputBase) {
  std::vector<std::string> results(algorithmIds.size());
  try {
    std::vector<std::unique_ptr<THashBase>> owned;
    std::vector<THashBase*> active;
    for (std::int32_t id : algorithmIds) {
      owned.push_back(CreateHashById(id));
      if (owned.back()) {
        owned.back()->Reset();
        active.push_back(owned.back().get());
      }
    }
    if (active.empty() || fileName.empty() || fileName.find('\0') != std::string_view::npos) return results;
    if (!FeedFile(std::string(fileName), active)) return results;
    for (std::size_t i = 0; i < owned.size(); ++i)
      if (owned[i]) results[i] = FormatDigest(owned[i]->Final(), outputBase);
  } catch (...) {
    // Out of memory: no checksum rather than an exception in a reader thread.
    std::fill(results.begin(), results.end(), std::string());
  }
  return results;
}

}  // namespace orv
