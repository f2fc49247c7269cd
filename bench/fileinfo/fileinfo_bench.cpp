// The audio, document and picture facts readers on a file of neither kind (1 GiB of random
// bytes named .mp3, and the same bytes through hard links named .ogg, .flac, .wav, .aiff, .wv,
// .ape, .pdf, .gif and .xbm; in the page cache after the first run), on a GIF header before
// the same bytes, on zero-filled sparse PNG and AIFF files, on a large HTML page, on office
// packages with millions of metadata elements, on a folder of small tagged files, and on
// FLAC files (a folder of small ones, one with many comments).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "documents/zip.h"
#include "fileinfo/audio_info.h"
#include "fileinfo/document_info.h"
#include "fileinfo/flac.h"
#include "fileinfo/image_info.h"

namespace {

namespace fs = std::filesystem;

// The folder is made before and removed after everything else of this file (globals of one
// file end in the reverse order of their start).
const fs::path kFolder = fs::temp_directory_path() / ("orv-fileinfo-bench-" + std::to_string(::getpid()));

struct Cleanup {
  ~Cleanup() {
    std::error_code ignored;
    fs::remove_all(kFolder, ignored);
  }
} cleanup;

const fs::path& Folder() { return kFolder; }

double MaxRssMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::string RandomMp3() {
  fs::create_directories(Folder());
  const fs::path path = Folder() / "random.mp3";
  if (!fs::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 rng(35);
    std::vector<std::uint64_t> block(1 << 17);
    for (int i = 0; i < 1024; ++i) {  // 1024 blocks of 1 MiB
      for (auto& v : block) v = rng();
      out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
  }
  return path.string();
}

void BM_RandomBytesNamedMp3(benchmark::State& state) {
  const std::string path = RandomMp3();
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TAudioInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_RandomBytesNamedMp3)->Unit(benchmark::kMillisecond)->Iterations(5);

// The random file under another extension (a hard link, so no second GiB on disk), read by
// a facts object of the given kind.
template <typename Info>
void ReadRandomBytesNamed(benchmark::State& state, const char* extension) {
  const fs::path path = Folder() / (std::string("random.") + extension);
  if (!fs::exists(path)) fs::create_hard_link(RandomMp3(), path);
  const double before = MaxRssMiB();
  for (auto _ : state) {
    Info info;
    benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}

void BM_RandomBytesNamed(benchmark::State& state, const char* extension) {
  ReadRandomBytesNamed<orv::TAudioInfo>(state, extension);
}
BENCHMARK_CAPTURE(BM_RandomBytesNamed, ogg, "ogg")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamed, flac, "flac")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamed, wav, "wav")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamed, aiff, "aiff")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamed, wv, "wv")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamed, ape, "ape")->Unit(benchmark::kMillisecond)->Iterations(5);

// The document reader on the random bytes named .pdf: one streaming page scan, memory
// independent of the size.
void BM_RandomBytesNamedPdf(benchmark::State& state) {
  const fs::path path = Folder() / "random.pdf";
  if (!fs::exists(path)) fs::create_hard_link(RandomMp3(), path);
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TDocumentInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_RandomBytesNamedPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The picture reader on the random bytes named .gif and .xbm: no signature, so only the
// header window (XBM) and the signature test are read.
void BM_RandomBytesNamedPicture(benchmark::State& state, const char* extension) {
  ReadRandomBytesNamed<orv::TImageInfo>(state, extension);
}
BENCHMARK_CAPTURE(BM_RandomBytesNamedPicture, gif, "gif")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_RandomBytesNamedPicture, xbm, "xbm")->Unit(benchmark::kMillisecond)->Iterations(5);

