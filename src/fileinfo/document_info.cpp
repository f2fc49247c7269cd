#include "fileinfo/document_info.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <string_view>

#include "core/paths.h"
#include "documents/dom.h"
#include "documents/zip.h"
#include "fileinfo/cfbf_reader.h"
#include "fileinfo/detail/texts.h"
#include "fileinfo/pdf_info.h"
#include "fileinfo/read_stream.h"
#include "textfiles/textfile.h"

namespace orv {
namespace {

std::string_view TrimView(std::string_view text) noexcept {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

bool ToInt(std::string_view text, std::int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

std::int32_t Clamp32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Times60(std::int32_t minutes) { return Clamp32(static_cast<std::int64_t>(minutes) * 60); }

std::string ZipEntry(const std::string& fileName, std::string_view entry, std::uint64_t limit) {
  TZipFileExtractor zip(fileName);
  zip.MaxEntrySize = limit;
  std::string content;
  if (zip.ExtractToString(entry, content) != ZipReadStatus::Ok) content.clear();
  return content;
}

std::string TagText(TDocDOM& dom, std::string_view tag) { return dom.GetContentOfTag(tag, true, ""); }

}  // namespace

TDocumentInfoFormat SniffDocumentFormat(const std::string& fileName) {
  const std::unique_ptr<TFileReadStream> file = TFileReadStream::Open(fileName);
  if (!file || file->Size() < 10) return difUnknow;
  std::uint8_t b[8] = {};
  if (!file->ReadExact(b, 8)) return difUnknow;
  const std::string_view text(reinterpret_cast<const char*>(b), 8);
  if (text.starts_with("%PDF")) return difPDF;
  if (text.starts_with("{\\rtf")) return difRTF;
  if (text == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) return difCFBF;
  return difUnknow;
}

TDocumentInfo::TDocumentInfo(const std::string& fileName) {
  Reset();
  if (!fileName.empty()) (void)ReadFromFile(fileName);
}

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
  Reset();
  const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
  if (!IsRegularFile(fileName)) return false;
  FileName = fileName;
  try {
    TDocumentInfoFormat byExtension = difUnknow;
    if (ext == "XLSX" || ext == "PPTX" || ext == "DOCX") byExtension = difOML;
    else if (ext == "XLS" || ext == "PPT" || ext == "DOC") byExtension = difCFBF;
    else if (ext == "RTF") byExtension = difRTF;
    else if (ext == "PDF") byExtension = difPDF;
    else if (ext == "ODT" || ext == "ODS" || ext == "ODP") byExtension = difODF;
    else if (ext == "HTML" || ext == "HTM") byExtension = difHTML;
    else if (ext == "EPUB") byExtension = difEPUB;
    if (byExtension != difUnknow && ReadByFormat(byExtension, fileName)) return true;
    const TDocumentInfoFormat sniffed = SniffDocumentFormat(fileName);
    // A PDF read by its extension is not read a second time for the same facts.
    if (sniffed == difPDF && byExtension == difPDF) return false;
    return ReadByFormat(sniffed, fileName);
  } catch (...) {
    Error = fileinfo_detail::ReaderErrorText(std::current_exception());
    return false;
  }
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
  std::string text;
  (void)LoadTextFileLimited(fileName, 0, kDocumentTextLimit, 0, text);
  Format = difRTF;
  const std::size_t info = text.find("{\\info");
  if (info != std::string::npos) text.erase(0, info);
  const std::size_t close = text.find("}}");
  text.resize(close != std::string::npos ? close + 2 : std::min<std::size_t>(text.size(), 1));
  std::string_view rest = text;
  for (;;) {
    const std::size_t brace = rest.find('{');
    std::string_view piece = rest.substr(0, brace);
    while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\\' || piece.front() == '}')) piece.remove_prefix(1);
    while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\\' || piece.back() == '}')) piece.remove_suffix(1);
    const std::size_t blank = piece.find(' ');
    const std::size_t backslash = piece.find('\\');
    if (blank != std::string_view::npos) {
      const std::string_view key = TrimView(piece.substr(0, blank));
      const std::string value(TrimView(piece.substr(blank + 1)));
      if (key == "title") MetaTitle = value;
      else if (key == "subject") MetaSubject = value;
      else if (key == "keywords") MetaKeywords = value;
      else if (key == "doccomm") MetaDescription = value;
      else if (key == "author") MetaAuthor = value;
    } else if (backslash != std::string_view::npos) {
      const std::string_view key = TrimView(piece.substr(0, backslash));
      const std::string value(TrimView(piece.substr(backslash + 1)));
      if (key == "revtim") MetaModified = value;
      else if (key == "printim") MetaPrinted = value;
      else if (key == "creatim") MetaCreated = value;
    } else if (piece.size() >= 2) {
      for (std::size_t i = 1; i < piece.size(); ++i) {
        if (piece[i] < '0' || piece[i] > '9') continue;
        const std::string_view key = TrimView(piece.substr(0, i));
        std::int32_t number = 0;
        if (!ToInt(piece.substr(i), number)) {
          std::size_t end = i;
          while (end < piece.size() && piece[end] >= '0' && piece[end] <= '9') ++end;
          if (end == piece.size()) continue;
          if (!ToInt(piece.substr(i, end - i), number)) number = 0;
        }
        if (key == "version") Revision = number;
        else if (key == "nofwords") WordCount = number;
        else if (key == "nofpages") PageCount = number;
        else if (key == "nofcharsws") CharCountWithSpaces = number;
        else if (key == "nofchars") CharCountWithoutSpaces = number;
        else if (key == "edmins") EditingTime = Times60(number);
        break;
      }
    }
    if (brace == std::string_view::npos) break;
    rest.remove_prefix(brace + 1);
  }
  return true;
}

