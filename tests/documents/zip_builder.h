// Test helpers of the package tests: ZIP archives assembled byte by byte (so that damaged
// and hostile forms can be made on purpose), a scratch folder per test, and small file
// helpers.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_util.h"

namespace orv::test {

inline std::string DeflateRaw(const std::string& data, int level = Z_DEFAULT_COMPRESSION) {
  z_stream s{};
  deflateInit2(&s, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&s, data.size()) + 16, '\0');
  s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  s.avail_in = static_cast<uInt>(data.size());
  s.next_out = reinterpret_cast<Bytef*>(out.data());
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

inline std::uint32_t Crc(const std::string& data) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// One entry of a hand-made archive. Sizes and CRC default to the true values of the data;
// the overrides make the records lie.
struct RawEntry {
  std::string name{};
  std::string data{};        // uncompressed contents
  std::uint16_t method = 8;  // 0 stored, 8 deflated, anything else as given
  std::uint16_t flags = 0;
  std::int64_t declaredSize = -1;        // uncompressed size in the directory
  std::int64_t declaredCompressed = -1;  // compressed size in the directory
  std::int64_t declaredCrc = -1;
  bool zip64 = false;             // sizes and offset as all ones plus a ZIP64 extra field
  bool dataDescriptor = false;    // local header without sizes, descriptor after the data
  std::string payloadOverride{};  // compressed bytes to store instead of the real ones
  bool hasPayloadOverride = false;
};

inline void Put16(std::string& o, std::uint32_t v) {
  o.push_back(static_cast<char>(v & 0xFF));
  o.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& o, std::uint32_t v) {
  Put16(o, v & 0xFFFF);
  Put16(o, v >> 16);
}
inline void Put64(std::string& o, std::uint64_t v) {
  Put32(o, static_cast<std::uint32_t>(v));
  Put32(o, static_cast<std::uint32_t>(v >> 32));
}

struct ArchiveOptions {
  bool zip64End = false;  // add the ZIP64 end record and locator
  std::string comment;
  std::string prefix;     // bytes before the first local header
};

inline std::string BuildZip(const std::vector<RawEntry>& entries, const ArchiveOptions& options = {}) {
  std::string out = options.prefix;
  std::string cd;
  for (const RawEntry& e : entries) {
    const std::string payload =
        e.hasPayloadOverride ? e.payloadOverride : (e.method == 8 ? DeflateRaw(e.data) : e.data);
    const std::uint64_t size = e.declaredSize >= 0 ? static_cast<std::uint64_t>(e.declaredSize) : e.data.size();
    const std::uint64_t csize =
        e.declaredCompressed >= 0 ? static_cast<std::uint64_t>(e.declaredCompressed) : payload.size();
    const std::uint32_t crc = e.declaredCrc >= 0 ? static_cast<std::uint32_t>(e.declaredCrc) : Crc(e.data);
    const std::uint64_t offset = out.size();
    std::string extra;
    if (e.zip64) {
      Put16(extra, 1);
      Put16(extra, 24);
      Put64(extra, size);
      Put64(extra, csize);
      Put64(extra, offset);
    }
    const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (e.dataDescriptor ? 8 : 0));
    Put32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, flags);
    Put16(out, e.method);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, e.dataDescriptor ? 0 : crc);
    Put32(out, e.dataDescriptor ? 0 : (e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(csize)));
    Put32(out, e.dataDescriptor ? 0 : (e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size)));
    Put16(out, static_cast<std::uint32_t>(e.name.size()));
    Put16(out, static_cast<std::uint32_t>(extra.size()));
    out += e.name;
    out += extra;
    out += payload;
    if (e.dataDescriptor) {
      Put32(out, 0x08074b50);
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(csize));
      Put32(out, static_cast<std::uint32_t>(size));
    }
    Put32(cd, 0x02014b50);
    Put16(cd, 20);
    Put16(cd, 20);
    Put16(cd, flags);
    Put16(cd, e.method);
    Put16(cd, 0);
    Put16(cd, 0x21);
    Put32(cd, crc);
    Put32(cd, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(csize));
    Put32(cd, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(size));
    Put16(cd, static_cast<std::uint32_t>(e.name.size()));
    Put16(cd, static_cast<std::uint32_t>(extra.size()));
    Put16(cd, 0);
    Put16(cd, 0);
    Put16(cd, 0);
    Put32(cd, 0);
    Put32(cd, e.zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(offset));
    cd += e.name;
    cd += extra;
  }
  const std::uint64_t cdOffset = out.size();
  out += cd;
  if (options.zip64End) {
    const std::uint64_t z64 = out.size();
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, entries.size());
    Put64(out, entries.size());
    Put64(out, cd.size());
    Put64(out, cdOffset);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, z64);
    Put32(out, 1);
  }
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, options.zip64End ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  Put16(out, options.zip64End ? 0xFFFF : static_cast<std::uint32_t>(entries.size()));
  Put32(out, options.zip64End ? 0xFFFFFFFFu : static_cast<std::uint32_t>(cd.size()));
  Put32(out, options.zip64End ? 0xFFFFFFFFu : static_cast<std::uint32_t>(cdOffset));
  Put16(out, static_cast<std::uint32_t>(options.comment.size()));
  out += options.comment;
  return out;
}

// A fresh folder under TMPDIR (or /tmp), removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/orv-docs-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};


// Names in a folder (recursively), sorted, relative to it.
inline std::vector<std::string> ListTree(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    names.push_back(std::filesystem::relative(it->path(), folder, ec).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Exit status of `unzip -tqq archive`; -1 when unzip is not installed.
inline int UnzipTest(const std::string& archive) {
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) return -1;
  const std::string command = "unzip -tqq '" + archive + "' >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

}  // namespace orv::test