// A GIF header before the 1 GiB of random bytes: the frame count walks the blocks and ends
// at the first byte that starts none.
void BM_GifHeaderBeforeRandomBytes(benchmark::State& state) {
  const fs::path path = Folder() / "header.gif";
  if (!fs::exists(path)) {
    fs::copy_file(RandomMp3(), path);
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.write("GIF89a\x40\x01\xF0\x00\x00\x00\x00", 13);  // 320 by 240, no colour table
  }
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TImageInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
    state.counters["frames"] = info.ImageCount;
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_GifHeaderBeforeRandomBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A real header before 8 GiB of zero bytes (a sparse file): the chunk walks end at the
// filler.
void BM_ZeroFilled(benchmark::State& state, const char* name) {
  fs::create_directories(Folder());
  const fs::path path = Folder() / name;
  if (!fs::exists(path)) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x06\0\0\0CRC!", 33);
    const std::string aiff = std::string("FORM\xFF\xFF\xFF\xF0" "AIFFCOMM\0\0\0\x12\0\x02\0\0\xAC\x44\0\x10\x40\x0E\xAC\x44", 32);  // the rest of the rate is zero
    std::ofstream(path, std::ios::binary) << (fs::path(name).extension() == ".png" ? png : aiff);
    fs::resize_file(path, std::uintmax_t{8} << 30);
  }
  for (auto _ : state) {
    if (fs::path(name).extension() == ".png") {
      orv::TImageInfo info;
      benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
    } else {
      orv::TAudioInfo info;
      benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
    }
  }
}
BENCHMARK_CAPTURE(BM_ZeroFilled, png, "zero.png")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_ZeroFilled, aiff, "zero.aiff")->Unit(benchmark::kMillisecond)->Iterations(3);

// An HTML page of 4,000,000 paragraphs (32 MB), its title in the head (arg 1) or after all
// of them (arg 0: the scan reads to the 16 MiB limit).
void BM_HtmlManyParagraphs(benchmark::State& state) {
  fs::create_directories(Folder());
  const bool titleFirst = state.range(0) != 0;
  const fs::path path = Folder() / (titleFirst ? "head.html" : "late.html");
  if (!fs::exists(path)) {
    std::ofstream out(path, std::ios::binary);
    out << (titleFirst ? "<html><head><title>Big page</title></head><body>" : "<html><body>");
    for (int i = 0; i < 4000000; ++i) out << "<p>x</p>";
    out << (titleFirst ? "</body></html>" : "<title>Late</title></body></html>");
  }
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TDocumentInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK(BM_HtmlManyParagraphs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// A DOCX and an ODT of about 16 KB whose metadata part (core.xml, meta.xml) holds 4,000,000
// empty elements before the title, 16 MB once inflated: one streaming pass over the part.
void BM_MetadataPartManyElements(benchmark::State& state, const char* extension) {
  const bool docx = std::string(extension) == "docx";
  const fs::path path = Folder() / (std::string("many.") + extension);
  if (!fs::exists(path)) {
    const fs::path parts = Folder() / (std::string("parts-") + extension);
    const fs::path part = parts / (docx ? "docProps/core.xml" : "meta.xml");
    fs::create_directories(part.parent_path());
    {
      std::ofstream out(part, std::ios::binary);
      out << (docx ? "<cp:coreProperties>" : "<office:meta>");
      for (int i = 0; i < 4000000; ++i) out << "<a/>";
      out << (docx ? "<dc:title>Late</dc:title></cp:coreProperties>" : "<dc:title>Late</dc:title></office:meta>");
    }
    orv::TZipperFilelist zip(path.string(), {part.string()});
    zip.SetBaseFolder(parts.string());
    if (!zip.Zip()) state.SkipWithError("the package could not be written");
  }
  state.counters["package_KiB"] = static_cast<double>(fs::file_size(path)) / 1024.0;
  const double before = MaxRssMiB();
  for (auto _ : state) {
    orv::TDocumentInfo info;
    benchmark::DoNotOptimize(info.ReadFromFile(path.string()));
    if (info.MetaTitle != "Late") state.SkipWithError("the title was not read");
  }
  state.counters["maxrss_growth_MiB"] = MaxRssMiB() - before;
}
BENCHMARK_CAPTURE(BM_MetadataPartManyElements, docx, "docx")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_MetadataPartManyElements, odt, "odt")->Unit(benchmark::kMillisecond)->Iterations(3);

std::vector<std::string> FixtureFolder() {
  const fs::path dir = Folder() / "fixtures";
  fs::create_directories(dir);
  // ID3v2.3 title and artist, 200 frames of 128 kbit/s, an ID3v1.1 tag.
  const auto frame = [] {
    std::string f = "\xFF\xFB\x90";
    f += '\0';
    f.resize(417, '\0');
    return f;
  }();
  std::string id3 = "ID3\x03";
  id3 += std::string(2, '\0');
  std::string body = "TIT2" + std::string("\0\0\0\x06\0\0", 6) + std::string("\0Title", 6) + "TPE1" +
                     std::string("\0\0\0\x07\0\0", 6) + std::string("\0Artist", 7);
  id3 += std::string{0, 0, 0, static_cast<char>(body.size())} + body;
  std::string v1 = "TAG" + std::string(124, ' ');
  v1 += static_cast<char>(17);
  std::string mp3 = id3;
  for (int i = 0; i < 200; ++i) mp3 += frame;
  mp3 += v1;
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i) {
    const fs::path path = dir / ("Band - Song " + std::to_string(i) + ".mp3");
    std::ofstream(path, std::ios::binary) << mp3;
    paths.push_back(path.string());
  }
  return paths;
}

