// File converter for bench/compare/sbcs.sh and gb18030.sh: converts a file between a page of
// the single-byte index (GB18030 included) and UTF-8 the way a stream converter such as iconv
// does, so that the two compare: read() in blocks of 1 MiB into one buffer, convert each
// block, write it.
//   sbcs_convert decode PAGE IN OUT                 page bytes to UTF-8
//   sbcs_convert encode PAGE IN OUT                 UTF-8 to page bytes
//   sbcs_convert make PAGE SIZE OUT [random|text]   SIZE bytes of the page (sbcs_data.h)
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "codepages/sbcs_pages.h"
#include "sbcs_data.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Where a block of UTF-8 text may end when more follows: before the lead byte of a sequence
// that the block does not hold whole. A byte that is not a continuation byte always starts a
// code point, so both sides then read as the whole text would.
std::size_t SafeEnd(std::string_view text) {
  const std::size_t n = text.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto b = static_cast<unsigned char>(text[n - back]);
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t length = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 && b < 0xF0 ? 3 : b >= 0xC0 && b < 0xE0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  return n;
}

// Where a block of GB18030 may end when more follows: after a byte that stands alone whatever
// comes before it (0x00-0x2F or 0x3A-0x3F: never the second or fourth byte of a code). 0 when
// the block has none.
std::size_t GbSafeEnd(std::string_view bytes) {
  for (std::size_t n = bytes.size(); n > 0; --n) {
    const auto b = static_cast<unsigned char>(bytes[n - 1]);
    if (b < 0x30 || (b >= 0x3A && b < 0x40)) return n;
  }
  return 0;
}

int Convert(const orv::sbcs::SbcsPage& page, bool decode, const char* inPath, const char* outPath) {
  const int in = open(inPath, O_RDONLY);
  if (in < 0) {
    std::fprintf(stderr, "sbcs_convert: cannot read %s\n", inPath);
    return 1;
  }
  const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) {
    std::fprintf(stderr, "sbcs_convert: cannot write %s\n", outPath);
    close(in);
    return 1;
  }
  const bool multiByte = decode && page.id == 54936;
  std::string buffer;
  std::size_t kept = 0;  // bytes carried over from the last block
  bool ok = true;
  for (;;) {
    if (buffer.size() < kept + kBlock) buffer.resize(kept + kBlock);
    const ssize_t n = read(in, buffer.data() + kept, kBlock);
    if (n < 0) ok = false;
    if (n <= 0) break;
    const std::string_view block(buffer.data(), kept + static_cast<std::size_t>(n));
    const std::size_t end = multiByte ? GbSafeEnd(block) : decode ? block.size() : SafeEnd(block);
    const std::string result = decode ? page.decoder(block.substr(0, end)) : page.encoder(block.substr(0, end));
    ok = ok && WriteAll(out, result);
    kept = block.size() - end;
    buffer.replace(0, kept, block.substr(end));
  }
  const std::string_view rest(buffer.data(), kept);
  if (ok && kept > 0) ok = WriteAll(out, decode ? page.decoder(rest) : page.encoder(rest));
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "sbcs_convert: reading %s or writing %s failed\n", inPath, outPath);
  return ok ? 0 : 1;
}

int Usage() {
  std::fputs("usage: sbcs_convert decode|encode PAGE IN OUT | sbcs_convert make PAGE SIZE OUT [random|text]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::string(argv[1]) == "make")) return Usage();
  const std::string mode = argv[1];
  const auto* page = orv::sbcs::FindSbcsPage(std::atoi(argv[2]));
  if (page == nullptr || !page->Available()) {
    std::fprintf(stderr, "sbcs_convert: no converter for page %s\n", argv[2]);
    return 2;
  }
  if (mode == "decode" || mode == "encode") return Convert(*page, mode == "decode", argv[3], argv[4]);
  if (mode != "make") return Usage();
  const bool text = argc == 6 && std::string(argv[5]) == "text";
  const auto kind = text ? orv::sbcs::bench::DataKind::kText : orv::sbcs::bench::DataKind::kRandomCells;
  const std::size_t size = std::strtoull(argv[3], nullptr, 10);
  const std::string bytes = page->id == 54936 ? orv::sbcs::bench::MakeGb18030Bytes(size, 1, kind)
                                              : orv::sbcs::bench::MakePageBytes(*page, size, 1, kind);
  const int out = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const bool ok = out >= 0 && WriteAll(out, bytes);
  if (out >= 0 && close(out) != 0) return 1;
  return ok ? 0 : 1;
}
