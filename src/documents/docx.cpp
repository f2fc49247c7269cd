#include "documents/docx.h"

#include <time.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/split.h"
#include "documents/detail/office_namespaces.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/spreadsheet_write.h"
#include "documents/detail/zip_file_io.h"
#include "documents/xml_builder.h"

namespace orv {

namespace {

constexpr std::string_view kMainContentType =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr std::string_view kWordPartType = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

std::string RelId(std::int32_t number) {
  return "rId" + std::to_string(number);
}

std::string RelType(std::string_view word) {
  std::string type(office_ns::kOfficeRelationships);
  type += '/';
  type += word;
  return type;
}

// Lower-case extension of an image source, "jpeg" as "jpg".
std::string ImageExtension(std::string_view source) {
  const std::size_t slash = source.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? source : source.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  std::string ext(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == "jpeg" ? "jpg" : ext;
}

std::string Half(float points) {
  const long double v = std::nearbyint(static_cast<long double>(points) * 2.0L);
  return std::isfinite(static_cast<double>(v)) && v >= 0 && v < 1e9L ? std::to_string(static_cast<std::int64_t>(v))
                                                                     : "0";
}

// Text of a run: tabs as w:tab, line breaks (CR LF, CR, LF) as w:br, and w:t with
// xml:space="preserve" where blanks at an end or in a row would otherwise be dropped. What
// XML cannot hold becomes a blank first, so that those blanks are kept too.
void AppendDocxRunText(TXMLNode& run, std::string_view original) {
  std::string blanked;
  if (HoldsNonXmlCharacters(original)) blanked = BlankNonXmlCharacters(original);
  const std::string_view text = blanked.empty() ? original : std::string_view(blanked);
  const auto addText = [&](std::string_view part) {
    TXMLNode& t = *run.AddNode("w:t", part);
    if (!part.empty() && (part.front() == ' ' || part.back() == ' ' || part.find("  ") != std::string_view::npos)) {
      t.Attributes.Add("xml:space", "preserve");
    }
  };
  if (text.empty()) {
    addText(text);
    return;
  }
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (i < text.size() && c != '\t' && c != '\r' && c != '\n') continue;
    if (i > start) addText(text.substr(start, i - start));
    if (i == text.size()) break;
    if (c == '\t') {
      run.AddNode("w:tab");
    } else {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      run.AddNode("w:br");
    }
    start = i + 1;
  }
}

// Pixels / 72 * 361440.
std::string Emu(std::int32_t pixels) {
  return std::to_string(
      static_cast<std::int64_t>(std::nearbyint(static_cast<long double>(pixels) / 72.0L * 361440.0L)));
}

// W3C date-time in UTC of a local date-time.
std::string UtcStamp(TDateTime local) {
  std::int64_t seconds = 0;
  struct tm parts {};
  const time_t t = LocalDateTimeToUnixTime(local, seconds) ? static_cast<time_t>(seconds) : 0;
  gmtime_r(&t, &parts);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return buffer;
}

std::string Finish(const TDocXML& doc) {
  return doc.PlainText();
}

void AddDocumentNamespaces(TXMLNode& root) {
  root.Attributes.Add("xmlns:ve", office_ns::kMarkupCompatibility);
  root.Attributes.Add("xmlns:o", office_ns::kVmlOffice);
  root.Attributes.Add("xmlns:r", office_ns::kOfficeRelationships);
  root.Attributes.Add("xmlns:m", office_ns::kOfficeMath);
  root.Attributes.Add("xmlns:v", office_ns::kVml);
  root.Attributes.Add("xmlns:wp", office_ns::kWordDrawing);
  root.Attributes.Add("xmlns:w10", office_ns::kVmlWord);
  root.Attributes.Add("xmlns:w", office_ns::kWordMain);
  root.Attributes.Add("xmlns:wne", office_ns::kWordMl2006);
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  if (!zip_detail::RegularFileExists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

std::uint32_t Be16(std::string_view b, std::size_t i) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) << 8) | static_cast<unsigned char>(b[i + 1]);
}

}  // namespace