bool TDocumentInfo::ReadOOXML(const std::string& fileName) {
  bool read = false;
  const std::string core = ZipEntry(fileName, "docProps/core.xml", kDocumentMetaEntryLimit);
  if (!core.empty()) {
    TDocDOM dom;
    dom.LoadFromText(core);
    MetaTitle = TagText(dom, "dc:title");
    MetaAuthor = TagText(dom, "dc:creator");
    MetaSubject = TagText(dom, "dc:subject");
    MetaDescription = TagText(dom, "dc:description");
    MetaCreated = TagText(dom, "dcterms:created");
    MetaModified = TagText(dom, "dcterms:modified");
    MetaPrinted = TagText(dom, "cp:lastPrinted");
    MetaKeywords = TagText(dom, "cp:keywords");
    Revision = dom.GetIntOfTag("cp:revision", 0);
    read = true;
  }
  const std::string app = ZipEntry(fileName, "docProps/app.xml", kDocumentMetaEntryLimit);
  if (!app.empty()) {
    TDocDOM dom;
    dom.LoadFromText(app);
    MetaApplication = MetaCreatedWith = TagText(dom, "Application");
    PageCount = dom.GetIntOfTag("Pages", 0);
    ParagraphCount = dom.GetIntOfTag("Paragraphs", 0);
    WordCount = dom.GetIntOfTag("Words", 0);
    CharCountWithSpaces = dom.GetIntOfTag("CharactersWithSpaces", 0);
    CharCountWithoutSpaces = dom.GetIntOfTag("Characters", 0);
    EditingTime = Times60(dom.GetIntOfTag("TotalTime", 0));
    const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
    if (PageCount == 0 && ext == "PPTX") PageCount = dom.GetIntOfTag("Slides", 0);
    if (PageCount == 0 && (ext == "XLSX" || ext == "XLSM")) {
      TDOMNode* titles = dom.FindFirstMatching("TitlesOfParts");
      if (titles && titles->GetFirstChild()) {
        // The vector may follow a text node of white space.
        for (const auto& child : titles->Children())
          if (child->NodeType == dntNode) {
            PageCount = child->GetAttributeInt("size", 0);
            break;
          }
      }
    }
    read = true;
  }
  if (read) Format = difOML;
  return read;
}

