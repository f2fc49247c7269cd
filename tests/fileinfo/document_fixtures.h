// Builders for the document reader tests: PDF files with classic and stream cross-reference
// sections, compound files with property sets, and ZIP packages from named parts.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "documents/zip.h"
#include "fileinfo/media_fixtures.h"

namespace orv::test {


inline std::string ZlibCompress(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
  out.resize(size);
  return out;
}

// A PDF under construction: objects appended with their offsets remembered.
class PdfWriter {
 public:
  explicit PdfWriter(std::string header = "%PDF-1.7\n") : bytes_(std::move(header)) {}
  void Object(std::int32_t number, std::string_view body) {
    offsets_.emplace_back(number, bytes_.size());
    bytes_ += std::to_string(number) + " 0 obj\n" + std::string(body) + "\nendobj\n";
  }
  // A classic section over the objects added since the last section.
  std::size_t ClassicXref(std::string_view trailerKeys) {
    const std::size_t at = bytes_.size();
    bytes_ += "xref\n0 1\n0000000000 65535 f \n";
    for (const auto& [number, offset] : pending()) {
      char line[40];
      std::snprintf(line, sizeof line, "%d 1\n%010zu 00000 n \n", number, offset);
      bytes_ += line;
    }
    bytes_ += "trailer\n<< " + std::string(trailerKeys) + " >>\n";
    Finish(at);
    return at;
  }
  // A cross-reference stream (W 1 2 1, Predictor 12, Columns 3) for objects 0..count-1.
  std::size_t StreamXref(std::int32_t number, std::int32_t count, std::string_view keys) {
    const std::size_t at = bytes_.size();
    offsets_.emplace_back(number, at);
    std::string rows, above(4, '\0');
    for (std::int32_t n = 0; n < count; ++n) {
      std::string row(4, '\0');
      for (const auto& [num, offset] : offsets_)
        if (num == n) row = {1, static_cast<char>(offset >> 8), static_cast<char>(offset), 0};
      std::string filtered(1, '\2');
      for (int i = 0; i < 4; ++i) filtered += static_cast<char>(row[i] - above[i]);
      rows += filtered;
      above = row;
    }
    const std::string data = ZlibCompress(rows);
    bytes_ += std::to_string(number) + " 0 obj\n<< /Type /XRef /Size " + std::to_string(count) + " /W [1 2 1] /Index [0 " +
              std::to_string(count) + "] /Filter /FlateDecode /DecodeParms << /Columns 4 /Predictor 12 >> /Length " +
              std::to_string(data.size()) + " " + std::string(keys) + " >>\nstream\r\n" + data + "\nendstream\nendobj\n";
    Finish(at);
    return at;
  }
  std::string& Bytes() { return bytes_; }

