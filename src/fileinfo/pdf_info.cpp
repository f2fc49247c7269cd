#include "fileinfo/pdf_info.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "core/dates.h"
#include "core/textshape.h"
#include "fileinfo/detail/pdf_security.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/detail/xml_parts.h"
#include "fileinfo/read_stream.h"
#include "textfiles/dispatch.h"

namespace orv {
namespace {

// What an Info dictionary without a date gives.
constexpr std::string_view kPdfNoDate = "0000-00-00 00:00:00";

bool IsBlankOrControl(char c) noexcept { return static_cast<unsigned char>(c) <= 0x20; }

std::string_view TrimView(std::string_view text) noexcept {
  while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view StripChars(std::string_view text, std::string_view chars) noexcept {
  while (!text.empty() && chars.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
  while (!text.empty() && chars.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  return text;
}

template <typename T>
bool ToInt(std::string_view text, T& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// The first run of digits as a number; 0 when there is none or it overflows.
std::int64_t FirstNumber(std::string_view text) {
  std::int64_t value = 0;
  return ToInt(std::string_view(FirstDigitRun(text)), value) ? value : 0;
}

// PDF white space: NUL, TAB, LF, FF, CR and SPACE.
bool IsPdfSpace(char c) noexcept {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsPdfDelimiter(char c) noexcept { return std::string_view("()<>[]{}/%").find(c) != std::string_view::npos; }

// The integers of an array or a list, whatever white space stands between them; brackets
// are skipped and other words dropped.
std::vector<std::int64_t> IntList(std::string_view text) {
  std::vector<std::int64_t> list;
  std::size_t at = 0;
  while (at < text.size()) {
    if (IsPdfSpace(text[at]) || text[at] == '[' || text[at] == ']') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && !IsPdfSpace(text[end]) && text[end] != '[' && text[end] != ']') ++end;
    std::int64_t value = 0;
    if (ToInt(text.substr(at, end - at), value)) list.push_back(value);
    at = end;
  }
  return list;
}

// Calls take(key, value) for each "/Key value" of a dictionary's text: the text is split at
// "/", the key runs to the first white space or delimiter and the value is the rest of the
// piece (so a name's value is a piece of its own). The keys of nested dictionaries count
// too, as the readers of these dictionaries want DecodeParms' own.
template <typename Take>
void ForEachPdfKey(std::string_view text, Take take) {
  for (std::size_t slash = text.find('/'); slash != std::string_view::npos;) {
    const std::size_t next = text.find('/', slash + 1);
    const std::string_view piece = text.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1);
    std::size_t name = 0;
    while (name < piece.size() && !IsPdfSpace(piece[name]) && !IsPdfDelimiter(piece[name])) ++name;
    take(piece.substr(0, name), piece.substr(name));
    slash = next;
  }
}

// Whether a value is a reference "12 0 R" (not the number 12).
bool IsPdfReference(std::string_view value) {
  std::size_t at = 0;
  for (int number = 0; number < 2; ++number) {
    while (at < value.size() && IsPdfSpace(value[at])) ++at;
    const std::size_t digits = at;
    while (at < value.size() && value[at] >= '0' && value[at] <= '9') ++at;
    if (at == digits || at == value.size() || !IsPdfSpace(value[at])) return false;
  }
  while (at < value.size() && IsPdfSpace(value[at])) ++at;
  return at < value.size() && value[at] == 'R' &&
         (at + 1 == value.size() || IsPdfSpace(value[at + 1]) || IsPdfDelimiter(value[at + 1]));
}

// PDFDocEncoding (ISO 32000-1, D.2): Latin-1 but for 0x18-0x1F and 0x7F-0xA0; 0 marks
// the bytes it leaves undefined.
constexpr std::uint16_t kPdfDocLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
constexpr std::uint16_t kPdfDocHigh[34] = {0,      0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044,
                                           0x2039, 0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019,
                                           0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D,
                                           0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0,      0x20AC};  // 0x7F-0xA0
static_assert(sizeof kPdfDocHigh / sizeof kPdfDocHigh[0] == 0xA0 - 0x7F + 1);

void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string PdfDocEncodingToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    std::uint32_t code = c;
    if (c >= 0x18 && c <= 0x1F)
      code = kPdfDocLow[c - 0x18];
    else if (c >= 0x7F && c <= 0xA0)
      code = kPdfDocHigh[c - 0x7F];
    else if (c == 0xAD)
      code = 0;
    AppendUtf8(out, code == 0 && c != 0 ? 0xFFFD : code);
  }
  return out;
}

// A text string's bytes as text, the same for literal and hexadecimal strings: UTF-16
// after its byte order mark (big-endian, or little-endian as some writers put it), UTF-8
// after its mark, otherwise PDFDocEncoding.
std::string PdfTextOfAllBytes(std::string_view bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0xFF && at(1) == 0xFE))) {
    const bool bigEndian = at(0) == 0xFE;
    std::string_view units = bytes.substr(2);
    units = units.substr(0, units.size() & ~std::size_t{1});
    return DecodeBytesToText(bigEndian ? 1201 : 1200, units);  // a lone last byte is dropped
  }
  if (bytes.starts_with("\xEF\xBB\xBF")) return fileinfo_detail::SanitizeUtf8(bytes.substr(3));
  return PdfDocEncodingToUtf8(bytes);
}

