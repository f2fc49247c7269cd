// Hashing by numeric algorithm id: a stream, a whole file, or one file for several
// algorithms in a single pass. Results are upper-case hexadecimal digest texts (base 16)
// or the same number written in another base; the empty text means "no checksum" (unknown
// id, missing or unreadable file). Nothing here throws; every call keeps its own state, so
// any number of threads may call at once.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hashes/hash_base.h"

namespace orv {

// The algorithm ids.
inline constexpr std::int32_t kHashIdAdler32 = 1000;
inline constexpr std::int32_t kHashIdWhirlpool = 1001;
inline constexpr std::int32_t kHashIdCrc32Bzip2Reversed = 2001;  // the "CRC32" column
inline constexpr std::int32_t kHashIdCrc32 = 2002;               // the "CRC32B" column (zlib)
inline constexpr std::int32_t kHashIdCrc32Reversed = 2003;
inline constexpr std::int32_t kHashIdGost = 3001;
inline constexpr std::int32_t kHashIdMd2 = 5001;
inline constexpr std::int32_t kHashIdMd4 = 5002;
inline constexpr std::int32_t kHashIdMd5 = 5003;
inline constexpr std::int32_t kHashIdRipemd = 6000;
inline constexpr std::int32_t kHashIdRipemd128 = 6001;
inline constexpr std::int32_t kHashIdRipemd160 = 6002;
inline constexpr std::int32_t kHashIdRipemd256 = 6003;
inline constexpr std::int32_t kHashIdRipemd320 = 6004;
inline constexpr std::int32_t kHashIdSha1 = 7001;
inline constexpr std::int32_t kHashIdSha224 = 7002;
inline constexpr std::int32_t kHashIdSha256 = 7003;
inline constexpr std::int32_t kHashIdSha384 = 7004;
inline constexpr std::int32_t kHashIdSha512 = 7005;
inline constexpr std::int32_t kHashIdSha3_224 = 7006;
inline constexpr std::int32_t kHashIdSha3_256 = 7007;
inline constexpr std::int32_t kHashIdSha3_384 = 7008;
inline constexpr std::int32_t kHashIdSha3_512 = 7009;

// Every known id, ascending.
std::span<const std::int32_t> KnownHashIds() noexcept;

// A new algorithm object for the id, or null for an id that is not known.
std::unique_ptr<THashBase> CreateHashById(std::int32_t algorithmId);

// The digest of the stream from its current position to its end. Base 16 gives the plain
// upper-case hexadecimal text; another base (2 to 62, digits 0-9, A-Z, a-z; leading zeros
// dropped) the same number in that base. Empty for an unknown id or an unusable base.
std::string HashStreamById(std::istream* stream, std::int32_t algorithmId, std::int32_t outputBase);

// The digest of the whole file (UTF-8 path). Empty when the id is unknown, when the path
// names no regular file (missing, a folder, a pipe or device) and when the file cannot be
// opened or a read fails.
std::string HashFile(std::string_view fileName, std::int32_t algorithmId, std::int32_t outputBase);

// The digests of one file for several algorithms, read once front to back: one text per id
// in the order given, each as HashFile would give it.
std::vector<std::string> HashFileMulti(std::string_view fileName, std::span<const std::int32_t> algorithmIds,
                                       std::int32_t outputBase = 16);

}  // namespace orv