namespace {

std::uint32_t DocxLe16(std::string_view b, std::size_t i) {
  return static_cast<unsigned char>(b[i]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 8);
}

std::uint32_t DocxLe32(std::string_view b, std::size_t i) {
  return DocxLe16(b, i) | (DocxLe16(b, i + 2) << 16);
}

// Width and height of a TIFF's first image (tags 256 and 257 of the first directory).
bool DocxReadTiffSize(std::string_view b, std::uint32_t& w, std::uint32_t& h) {
  const bool little = b[0] == 'I';
  const auto u16 = [&](std::size_t i) { return little ? DocxLe16(b, i) : Be16(b, i); };
  const auto u32 = [&](std::size_t i) { return little ? DocxLe32(b, i) : (Be16(b, i) << 16) | Be16(b, i + 2); };
  const std::size_t ifd = u32(4);
  if (ifd < 8 || ifd + 2 > b.size()) return false;
  const std::uint32_t count = u16(ifd);
  for (std::uint32_t k = 0; k < count; ++k) {
    const std::size_t e = ifd + 2 + std::size_t{k} * 12;
    if (e + 12 > b.size()) return false;
    const std::uint32_t tag = u16(e), type = u16(e + 2);
    const std::uint32_t value = type == 3 ? u16(e + 8) : u32(e + 8);
    if (tag == 256) w = value;
    if (tag == 257) h = value;
  }
  return w != 0 && h != 0;
}

}  // namespace

bool ReadImageFacts(std::string_view bytes, TDocxImageFacts& facts) {
  facts = {};
  std::uint32_t w = 0, h = 0;
  const char* ext = "";
  const char* type = "";
  if (bytes.size() >= 24 && bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n" && bytes.substr(12, 4) == "IHDR") {
    w = (Be16(bytes, 16) << 16) | Be16(bytes, 18);
    h = (Be16(bytes, 20) << 16) | Be16(bytes, 22);
    ext = "png", type = "image/png";
  } else if (bytes.size() >= 10 && (bytes.substr(0, 6) == "GIF87a" || bytes.substr(0, 6) == "GIF89a")) {
    w = DocxLe16(bytes, 6);
    h = DocxLe16(bytes, 8);
    ext = "gif", type = "image/gif";
  } else if (bytes.size() >= 4 && bytes.substr(0, 2) == "\xFF\xD8") {
    std::size_t i = 2;
    while (i + 4 <= bytes.size() && bytes[i] == '\xFF') {
      const auto marker = static_cast<unsigned char>(bytes[i + 1]);
      if (marker == 0xFF) {
        ++i;
        continue;
      }
      const std::uint32_t length = Be16(bytes, i + 2);
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (i + 9 > bytes.size()) return false;
        h = Be16(bytes, i + 5);
        w = Be16(bytes, i + 7);
        break;
      }
      if (length < 2) return false;
      i += 2 + length;
    }
    ext = "jpg", type = "image/jpeg";
  } else if (bytes.size() >= 26 && bytes.substr(0, 2) == "BM") {
    const std::uint32_t header = DocxLe32(bytes, 14);
    if (header == 12) {
      w = DocxLe16(bytes, 18);
      h = DocxLe16(bytes, 20);
    } else if (header >= 40) {
      const auto sw = static_cast<std::int32_t>(DocxLe32(bytes, 18)), sh = static_cast<std::int32_t>(DocxLe32(bytes, 22));
      w = sw < 0 ? 0 : static_cast<std::uint32_t>(sw);
      h = sh == INT32_MIN ? 0 : static_cast<std::uint32_t>(sh < 0 ? -sh : sh);  // negative: rows top-down
    }
    ext = "bmp", type = "image/bmp";
  } else if (bytes.size() >= 8 && (bytes.substr(0, 4) == std::string_view("II*\0", 4) || bytes.substr(0, 4) == std::string_view("MM\0*", 4))) {
    if (!DocxReadTiffSize(bytes, w, h)) return false;
    ext = "tiff", type = "image/tiff";
  } else if (bytes.size() >= 30 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WEBP") {
    const std::string_view chunk = bytes.substr(12, 4);
    if (chunk == "VP8 " && bytes.substr(23, 3) == "\x9D\x01\x2A") {
      w = DocxLe16(bytes, 26) & 0x3FFF;
      h = DocxLe16(bytes, 28) & 0x3FFF;
    } else if (chunk == "VP8L" && bytes[20] == '\x2F') {
      const std::uint32_t bits = DocxLe32(bytes, 21);
      w = (bits & 0x3FFF) + 1;
      h = ((bits >> 14) & 0x3FFF) + 1;
    } else if (chunk == "VP8X") {
      w = (DocxLe16(bytes, 24) | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[26])) << 16)) + 1;
      h = (DocxLe16(bytes, 27) | (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[29])) << 16)) + 1;
    }
    ext = "webp", type = "image/webp";
  }
  if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
  facts.Width = static_cast<std::int32_t>(w);
  facts.Height = static_cast<std::int32_t>(h);
  facts.Extension = ext;
  facts.ContentType = type;
  return true;
}