 private:
  std::vector<std::pair<std::int32_t, std::size_t>> pending() {
    std::vector<std::pair<std::int32_t, std::size_t>> list(offsets_.begin() + static_cast<std::ptrdiff_t>(written_), offsets_.end());
    written_ = offsets_.size();
    return list;
  }
  void Finish(std::size_t at) { bytes_ += "startxref\n" + std::to_string(at) + "\n%%EOF\n"; }
  std::string bytes_;
  std::vector<std::pair<std::int32_t, std::size_t>> offsets_;
  std::size_t written_ = 0;
};

// A hybrid-reference file: a classic section whose trailer names a cross-reference stream
// (XRefStm) for the objects the table leaves out. The table holds the catalog (1), the
// object stream (10), the stream itself (12) and, unless treeInStream, the page tree (2);
// the object stream holds the seven pages (3 to 9), the Info dictionary (11) and, with
// treeInStream, the page tree.
inline std::string HybridPdf(bool treeInStream, std::string_view info) {
  std::string bytes = "%PDF-1.5\n";
  std::map<int, std::size_t> offsets;
  const auto object = [&](int number, std::string_view body) {
    offsets[number] = bytes.size();
    bytes += std::to_string(number) + " 0 obj\n" + std::string(body) + "\nendobj\n";
  };
  const std::string tree = "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R] /Count 7 >>";
  std::vector<std::pair<int, std::string>> packed;
  if (treeInStream) packed.emplace_back(2, tree);
  for (int page = 3; page <= 9; ++page) packed.emplace_back(page, "<< /Type /Page /Parent 2 0 R >>");
  packed.emplace_back(11, std::string(info));
  std::string header, body;
  for (const auto& [number, text] : packed) {
    header += std::to_string(number) + " " + std::to_string(body.size()) + " ";
    body += text + "\n";
  }
  object(1, "<< /Type /Catalog /Pages 2 0 R >>");
  if (!treeInStream) object(2, tree);
  const std::string objects = ZlibCompress(header + body);
  object(10, "<< /Type /ObjStm /N " + std::to_string(packed.size()) + " /First " + std::to_string(header.size()) +
                 " /Filter /FlateDecode /Length " + std::to_string(objects.size()) + " >>\nstream\n" + objects +
                 "\nendstream");
  // Rows of type 2 (object stream, index), one per packed object, by Index ranges.
  std::string rows, index;
  for (std::size_t i = 0; i < packed.size(); ++i) {
    rows += std::string{2, 0, 10, static_cast<char>(i)};
    index += std::to_string(packed[i].first) + " 1 ";
  }
  const std::string stream = ZlibCompress(rows);
  object(12, "<< /Type /XRef /Size 13 /W [1 2 1] /Index [" + index + "] /Filter /FlateDecode /Length " +
                 std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  const std::size_t xref = bytes.size();
  bytes += "xref\n0 1\n0000000000 65535 f \n";
  for (const auto& [number, offset] : offsets) {
    char line[40];
    std::snprintf(line, sizeof line, "%d 1\n%010zu 00000 n \n", number, offset);
    bytes += line;
  }
  bytes += "trailer\n<< /Size 13 /Root 1 0 R /Info 11 0 R /XRefStm " + std::to_string(offsets[12]) +
           " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return bytes;
}

// One property of a property set: id, type and the value bytes after the type word.
struct CfbProperty {
  std::uint32_t Id;
  std::uint16_t Type;
  std::string Value;
};

inline CfbProperty CfbInt(std::uint32_t id, std::uint32_t value) { return {id, 3, Le32Bytes(value)}; }
inline CfbProperty CfbText(std::uint32_t id, std::string_view bytes) {
  std::string v = Le32Bytes(static_cast<std::uint32_t>(bytes.size() + 1)) + std::string(bytes) + '\0';
  while (v.size() % 4 != 0) v += '\0';
  return {id, 30, v};
}
inline CfbProperty CfbTime(std::uint32_t id, std::uint64_t fileTime) { return {id, 64, Le64Bytes(fileTime)}; }

inline std::string PropertySetStream(const std::vector<CfbProperty>& properties) {
  std::string values;
  std::string index;
  const std::size_t head = 8 + 8 * properties.size();
  for (const CfbProperty& p : properties) {
    index += Le32Bytes(p.Id) + Le32Bytes(static_cast<std::uint32_t>(head + values.size()));
    values += Le16Bytes(p.Type) + Le16Bytes(0) + p.Value;
  }
  std::string section = Le32Bytes(static_cast<std::uint32_t>(head + values.size())) +
                        Le32Bytes(static_cast<std::uint32_t>(properties.size())) + index + values;
  std::string out = "\xFE\xFF" + Le16Bytes(0) + Le32Bytes(0x00020006) + std::string(16, '\0') + Le32Bytes(1);
  out += std::string(16, '\x11') + Le32Bytes(48);
  return out + section;
}

// One 128-byte directory entry of a compound file (type 5 root, 2 stream).
inline std::string CfbDirectoryEntry(std::u16string_view name, std::uint8_t type, std::uint32_t left,
                                     std::uint32_t right, std::uint32_t child, std::uint32_t start,
                                     std::uint64_t size) {
  std::string e;
  for (const char16_t c : name) e += Le16Bytes(c);
  e += Le16Bytes(0);
  e.resize(64, '\0');
  e += Le16Bytes(static_cast<std::uint16_t>((name.size() + 1) * 2));
  e += static_cast<char>(type);
  e += '\1';
  e += Le32Bytes(left) + Le32Bytes(right) + Le32Bytes(child);
  e.resize(116, '\0');
  return e + Le32Bytes(start) + Le64Bytes(size);
}

// A version 3 compound file: FAT in sector 0, directory in sector 1, the two streams from
// sector 2 on (each at most 2 sectors, read as regular sectors: cutoff 0).
inline std::string CompoundFile(const std::string& summary, const std::string& documentSummary,
                                std::uint32_t rightOfSummary = 2) {
  const auto entry = CfbDirectoryEntry;
  constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0') + Le16Bytes(0x3E) + Le16Bytes(3) +
                       Le16Bytes(0xFFFE) + Le16Bytes(9) + Le16Bytes(6);
  header.resize(44, '\0');
  header += Le32Bytes(1) + Le32Bytes(1) + Le32Bytes(0) + Le32Bytes(0) + Le32Bytes(kNone) + Le32Bytes(0) +
            Le32Bytes(kNone) + Le32Bytes(0) + Le32Bytes(0);
  while (header.size() < 512) header += Le32Bytes(kNone);
  std::string fat = Le32Bytes(0xFFFFFFFD) + Le32Bytes(0xFFFFFFFE) + Le32Bytes(3) + Le32Bytes(0xFFFFFFFE) +
                    Le32Bytes(5) + Le32Bytes(0xFFFFFFFE);
  while (fat.size() < 512) fat += Le32Bytes(kNone);
  std::string dir = entry(u"Root Entry", 5, kNone, kNone, 1, kNone, 0) +
                    entry(u"\x05SummaryInformation", 2, kNone, rightOfSummary, kNone, 2, summary.size()) +
                    entry(u"\x05" u"DocumentSummaryInformation", 2, kNone, kNone, kNone, 4, documentSummary.size());
  dir.resize(512, '\0');
  std::string s1 = summary, s2 = documentSummary;
  s1.resize(1024, '\0');
  s2.resize(1024, '\0');
  return header + fat + dir + s1 + s2;
}

// A version 3 compound file just past the 109 FAT sectors of its header (about 7.2 MB):
// the directory, the mini stream, the mini FAT and FAT sector 109 lie beyond sector 13,951,
// where only the DIFAT chain (one sector, ending in difatNext) reaches them. The two
// property sets live in the mini stream from mini sector 6 on; its two sectors lie far
// apart, and the summary set runs from the first into the second.
inline std::string LargeCompoundFile(const std::string& summary, const std::string& documentSummary,
                                     std::uint32_t difatNext = 0xFFFFFFFE) {
  constexpr std::uint32_t kNone = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD, kDifatSector = 0xFFFFFFFC;
  constexpr std::uint32_t kDir = 14000, kMini1 = kDir + 1, kMiniFat = kDir + 2, kFat109 = kDir + 3, kDifat = kDir + 4,
                          kMini2 = kDir + 40;
  const std::uint32_t summaryStart = 6, documentStart = summaryStart + static_cast<std::uint32_t>((summary.size() + 63) / 64);
  std::string mini = std::string(summaryStart * 64, '\0') + summary;
  mini.resize(documentStart * 64, '\0');
  mini += documentSummary;
  if (mini.size() > 1024) return {};
  mini.resize(1024, '\0');
  std::string file(static_cast<std::size_t>(kMini2 + 2) * 512, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t value) { file.replace(at, 4, Le32Bytes(value)); };
  auto sector = [](std::uint32_t n) { return (static_cast<std::size_t>(n) + 1) * 512; };
  // Header.
  file.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  file.replace(24, 10, Le16Bytes(0x3E) + Le16Bytes(3) + Le16Bytes(0xFFFE) + Le16Bytes(9) + Le16Bytes(6));
  put32(44, 110);
  put32(48, kDir);
  put32(56, 4096);
  put32(60, kMiniFat);
  put32(64, 1);
  put32(68, kDifat);
  put32(72, 1);
  for (std::uint32_t i = 0; i < 109; ++i) put32(76 + 4 * i, i);  // FAT sectors 0-108 are sectors 0-108
  // FAT sectors 0-108: themselves marked, everything else free.
  for (std::uint32_t i = 0; i < 109 * 128; ++i) put32(sector(i / 128) + 4 * (i % 128), i < 109 ? kFatSector : kNone);
  // FAT sector 109 covers sectors 13,952 to 14,079.
  for (std::uint32_t i = 0; i < 128; ++i) put32(sector(kFat109) + 4 * i, kNone);
  auto fat = [&](std::uint32_t n, std::uint32_t next) { put32(sector(kFat109) + 4 * (n - 109 * 128), next); };
  fat(kDir, kEnd);
  fat(kMini1, kMini2);
  fat(kMini2, kEnd);
  fat(kMiniFat, kEnd);
  fat(kFat109, kFatSector);
  fat(kDifat, kDifatSector);
  // DIFAT: FAT sector 109, the rest free, then the next DIFAT sector.
  for (std::uint32_t i = 0; i < 127; ++i) put32(sector(kDifat) + 4 * i, i == 0 ? kFat109 : kNone);
  put32(sector(kDifat) + 508, difatNext);
  // Mini FAT: one chain per property set.
  for (std::uint32_t i = 0; i < 128; ++i) put32(sector(kMiniFat) + 4 * i, kNone);
  const std::uint32_t documentEnd = static_cast<std::uint32_t>(documentStart + (documentSummary.size() + 63) / 64);
  for (std::uint32_t i = summaryStart; i < documentEnd; ++i)
    put32(sector(kMiniFat) + 4 * i, i + 1 == documentStart || i + 1 == documentEnd ? kEnd : i + 1);
  file.replace(sector(kMini1), 512, mini.substr(0, 512));
  file.replace(sector(kMini2), 512, mini.substr(512));
  // Directory.
  std::string dir =
      CfbDirectoryEntry(u"Root Entry", 5, kNone, kNone, 1, kMini1, 1024) +
      CfbDirectoryEntry(u"\x05SummaryInformation", 2, kNone, 2, kNone, summaryStart, summary.size()) +
      CfbDirectoryEntry(u"\x05" u"DocumentSummaryInformation", 2, kNone, kNone, kNone, documentStart,
                        documentSummary.size());
  dir.resize(512, '\0');
  file.replace(sector(kDir), 512, dir);
  return file;
}

// The "key<separator> value" lines of a tool's output (exiftool -s, pdfinfo, ffprobe).
inline std::map<std::string, std::string> KeyValueLines(const std::string& text, char separator) {
  std::map<std::string, std::string> facts;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(separator);
    if (at == std::string::npos) continue;
    const std::size_t value = line.find_first_not_of(' ', at + 1);
    std::string key = line.substr(0, at);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    facts.emplace(key, value == std::string::npos ? std::string() : line.substr(value));
  }
  return facts;
}

// pdfinfo's facts of a file, dates in ISO form; empty when it cannot read the file.
inline std::map<std::string, std::string> PdfInfo(const std::string& path) {
  return KeyValueLines(RunCommand("pdfinfo -isodates '" + path + "' 2>/dev/null"), ':');
}

// pdfinfo's ISO date (2026-12-16T19:53:14Z) in the reader's form.
inline std::string PdfInfoDate(std::string date) {
  if (date.size() < 19) return {};
  date.resize(19);
  date[10] = ' ';
  return date;
}

// The reader's date for pdfinfo's date entry key ("CreationDate", "ModDate"): pdfinfo's
// date; "0000-00-00 00:00:00" when the Info dictionary, which pdfinfo's other entries show,
// has none; empty without an Info dictionary.
inline std::string ExpectedPdfDate(const std::map<std::string, std::string>& info, const std::string& key) {
  if (const auto it = info.find(key); it != info.end()) return PdfInfoDate(it->second);
  for (const char* entry : {"Title", "Subject", "Keywords", "Author", "Creator", "Producer", "CreationDate", "ModDate"})
    if (info.count(entry) != 0) return "0000-00-00 00:00:00";
  return {};
}

// A ZIP package of the named parts, written to path.
inline bool ZipPackage(const TempFolder& folder, const std::string& path,
                       const std::vector<std::pair<std::string, std::string>>& parts) {
  const std::string base = folder.Path() + "/parts-" + std::filesystem::path(path).filename().string();
  TStrArray files;
  for (const auto& [name, content] : parts) {
    const std::filesystem::path file = std::filesystem::path(base) / name;
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file.string(), content);
    files.push_back(file.string());
  }
  TZipperFilelist zip(path, files);
  zip.SetBaseFolder(base);
  return zip.Zip();
}

}  // namespace orv::test