void BM_FixtureFolder(benchmark::State& state) {
  const std::vector<std::string> paths = FixtureFolder();
  for (auto _ : state) {
    for (const std::string& path : paths) {
      orv::TAudioInfo info;
      benchmark::DoNotOptimize(info.ReadFromFile(path));
    }
  }
  state.counters["files_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * paths.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FixtureFolder)->Unit(benchmark::kMillisecond);

// A native FLAC file: STREAMINFO (44.1 kHz, stereo, 16 bits, 100 s), a comment block of
// the given comments, a picture block of 20 KiB, padding, then 200 KiB of audio bytes.
std::string FlacFile(int comments) {
  const auto header = [](int type, bool last, std::size_t length) {
    std::string h(4, '\0');
    h[0] = static_cast<char>(type | (last ? 0x80 : 0));
    h[1] = static_cast<char>((length >> 16) & 0xFF);
    h[2] = static_cast<char>((length >> 8) & 0xFF);
    h[3] = static_cast<char>(length & 0xFF);
    return h;
  };
  const auto le32 = [](std::size_t v) {
    std::string b(4, '\0');
    for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  };
  std::string info(34, '\0');
  info[10] = '\x0A';
  info[11] = '\xC4';
  info[12] = '\x42';
  info[13] = '\xF0';
  info[14] = '\x00';
  info[15] = '\x43';
  info[16] = '\x4B';
  info[17] = '\x10';
  std::string vorbis = le32(5) + "bench" + le32(static_cast<std::size_t>(comments));
  for (int i = 0; i < comments; ++i) {
    const std::string comment = (i % 2 ? "ARTIST=Band number " : "TITLE=Song number ") + std::to_string(i);
    vorbis += le32(comment.size()) + comment;
  }
  std::string file = "fLaC" + header(0, false, info.size()) + info;
  file += header(4, false, vorbis.size()) + vorbis;
  file += header(6, false, 20 * 1024) + std::string(20 * 1024, '\x55');
  file += header(1, true, 4096) + std::string(4096, '\0');
  file += std::string(200 * 1024, '\x11');
  return file;
}

// A folder of 100 tagged FLAC files (ten comments each), read one after the other.
void BM_FlacFolder(benchmark::State& state) {
  const fs::path dir = Folder() / "flac";
  fs::create_directories(dir);
  const std::string bytes = FlacFile(10);
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i) {
    const fs::path path = dir / ("Band - Song " + std::to_string(i) + ".flac");
    std::ofstream(path, std::ios::binary) << bytes;
    paths.push_back(path.string());
  }
  for (auto _ : state) {
    for (const std::string& path : paths) {
      orv::TFlacTag tag;
      benchmark::DoNotOptimize(tag.ReadFromFile(path));
    }
  }
  state.counters["files_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * paths.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlacFolder)->Unit(benchmark::kMillisecond);

// One FLAC file whose comment block holds 50,000 comments: many small reads.
void BM_FlacManyComments(benchmark::State& state) {
  fs::create_directories(Folder());
  const fs::path path = Folder() / "comments.flac";
  std::ofstream(path, std::ios::binary) << FlacFile(50000);
  for (auto _ : state) {
    orv::TFlacTag tag;
    benchmark::DoNotOptimize(tag.ReadFromFile(path.string()));
  }
}
BENCHMARK(BM_FlacManyComments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