bool ReadImageSize(std::string_view bytes, std::int32_t& width, std::int32_t& height) {
  TDocxImageFacts facts;
  const bool ok = ReadImageFacts(bytes, facts);
  width = facts.Width;
  height = facts.Height;
  return ok;
}

namespace {

// The facts of an image file; false when it cannot be read or is no image of a known kind.
bool ReadImageFileFacts(const std::string& source, TDocxImageFacts& facts) {
  std::string bytes;
  facts = {};
  return ReadWholeFile(source, bytes) && ReadImageFacts(bytes, facts);
}

}  // namespace

TDocDOCX::TDocDOCX() {
  SetDefaultFont("Calibri");
  for (int i = 1; i <= 6; ++i) Page->SectionStyle(i)->SetFontName("Calibri");
  Page->Style->SetFontName("Calibri");
  DocumentCreator = DocumentMakerCredit("Halvernsoft DOCX Creator");
  DocumentLastModifiedBy = DocumentCreator;
}

void TDocDOCX::BuildContentTypes(std::string& out) const {
  std::vector<std::pair<std::string, std::string>> media;  // extension, content type
  for (const TDocEmbeddedContentRec& entry : EmbeddedContent) {
    if (entry.Kind != kDocEmbeddedImage) continue;
    TDocxImageFacts facts;
    if (!ReadImageFileFacts(entry.Source, facts)) continue;
    std::pair<std::string, std::string> item(facts.Extension, facts.ContentType);
    if (std::find(media.begin(), media.end(), item) == media.end()) media.push_back(std::move(item));
  }
  TDocXML doc("Types");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns", office_ns::kContentTypes);
  const auto addDefault = [&](std::string_view ext, std::string_view type) {
    root.AddNodeWithAttributes("Default", "Extension", ext, "ContentType", type);
  };
  const auto addOverride = [&](std::string_view part, std::string_view type) {
    root.AddNodeWithAttributes("Override", "PartName", part, "ContentType", type);
  };
  const std::string word(kWordPartType);
  addDefault("rels", "application/vnd.openxmlformats-package.relationships+xml");
  addDefault("xml", "application/xml");
  for (const auto& [ext, type] : media) addDefault(ext, type);
  addOverride("/word/document.xml", kMainContentType);
  addOverride("/docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml");
  addOverride("/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
  addOverride("/word/styles.xml", word + "styles+xml");
  addOverride("/word/fontTable.xml", word + "fontTable+xml");
  if (Header->HasContent()) addOverride("/word/header.xml", word + "header+xml");
  if (Footer->HasContent()) addOverride("/word/footer.xml", word + "footer+xml");
  out = Finish(doc);
}

void TDocDOCX::BuildPackageRelationships(std::string& out) const {
  TDocXML doc("Relationships");
  doc.XMLDeclarationStandalone = true;
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns", office_ns::kPackageRelationships);
  root.AddNodeWithAttributes("Relationship", "Id", "rId1", "Type", RelType("officeDocument"), "Target",
                             "word/document.xml");
  root.AddNodeWithAttributes("Relationship", "Id", "rId2", "Type", office_ns::kCorePropertiesRelationship, "Target",
                             "docProps/core.xml");
  root.AddNodeWithAttributes("Relationship", "Id", "rId3", "Type", RelType("extended-properties"), "Target",
                             "docProps/app.xml");
  out = Finish(doc);
}

void TDocDOCX::BuildDocumentRelationships(std::string& out) {
  TDocXML doc("Relationships");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns", office_ns::kPackageRelationships);
  root.AddNodeWithAttributes("Relationship", "Id", "rId1", "Type", RelType("fontTable"), "Target", "fontTable.xml");
  root.AddNodeWithAttributes("Relationship", "Id", "rId2", "Type", RelType("styles"), "Target", "styles.xml");
  std::int32_t counter = 3;
  if (Header->HasContent()) {
    root.AddNodeWithAttributes("Relationship", "Id", RelId(counter), "Type", RelType("header"), "Target", "header.xml");
    HeaderRelationNumber = counter++;
  }
  if (Footer->HasContent()) {
    root.AddNodeWithAttributes("Relationship", "Id", RelId(counter), "Type", RelType("footer"), "Target", "footer.xml");
    FooterRelationNumber = counter++;
  }
  for (TDocEmbeddedContentRec& entry : EmbeddedContent) {
    if (entry.Kind == kDocEmbeddedHyperlink) {
      root.AddNodeWithAttributes("Relationship", "Id", RelId(counter), "Type", RelType("hyperlink"), "Target",
                                 spreadsheet_detail::XmlAttrEscape(entry.Source), "TargetMode", "External");
      entry.RelationNumber = counter++;
    } else if (entry.Kind == kDocEmbeddedImage) {
      TDocxImageFacts facts;
      (void)ReadImageFileFacts(entry.Source, facts);
      // The media part is named by what the file holds, so that its content type is declared.
      entry.MediaName = "image" + std::to_string(counter) + "." +
                        (facts.Extension.empty() ? ImageExtension(entry.Source) : facts.Extension);
      root.AddNodeWithAttributes("Relationship", "Id", RelId(counter), "Type", RelType("image"), "Target",
                                 "media/" + spreadsheet_detail::XmlAttrEscape(entry.MediaName));
      entry.RelationNumber = counter++;
      entry.Width = facts.Width;
      entry.Height = facts.Height;
    }
  }
  out = Finish(doc);
}

void TDocDOCX::BuildDocument(std::string& out) const {
  TDocXML doc("w:document");
  TXMLNode& root = *doc.RootNode;
  AddDocumentNamespaces(root);
  const std::string background = Page->Style->GetBackgroundColorHEX();
  if (background != "FFFFFF") root.AddNodeWithAttributes("w:background", "w:color", background);
  TXMLNode& body = *root.AddNode("w:body");
  const auto styleId = [&](std::int32_t index) -> std::string {
    return index >= 0 && index < Styles->Count() ? spreadsheet_detail::XmlAttrEscape(Styles->Get(index)->StyleName)
                                                 : std::string("DefaultParagraph");
  };
  for (const TDocContent& item : Page->Contents) {
    if (item.Kind == kDocContentParagraph || (item.Kind >= 3 && item.Kind <= 8)) {
      TXMLNode& p = *body.AddNode("w:p");
      const std::string style =
          item.Kind == kDocContentParagraph ? styleId(item.Value) : "Heading" + std::to_string(item.Kind - 2);
      p.AddNode("w:pPr")->AddNodeWithAttributes("w:pStyle", "w:val", style);
      AppendDocxRunText(*p.AddNode("w:r"), item.Text);
    } else if (item.Kind == kDocContentPageBreak || item.Kind == kDocContentColumnBreak) {
      body.AddNode("w:p")->AddNode("w:r")->AddNodeWithAttributes("w:br", "w:type",
                                                                 item.Kind == kDocContentPageBreak ? "page" : "column");
    } else if (item.Kind == kDocContentHyperlink) {
      const std::int32_t n = GetEmbeddedRelationNumber(item.Value, 3);
      TXMLNode& run = *body.AddNode("w:p")
                           ->AddNodeWithAttributes("w:hyperlink", "r:id", RelId(n), "w:history", "1")
                           ->AddNode("w:r");
      run.AddNode("w:rPr")->AddNodeWithAttributes("w:rStyle", "w:val", "Hyperlink");
      AppendDocxRunText(run, item.Text);
    } else if (item.Kind == kDocContentImage) {
      const std::int32_t n = GetEmbeddedRelationNumber(item.Value, -1);
      if (n == -1) continue;
      const TDocEmbeddedContentRec& entry = EmbeddedContent[static_cast<std::size_t>(item.Value)];
      const std::string cx = Emu(entry.Width), cy = Emu(entry.Height), id = std::to_string(n), name = "Image" + id;
      TXMLNode& p = *body.AddNode("w:p");
      if (entry.StyleIndex >= 0 && entry.StyleIndex < Styles->Count()) {
        p.AddNode("w:pPr")->AddNodeWithAttributes("w:pStyle", "w:val", styleId(entry.StyleIndex));
      }
      TXMLNode& run = *p.AddNode("w:r");
      run.AddNode("w:rPr")->AddNode("w:noProof");
      TXMLNode& inl = *run.AddNode("w:drawing")
                           ->AddNodeWithAttributes("wp:inline", "distT", "0", "distB", "0", "distL", "0", "distR", "0");
      inl.AddNodeWithAttributes("wp:extent", "cx", cx, "cy", cy);
      inl.AddNodeWithAttributes("wp:effectExtent", "l", "19050", "t", "0", "r", "0", "b", "0");
      inl.AddNodeWithAttributes("wp:docPr", "id", id, "name", name);
      inl.AddNode("wp:cNvGraphicFramePr")
          ->AddNodeWithAttributes("a:graphicFrameLocks", "xmlns:a", office_ns::kDrawingMain, "noChangeAspect", "1");
      TXMLNode& pic = *inl.AddNodeWithAttributes("a:graphic", "xmlns:a", office_ns::kDrawingMain)
                           ->AddNodeWithAttributes("a:graphicData", "uri", office_ns::kDrawingPicture)
                           ->AddNodeWithAttributes("pic:pic", "xmlns:pic", office_ns::kDrawingPicture);
      TXMLNode& nv = *pic.AddNode("pic:nvPicPr");
      nv.AddNodeWithAttributes("pic:cNvPr", "id", "0", "name", name);
      nv.AddNode("pic:cNvPicPr")->AddNodeWithAttributes("a:picLocks", "noChangeAspect", "1", "noChangeArrowheads", "1");
      TXMLNode& fill = *pic.AddNode("pic:blipFill");
      fill.AddNodeWithAttributes("a:blip", "r:embed", RelId(n), "cstate", "print");
      fill.AddNode("a:srcRect");
      fill.AddNode("a:stretch")->AddNode("a:fillRect");
      TXMLNode& sp = *pic.AddNodeWithAttributes("pic:spPr", "bwMode", "auto");
      TXMLNode& xfrm = *sp.AddNode("a:xfrm");
      xfrm.AddNodeWithAttributes("a:off", "x", "0", "y", "0");
      xfrm.AddNodeWithAttributes("a:ext", "cx", cx, "cy", cy);
      sp.AddNodeWithAttributes("a:prstGeom", "prst", "rect")->AddNode("a:avLst");
      sp.AddNode("a:noFill");
      TXMLNode& ln = *sp.AddNodeWithAttributes("a:ln", "w", "9525");
      ln.AddNode("a:noFill");
      ln.AddNodeWithAttributes("a:miter", "lim", "800000");
      ln.AddNode("a:headEnd");
      ln.AddNode("a:tailEnd");
    }
  }
  TXMLNode& sect = *body.AddNode("w:sectPr");
  sect.AddNodeWithAttributes("w:pgSz", "w:w", CmToTwipsStr(GetPageWidth()), "w:h", CmToTwipsStr(PageHeight));
  TXMLNode& margins = *sect.AddNodeWithAttributes(
      "w:pgMar", "w:top", CmToTwipsStr(PageMarginTop), "w:right", CmToTwipsStr(GetPageMarginRight()), "w:bottom",
      CmToTwipsStr(PageMarginBottom), "w:left", CmToTwipsStr(GetPageMarginLeft()));
  margins.Attributes.Add("w:header", "708");
  margins.Attributes.Add("w:footer", "708");
  margins.Attributes.Add("w:gutter", "0");
  sect.AddNodeWithAttributes("w:pgNumType", "w:start", "1");
  if (PageColumnCount > 1) {
    sect.AddNodeWithAttributes("w:cols", "w:num", std::to_string(PageColumnCount), "w:space", "708");
  }
  if (Header->HasContent()) {
    sect.AddNodeWithAttributes("w:headerReference", "w:type", "default", "r:id", RelId(HeaderRelationNumber));
  }
  if (Footer->HasContent()) {
    sect.AddNodeWithAttributes("w:footerReference", "w:type", "default", "r:id", RelId(FooterRelationNumber));
  }
  out = Finish(doc);
}

void TDocDOCX::WriteParagraphStyle(TXMLNode& styleNode, std::string_view styleId, const TDocParagraphStyle& style,
                                   std::string_view name, std::string_view basedOn, std::string_view next) const {
  styleNode.Attributes.Add("w:type", "paragraph");
  styleNode.Attributes.Add("w:styleId", styleId);
  styleNode.AddNodeWithAttributes("w:name", "w:val", name);
  if (!basedOn.empty()) styleNode.AddNodeWithAttributes("w:basedOn", "w:val", basedOn);
  if (!next.empty()) styleNode.AddNodeWithAttributes("w:next", "w:val", next);
  TXMLNode& pPr = *styleNode.AddNode("w:pPr");
  TXMLNode& spacing = *pPr.AddNodeWithAttributes("w:spacing", "w:before", std::to_string(CmToTwips(style.MarginTop)),
                                                 "w:after", std::to_string(CmToTwips(style.MarginBottom)));
  if (std::isnan(style.LineSpacing) || style.LineSpacing != 1.0f) {
    const long double line = std::nearbyint(static_cast<long double>(style.LineSpacing) * 240.0L);
    spacing.Attributes.Add("w:line", std::isfinite(static_cast<double>(line)) && std::fabs(line) < 1e9L
                                         ? std::to_string(static_cast<std::int64_t>(line))
                                         : "240");
    spacing.Attributes.Add("w:lineRule", "auto");
  }
  if (style.MarginLeft != 0 || style.MarginRight != 0) {
    TXMLNode& ind = *pPr.AddNode("w:ind");
    if (style.MarginLeft != 0) ind.Attributes.Add("w:left", std::to_string(CmToTwips(style.MarginLeft)));
    if (style.MarginRight != 0) ind.Attributes.Add("w:right", std::to_string(CmToTwips(style.MarginRight)));
  }
  static constexpr std::string_view kJustify[] = {"left", "right", "center", "both"};
  if (style.TextAlignmentHorz >= docAlignHorzLeft && style.TextAlignmentHorz <= docAlignHorzJustify) {
    pPr.AddNodeWithAttributes("w:jc", "w:val", kJustify[style.TextAlignmentHorz]);
  }
  if (style.KeepWithNext) pPr.AddNodeWithAttributes("w:keepNext", "w:val", "on");
  if (style.KeepTogether) pPr.AddNodeWithAttributes("w:keepLines", "w:val", "on");
  TXMLNode& rPr = *styleNode.AddNode("w:rPr");
  rPr.AddNodeWithAttributes("w:sz", "w:val", Half(style.FontSize));
  rPr.AddNodeWithAttributes("w:szCs", "w:val", Half(style.FontSize));
  const std::string font = spreadsheet_detail::XmlAttrEscape(style.GetFontName());
  rPr.AddNodeWithAttributes("w:rFonts", "w:ascii", font, "w:hAnsi", font, "w:cs", font);
  rPr.AddNodeWithAttributes("w:color", "w:val", style.GetTextColorHEX());
  if (style.FontBold) rPr.AddNodeWithAttributes("w:b", "w:val", "true");
  if (style.FontItalic) rPr.AddNodeWithAttributes("w:i", "w:val", "true");
  if (style.FontStrikeThrough) {
    if (style.FontStrikeType == docStrikeTypeDouble) rPr.AddNodeWithAttributes("w:dstrike", "w:val", "true");
    rPr.AddNodeWithAttributes("w:strike", "w:val", "true");
  }
  if (style.FontUnderline) {
    static constexpr std::string_view kUnderline[] = {"single", "double", "dash", "dotted", "wave"};
    const auto type = static_cast<std::int32_t>(style.FontUnderlineType);
    rPr.AddNodeWithAttributes("w:u", "w:val", type >= 0 && type <= 4 ? kUnderline[type] : "single");
  }
}

void TDocDOCX::BuildStyles(std::string& out) const {
  TDocXML doc("w:styles");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:r", office_ns::kOfficeRelationships);
  root.Attributes.Add("xmlns:w", office_ns::kWordMain);
  TXMLNode& defaults = *root.AddNode("w:docDefaults");
  defaults.AddNode("w:pPrDefault")->AddNode("w:pPr")->AddNodeWithAttributes("w:jc", "w:val", "left");
  TXMLNode& rPrDefault = *defaults.AddNode("w:rPrDefault")->AddNode("w:rPr");
  rPrDefault.AddNodeWithAttributes("w:sz", "w:val", "24");
  rPrDefault.AddNodeWithAttributes("w:rFonts", "w:ascii", "Calibri", "w:hAnsi", "Calibri", "w:cs", "Calibri");
  root.AddNode("w:latentStyles");
  WriteParagraphStyle(*root.AddNode("w:style"), "Standard", *Page->Style, "Standard", {}, "Standard");

  TXMLNode& font =
      *root.AddNodeWithAttributes("w:style", "w:type", "character", "w:default", "1", "w:styleId", "StandardFont");
  font.AddNodeWithAttributes("w:name", "w:val", "StandardFont");
  font.AddNodeWithAttributes("w:uiPriority", "w:val", "1");
  TXMLNode& fontRun = *font.AddNode("w:rPr");
  const std::string fontName = spreadsheet_detail::XmlAttrEscape(Page->Style->GetFontName());
  fontRun.AddNodeWithAttributes("w:rFonts", "w:ascii", fontName, "w:hAnsi", fontName, "w:cs", fontName);
  fontRun.AddNodeWithAttributes("w:sz", "w:val", Half(Page->Style->FontSize));
  fontRun.AddNodeWithAttributes("w:szCs", "w:val", Half(Page->Style->FontSize));
  fontRun.AddNodeWithAttributes("w:color", "w:val", Page->Style->GetTextColorHEX());

  TXMLNode& table =
      *root.AddNodeWithAttributes("w:style", "w:type", "table", "w:default", "1", "w:styleId", "NormalTable");
  table.AddNodeWithAttributes("w:name", "w:val", "Normal Table");
  table.AddNodeWithAttributes("w:uiPriority", "w:val", "99");
  TXMLNode& list =
      *root.AddNodeWithAttributes("w:style", "w:type", "numbering", "w:default", "1", "w:styleId", "NoList");
  list.AddNodeWithAttributes("w:name", "w:val", "No List");
  list.AddNodeWithAttributes("w:uiPriority", "w:val", "99");

  for (int level = 1; level <= 6; ++level) {
    const std::string id = "Heading" + std::to_string(level);
    WriteParagraphStyle(*root.AddNode("w:style"), id, *Page->SectionStyle(level), id, "Standard", "DefaultParagraph");
  }
  WriteParagraphStyle(*root.AddNode("w:style"), "DefaultParagraph", *Page->Style, "DefaultParagraph", "Standard",
                      "DefaultParagraph");
  for (std::int32_t i = 0; i < Styles->Count(); ++i) {
    const TDocParagraphStyle& style = *Styles->Get(i);
    const std::string name = spreadsheet_detail::XmlAttrEscape(style.StyleName);
    const std::string id = style.StyleName == "Standard" ? "StandardDef" : name;
    WriteParagraphStyle(*root.AddNode("w:style"), id, style, id, "Standard", name);
  }
  if (Header->HasContent()) {
    WriteParagraphStyle(*root.AddNode("w:style"), "Header", *Header->Style, "DefaultParagraph", "Standard");
  }
  if (Footer->HasContent()) {
    WriteParagraphStyle(*root.AddNode("w:style"), "Footer", *Footer->Style, "DefaultParagraph", "Standard");
  }
  if (HasEmbeddedContentOfKind(kDocEmbeddedHyperlink)) {
    TXMLNode& link = *root.AddNodeWithAttributes("w:style", "w:type", "character", "w:styleId", "Hyperlink");
    link.AddNodeWithAttributes("w:name", "w:val", "Hyperlink");
    link.AddNodeWithAttributes("w:basedOn", "w:val", "StandardFont");
    link.AddNodeWithAttributes("w:uiPriority", "w:val", "99");
    link.AddNode("w:unhideWhenUsed");
    TXMLNode& run = *link.AddNode("w:rPr");
    run.AddNodeWithAttributes("w:color", "w:val", "0000FF", "w:themeColor", "hyperlink");
    run.AddNodeWithAttributes("w:u", "w:val", "single");
  }
  out = Finish(doc);
}

void TDocDOCX::BuildHeaderFooter(std::string_view rootName, std::string& out) const {
  const bool header = rootName == "w:hdr";
  const TDocumentSection& section = header ? *Header : *Footer;
  TDocXML doc(rootName);
  TXMLNode& root = *doc.RootNode;
  AddDocumentNamespaces(root);
  TXMLNode& p = *root.AddNode("w:p");
  p.AddNode("w:pPr")->AddNodeWithAttributes("w:pStyle", "w:val", header ? "Header" : "Footer");
  TXMLNode& run = *p.AddNode("w:r");
  for (const TDocContent& item : section.Contents) {
    if (item.Kind == kDocContentInline || item.Kind == kDocContentParagraph) {
      AppendDocxRunText(run, item.Text);
    } else if (item.Kind == kDocContentPageNumber || item.Kind == kDocContentPageCount) {
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "begin");
      run.AddNode("w:instrText", item.Kind == kDocContentPageNumber ? "PAGE" : "NUMPAGES");
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "separate");
      run.AddNode("w:t");
      run.AddNodeWithAttributes("w:fldChar", "w:fldCharType", "end");
    }
  }
  out = Finish(doc);
}