// The text up to its first zero character: some writers end their strings with one.
std::string PdfTextOfBytes(std::string_view bytes) {
  std::string text = PdfTextOfAllBytes(bytes);
  text.resize(fileinfo_detail::BeforeZero(text).size());
  return text;
}

std::uint64_t BigEndianField(const std::uint8_t* p, std::int64_t width) noexcept {
  if (width <= 0 || width > 4) return 0;
  std::uint64_t value = 0;
  for (std::int64_t i = 0; i < width; ++i) value = (value << 8) | p[i];
  return value;
}

// Undoes the PNG row filters (one byte per pixel) of rows holding a filter byte first.
// Rows of an unknown filter type are marked by a filter byte of 0xFF.
void UnfilterPngRows(std::string& data, std::size_t rowLength) {
  const std::size_t rows = data.size() / rowLength;
  auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
  for (std::size_t r = 0; r < rows; ++r) {
    std::uint8_t* row = bytes + r * rowLength;
    const std::uint8_t* above = r > 0 ? row - rowLength : nullptr;
    for (std::size_t i = 1; i < rowLength; ++i) {
      const int a = i > 1 ? row[i - 1] : 0, b = above ? above[i] : 0, c = (above && i > 1) ? above[i - 1] : 0;
      switch (row[0]) {
        case 0: break;
        case 1: row[i] = static_cast<std::uint8_t>(row[i] + a); break;
        case 2: row[i] = static_cast<std::uint8_t>(row[i] + b); break;
        case 3: row[i] = static_cast<std::uint8_t>(row[i] + (a + b) / 2); break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          row[i] = static_cast<std::uint8_t>(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
          break;
        }
        default: i = rowLength; break;
      }
    }
    if (row[0] > 4) row[0] = 0xFF;
  }
}

// True when a stream's Filter is FlateDecode alone (a name or an array of that one name).
bool PdfFlateOnly(const fileinfo_detail::PdfObject* filter) {
  using Kind = fileinfo_detail::PdfObject::Kind;
  if (filter == nullptr) return false;
  if (filter->Type == Kind::Array) return filter->Items.size() == 1 && PdfFlateOnly(&filter->Items.front());
  return filter->Type == Kind::Name && filter->Text == "FlateDecode";
}

// The decoded bytes of a stream: as stored without a Filter, inflated when FlateDecode is
// its only filter; false for other filters and damaged data.
bool PdfStreamData(const fileinfo_detail::PdfObject& dictionary, std::string_view stored, std::string& out) {
  using Kind = fileinfo_detail::PdfObject::Kind;
  const fileinfo_detail::PdfObject* filter = dictionary.Find("Filter");
  if (filter == nullptr || filter->Type == Kind::Null || (filter->Type == Kind::Array && filter->Items.empty())) {
    out.assign(stored);
    return out.size() <= kPdfMaxInflatedBytes;
  }
  return PdfFlateOnly(filter) && InflateZlibLimited(stored, kPdfMaxInflatedBytes, out);
}

}  // namespace

bool InflateZlibLimited(std::string_view data, std::size_t maxOutput, std::string& out) {
  out.clear();
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(std::min<std::size_t>(data.size(), 0x7FFFFFFF));
  char buffer[4096];
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - z.avail_out;
    if (out.size() + produced > maxOutput) rc = Z_MEM_ERROR;
    else out.append(buffer, produced);
    if (rc == Z_OK && produced == 0 && z.avail_in == 0) rc = Z_BUF_ERROR;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) out.clear();
  return rc == Z_STREAM_END;
}