bool TDocumentInfo::ReadODF(const std::string& fileName) {
  const std::string meta = ZipEntry(fileName, "meta.xml", kDocumentMetaEntryLimit);
  if (meta.empty()) return false;
  Format = difODF;
  TDocDOM dom;
  dom.LoadFromText(meta);
  MetaTitle = TagText(dom, "dc:title");
  MetaKeywords = TagText(dom, "meta:keyword");
  MetaCreated = TagText(dom, "meta:creation-date");
  MetaModified = TagText(dom, "dc:date");
  MetaPrinted = TagText(dom, "meta:print-date");
  MetaSubject = TagText(dom, "dc:subject");
  MetaDescription = TagText(dom, "dc:description");
  MetaAuthor = TagText(dom, "dc:creator");
  MetaApplication = MetaCreatedWith = TagText(dom, "meta:generator");
  Revision = dom.GetIntOfTag("meta:editing-cycles", 0);
  Language = TagText(dom, "dc:language");
  const std::string ext = fileinfo_detail::UpperAscii(ExtractFileExtNoDot(fileName));
  if (TDOMNode* stats = dom.FindByTagName("meta:document-statistic")) {
    PageCount = stats->GetAttributeInt("meta:page-count", 0);
    ParagraphCount = stats->GetAttributeInt("meta:paragraph-count", 0);
    WordCount = stats->GetAttributeInt("meta:word-count", 0);
    CharCountWithSpaces = stats->GetAttributeInt("meta:character-count", 0);
    CharCountWithoutSpaces = stats->GetAttributeInt("meta:non-whitespace-character-count", 0);
    if (PageCount == 0 && ext == "ODS") {
      PageCount = stats->GetAttributeInt("meta:table-count", 0);
      CellCount = stats->GetAttributeInt("meta:cell-count", 0);
    }
  }
  if (PageCount == 0 && ext == "ODP") {
    const std::string content = ZipEntry(fileName, "content.xml", kDocumentContentEntryLimit);
    if (!content.empty()) {
      TDocDOM contentDom;
      contentDom.LoadFromText(content);
      TDOMNodeArray pages;
      contentDom.FindAllByTagName("draw:page", true, pages);
      PageCount = Clamp32(static_cast<std::int64_t>(pages.size()));
    }
  }
  return true;
}

bool TDocumentInfo::ReadEPUB(const std::string& fileName) {
  const std::string container = ZipEntry(fileName, "META-INF/container.xml", kDocumentMetaEntryLimit);
  if (container.empty()) return false;
  TDocDOM containerDom;
  containerDom.LoadFromText(container);
  std::string path = containerDom.GetAttributeOfFirstMatch("rootfile", "full-path", true, "");
  if (path.empty()) return false;
  std::replace(path.begin(), path.end(), '\\', '/');
  const std::string package = ZipEntry(fileName, path, kDocumentMetaEntryLimit);
  if (package.empty()) return false;
  TDocDOM dom;
  dom.LoadFromText(package);
  if (!dom.FindByTagName("metadata")) return false;
  Format = difEPUB;
  MetaTitle = TagText(dom, "dc:title");
  MetaAuthor = TagText(dom, "dc:creator");
  MetaSubject = TagText(dom, "dc:subject");
  MetaDescription = TagText(dom, "dc:description");
  Language = TagText(dom, "dc:language");
  std::int32_t pages = 0;
  PageCount = ToInt(dom.GetContentOfFirstMatch("meta[property=schema:numberOfPages]", true, ""), pages) ? pages : 0;
  if (MetaDescription.empty()) MetaDescription = TagText(dom, "description");
  return true;
}

bool TDocumentInfo::ReadCFBF(const std::string& fileName) {
  if (!IsRegularFile(fileName)) return false;
  Reset();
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
  CharCountWithSpaces = CharCountWithoutSpaces = Clamp32(m.CharCount);
  std::int32_t revision = 0;
  Revision = ToInt(TrimView(m.RevisionNumber), revision) ? revision : 0;
  Language.clear();
  return true;
}

bool TDocumentInfo::ReadHTML(const std::string& fileName) {
  std::string text;
  (void)LoadTextFileLimited(fileName, 0, kDocumentTextLimit, kDocumentTextLimit, text);
  Format = difHTML;
  TDocDOM dom;
  dom.LoadFromText(text);
  PageCount = 1;
  if (TDOMNode* title = dom.FindByTagName("title")) MetaTitle = std::string(TrimView(title->GetInnerXML()));
  if (TDOMNode* html = dom.FindFirstMatching("html")) Language = html->GetAttribute("lang");
  TDOMNodeArray metas;
  dom.FindAllByTagName("meta", true, metas);
  for (TDOMNode* meta : metas) {
    const std::string name = meta->GetAttribute("name"), content = meta->GetAttribute("content");
    if (name.empty() || content.empty()) continue;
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