void TDocDOCX::BuildFontTable(std::string& out) const {
  TDocXML doc("w:fonts");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:r", office_ns::kOfficeRelationships);
  root.Attributes.Add("xmlns:w", office_ns::kWordMain);
  for (const TDocumentFontTableRec& font : Fonts->Items) {
    root.AddNodeWithAttributes("w:font", "w:name", spreadsheet_detail::XmlAttrEscape(font.Name));
  }
  out = Finish(doc);
}

void TDocDOCX::BuildAppProperties(std::string& out) const {
  TDocXML doc("Properties");
  doc.XMLDeclarationStandalone = true;
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns", office_ns::kExtendedProperties);
  root.Attributes.Add("xmlns:vt", office_ns::kVariantTypes);
  root.AddNode("Template", "Normal.dotm");
  root.AddNode("Application", DocumentMakerCredit("Halvernsoft DOCXCreator"));
  root.AddNode("AppVersion", "1.0");
  root.AddNode("Company", DocumentCompany);
  root.AddNode("TotalTime", std::to_string(DocumentEditingTime));
  root.AddNode("DocSecurity", "0");
  for (const char* name : {"ScaleCrop", "LinksUpToDate", "SharedDoc", "HyperlinksChanged"}) root.AddNode(name, "false");
  out = Finish(doc);
}

