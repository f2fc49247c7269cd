/*
 * Reads the title, author, dates, counts and similar facts of PDF, RTF, Office, OpenDocument, EPUB
 * and HTML files into one flat set of fields. ReadFromFile chooses a reader by file extension and,
 * when that reader reports no success, may try the one the leading bytes suggest. The ZIP-based
 * formats query XML parts of the package, HTML is scanned through a sliding window of raw bytes
 * and decoded afterwards, and the other formats copy what their own readers found. Trouble with a
 * ZIP container is noted in packageError_ and reaches Error if no exception text is there first.
 * Negative counts are set to 0 at the end of ReadFromFile, not in the readers.
 */
#include "fileinfo/document_info.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "documents/dom.h"
#include "documents/zip.h"
#include "fileinfo/cfbf_reader.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/detail/xml_parts.h"
#include "fileinfo/pdf_info.h"
#include "fileinfo/read_stream.h"
#include "fileinfo/rtf_info.h"
#include "platform/utf8.h"
#include "textfiles/dispatch.h"
#include "textfiles/textfile.h"
#include "textproc/markup.h"

namespace orv {
namespace {

std::string_view TrimView(std::string_view text) noexcept {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

// Unlike XmlPartInt it does not trim, so callers do. On false the value may still have changed:
// "12x" stores 12 before the rest is rejected. Callers therefore use the value only when the
// result is true.
bool ToInt(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// Saturates instead of wrapping: 5000000000 becomes 2147483647.
std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// The product is formed in 64 bits before it is clamped: 40000000 minutes make 2400000000, which
// does not fit 32 bits and becomes 2147483647.
std::int32_t Times60(std::int32_t minutes) { return Clamp32(static_cast<std::int64_t>(minutes) * 60); }

// The trimmed text of an element taken from a metadata part; empty when it was not found.
std::string DocPartText(const fileinfo_detail::XmlPartMatch& match) {
  return std::string(TrimView(match.Content));
}

// What the head of an HTML page tells, as the bytes stand in the file.
struct DocHtmlHeadFacts {
  // Left undecoded because the charset may be declared after the title; ReadHTML decodes these
  // texts once the scan is over.
  std::string title, lang, charset;
  // Kept apart from title because an empty title element also counts as found and lets the scan
  // end early.
  bool titleFound = false;
  std::vector<std::pair<std::string, std::string>> metas;  // name and content
};

constexpr std::size_t kDocHtmlBlock = 64 * 1024;
// A "<" with no closing ">" within this many bytes is taken for plain text.
constexpr std::size_t kDocHtmlMaxTag = 64 * 1024;

char DocHtmlLower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool DocHtmlIsSpace(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A window over the page's bytes that reads on in blocks as the scan asks for more, up to
// the document text limit. Bytes the scan has passed are dropped by moving the window's
// start; they leave memory when the next block comes in.
class DocHtmlWindow {
 public:
  // end_ is an absolute stream offset, so bytes skipped through start count towards the limit as
  // well.
  DocHtmlWindow(TReadStream& stream, std::int64_t start)
      : stream_(stream), position_(start), end_(std::min<std::int64_t>(stream.Size(), kDocumentTextLimit)) {}
  std::size_t Size() const noexcept { return bytes_.size() - begin_; }
  char At(std::size_t i) const noexcept { return bytes_[begin_ + i]; }
  std::string Copy(std::size_t from, std::size_t count) const { return bytes_.substr(begin_ + from, count); }
  std::string_view View() const noexcept { return std::string_view(bytes_).substr(begin_); }
  bool StartsWith(std::string_view text) const { return Size() >= text.size() && bytes_.compare(begin_, text.size(), text) == 0; }
  // Only the start moves, which keeps a drop cheap. A count beyond the window empties it.
  void Drop(std::size_t count) noexcept { begin_ += std::min(count, Size()); }
  // Appends the next block and returns false when nothing more came in. Offsets counted from the
  // window's start stay valid across the call, but views and iterators into bytes_ do not.
  bool More() {
    if (position_ >= end_) return false;
    bytes_.erase(0, begin_);
    begin_ = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(kDocHtmlBlock, end_ - position_));
    const std::size_t old = bytes_.size();
    bytes_.resize(old + want);
    const std::size_t got = stream_.ReadAt(position_, bytes_.data() + old, want);
    // A short read leaves the buffer at the bytes that really arrived, so no filler zeros are
    // scanned.
    bytes_.resize(old + got);
    position_ += static_cast<std::int64_t>(got);
    // A read that yields nothing ends the page for good; later calls return at once instead of
    // trying the stream again.
    if (got == 0) position_ = end_;
    return got > 0;
  }
  // The offset of needle (ASCII, lower case) in any letter case, reading on as needed;
  // npos at the end. Unless keep is set, the bytes searched without a match are dropped
  // (the offset is then counted in what is left).
  std::size_t Find(std::string_view needle, bool keep) {
    std::size_t from = 0;
    for (;;) {
      // Made anew in each round, because More() moves and may reallocate the bytes.
      const auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(begin_ + from);
      const auto it = std::search(first, bytes_.end(), needle.begin(), needle.end(),
                                  [](char a, char b) { return DocHtmlLower(a) == b; });
      if (it != bytes_.end()) return static_cast<std::size_t>(it - bytes_.begin()) - begin_;
      // The last bytes, one fewer than the needle has, may be the start of a match that the next
      // block completes. With "-->" and 100 bytes in the window, 98 are finished with and 2 stay.
      const std::size_t tail = Size() >= needle.size() ? Size() - needle.size() + 1 : 0;
      if (keep) {
        // The bytes stay for the caller to copy, but the search resumes at the tail, so they are
        // not compared again.
        from = tail;
      } else {
        Drop(tail);
        from = 0;
      }
      if (!More()) return std::string::npos;
    }
  }

 private:
  TReadStream& stream_;
  std::string bytes_;
  std::size_t begin_ = 0;
  std::int64_t position_, end_;
};

// The attributes of a tag's text (from "<" to ">"): names in lower case, values raw.
std::vector<std::pair<std::string, std::string>> DocHtmlAttributes(std::string_view tag) {
  std::vector<std::pair<std::string, std::string>> attributes;
  // Starts behind the "<" and passes over the element name, which is not an attribute.
  std::size_t i = 1;
  while (i < tag.size() && !DocHtmlIsSpace(tag[i]) && tag[i] != '>' && tag[i] != '/') ++i;
  while (i < tag.size()) {
    while (i < tag.size() && (DocHtmlIsSpace(tag[i]) || tag[i] == '/')) ++i;
    if (i >= tag.size() || tag[i] == '>') break;
    std::string name;
    while (i < tag.size() && !DocHtmlIsSpace(tag[i]) && tag[i] != '=' && tag[i] != '>' && tag[i] != '/')
      name += DocHtmlLower(tag[i++]);
    while (i < tag.size() && DocHtmlIsSpace(tag[i])) ++i;
    // Stays empty for an attribute written without an equals sign. Repeated attributes are kept in
    // order, and the caller decides which one counts.
    std::string value;
    if (i < tag.size() && tag[i] == '=') {
      ++i;
      while (i < tag.size() && DocHtmlIsSpace(tag[i])) ++i;
      if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
        const char quote = tag[i++];
        const std::size_t close = tag.find(quote, i);
        // A value whose quote is never closed takes the rest of the tag; i then lies past the end
        // and the loop stops.
        const std::size_t stop = close == std::string_view::npos ? tag.size() : close;
        value = tag.substr(i, stop - i);
        i = stop + 1;
      } else {
        while (i < tag.size() && !DocHtmlIsSpace(tag[i]) && tag[i] != '>') value += tag[i++];
      }
    }
    // Happens when an equals sign stands where a name should start: the value read after it has no
    // owner and is dropped.
    if (name.empty()) {
      ++i;
      continue;
    }
    attributes.emplace_back(std::move(name), std::move(value));
  }
  return attributes;
}

// The charset of a Content-Type value ("text/html; charset=koi8-r").
std::string DocHtmlContentCharset(std::string_view content) {
  // The lower-case copy serves the search alone. Lowering ASCII letters keeps the length, so its
  // offsets hold in content, from which the result is taken with its case unchanged.
  std::string lower(content);
  for (char& c : lower) c = DocHtmlLower(c);
  const std::size_t at = lower.find("charset");
  if (at == std::string::npos) return {};
  // 7 is the length of "charset". In "text/html; charset=koi8-r" the word is found at 11, the
  // equals sign stands at 18, and the name runs from 19 to the end at 25.
  std::size_t i = at + 7;
  while (i < content.size() && DocHtmlIsSpace(content[i])) ++i;
  if (i >= content.size() || content[i] != '=') return {};
  ++i;
  while (i < content.size() && (DocHtmlIsSpace(content[i]) || content[i] == '"' || content[i] == '\'')) ++i;
  std::size_t end = i;
  while (end < content.size() && !DocHtmlIsSpace(content[end]) && content[end] != ';' && content[end] != '"' &&
         content[end] != '\'')
    ++end;
  return std::string(content.substr(i, end - i));
}

// Passes over the content of an element that HTML reads as text (a script's as its escapes
// say) up to its end tag; false when the page ends first. The window keeps the content
// until its end is found and reads on in doubling steps, so the search stays linear.
bool DocHtmlSkipTextContent(DocHtmlWindow& window, std::string_view name) {
  for (;;) {
    const std::size_t end = HtmlTextOnlyContentEnd(window.View(), 0, name);
    if (end != std::string_view::npos) {
      // The end tag itself stays in the window, and the main scan then reads it as an ordinary
      // closing tag.
      window.Drop(end);
      return true;
    }
    const std::size_t before = window.Size();
    // The search above starts over from the window's beginning, so the window must grow by more
    // than a fixed step: 64 KB, 128 KB, 256 KB and so on. An empty window begins with one block.
    const std::size_t target = std::max(before * 2, kDocHtmlBlock);
    while (window.Size() < target && window.More()) {
    }
    // Nothing was added, so the page is at its end or its limit and the element was not closed.
    if (window.Size() == before) return false;
  }
}

// Scans the page's head tag by tag, without building a tree: the title, the html
// element's language, the meta elements and the declared charset. Comments, the content of
// the elements HTML reads as text (scripts, styles, a second title, textarea, ...) and
// drawings (svg and math, whose title is the drawing's) are passed over; the scan ends at
// </head> or <body> when the title was found, otherwise at the document text limit.
void DocHtmlScanHead(TReadStream& stream, std::int64_t start, DocHtmlHeadFacts& facts) {
  DocHtmlWindow window(stream, start);
  std::int32_t foreign = 0;  // svg and math elements open
  for (;;) {
    // Text between tags is of no interest, so the search drops it as it goes and memory stays
    // small on long pages.
    const std::size_t open = window.Find("<", false);
    if (open == std::string::npos) return;
    window.Drop(open);
    // Four bytes are needed to recognize a comment, and the "<" may be the last byte of a block.
    // At the page's end there may be fewer, which StartsWith copes with.
    while (window.Size() < 4 && window.More()) {
    }
    if (window.StartsWith("<!--")) {
      window.Drop(4);
      const std::size_t close = window.Find("-->", false);
      if (close == std::string::npos) return;
      window.Drop(close + 3);
      continue;
    }
    // The tag's end: the first ">" outside quotes.
    std::size_t end = 1;
    char quote = 0;
    for (;; ++end) {
      // The page ended inside a tag. More() adds at least one byte when it returns true, so
      // At(end) below is within the window.
      if (end >= window.Size() && !window.More()) return;
      if (end >= kDocHtmlMaxTag) break;
      const char c = window.At(end);
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        // A quote opens a value only after an equals sign or a blank. In <a title=it's> the
        // apostrophe follows a letter, so it does not hide the ">" behind it.
        if (end > 1 && (window.At(end - 1) == '=' || DocHtmlIsSpace(window.At(end - 1)))) quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (end >= kDocHtmlMaxTag) {
      // Gives up the "<" alone and looks for the next one right after it, since real tags may
      // follow within the bytes just examined.
      window.Drop(1);
      continue;
    }
    const bool closing = window.At(1) == '/';
    std::string name;
    // Ten letters are enough: the names written out in this function are shorter, so a longer name
    // cut here equals none of them. A doctype stops at its "!" and gets an empty name.
    for (std::size_t i = closing ? 2 : 1;
         i < end && name.size() < 10 && std::isalnum(static_cast<unsigned char>(window.At(i))) != 0; ++i)
      name += DocHtmlLower(window.At(i));
    // Only the tags whose attributes count are copied.
    const std::string tag = name == "html" || name == "meta" ? window.Copy(0, end + 1) : std::string();
    const bool selfClosing = end > 1 && window.At(end - 1) == '/';
    // The tag's copy and the self-closing test come first, because offsets into the tag are void
    // after this drop.
    window.Drop(end + 1);
    const bool drawing = name == "svg" || name == "math";
    // The head ends the scan once it gave the title; a page without one is searched on.
    if (closing) {
      // The guard keeps a stray end tag from taking the count below 0, which would leave a later
      // drawing uncounted.
      if (drawing && foreign > 0) --foreign;
      if (name == "head" && facts.titleFound) return;
      continue;
    }
    if (drawing || foreign > 0) {
      // Nested drawings add up, so a math element inside an svg needs both end tags before titles
      // count again. A self-closed <svg/> has no content and opens nothing.
      if (drawing && !selfClosing) ++foreign;
      continue;
    }
    if (name == "body" && facts.titleFound) return;
    if (name == "title" && !facts.titleFound) {
      // The match is kept because the bytes before it are the title. The needle has no ">" so that
      // an end tag with blanks before it is found as well.
      const std::size_t close = window.Find("</title", true);
      if (close == std::string::npos) return;
      facts.title = window.Copy(0, close);
      facts.titleFound = true;
      // Leaves the end tag for the next round. A further title element fails the test above and
      // falls to the branch for text elements.
      window.Drop(close);
    } else if (IsHtmlTextOnlyElement(name)) {
      // Plaintext's text runs to the end of the page: nothing after it is read.
      if (name == "plaintext" || !DocHtmlSkipTextContent(window, name)) return;
    } else if (name == "html") {
      for (const auto& [key, value] : DocHtmlAttributes(tag))
        if (key == "lang" && facts.lang.empty()) facts.lang = value;
    } else if (name == "meta") {
      std::string metaName, content, equiv, charset;
      for (const auto& [key, value] : DocHtmlAttributes(tag)) {
        if (key == "name") metaName = value;
        else if (key == "content") content = value;
        else if (key == "http-equiv") equiv = value;
        else if (key == "charset") charset = value;
      }
      // The http-equiv value is compared without regard to case.
      for (char& c : equiv) c = DocHtmlLower(c);
      // A charset attribute takes precedence over one inside a Content-Type value of the same
      // element.
      if (charset.empty() && equiv == "content-type") charset = DocHtmlContentCharset(content);
      // The first declaration that is not empty stands; later meta elements do not replace it.
      if (facts.charset.empty()) facts.charset = TrimView(charset);
      if (!metaName.empty()) facts.metas.emplace_back(metaName, content);
    }
  }
}

}  // namespace

// Recognizes PDF, RTF and compound files by their leading bytes. ZIP packages and HTML pages come
// back as difUnknow, as do files under 10 bytes and files that cannot be read.
TDocumentInfoFormat SniffDocumentFormat(const std::string& fileName) {
  const std::unique_ptr<TFileReadStream> file = TFileReadStream::Open(fileName);
  if (!file || file->Size() < 10) return difUnknow;
  std::uint8_t b[8] = {};
  if (!file->ReadExact(b, 8)) return difUnknow;
  const std::string_view text(reinterpret_cast<const char*>(b), 8);
  if (text.starts_with("%PDF")) return difPDF;
  if (text.starts_with("{\\rtf")) return difRTF;
  // The signature of a compound file takes up the eight bytes compared.
  if (text == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return difCFBF;
  return difUnknow;
}

TDocumentInfo::TDocumentInfo(const std::string& fileName) {
  Reset();
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

// Leaves packageError_ alone, so that it outlasts the Reset a reader makes in the middle of
// ReadFromFile.
void TDocumentInfo::Reset() {
  FileName.clear();
  Format = difUnknow;
  for (std::string* text : {&MetaTitle, &MetaAuthor, &MetaSubject, &MetaDescription, &MetaKeywords, &MetaCreated,
                            &MetaModified, &MetaPrinted, &MetaApplication, &MetaCreatedWith, &Language, &PDFVersion, &Error})
    text->clear();
  PageCount = ParagraphCount = CellCount = WordCount = 0;
  CharCountWithSpaces = CharCountWithoutSpaces = EditingTime = Revision = 0;
}

bool TDocumentInfo::ReadByFormat(TDocumentInfoFormat format, const std::string& fileName) {
  switch (format) {
    case difPDF: return ReadPDF(fileName);
    case difRTF: return ReadRTF(fileName);
    case difOML: return ReadOOXML(fileName);
    case difODF: return ReadODF(fileName);
    case difHTML: return ReadHTML(fileName);
    case difEPUB: return ReadEPUB(fileName);
    case difCFBF: return ReadCFBF(fileName);
    default: return false;
  }
}

bool TDocumentInfo::ReadFromFile(const std::string& fileName) {
  // fileName must not refer to this object's own FileName, which is cleared here before the
  // argument is used.
  Reset();
  packageError_.clear();
  const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
  if (!IsRegularFile(fileName)) return false;
  FileName = fileName;
  bool read = false;
  try {
    TDocumentInfoFormat byExtension = difUnknow;
    if (ext == "XLSX" || ext == "PPTX" || ext == "DOCX") byExtension = difOML;
    else if (ext == "XLS" || ext == "PPT" || ext == "DOC") byExtension = difCFBF;
    else if (ext == "RTF") byExtension = difRTF;
    else if (ext == "PDF") byExtension = difPDF;
    else if (ext == "ODT" || ext == "ODS" || ext == "ODP") byExtension = difODF;
    else if (ext == "HTML" || ext == "HTM") byExtension = difHTML;
    else if (ext == "EPUB") byExtension = difEPUB;
    read = byExtension != difUnknow && ReadByFormat(byExtension, fileName);
    if (!read) {
      // Helps with a misnamed file: when ReadCFBF fails on a .doc that begins with {\rtf, the
      // bytes give difRTF and ReadRTF is tried. An unknown result ends in the default case of
      // ReadByFormat, which returns false.
      const TDocumentInfoFormat sniffed = SniffDocumentFormat(fileName);
      // A PDF read by its extension is not read a second time for the same facts.
      if (sniffed != difPDF || byExtension != difPDF) read = ReadByFormat(sniffed, fileName);
    }
  } catch (...) {
    // Exceptions of the readers end here as text. Fields filled before the throw keep their
    // values, although the result is false.
    Error = fileinfo_detail::ReaderErrorText(std::current_exception());
    read = false;
  }
  // An exception's text takes precedence over the note about the package.
  if (Error.empty()) Error = packageError_;
  // A count below 0 (a signed field of the file) is no count: it is shown as 0.
  for (std::int32_t* count : {&PageCount, &ParagraphCount, &CellCount, &WordCount, &CharCountWithSpaces,
                              &CharCountWithoutSpaces, &EditingTime, &Revision})
    if (*count < 0) *count = 0;
  return read;
}

bool TDocumentInfo::ReadPDF(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  Reset();
  FileName = fileName;
  TDocumentInfoPDF pdf({}, true);
  if (pdf.ReadFromFile(fileName)) {
    Format = difPDF;
    PageCount = pdf.PageCount;
    MetaApplication = pdf.MetaApplication;
    MetaAuthor = pdf.MetaAuthor;
    MetaCreated = pdf.MetaCreated;
    MetaKeywords = pdf.MetaKeywords;
    MetaModified = pdf.MetaModified;
    MetaTitle = pdf.MetaTitle;
    MetaSubject = pdf.MetaSubject;
    MetaCreatedWith = pdf.MetaCreatedWith;
    PDFVersion = pdf.PDFVersion;
    Language.clear();
  }
  return false;
}

bool TDocumentInfo::ReadRTF(const std::string& fileName) {
  // RTF is 7-bit text whose escapes name their code page: the bytes are read as they stand.
  std::string text;
  if (const std::unique_ptr<TFileReadStream> file = TFileReadStream::Open(fileName)) {
    text.resize(static_cast<std::size_t>(std::min<std::int64_t>(file->Size(), kDocumentTextLimit)));
    // The second resize cuts the buffer to the bytes really read. If the file cannot be opened,
    // the text stays empty.
    text.resize(file->ReadAt(0, text.data(), text.size()));
  }
  Format = difRTF;
  TRtfInfoFacts facts = ReadRtfInfoGroup(text);
  MetaTitle = std::move(facts.Title);
  MetaSubject = std::move(facts.Subject);
  MetaKeywords = std::move(facts.Keywords);
  MetaDescription = std::move(facts.Description);
  MetaAuthor = std::move(facts.Author);
  MetaModified = std::move(facts.Modified);
  MetaPrinted = std::move(facts.Printed);
  MetaCreated = std::move(facts.Created);
  // A count the file does not give is left as it was, which is 0 after the Reset in ReadFromFile.
  if (facts.Revision) Revision = *facts.Revision;
  if (facts.Words) WordCount = *facts.Words;
  if (facts.Pages) PageCount = *facts.Pages;
  if (facts.CharsWithSpaces) CharCountWithSpaces = *facts.CharsWithSpaces;
  if (facts.Chars) CharCountWithoutSpaces = *facts.Chars;
  // The file counts minutes, the field seconds.
  if (facts.EditMinutes) EditingTime = Times60(*facts.EditMinutes);
  return true;
}

// Judges the container, not the entry: true says that the archive itself gave no trouble, even if
// the entry is missing or too large. Callers must still check whether their scan succeeded.
bool TDocumentInfo::PackageReadable(ZipReadStatus status) {
  const char* reason = nullptr;
  switch (status) {
    case ZipReadStatus::Ok:
    case ZipReadStatus::EntryNotFound:
      return true;
    case ZipReadStatus::OpenFailed:
      reason = "the file cannot be opened or read";
      break;
    case ZipReadStatus::NotAnArchive:
      reason = "the file is not a ZIP archive";
      break;
    case ZipReadStatus::Damaged:
      reason = "the ZIP archive is damaged";
      break;
    case ZipReadStatus::Unsupported:
      reason = "the ZIP archive is encrypted or compressed in a way the reader does not know";
      break;
    case ZipReadStatus::TooLarge:
      return true;  // one entry above the reader's limit: the archive is fine
  }
  // Catches a status value that the switch does not list.
  if (reason == nullptr) reason = "the ZIP archive cannot be read";
  // Follows the form of ReaderErrorText, so both kinds of message look the same in Error.
  packageError_ = std::string("Error [EArchiveError]: ") + reason;
  return false;
}

bool TDocumentInfo::ReadOOXML(const std::string& fileName) {
  using fileinfo_detail::XmlPartInt;
  bool read = false;
  // The results come back in this order and are read by position below, so a change here must be
  // matched in the indexes of m.
  static constexpr fileinfo_detail::XmlPartQuery kCore[] = {
      {"dc:title"},         {"dc:creator"},     {"dc:subject"},  {"dc:description"}, {"dcterms:created"},
      {"dcterms:modified"}, {"cp:lastPrinted"}, {"cp:keywords"}, {"cp:revision"}};
  std::vector<fileinfo_detail::XmlPartMatch> m;
  ZipReadStatus status = ZipReadStatus::Ok;
  const bool core =
      fileinfo_detail::ScanXmlPart(fileName, "docProps/core.xml", kDocumentMetaEntryLimit, kCore, m, &status);
  // A missing core.xml passes this test: app.xml may still supply facts, and either part alone
  // makes the read a success.
  if (!PackageReadable(status)) return false;
  if (core) {
    MetaTitle = DocPartText(m[0]);
    MetaAuthor = DocPartText(m[1]);
    MetaSubject = DocPartText(m[2]);
    MetaDescription = DocPartText(m[3]);
    MetaCreated = DocPartText(m[4]);
    MetaModified = DocPartText(m[5]);
    MetaPrinted = DocPartText(m[6]);
    MetaKeywords = DocPartText(m[7]);
    Revision = XmlPartInt(m[8].Content, 0);
    read = true;
  }
  static constexpr fileinfo_detail::XmlPartQuery kApp[] = {
      {"Application"}, {"Pages"},     {"Paragraphs"}, {"Words"},        {"CharactersWithSpaces"},
      {"Characters"},  {"TotalTime"}, {"Slides"},     {"TitlesOfParts"}};
  // Uses m again; the scan sizes it anew for these queries, so the values from core.xml must have
  // been copied out before.
  if (fileinfo_detail::ScanXmlPart(fileName, "docProps/app.xml", kDocumentMetaEntryLimit, kApp, m)) {
    MetaApplication = MetaCreatedWith = DocPartText(m[0]);
    PageCount = XmlPartInt(m[1].Content, 0);
    ParagraphCount = XmlPartInt(m[2].Content, 0);
    WordCount = XmlPartInt(m[3].Content, 0);
    CharCountWithSpaces = XmlPartInt(m[4].Content, 0);
    CharCountWithoutSpaces = XmlPartInt(m[5].Content, 0);
    // TotalTime is in minutes and is turned into seconds.
    EditingTime = Times60(XmlPartInt(m[6].Content, 0));
    const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
    // A presentation gives its size as Slides, which stands in when Pages is missing or 0.
    if (PageCount == 0 && ext == "PPTX") PageCount = XmlPartInt(m[7].Content, 0);
    // The size of the vector of part titles, the first element inside TitlesOfParts.
    if (PageCount == 0 && (ext == "XLSX" || ext == "XLSM") && m[8].HasChild)
      PageCount = XmlPartInt(fileinfo_detail::XmlPartAttribute(m[8].ChildAttributes, "size"), 0);
    read = true;
  }
  if (read) Format = difOML;
  return read;
}

bool TDocumentInfo::ReadODF(const std::string& fileName) {
  using fileinfo_detail::XmlPartAttribute;
  using fileinfo_detail::XmlPartInt;
  // Read by position below, as in ReadOOXML. The prefixes are part of the compared names, so a
  // file that binds other prefixes to these namespaces matches nothing.
  static constexpr fileinfo_detail::XmlPartQuery kMeta[] = {
      {"dc:title"},        {"meta:keyword"},        {"meta:creation-date"}, {"dc:date"},
      {"meta:print-date"}, {"dc:subject"},          {"dc:description"},     {"dc:creator"},
      {"meta:generator"},  {"meta:editing-cycles"}, {"dc:language"},        {"meta:document-statistic"}};
  std::vector<fileinfo_detail::XmlPartMatch> m;
  ZipReadStatus status = ZipReadStatus::Ok;
  const bool meta = fileinfo_detail::ScanXmlPart(fileName, "meta.xml", kDocumentMetaEntryLimit, kMeta, m, &status);
  // A missing meta.xml ends the read without a package error, since the archive as such is
  // readable.
  if (!PackageReadable(status) || !meta) return false;
  Format = difODF;
  MetaTitle = DocPartText(m[0]);
  MetaKeywords = DocPartText(m[1]);
  MetaCreated = DocPartText(m[2]);
  MetaModified = DocPartText(m[3]);
  MetaPrinted = DocPartText(m[4]);
  MetaSubject = DocPartText(m[5]);
  MetaDescription = DocPartText(m[6]);
  MetaAuthor = DocPartText(m[7]);
  MetaApplication = MetaCreatedWith = DocPartText(m[8]);
  Revision = XmlPartInt(m[9].Content, 0);
  Language = DocPartText(m[10]);
  const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
  if (m[11].Found) {
    // The counts are attributes of the statistics element, not its content. An absent one reads as
    // an empty text and becomes 0.
    const std::string& stats = m[11].Attributes;
    PageCount = XmlPartInt(XmlPartAttribute(stats, "meta:page-count"), 0);
    ParagraphCount = XmlPartInt(XmlPartAttribute(stats, "meta:paragraph-count"), 0);
    WordCount = XmlPartInt(XmlPartAttribute(stats, "meta:word-count"), 0);
    CharCountWithSpaces = XmlPartInt(XmlPartAttribute(stats, "meta:character-count"), 0);
    CharCountWithoutSpaces = XmlPartInt(XmlPartAttribute(stats, "meta:non-whitespace-character-count"), 0);
    // For a spreadsheet without a page count, the number of tables serves as the page count, and
    // the cell count is taken along with it.
    if (PageCount == 0 && ext == "ODS") {
      PageCount = XmlPartInt(XmlPartAttribute(stats, "meta:table-count"), 0);
      CellCount = XmlPartInt(XmlPartAttribute(stats, "meta:cell-count"), 0);
    }
  }
  if (PageCount == 0 && ext == "ODP") {
    // The slides are counted one by one in content.xml, which means reading that whole part, so it
    // is done just for presentations still without a page count.
    std::int64_t pages = 0;
    if (fileinfo_detail::CountXmlPartElements(fileName, "content.xml", kDocumentContentEntryLimit, "draw:page", pages))
      PageCount = Clamp32(pages);
  }
  return true;
}

bool TDocumentInfo::ReadEPUB(const std::string& fileName) {
  static constexpr fileinfo_detail::XmlPartQuery kContainer[] = {{"rootfile"}};
  std::vector<fileinfo_detail::XmlPartMatch> m;
  ZipReadStatus status = ZipReadStatus::Ok;
  const bool container =
      fileinfo_detail::ScanXmlPart(fileName, "META-INF/container.xml", kDocumentMetaEntryLimit, kContainer, m, &status);
  if (!PackageReadable(status) || !container) return false;
  // Points to the package document through the first rootfile. It is copied into a string of its
  // own because the next scan overwrites m.
  std::string path(TrimView(fileinfo_detail::XmlPartAttribute(m[0].Attributes, "full-path")));
  if (path.empty()) return false;
  // Entry names in ZIP archives use forward slashes, so a path written with backslashes would not
  // be found.
  std::replace(path.begin(), path.end(), '\\', '/');
  // Position 6 is the meta element whose property attribute has the given value; its content is
  // the page count. Position 7 is a description without prefix, used below when dc:description
  // gives no text.
  static constexpr fileinfo_detail::XmlPartQuery kPackage[] = {{"metadata"},
                                                               {"dc:title"},
                                                               {"dc:creator"},
                                                               {"dc:subject"},
                                                               {"dc:description"},
                                                               {"dc:language"},
                                                               {"meta", "property", "schema:numberOfPages"},
                                                               {"description"}};
  if (!fileinfo_detail::ScanXmlPart(fileName, path, kDocumentMetaEntryLimit, kPackage, m)) return false;
  // Without a metadata element the entry is not accepted as a package document, even if it could
  // be read.
  if (!m[0].Found) return false;
  Format = difEPUB;
  MetaTitle = DocPartText(m[1]);
  MetaAuthor = DocPartText(m[2]);
  MetaSubject = DocPartText(m[3]);
  MetaDescription = DocPartText(m[4]);
  Language = DocPartText(m[5]);
  std::int32_t pages = 0;
  PageCount = ToInt(TrimView(m[6].Content), pages) ? pages : 0;
  if (MetaDescription.empty()) MetaDescription = DocPartText(m[7]);
  return true;
}

bool TDocumentInfo::ReadCFBF(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  Reset();
  // Set again because Reset has just cleared it.
  FileName = fileName;
  TCFBFReader reader;
  if (!reader.OpenFile(fileName) || !reader.ReadMetaInformation()) return false;
  Format = difCFBF;
  const TCFBFMetaInformationX& m = reader.Meta;
  MetaTitle = m.Title;
  MetaSubject = m.Subject;
  MetaAuthor = m.Author;
  MetaKeywords = m.Keywords;
  MetaDescription = m.Comments;
  MetaApplication = MetaCreatedWith = m.ApplicationName;
  MetaCreated = m.Created;
  MetaModified = m.LastSaved;
  MetaPrinted = m.LastPrinted;
  EditingTime = Clamp32(m.EditingTime);
  PageCount = Clamp32(m.PageCount);
  WordCount = Clamp32(m.WordCount);
  ParagraphCount = Clamp32(m.ParagraphCount);
  // The source has a single character count, so both fields receive it.
  CharCountWithSpaces = CharCountWithoutSpaces = Clamp32(m.CharCount);
  std::int32_t revision = 0;
  // The revision is stored as text; one that is not a whole number counts as 0.
  Revision = ToInt(TrimView(m.RevisionNumber), revision) ? revision : 0;
  Language.clear();
  return true;
}

bool TDocumentInfo::ReadHTML(const std::string& fileName) {
  Format = difHTML;
  // Set before the file is opened, so both values hold even when it cannot be.
  PageCount = 1;
  const std::unique_ptr<TFileReadStream> file = TFileReadStream::Open(fileName);
  if (!file) return true;
  std::uint8_t lead[4] = {};
  const std::size_t leadLength = file->ReadAt(0, lead, sizeof lead);
  DocHtmlHeadFacts facts;
  std::int32_t codePage = 0;
  // A UTF-8 byte order mark settles the encoding, whatever a meta element declares, and the scan
  // starts behind its three bytes.
  if (leadLength >= 3 && lead[0] == 0xEF && lead[1] == 0xBB && lead[2] == 0xBF) {
    codePage = 65001;
    DocHtmlScanHead(*file, 3, facts);
  } else if ((leadLength >= 2 && ((lead[0] == 0xFF && lead[1] == 0xFE) || (lead[0] == 0xFE && lead[1] == 0xFF))) ||
             std::find(lead, lead + leadLength, std::uint8_t{0}) != lead + leadLength) {
    // UTF-16 and UTF-32 pages: decoded as a whole first.
    std::string text;
    (void)LoadTextFileLimited(fileName, 0, kDocumentTextLimit, kDocumentTextLimit, text);
    // The scan now runs over decoded text, hence UTF-8 as code page instead of the declared one.
    // facts holds copies, so the text may go at the end of this block.
    TMemoryReadStream memory(text);
    codePage = 65001;
    DocHtmlScanHead(memory, 0, facts);
  } else {
    DocHtmlScanHead(*file, 0, facts);
    // Code page 0 stands for no usable declaration, which decode below treats as a case of its
    // own.
    if (!facts.charset.empty()) codePage = CodePageNameToId(facts.charset, 0);
    // A page read byte by byte is not in a 16- or 32-bit form, whatever it declares.
    const CodePageClass kind = GetCodePageClass(codePage);
    if (kind == CodePageClass::Utf16 || kind == CodePageClass::Ucs2 || kind == CodePageClass::Utf32) codePage = 65001;
  }
  // Takes codePage by value, so it must come after the branches that settle it.
  const auto decode = [codePage](const std::string& raw) {
    std::string text;
    // A declared page with a decoder comes first. Without one, valid UTF-8 is kept: "caf" with
    // bytes C3 A9 passes, while "caf" with a lone E9 fails the test and goes through the system
    // page.
    if (codePage != 0 && codePage != 65001 && CodePageHasDecoder(codePage)) text = DecodeBytesToText(codePage, raw);
    else if (codePage == 65001 || utf8::IsValid(raw)) text = fileinfo_detail::SanitizeUtf8(raw);
    else text = DecodeBytesToText(1, raw);  // undeclared bytes that are not UTF-8: the system page
    // References are decoded after the bytes, because what they stand for does not depend on the
    // page's encoding. Zero bytes are replaced last, over the finished text.
    return fileinfo_detail::ZerosAsReplacement(HtmlEntitiesDecode(text));
  };
  // Trimmed after decoding, so that blanks written as character references at the ends go too.
  if (facts.titleFound) MetaTitle = std::string(TrimView(decode(facts.title)));
  Language = decode(facts.lang);
  for (const auto& [rawName, rawContent] : facts.metas) {
    const std::string name = decode(rawName), content = decode(rawContent);
    // An empty entry is skipped, so it does not wipe out a value an earlier one gave.
    if (name.empty() || content.empty()) continue;
    // Of several entries with one name the last wins, except for dc.creator, which fills the
    // author only while it is empty. An author entry overwrites it, so author prevails in either
    // order.
    if (name == "last-modified") MetaModified = content;
    else if (name == "keywords") MetaKeywords = content;
    else if (name == "description") MetaDescription = content;
    else if (name == "dc.creator") { if (MetaAuthor.empty()) MetaAuthor = content; }
    else if (name == "author") MetaAuthor = content;
    else if (name == "application-name") MetaApplication = content;
  }
  return true;
}

}  // namespace orv