TDocumentInfoPDF::TDocumentInfoPDF(const std::string& fileName, bool readOutMetaInfo) : ReadOutMetaInfo(readOutMetaInfo) {
  Reset();
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

TDocumentInfoPDF::~TDocumentInfoPDF() = default;

void TDocumentInfoPDF::Reset() {
  table_.clear();
  tableLength_ = 0;
  chainBytes_ = 0;
  PageCount = 0;
  FileName.clear();
  MetaTitle.clear(); MetaAuthor.clear(); MetaSubject.clear(); MetaKeywords.clear();
  MetaCreated.clear(); MetaModified.clear(); MetaApplication.clear(); MetaCreatedWith.clear();
  PDFVersion.clear();
  InfoObject = RootObject = MetadataObject = 0;
  encrypt_.reset();
  firstId_.clear();
  security_.reset();
}

TDateTime TDocumentInfoPDF::MetaCreatedAsDateTime() const { return IsoTextToDateTime(MetaCreated); }
TDateTime TDocumentInfoPDF::MetaModifiedAsDateTime() const { return IsoTextToDateTime(MetaModified); }

std::int32_t TDocumentInfoPDF::CountPagesInStream(TReadStream& stream) {
  // Blocks with an overlap of 13 bytes: 8 before an occurrence, 5 of "/Page"; a position is
  // judged once it has a following byte.
  constexpr std::size_t kReadBlock = 1u << 20, kKeep = 13;
  std::string buffer;
  std::int64_t pages = 0;
  std::size_t judgedFrom = 0;
  stream.Seek(0);
  std::vector<char> block(static_cast<std::size_t>(std::min<std::int64_t>(kReadBlock, std::max<std::int64_t>(stream.Size(), 1))));
  for (;;) {
    const std::size_t got = stream.Read(block.data(), block.size());
    if (got == 0) break;
    buffer.append(block.data(), got);
    for (std::size_t at = buffer.find("/Page", judgedFrom); at != std::string::npos && at + 5 < buffer.size();
         at = buffer.find("/Page", at + 1)) {
      const auto next = static_cast<unsigned char>(buffer[at + 5]);
      if (std::isalpha(next) != 0 && next < 0x80) continue;
      const std::size_t from = at >= 8 ? at - 8 : 0;
      const std::string_view before = TrimView(std::string_view(buffer).substr(from, at - from));
      if (before.size() >= 5 && before.substr(before.size() - 5) == "/Type") ++pages;
    }
    // Positions up to size - 6 are judged; keep the last kKeep bytes.
    if (buffer.size() > kKeep) {
      const std::size_t drop = buffer.size() - kKeep;
      buffer.erase(0, drop);
      judgedFrom = kKeep - 5;
    } else {
      judgedFrom = buffer.size() >= 5 ? buffer.size() - 5 : 0;
    }
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(pages, 0x7FFFFFFF));
}

std::int32_t TDocumentInfoPDF::CountPagesInText(std::string_view text) {
  std::int64_t pages = 0;
  for (std::size_t at = text.find("/Page"); at != std::string_view::npos; at = text.find("/Page", at + 1)) {
    // An object's text may end right after the name.
    const auto next = at + 5 < text.size() ? static_cast<unsigned char>(text[at + 5]) : ' ';
    if (std::isalpha(next) != 0 && next < 0x80) continue;
    const std::size_t from = at >= 8 ? at - 8 : 0;
    const std::string_view before = TrimView(text.substr(from, at - from));
    if (before.size() >= 5 && before.substr(before.size() - 5) == "/Type") ++pages;
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(pages, 0x7FFFFFFF));
}

bool TDocumentInfoPDF::ReadFromFile(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  FileName = fileName;
  const std::unique_ptr<TFileReadStream> file = TFileReadStream::Open(fileName);
  if (!file) return false;
  ReadFromStream(*file);
  return true;
}

void TDocumentInfoPDF::ReadFromStream(TReadStream& stream) {
  if (!ReadOutMetaInfo || stream.Size() < 35) {
    PageCount = CountPagesInStream(stream);
    return;
  }
  stream_ = &stream;
  ReadHeader();
  // The last "startxref" near the end: writers and mail programs leave bytes after %%EOF.
  const std::int64_t tailLength = std::min(stream.Size(), kPdfTailBytes);
  std::string tail(static_cast<std::size_t>(tailLength), '\0');
  tail.resize(stream.ReadAt(stream.Size() - tailLength, tail.data(), tail.size()));
  const std::size_t keyword = tail.rfind("startxref");
  std::int64_t offset = -1;
  if (keyword != std::string::npos) {
    std::string_view after = std::string_view(tail).substr(keyword + 9);
    while (!after.empty() && IsBlankOrControl(after.front())) after.remove_prefix(1);
    std::size_t digits = 0;
    while (digits < after.size() && after[digits] >= '0' && after[digits] <= '9') ++digits;
    if (digits == 0 || !ToInt(after.substr(0, digits), offset)) offset = -1;
  }
  if (offset >= 0) {
    ReadXRef(offset);
    OpenEncryption();
  }
  // The page tree's own count: an incremental update that replaces a page object leaves
  // the old definition in the file, where the byte scan would count it again.
  if (const std::int32_t tree = offset >= 0 && RootObject > 0 ? PageTreeCount(RootObject) : -1; tree >= 0) {
    PageCount = tree;
  } else {
    PageCount = CountPagesInStream(stream);
    if (offset >= 0)
      PageCount = static_cast<std::int32_t>(
          std::min<std::int64_t>(std::int64_t{PageCount} + CountPagesInObjectStreams(), 0x7FFFFFFF));
  }
  if (offset >= 0) {
    if (InfoObject > 0) ReadInfoDictionary(InfoObject);
    if (RootObject > 0) ReadCatalog(RootObject);
    if (MetadataObject > 0) ReadXMPMetadata(MetadataObject);
  }
  stream_ = nullptr;
}

std::int32_t TDocumentInfoPDF::PageTreeCount(std::int32_t catalog) {
  const fileinfo_detail::PdfObject root = fileinfo_detail::ParsePdfObject(ReadObject(catalog));
  const fileinfo_detail::PdfObject* pages = root.Find("Pages");
  if (pages == nullptr || pages->Type != fileinfo_detail::PdfObject::Kind::Reference || pages->Number <= 0 ||
      pages->Number >= 0x7FFFFFFF || pages->Number == catalog)
    return -1;
  const fileinfo_detail::PdfObject tree =
      fileinfo_detail::ParsePdfObject(ReadObject(static_cast<std::int32_t>(pages->Number)));
  const fileinfo_detail::PdfObject* count = tree.Find("Count");
  if (count == nullptr || count->Type != fileinfo_detail::PdfObject::Kind::Number) return -1;
  // A page takes more than one byte of the file: a larger count is damage.
  const std::int64_t value = tree.IntegerOf("Count", -1);
  if (value < 0 || value > stream_->Size() || value > 0x7FFFFFFF) return -1;
  return static_cast<std::int32_t>(value);
}

void TDocumentInfoPDF::ReadHeader() {
  char head[9];
  const std::string_view text(head, stream_->ReadAt(0, head, sizeof head));
  if (text.starts_with("%PDF-")) PDFVersion = std::string(TrimView(text.substr(5, 4)));
}

std::string TDocumentInfoPDF::ReadUntil(std::int64_t offset, std::string_view marker, std::int64_t limit, bool& found) {
  std::string text;
  found = false;
  char block[1000];
  std::int64_t position = offset;
  while (static_cast<std::int64_t>(text.size()) < limit) {
    const std::size_t got = stream_->ReadAt(position, block, sizeof block);
    position += static_cast<std::int64_t>(got);
    const std::size_t searchFrom = text.size() >= marker.size() ? text.size() - marker.size() + 1 : 0;
    text.append(block, got);
    if (text.find(marker, searchFrom) != std::string::npos) {
      found = true;
      break;
    }
    if (got < 10) break;
  }
  return text;
}

std::string TDocumentInfoPDF::ReadXRefSection(std::int64_t offset) {
  bool found = false;
  const std::int64_t limit = std::min(kPdfMaxSectionBytes, kPdfMaxChainBytes - chainBytes_);
  std::string text = ReadUntil(offset, "startxref", limit, found);
  chainBytes_ += static_cast<std::int64_t>(text.size());
  if (found) text = std::string(TrimView(std::string_view(text).substr(0, text.find("startxref"))));
  const std::size_t trailer = text.find("trailer");
  if (trailer != std::string::npos && text.find(">>", trailer) != std::string::npos) {
    std::int32_t depth = 0;
    bool opened = false;
    for (std::size_t i = trailer; i + 1 < text.size(); ++i) {
      if (text.compare(i, 2, "<<") == 0) {
        ++depth;
        opened = true;
        ++i;
      } else if (text.compare(i, 2, ">>") == 0) {
        --depth;
        ++i;
        if (opened && depth == 0) {
          text.resize(i + 1);
          break;
        }
      }
    }
  }
  return text;
}

void TDocumentInfoPDF::ReadXRef(std::int64_t offset) {
  // The Prev chain, iteratively, each section once. A classic section of a hybrid file
  // names a cross-reference stream (XRefStm) for the objects its table leaves out: read
  // after the table and before the older sections, so the table's rows win over the
  // stream's and both over the older sections'.
  std::set<std::int64_t> visited;
  const auto readable = [&](std::int64_t at) {
    return at >= 0 && at < stream_->Size() && static_cast<std::int32_t>(visited.size()) < kPdfMaxSections &&
           chainBytes_ < kPdfMaxChainBytes && visited.insert(at).second;
  };
  while (readable(offset)) {
    const std::string section = ReadXRefSection(offset);
    std::int64_t prev = 0, xrefStream = 0;
    if (section.starts_with("xref")) {
      ParseXRefTable(section, prev, xrefStream);
      if (xrefStream > 0 && readable(xrefStream)) {
        std::int64_t ignored = 0;
        const std::string hidden = ReadXRefSection(xrefStream);
        if (!hidden.starts_with("xref")) ParseXRefStream(hidden, xrefStream, ignored);
      }
    } else {
      ParseXRefStream(section, offset, prev);
    }
    if (prev <= 0) break;
    offset = prev;
  }
}

void TDocumentInfoPDF::ParseXRefTable(std::string_view section, std::int64_t& prev, std::int64_t& xrefStream) {
  section = TrimView(section.substr(4));
  std::string_view body = section, trailerText;
  const std::size_t trailer = section.find("trailer");
  if (trailer != std::string_view::npos) {
    body = TrimView(section.substr(0, trailer));
    trailerText = TrimView(section.substr(trailer + 7));
  }
  std::int64_t number = 0;
  while (!body.empty()) {
    const std::size_t eol = body.find_first_of("\r\n");
    const std::string_view line = TrimView(body.substr(0, eol));
    body = eol == std::string_view::npos ? std::string_view() : body.substr(eol + 1);
    if (line.empty()) continue;
    if (line.size() >= 15) {
      const std::size_t b1 = line.find(' ');
      const std::size_t b2 = b1 == std::string_view::npos ? b1 : line.find(' ', b1 + 1);
      std::int32_t offset = 0, generation = 0;
      if (b2 != std::string_view::npos && ToInt(TrimView(line.substr(0, b1)), offset) &&
          ToInt(TrimView(line.substr(b1 + 1, b2 - b1 - 1)), generation)) {
        AddXRefEntry(number, generation, TrimView(line.substr(b2 + 1)), offset);
        ++number;
      }
    } else {
      std::int32_t start = 0;
      if (ToInt(TrimView(line.substr(0, line.find(' '))), start)) number = start;
    }
  }
  const TXRefTrailer parsed = ParseTrailer(trailerText);
  ApplyTrailer(parsed);
  NoteEncryption(trailerText);
  prev = parsed.Prev;
  xrefStream = parsed.XRefStm;
}

TXRefTrailer TDocumentInfoPDF::ParseTrailer(std::string_view text) {
  TXRefTrailer t;
  const auto clamp32 = [](std::int64_t v) { return static_cast<std::int32_t>(std::min<std::int64_t>(v, 0x7FFFFFFF)); };
  ForEachPdfKey(text, [&](std::string_view key, std::string_view value) {
    const std::int64_t number = FirstNumber(value);
    if (key == "Info") t.Info = clamp32(number);
    else if (key == "Prev") t.Prev = number;
    else if (key == "XRefStm") t.XRefStm = number;
    else if (key == "Size") t.Size = clamp32(number);
    // A length kept in an object of its own is no byte count: the reader of the stream
    // looks it up, or ends the data at "endstream".
    else if (key == "Length") t.Length = IsPdfReference(value) ? 0 : clamp32(number);
    else if (key == "Root") t.Root = clamp32(number);
    else if (key == "Columns") t.Columns = clamp32(number);
    else if (key == "Predictor") t.Predictor = clamp32(number);
    else if (key == "N") t.N = clamp32(number);
    else if (key == "First") t.First = clamp32(number);
    else if (key == "W") t.W = IntList(value);
    else if (key == "Index") t.Index = IntList(value);
  });
  return t;
}

void TDocumentInfoPDF::ApplyTrailer(const TXRefTrailer& trailer) {
  if (InfoObject == 0) InfoObject = trailer.Info;
  if (RootObject == 0) RootObject = trailer.Root;
}

void TDocumentInfoPDF::NoteEncryption(std::string_view dictionary) {
  if (encrypt_ != nullptr) return;
  const std::size_t open = dictionary.find("<<");
  if (open == std::string_view::npos) return;
  const fileinfo_detail::PdfObject trailer = fileinfo_detail::ParsePdfObject(dictionary.substr(open));
  const fileinfo_detail::PdfObject* encrypt = trailer.Find("Encrypt");
  if (encrypt == nullptr || encrypt->Type == fileinfo_detail::PdfObject::Kind::Null) return;
  encrypt_ = std::make_unique<fileinfo_detail::PdfObject>(*encrypt);
  if (const fileinfo_detail::PdfObject* id = trailer.Find("ID"); id != nullptr && !id->Items.empty())
    firstId_ = id->Items.front().Text;
}

void TDocumentInfoPDF::OpenEncryption() {
  if (encrypt_ == nullptr) return;
  fileinfo_detail::PdfObject dictionary = *encrypt_;
  if (dictionary.Type == fileinfo_detail::PdfObject::Kind::Reference) {
    // The encryption dictionary is never inside an object stream and its strings are
    // stored as they are.
    const auto it = encrypt_->Number > 0 && encrypt_->Number < 0x7FFFFFFF
                        ? table_.find(static_cast<std::int32_t>(encrypt_->Number))
                        : table_.end();
    dictionary = it != table_.end() && it->second.Kind != "o"
                     ? fileinfo_detail::ParsePdfObject(ReadObject(static_cast<std::int32_t>(encrypt_->Number)))
                     : fileinfo_detail::PdfObject();
  }
  security_ = std::make_unique<fileinfo_detail::PdfSecurity>(dictionary, firstId_);
}

bool TDocumentInfoPDF::StreamBytes(std::string_view text, std::size_t keyword, std::int64_t length, std::int32_t number,
                                   std::string& bytes, bool decrypt) const {
  bytes.clear();
  std::size_t start = keyword + 6;
  start += text.substr(start, 2) == "\r\n" ? 2 : 1;
  if (start >= text.size()) return false;
  std::string_view data = text.substr(start);
  if (length > 0 && static_cast<std::uint64_t>(length) <= data.size()) {
    data = data.substr(0, static_cast<std::size_t>(length));
  } else {
    // Without a usable length the data ends at "endstream" and the line end before it.
    data = data.substr(0, data.find("endstream"));
    if (data.ends_with("\r\n"))
      data.remove_suffix(2);
    else if (data.ends_with("\n") || data.ends_with("\r"))
      data.remove_suffix(1);
  }
  if (security_ == nullptr || !decrypt) {
    bytes = std::string(data);
    return true;
  }
  const auto it = table_.find(number);
  return security_->DecryptStream(number, it != table_.end() ? it->second.Generation : 0, data, bytes);
}

std::int64_t TDocumentInfoPDF::StreamLength(const fileinfo_detail::PdfObject& dictionary, std::int32_t number) {
  using Kind = fileinfo_detail::PdfObject::Kind;
  const fileinfo_detail::PdfObject* length = dictionary.Find("Length");
  if (length == nullptr) return 0;
  if (length->Type == Kind::Number) return dictionary.IntegerOf("Length", 0);
  if (length->Type != Kind::Reference || length->Number <= 0 || length->Number >= 0x7FFFFFFF ||
      length->Number == number)
    return 0;
  // A length object is never kept inside an object stream, and holds a number alone.
  const auto target = static_cast<std::int32_t>(length->Number);
  const auto it = table_.find(target);
  if (it == table_.end() || it->second.Kind == "o") return 0;
  std::int64_t value = 0;
  return ToInt(TrimView(ReadObject(target)), value) && value > 0 ? value : 0;
}

void TDocumentInfoPDF::AddXRefEntry(std::int64_t number, std::int32_t generation, std::string_view kind,
                                    std::int64_t offset) {
  if (offset < 0 || offset > stream_->Size() || number < 0 || number >= 0x7FFFFFFF) return;
  const auto key = static_cast<std::int32_t>(number);
  tableLength_ = std::max(tableLength_, key + 1);
  TXRefEntry& entry = table_[key];
  if (entry.Defined) return;
  entry.Offset = offset;
  entry.Generation = generation;
  entry.Kind = std::string(kind);
  entry.Defined = true;
}

void TDocumentInfoPDF::ParseXRefStream(std::string_view text, std::int64_t offset, std::int64_t& prev) {
  std::int64_t own = 0;
  if (ToInt(std::string_view(FirstDigitRun(text)), own)) AddXRefEntry(own, 0, "n", offset);
  const std::size_t open = text.find("<<"), keyword = text.find("stream");
  if (open == std::string_view::npos || keyword == std::string_view::npos || keyword < open + 2) return;
  const TXRefTrailer t = ParseTrailer(StripChars(text.substr(open + 2, keyword - open - 2), "\r\n<>"));
  ApplyTrailer(t);
  NoteEncryption(text.substr(open, keyword - open));
  prev = t.Prev;
  if (t.W.size() != 3) return;
  // The stored bytes: Length of them, or up to "endstream" where the length is missing or
  // was (against the rules of this stream) kept in an object of its own. Never encrypted.
  std::string stored;
  if (!StreamBytes(text, keyword, t.Length, 0, stored, false)) return;
  // Writers that append an update to such a file (exiftool) store its rows unfiltered.
  std::string data;
  if (!PdfStreamData(fileinfo_detail::ParsePdfObject(text.substr(open, keyword - open)), stored, data)) return;
  std::int64_t fieldsLength = 0;
  for (const std::int64_t w : t.W) {
    if (w < 0 || w > 16) return;
    fieldsLength += w;
  }
  const bool filtered = t.Predictor >= 10;
  const auto rowLength = static_cast<std::size_t>(fieldsLength + (filtered ? 1 : 0));
  if (fieldsLength == 0 || data.size() % rowLength != 0) return;
  if (t.Predictor != 0 && t.Predictor != 1 && !filtered) return;
  if (filtered) UnfilterPngRows(data, rowLength);
  // Object numbers of the rows.
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges;  // start, count
  if (t.Index.size() >= 2 && t.Index.size() % 2 == 0) {
    for (std::size_t i = 0; i < t.Index.size(); i += 2) ranges.emplace_back(t.Index[i], t.Index[i + 1]);
  } else {
    ranges.emplace_back(0, std::int64_t{1} << 40);
  }
  std::size_t range = 0;
  std::int64_t inRange = 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  for (std::size_t r = 0; r < data.size() / rowLength; ++r) {
    const std::uint8_t* row = bytes + r * rowLength;
    if (filtered) {
      if (row[0] == 0xFF) continue;
      ++row;
    }
    while (range < ranges.size() && inRange >= ranges[range].second) {
      ++range;
      inRange = 0;
    }
    if (range >= ranges.size()) break;
    const std::int64_t number = ranges[range].first + inRange++;
    const std::uint64_t type = t.W[0] == 0 ? 1 : BigEndianField(row, t.W[0]);
    const std::uint64_t field2 = BigEndianField(row + t.W[0], t.W[1]);
    const std::uint64_t field3 = BigEndianField(row + t.W[0] + t.W[1], t.W[2]);
    if (type == 1) AddXRefEntry(number, static_cast<std::int32_t>(field3 & 0x7FFFFFFF), "x", static_cast<std::int64_t>(field2));
    if (type == 2 && field2 > 0 && field2 < 0x7FFFFFFF) {
      AddXRefEntry(number, 0, "o", 0);
      TXRefEntry& entry = table_[static_cast<std::int32_t>(number)];
      if (entry.Kind == "o" && entry.StreamObject == 0) {
        entry.StreamObject = static_cast<std::int32_t>(field2);
        entry.StreamIndex = static_cast<std::int32_t>(field3 & 0x7FFFFFFF);
      }
    }
  }
}

std::string TDocumentInfoPDF::ReadObject(std::int32_t number) {
  if (number <= 0 || number >= tableLength_) return {};
  const auto it = table_.find(number);
  if (it != table_.end() && it->second.Kind == "o") return ReadCompressedObject(number, it->second);
  const std::int64_t offset = it == table_.end() ? 0 : it->second.Offset;
  bool found = false;
  std::string text = ReadUntil(offset, "endobj", kPdfMaxObjectBytes, found);
  if (found) {
    const std::size_t end = text.find("endobj");
    const std::size_t obj = text.find("obj");
    const std::size_t from = obj < end ? obj + 3 : end;
    text = std::string(TrimView(std::string_view(text).substr(from, end - from)));
  }
  return text;
}

bool TDocumentInfoPDF::InflateObjectStream(std::int32_t number, std::string& data, std::size_t& first,
                                           std::int32_t& count) {
  // The object stream itself must be a plain object: streams never nest, so this ends.
  const auto container = table_.find(number);
  if (container == table_.end() || container->second.Kind == "o") return false;
  const std::string text = ReadObject(number);
  const std::size_t open = text.find("<<"), keyword = text.find("stream");
  if (open == std::string::npos || keyword == std::string::npos || keyword < open + 2) return false;
  const TXRefTrailer t = ParseTrailer(StripChars(std::string_view(text).substr(open + 2, keyword - open - 2), "\r\n<>"));
  if (t.N <= 0 || t.First <= 0) return false;
  const fileinfo_detail::PdfObject dictionary =
      fileinfo_detail::ParsePdfObject(std::string_view(text).substr(open, keyword - open));
  std::string bytes;
  if (!StreamBytes(text, keyword, StreamLength(dictionary, number), number, bytes) ||
      !PdfStreamData(dictionary, bytes, data))
    return false;
  first = static_cast<std::size_t>(t.First);
  count = t.N;
  return first <= data.size();
}

namespace {

// The object numbers and offsets of an object stream's header, N pairs before First.
std::vector<std::int64_t> PdfObjectStreamHeader(const std::string& data, std::size_t first, std::int32_t count) {
  std::string headerText = data.substr(0, first);
  std::replace_if(headerText.begin(), headerText.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
  std::vector<std::int64_t> header = IntList(headerText);
  if (header.size() / 2 > static_cast<std::size_t>(count)) header.resize(static_cast<std::size_t>(count) * 2);
  if (header.size() % 2 != 0) header.pop_back();
  return header;
}

// The text of pair i of the header: from its offset to the next one's (or the end).
bool PdfObjectStreamSlice(const std::string& data, std::size_t first, const std::vector<std::int64_t>& header,
                          std::size_t i, std::string_view& slice) {
  const std::int64_t from = header[i + 1];
  const std::int64_t to = i + 3 < header.size() ? header[i + 3] : static_cast<std::int64_t>(data.size() - first);
  if (from < 0 || to < from || static_cast<std::uint64_t>(to) > data.size() - first) return false;
  slice = std::string_view(data).substr(first + static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  return true;
}

}  // namespace

std::string TDocumentInfoPDF::ReadCompressedObject(std::int32_t number, const TXRefEntry& entry) {
  std::string data;
  std::size_t first = 0;
  std::int32_t count = 0;
  if (!InflateObjectStream(entry.StreamObject, data, first, count)) return {};
  const std::vector<std::int64_t> header = PdfObjectStreamHeader(data, first, count);
  for (std::size_t i = 0; i < header.size(); i += 2) {
    if (header[i] != number) continue;
    std::string_view slice;
    if (!PdfObjectStreamSlice(data, first, header, i, slice)) return {};
    return std::string(TrimView(slice));
  }
  return {};
}

std::int32_t TDocumentInfoPDF::CountPagesInObjectStreams() {
  std::set<std::int32_t> streams;
  for (const auto& [number, entry] : table_)
    if (entry.Kind == "o" && entry.StreamObject > 0) streams.insert(entry.StreamObject);
  std::int64_t pages = 0, scanned = 0;
  std::int32_t done = 0;
  for (const std::int32_t stream : streams) {
    if (++done > kPdfMaxObjectStreams || scanned >= kPdfMaxPageScanBytes) break;
    std::string data;
    std::size_t first = 0;
    std::int32_t count = 0;
    if (!InflateObjectStream(stream, data, first, count)) continue;
    scanned += static_cast<std::int64_t>(data.size());
    const std::vector<std::int64_t> header = PdfObjectStreamHeader(data, first, count);
    for (std::size_t i = 0; i < header.size(); i += 2) {
      // Only objects whose current definition lies in this stream: a later update may
      // have replaced one.
      const auto it = header[i] > 0 && header[i] < 0x7FFFFFFF ? table_.find(static_cast<std::int32_t>(header[i])) : table_.end();
      if (it == table_.end() || it->second.Kind != "o" || it->second.StreamObject != stream) continue;
      std::string_view slice;
      if (PdfObjectStreamSlice(data, first, header, i, slice)) pages += CountPagesInText(slice);
    }
  }
  return static_cast<std::int32_t>(std::min<std::int64_t>(pages, 0x7FFFFFFF));
}

std::string TDocumentInfoPDF::DecodePDFString(std::string_view value) {
  if (value.size() >= 2 &&
      ((value.front() == '<' && value.back() == '>') || (value.front() == '(' && value.back() == ')')))
    return PdfTextOfBytes(fileinfo_detail::PdfStringTokenBytes(value));
  return std::string(value);
}

std::string TDocumentInfoPDF::DecodePDFDate(std::string_view value) {
  if (value.starts_with("D:")) value.remove_prefix(2);
  if (value.size() > 14) value = value.substr(0, 14);
  return FormatStamp(value);
}

std::string TDocumentInfoPDF::InfoText(std::string_view bytes, std::int32_t owner) const {
  // The strings of an object inside an object stream were decrypted with the stream.
  const auto entry = table_.find(owner);
  if (security_ == nullptr || (entry != table_.end() && entry->second.Kind == "o")) return PdfTextOfBytes(bytes);
  // Never the stored bytes of an encrypted string: its plain text or nothing.
  std::string plain;
  if (!security_->DecryptString(owner, entry != table_.end() ? entry->second.Generation : 0, bytes, plain)) return {};
  return PdfTextOfBytes(plain);
}

void TDocumentInfoPDF::ReadInfoDictionary(std::int32_t number) {
  using fileinfo_detail::PdfObject;
  if (number <= 0 || number >= tableLength_) return;
  // Read as the dictionary it is: values of other kinds may stand between the strings (the
  // trapping flag "/Trapped /False", numbers, arrays such as Apple's keyword lists), and a
  // string may be an object of its own, referred to.
  const PdfObject info = fileinfo_detail::ParsePdfObject(ReadObject(number));
  if (info.Type != PdfObject::Kind::Dictionary || info.Keys.empty()) return;
  const auto get = [&](std::string_view key) -> std::string {
    const PdfObject* value = info.Find(key);
    if (value == nullptr) return {};
    if (value->Type == PdfObject::Kind::String) return InfoText(value->Text, number);
    if (value->Type != PdfObject::Kind::Reference || value->Number <= 0 || value->Number >= 0x7FFFFFFF ||
        value->Number == number)
      return {};
    const auto owner = static_cast<std::int32_t>(value->Number);
    const PdfObject target = fileinfo_detail::ParsePdfObject(ReadObject(owner));
    return target.Type == PdfObject::Kind::String ? InfoText(target.Text, owner) : std::string();
  };
  MetaTitle = get("Title");
  MetaAuthor = get("Author");
  MetaSubject = get("Subject");
  MetaKeywords = get("Keywords");
  MetaApplication = get("Creator");
  MetaCreatedWith = get("Producer");
  MetaCreated = DecodePDFDate(get("CreationDate"));
  MetaModified = DecodePDFDate(get("ModDate"));
}

void TDocumentInfoPDF::ReadCatalog(std::int32_t number) {
  ForEachPdfKey(ReadObject(number), [&](std::string_view key, std::string_view value) {
    if (key != "Metadata") return;
    const std::int64_t object = FirstNumber(value);
    if (object > 0 && object < 0x7FFFFFFF) MetadataObject = static_cast<std::int32_t>(object);
  });
}

void TDocumentInfoPDF::ReadXMPMetadata(std::int32_t number) {
  const std::string object = ReadObject(number);
  const std::size_t start = object.find("stream");
  if (start == std::string::npos) return;
  const std::size_t end = object.find("endstream", start + 6);
  std::string_view data = TrimView(
      std::string_view(object).substr(start + 6, end == std::string::npos ? std::string::npos : end - start - 6));
  std::string plain, inflated;
  const fileinfo_detail::PdfObject dictionary =
      fileinfo_detail::ParsePdfObject(std::string_view(object).substr(0, start));
  const bool encrypted = security_ != nullptr && security_->MetadataEncrypted();
  const bool deflated = PdfFlateOnly(dictionary.Find("Filter"));
  if (encrypted || deflated) {
    // Encrypted metadata is read only once decrypted; a packet that is compressed as well
    // (writers that encrypt a file compress its streams too) is then inflated.
    if (!StreamBytes(object, start, StreamLength(dictionary, number), number, plain, encrypted)) return;
    data = plain;
    if (deflated) {
      if (!InflateZlibLimited(data, kPdfMaxInflatedBytes, inflated)) return;
      data = inflated;
    }
  }
  // One pass over the packet, without a tree.
  static constexpr fileinfo_detail::XmlPartQuery kXmp[] = {{"dc:title"},       {"dc:creator"},      {"dc:subject"},
                                                           {"pdf:Keywords"},   {"xmp:CreatorTool"}, {"pdf:Producer"},
                                                           {"xmp:CreateDate"}, {"xmp:ModifyDate"}};
  std::vector<fileinfo_detail::XmlPartMatch> m;
  fileinfo_detail::ScanXmlText(data, kXmp, m);
  const auto xmp = [&m](std::size_t i, bool date) {
    std::string text(TrimView(m[i].Texts));
    if (date) {
      if (text.size() > 19) text.resize(19);
      std::replace(text.begin(), text.end(), 'T', ' ');
    }
    return text;
  };
  if (MetaTitle.empty()) MetaTitle = xmp(0, false);
  if (MetaAuthor.empty()) MetaAuthor = xmp(1, false);
  if (MetaSubject.empty()) MetaSubject = xmp(2, false);
  if (MetaKeywords.empty()) MetaKeywords = xmp(3, false);
  if (MetaApplication.empty()) MetaApplication = xmp(4, false);
  if (MetaCreatedWith.empty()) MetaCreatedWith = xmp(5, false);
  for (auto [fact, index] : {std::pair{&MetaCreated, 6}, std::pair{&MetaModified, 7}}) {
    if (!fact->empty() && *fact != kPdfNoDate) continue;
    std::string value = xmp(static_cast<std::size_t>(index), true);
    if (!value.empty()) *fact = std::move(value);
  }
}

}  // namespace orv