void TDocDOCX::BuildCoreProperties(std::string& out) const {
  TDocXML doc("cp:coreProperties");
  doc.XMLDeclarationStandalone = true;
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:cp", office_ns::kCoreProperties);
  root.Attributes.Add("xmlns:dc", office_ns::kDcElements);
  root.Attributes.Add("xmlns:dcterms", office_ns::kDcTerms);
  root.Attributes.Add("xmlns:dcmitype", office_ns::kDcmiType);
  root.Attributes.Add("xmlns:xsi", office_ns::kXmlSchemaInstance);
  root.AddNode("dc:title", DocumentTitle);
  root.AddNode("dc:subject", DocumentSubject);
  root.AddNode("cp:keywords", DocumentKeywords);
  root.AddNode("dc:description", DocumentDescription);
  root.AddNode("dc:creator", DocumentCreator);
  root.AddTextNodeWithAttributes("dcterms:created", UtcStamp(DocumentCreationDate), "xsi:type", "dcterms:W3CDTF");
  root.AddNode("cp:lastModifiedBy", DocumentLastModifiedBy);
  root.AddTextNodeWithAttributes("dcterms:modified", UtcStamp(DocumentLastModificationDate), "xsi:type",
                                 "dcterms:W3CDTF");
  root.AddNode("cp:revision", std::to_string(DocumentVersion));
  out = Finish(doc);
}

