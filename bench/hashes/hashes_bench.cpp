// Throughput of the algorithms on a buffer in memory (no file reading), with the SHA
// extensions and on the portable path.
#include <benchmark/benchmark.h>

#include <vector>

#include "hashes/hash_file.h"
#include "hashes/sha.h"

namespace {

void BM_Hash(benchmark::State& state, std::int32_t id, bool shaExtensions) {
  orv::hashes::SetShaExtensionsEnabled(shaExtensions);
  if (shaExtensions && !orv::hashes::ShaExtensionsActive()) {
    state.SkipWithError("no SHA extensions on this processor");
    return;
  }
  const std::vector<std::uint8_t> data(1 << 20, 0x5A);
  auto hash = orv::CreateHashById(id);
  for (auto _ : state) {
    hash->Reset();
    for (std::size_t at = 0; at < data.size(); at += 65536) hash->Update(data.data(), at, 65536);
    benchmark::DoNotOptimize(hash->Final());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
  orv::hashes::SetShaExtensionsEnabled(true);
}

BENCHMARK_CAPTURE(BM_Hash, Md5, orv::kHashIdMd5, false);
BENCHMARK_CAPTURE(BM_Hash, Sha1_ShaNi, orv::kHashIdSha1, true);
BENCHMARK_CAPTURE(BM_Hash, Sha1_Portable, orv::kHashIdSha1, false);
BENCHMARK_CAPTURE(BM_Hash, Sha256_ShaNi, orv::kHashIdSha256, true);
BENCHMARK_CAPTURE(BM_Hash, Sha256_Portable, orv::kHashIdSha256, false);
BENCHMARK_CAPTURE(BM_Hash, Sha512, orv::kHashIdSha512, false);
BENCHMARK_CAPTURE(BM_Hash, Crc32, orv::kHashIdCrc32, false);
BENCHMARK_CAPTURE(BM_Hash, Crc32Bzip2, orv::kHashIdCrc32Bzip2Reversed, false);
BENCHMARK_CAPTURE(BM_Hash, Adler32, orv::kHashIdAdler32, false);
BENCHMARK_CAPTURE(BM_Hash, Sha3_256, orv::kHashIdSha3_256, false);
BENCHMARK_CAPTURE(BM_Hash, Ripemd160, orv::kHashIdRipemd160, false);
BENCHMARK_CAPTURE(BM_Hash, Whirlpool, orv::kHashIdWhirlpool, false);
BENCHMARK_CAPTURE(BM_Hash, Gost, orv::kHashIdGost, false);

}  // namespace

BENCHMARK_MAIN();