bool TDocDOCX::SaveToFile(std::string_view fileName) {
  using spreadsheet_detail::PackagePart;
  LastError.clear();
  for (const TDocEmbeddedContentRec& entry : EmbeddedContent) {
    if (entry.Kind != kDocEmbeddedImage) continue;
    TDocxImageFacts facts;
    if (!ReadImageFileFacts(entry.Source, facts)) {
      LastError = "The file \"" + entry.Source +
                  "\" cannot be read as a picture (PNG, JPEG, GIF, BMP, TIFF or WebP) and is not embedded.";
      return false;
    }
  }
  std::vector<PackagePart> parts;
  const auto add = [&](std::string_view name) -> std::string& {
    parts.push_back({std::string(name), {}});
    return parts.back().Bytes;
  };
  BuildContentTypes(add("[Content_Types].xml"));
  BuildPackageRelationships(add("_rels/.rels"));
  BuildAppProperties(add("docProps/app.xml"));
  BuildCoreProperties(add("docProps/core.xml"));
  BuildDocumentRelationships(add("word/_rels/document.xml.rels"));
  BuildDocument(add("word/document.xml"));
  BuildFontTable(add("word/fontTable.xml"));
  BuildStyles(add("word/styles.xml"));
  if (Header->HasContent()) BuildHeader(add("word/header.xml"));
  if (Footer->HasContent()) BuildFooter(add("word/footer.xml"));
  std::vector<std::string> folders = {"_rels", "docProps", "word", "word/_rels"};
  if (HasEmbeddedContentOfKind(kDocEmbeddedImage)) folders.emplace_back("word/media");
  for (const TDocEmbeddedContentRec& entry : EmbeddedContent) {
    if (entry.Kind != kDocEmbeddedImage) continue;
    // A package pointing at a missing image is no success.
    if (!ReadWholeFile(entry.Source, add("word/media/" + entry.MediaName))) return false;
  }
  return spreadsheet_detail::WritePackage(std::string(fileName), folders, parts, false, LastError);
}

}  // namespace orv
