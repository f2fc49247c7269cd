/*
 * Turns a document held in memory (page, header, footer, styles, fonts, metadata) into an
 * OpenDocument text package. SaveToFile runs the Build methods, each filling the text of one part,
 * collects the parts in order and passes them to WritePackage. The content and styles parts are
 * tied together by names alone: paragraphs written by BuildContent name styles that
 * BuildOfficeStyles defines, so a name changed on one side must change on the other. The Build
 * methods only read the document and assign their whole output at the end or from the start, so
 * they can run singly.
 */
#include "documents/odt.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/primitives.h"
#include "documents/detail/office_namespaces.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/spreadsheet_write.h"
#include "documents/xml_builder.h"

namespace orv {

namespace {

using spreadsheet_detail::XmlAttrEscape;

// The first sixteen declarations, xmlns:office to xmlns:script.
void AddCoreNamespaces(TXMLNode& root) {
  static constexpr std::pair<std::string_view, std::string_view> kCore[] = {
      {"xmlns:office", office_ns::kOdfOffice}, {"xmlns:style", office_ns::kOdfStyle},
      {"xmlns:text", office_ns::kOdfText},     {"xmlns:table", office_ns::kOdfTable},
      {"xmlns:draw", office_ns::kOdfDrawing},  {"xmlns:fo", office_ns::kOdfFo},
      {"xmlns:xlink", office_ns::kXLink},      {"xmlns:dc", office_ns::kDcElements},
      {"xmlns:meta", office_ns::kOdfMeta},     {"xmlns:number", office_ns::kOdfNumber},
      {"xmlns:svg", office_ns::kOdfSvg},       {"xmlns:chart", office_ns::kOdfChart},
      {"xmlns:dr3d", office_ns::kOdfDr3d},     {"xmlns:math", office_ns::kMathMl},
      {"xmlns:form", office_ns::kOdfForm},     {"xmlns:script", office_ns::kOdfScript}};
  for (const auto& [name, uri] : kCore) root.Attributes.Add(name, uri);
}

// Both callers do this only under AddOOOAttributes. BuildMeta and BuildSettings declare just
// xmlns:ooo for themselves under the same switch.
void AddOooNamespaces(TXMLNode& root) {
  root.Attributes.Add("xmlns:ooo", office_ns::kOooOffice);
  root.Attributes.Add("xmlns:ooow", office_ns::kOooWriter);
  root.Attributes.Add("xmlns:oooc", office_ns::kOooCalc);
}

// Gives the time without a zone, in fixed-width fields: minute 7 is written 07. The fraction is
// the constant .00, so parts of a second are dropped. snprintf cuts at the buffer's size, so odd
// field values cannot overrun it.
std::string LocalStamp(TDateTime value) {
  const TDateTimeParts p = DecodeDateTime(value);
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.00", p.Year, p.Month, p.Day, p.Hour, p.Minute,
                p.Second);
  return buffer;
}

// Changes ASCII letters only and does not depend on the locale; bytes of multi-byte UTF-8
// characters stay as they are. It serves the hex colours: F0A0FF becomes f0a0ff.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Escaped text with every CR LF as a line break element.
// Paragraph content that keeps what readers would otherwise fold: a single blank between
// other characters stays a blank, every other run of blanks becomes text:s, tabs text:tab and
// line breaks (CR LF, CR, LF) text:line-break. What XML cannot hold becomes a blank first,
// so that those blanks are kept too.
std::string OdtParagraphMarkup(std::string_view original) {
  std::string blanked;
  // The copy is made only when there is something to replace. The view below may point into it, so
  // it has to live as long as the loop.
  if (HoldsNonXmlCharacters(original)) blanked = BlankNonXmlCharacters(original);
  const std::string_view text = blanked.empty() ? original : std::string_view(blanked);
  std::string out;
  // The first byte not yet written. Ordinary characters only move i on, and flush later escapes
  // everything from start up to the given end in one piece.
  std::size_t start = 0;
  const auto flush = [&](std::size_t end) {
    if (end > start) out += XmlEscapeContent(text.substr(start, end - start));
  };
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ') {
      std::size_t n = 1;
      while (i + n < text.size() && text[i + n] == ' ') ++n;
      // i is at the first blank of the run, so the neighbours tested are the characters just
      // outside it. "a b" keeps its blank; " a", "a " and the blank after a tab or line break
      // become text:s, and "a  b" gets one text:s with text:c="2". The bounds are tested before
      // the neighbours are read.
      const bool inner = n == 1 && i > 0 && i + 1 < text.size() && text[i - 1] != '\t' && text[i - 1] != '\r' &&
                         text[i - 1] != '\n' && text[i + 1] != '\t' && text[i + 1] != '\r' && text[i + 1] != '\n';
      if (!inner) {
        flush(i);
        out += n == 1 ? std::string("<text:s/>") : "<text:s text:c=\"" + std::to_string(n) + "\"/>";
        start = i + n;
      }
      // A blank that was kept leaves start alone and so goes out with the text around it at the
      // next flush.
      i += n;
    } else if (c == '\t' || c == '\r' || c == '\n') {
      flush(i);
      out += c == '\t' ? "<text:tab/>" : "<text:line-break/>";
      // Steps onto the LF of a CR LF pair so that the pair gives one break. In "a\r\nb" i goes
      // from 1 to 2 here, and start then becomes 3, the position of b.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Writes what follows the last element, or the whole text when there was none. Empty text gives
  // an empty result.
  flush(text.size());
  return out;
}

// Appends one PNG chunk: length, type, data and checksum, the numbers with the high byte first.
void AppendChunk(std::string& png, std::string_view type, std::string_view data) {
  const auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xFF);
  };
  // The length counts the data alone, while the checksum covers type and data; that is why these
  // two are joined in body first. An empty chunk has length 0 and a checksum over its four type
  // bytes.
  be32(static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  png += body;
  be32(static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

}  // namespace

// Both names start out as the maker's credit. BuildMeta asks for the credit again for the
// generator entry, so setting these fields does not change that entry.
TDocODT::TDocODT() {
  DocumentCreator = DocumentMakerCredit("Halvernsoft ODT Creator");
  DocumentLastModifiedBy = DocumentCreator;
}

// BuildOfficeStyles defines its own "Standard" as the root of the paragraph styles, so a document
// style of exactly that name is moved to "StandardDef". Definition and use must both go through
// this method, or paragraphs would name a style that does not exist. The result is already escaped
// for an attribute.
std::string TDocODT::OdtStyleName(std::string_view styleName) {
  return styleName == "Standard" ? std::string("StandardDef") : XmlAttrEscape(styleName);
}

// The content and styles parts each carry this list, because style:font-name refers to an entry by
// its style:name within the same part.
std::unique_ptr<TXMLNode> TDocODT::BuildFontFaceDecls() const {
  auto decls = std::make_unique<TXMLNode>("office:font-face-decls");
  for (const TDocumentFontTableRec& font : Fonts->Items) {
    const std::string name = XmlAttrEscape(font.Name);
    // Only the family is quoted, and only when it has a blank: Times New Roman becomes 'Times New
    // Roman', Courier stays bare. The style:name stays unquoted because WriteParagraphStyle refers
    // to it in that form.
    decls->AddNodeWithAttributes("style:font-face", "style:name", name, "svg:font-family",
                                 name.find(' ') != std::string::npos ? "'" + name + "'" : name);
  }
  return decls;
}

// Margins, font and size are written for every style. The other properties are written only when
// set, so whatever is left out follows the parent style. An empty next leaves out the following
// style.
void TDocODT::WriteParagraphStyle(TXMLNode& parent, std::string_view styleName, const TDocParagraphStyle& style,
                                  std::string_view family, std::string_view parentStyle, std::string_view next,
                                  std::string_view styleClass) const {
  TXMLNode& node = *parent.AddNodeWithAttributes("style:style", "style:name", styleName, "style:family", family,
                                                 "style:parent-style-name", parentStyle);
  if (!next.empty()) node.Attributes.Add("style:next-style-name", next);
  node.Attributes.Add("style:class", styleClass);
  TXMLNode& paragraph = *node.AddNodeWithAttributes(
      "style:paragraph-properties", "fo:margin-top", FloatToUnitStr(style.MarginTop, "cm"), "fo:margin-bottom",
      FloatToUnitStr(style.MarginBottom, "cm"), "fo:margin-left", FloatToUnitStr(style.MarginLeft, "cm"));
  paragraph.Attributes.Add("fo:margin-right", FloatToUnitStr(style.MarginRight, "cm"));
  if (style.KeepTogether) paragraph.Attributes.Add("fo:keep-together", "always");
  if (style.KeepWithNext) paragraph.Attributes.Add("fo:keep-with-next", "always");
  static constexpr std::string_view kAlign[] = {"left", "right", "center", "justify"};
  // The alignment is itself the index into kAlign, so the table's order must follow the values of
  // the constants. A value outside the range writes no alignment.
  if (style.TextAlignmentHorz >= docAlignHorzLeft && style.TextAlignmentHorz <= docAlignHorzJustify) {
    paragraph.Attributes.Add("fo:text-align", kAlign[style.TextAlignmentHorz]);
  }
  const std::string font = XmlAttrEscape(style.GetFontName());
  TXMLNode& text =
      *node.AddNodeWithAttributes("style:text-properties", "style:font-name", font, "style:font-name-complex", font,
                                  "fo:font-size", FloatToUnitStr(style.FontSize, "pt"));
  if (style.FontBold) text.Attributes.Add("fo:font-weight", "bold");
  if (style.FontItalic) text.Attributes.Add("fo:font-style", "italic");
  // Colour 0 and the white background below count as not set and are left to the parent styles.
  // The background is compared in capitals, before Lower is applied.
  if (style.GetTextColor() != 0) text.Attributes.Add("fo:color", "#" + Lower(style.GetTextColorHEX()));
  if (style.GetTextBackgroundColorHEX() != "FFFFFF") {
    text.Attributes.Add("fo:background-color", "#" + Lower(style.GetTextBackgroundColorHEX()));
  }
  if (style.FontUnderline) {
    static constexpr std::pair<std::string_view, std::string_view> kUnderline[] = {
        {"solid", "single"}, {"solid", "double"}, {"dash", "single"}, {"dotted", "single"}, {"wave", "single"}};
    const auto type = static_cast<std::int32_t>(style.FontUnderlineType);
    // The underline type picks a line style and a line count: 1 gives solid and double, 3 gives
    // dotted and single. A type outside 0 to 4 falls back to a single solid line.
    const auto& pair = type >= 0 && type <= 4 ? kUnderline[type] : kUnderline[0];
    text.Attributes.Add("style:text-underline-style", pair.first);
    text.Attributes.Add("style:text-underline-type", pair.second);
  }
  // An unknown strike type writes nothing at all. A single strike needs only the solid style and
  // ends in the default branch; the other types add one attribute each to that style.
  if (style.FontStrikeThrough && style.FontStrikeType >= docStrikeTypeSingle &&
      style.FontStrikeType <= docStrikeTypeWithSlash) {
    text.Attributes.Add("style:text-line-through-style", "solid");
    switch (style.FontStrikeType) {
      case docStrikeTypeDouble:
        text.Attributes.Add("style:text-line-through-type", "double");
        break;
      case docStrikeTypeBold:
        text.Attributes.Add("style:text-line-through-width", "bold");
        break;
      case docStrikeTypeWithX:
        text.Attributes.Add("style:text-line-through-text", "X");
        break;
      case docStrikeTypeWithSlash:
        text.Attributes.Add("style:text-line-through-text", "/");
        break;
      default:
        break;
    }
  }
}

// Writes the defaults of each family first, then the chain of named styles: Standard is the parent
// of DefaultParagraph, which is the parent of the headings, the document's own styles and those of
// header and footer. A change to the page's style therefore reaches all of them where they set
// nothing themselves.
std::unique_ptr<TXMLNode> TDocODT::BuildOfficeStyles() const {
  auto styles = std::make_unique<TXMLNode>("office:styles");
  // The chained call returns the inner element, so graphic is the properties node and the
  // attributes added below land there, not on the default style.
  TXMLNode& graphic = *styles->AddNodeWithAttributes("style:default-style", "style:family", "graphic")
                           ->AddNodeWithAttributes("style:graphic-properties", "draw:shadow-offset-x", "0.3cm",
                                                   "draw:shadow-offset-y", "0.3cm");
  for (const char* name : {"draw:start-line-spacing-horizontal", "draw:start-line-spacing-vertical",
                           "draw:end-line-spacing-horizontal", "draw:end-line-spacing-vertical"}) {
    graphic.Attributes.Add(name, "0.4cm");
  }
  graphic.Attributes.Add("style:flow-with-text", "false");

  TXMLNode& paragraphDefault = *styles->AddNodeWithAttributes("style:default-style", "style:family", "paragraph");
  TXMLNode& pp = *paragraphDefault.AddNodeWithAttributes(
      "style:paragraph-properties", "style:line-break", "strict", "style:text-autospace", "ideograph-alpha",
      "style:punctuation-wrap", "hanging", "style:writing-mode", "page");
  pp.Attributes.Add("fo:hyphenation-ladder-count", "no-limit");
  pp.Attributes.Add("style:tab-stop-distance", "1.5cm");
  // Font and size here show only where no named style sets them, since WriteParagraphStyle always
  // writes both.
  TXMLNode& tp = *paragraphDefault.AddNodeWithAttributes("style:text-properties", "style:use-window-font-color", "true",
                                                         "style:font-name", "Courier", "fo:font-size", "16pt",
                                                         "fo:hyphenate", "false");
  tp.Attributes.Add("fo:hyphenation-remain-char-count", "2");
  tp.Attributes.Add("fo:hyphenation-push-char-count", "2");

  styles->AddNodeWithAttributes("style:default-style", "style:family", "table")
      ->AddNodeWithAttributes("style:table-properties", "table:border-model", "collapsing");
  styles->AddNodeWithAttributes("style:default-style", "style:family", "table-row")
      ->AddNodeWithAttributes("style:table-row-properties", "fo:keep-together", "auto");
  styles
      ->AddNodeWithAttributes("style:style", "style:name", "Standard", "style:family", "paragraph", "style:class",
                              "text")
      ->AddNode("style:paragraph-properties")
      ->AddNode("style:text-properties");
  WriteParagraphStyle(*styles, "DefaultParagraph", *Page->Style, "paragraph", "Standard", "DefaultParagraph", "text");
  // The names Heading1 to Heading6 are put together again in BuildContent from the item's kind.
  for (int level = 1; level <= 6; ++level) {
    WriteParagraphStyle(*styles, "Heading" + std::to_string(level), *Page->SectionStyle(level), "paragraph",
                        "DefaultParagraph", "DefaultParagraph", "text");
  }
  // Each of these styles names itself as the next one, so a paragraph started after it in an
  // editor keeps the style. The headings return to DefaultParagraph instead.
  for (std::int32_t i = 0; i < Styles->Count(); ++i) {
    const std::string name = OdtStyleName(Styles->Get(i)->StyleName);
    WriteParagraphStyle(*styles, name, *Styles->Get(i), "paragraph", "DefaultParagraph", name, "text");
  }
  // The same HasContent test decides the layout's spacing in BuildPageLayout and the element
  // itself in BuildDocumentStyles. The three must agree, or the header would name a style that was
  // never written.
  if (Header->HasContent()) {
    WriteParagraphStyle(*styles, "Header", *Header->Style, "paragraph", "DefaultParagraph", {}, "extra");
  }
  if (Footer->HasContent()) {
    WriteParagraphStyle(*styles, "Footer", *Footer->Style, "paragraph", "DefaultParagraph", {}, "extra");
  }
  return styles;
}

// The page's size, margins and columns under the name PageLayoutDef, by which the master page in
// BuildDocumentStyles finds them.
std::unique_ptr<TXMLNode> TDocODT::BuildPageLayout() const {
  auto layout = std::make_unique<TXMLNode>("style:page-layout");
  layout->Attributes.Add("style:name", "PageLayoutDef");
  TXMLNode& props = *layout->AddNodeWithAttributes(
      "style:page-layout-properties", "fo:page-width", FloatToUnitStr(GetPageWidth(), "cm", '.'), "fo:page-height",
      FloatToUnitStr(PageHeight, "cm", '.'), "fo:margin-top", FloatToUnitStr(PageMarginTop, "cm", '.'),
      "fo:margin-bottom", FloatToUnitStr(PageMarginBottom, "cm", '.'));
  props.Attributes.Add("fo:margin-left", FloatToUnitStr(GetPageMarginLeft(), "cm", '.'));
  props.Attributes.Add("fo:margin-right", FloatToUnitStr(GetPageMarginRight(), "cm", '.'));
  // Follows from the measures alone: 29.7 by 21 is landscape, and a square page counts as
  // portrait.
  props.Attributes.Add("style:print-orientation", GetPageWidth() > PageHeight ? "landscape" : "portrait");
  props.Attributes.Add("style:writing-mode", "lr-tb");
  props.Attributes.Add("style:num-format", "1");
  const std::string background = Page->Style->GetBackgroundColorHEX();
  if (background != "FFFFFF") props.Attributes.Add("fo:background-color", "#" + Lower(background));
  if (PageColumnCount > 1) {
    // One element a column: a huge count would exhaust memory, and no page holds more.
    const std::int32_t count = std::min(PageColumnCount, kMaxOdtPageColumns);
    // The declared count and the number of style:column elements both come from the capped value,
    // so they cannot differ.
    TXMLNode& columns = *props.AddNodeWithAttributes("style:columns", "fo:column-count", std::to_string(count),
                                                     "fo:column-gap", "0.5cm");
    for (std::int32_t i = 0; i < count; ++i) columns.AddNode("style:column");
  }
  // The header and footer style elements are written even when they stay empty. With content, the
  // gap of 0.5cm lies on the side facing the body: below the header, above the footer.
  TXMLNode& header = *layout->AddNode("style:header-style");
  if (Header->HasContent()) {
    header.AddNodeWithAttributes("style:header-footer-properties", "fo:min-height", "0cm", "fo:margin-bottom", "0.5cm");
  }
  TXMLNode& footer = *layout->AddNode("style:footer-style");
  if (Footer->HasContent()) {
    footer.AddNodeWithAttributes("style:header-footer-properties", "fo:min-height", "0cm", "fo:margin-top", "0.5cm");
  }
  return layout;
}

// Joins all items of the section into one paragraph; kinds not named here are skipped. The word
// becomes part of the element's name, so "header" gives style:header.
std::unique_ptr<TXMLNode> TDocODT::BuildHeaderFooter(std::string_view word, std::string_view styleName,
                                                     const TDocumentSection& section) const {
  auto node = std::make_unique<TXMLNode>("style:" + std::string(word));
  node->Attributes.Add("text:style-name", styleName);
  std::string text;
  for (const TDocContent& item : section.Contents) {
    if (item.Kind == kDocContentInline || item.Kind == kDocContentParagraph) {
      // Each item is converted by itself, so a blank at its edge counts as an outer one: "Page "
      // before a page number keeps its blank as text:s.
      text += OdtParagraphMarkup(item.Text);
    } else if (item.Kind == kDocContentPageNumber) {
      text += "<text:page-number text:select-page=\"current\"></text:page-number>";
    } else if (item.Kind == kDocContentPageCount) {
      text += "<text:page-count></text:page-count>";
    }
  }
  // The text is finished markup, escaped piece by piece above, hence the false.
  node->AddNode("text:p", text, false);
  return node;
}

void TDocODT::BuildContent(std::string& out) const {
  TDocXML doc("office:document-content");
  TXMLNode& root = *doc.RootNode;
  AddCoreNamespaces(root);
  if (AddOOOAttributes) AddOooNamespaces(root);
  root.Attributes.Add("xmlns:dom", office_ns::kXmlEvents);
  root.Attributes.Add("xmlns:xforms", office_ns::kXForms);
  root.Attributes.Add("xmlns:xsd", office_ns::kXmlSchema);
  root.Attributes.Add("xmlns:xsi", office_ns::kXmlSchemaInstance);
  if (AddOOOAttributes) root.Attributes.Add("xmlns:rpt", office_ns::kOooReport);
  root.Attributes.Add("xmlns:of", office_ns::kOdfOf);
  root.Attributes.Add("xmlns:rdfa", office_ns::kOdfRdfa);
  if (AddOOOAttributes) root.Attributes.Add("xmlns:field", office_ns::kOooField);
  root.Attributes.Add("office:version", "1.2");
  root.AddNode("office:scripts");
  root.AddChild(BuildFontFaceDecls());
  TXMLNode& automatic = *root.AddNode("office:automatic-styles");
  // A break is a property of a paragraph style in this format, not an element of its own. These
  // two styles exist so that an empty paragraph can carry it.
  automatic
      .AddNodeWithAttributes("style:style", "style:name", "BreakPagePar", "style:family", "paragraph",
                             "style:parent-style-name", "DefaultParagraph")
      ->AddNodeWithAttributes("style:paragraph-properties", "fo:break-before", "page");
  automatic
      .AddNodeWithAttributes("style:style", "style:name", "BreakColumnPar", "style:family", "paragraph",
                             "style:parent-style-name", "DefaultParagraph")
      ->AddNodeWithAttributes("style:paragraph-properties", "fo:break-before", "column");
  TXMLNode& text = *root.AddNode("office:body")->AddNode("office:text");
  // The declarations belong to the opening of the text and have to stand before its first
  // paragraph.
  TXMLNode& sequences = *text.AddNode("text:sequence-decls");
  for (const char* name : {"Illustration", "Table", "Text", "Drawing"}) {
    sequences.AddNodeWithAttributes("text:sequence-decl", "text:display-outline-level", "0", "text:name", name);
  }
  for (const TDocContent& item : Page->Contents) {
    if (item.Kind == kDocContentParagraph) {
      // Value is the position in Styles. With two styles 0 and 1 are taken, while -1 or 2 gives
      // DefaultParagraph.
      const std::string style = item.Value >= 0 && item.Value < Styles->Count()
                                    ? OdtStyleName(Styles->Get(item.Value)->StyleName)
                                    : std::string("DefaultParagraph");
      text.AddNode("text:p", OdtParagraphMarkup(item.Text), false)->Attributes.Add("text:style-name", style);
    } else if (item.Kind >= 3 && item.Kind <= 8) {
      // Kinds 3 to 8 are the heading levels 1 to 6, so kind 3 uses Heading1 and kind 8 Heading6.
      text.AddNode("text:h", OdtParagraphMarkup(item.Text), false)
          ->Attributes.Add("text:style-name", "Heading" + std::to_string(item.Kind - 2));
    } else if (item.Kind == kDocContentPageBreak) {
      // The break comes before the paragraph, so this empty paragraph stands first on the new
      // page.
      text.AddNodeWithAttributes("text:p", "text:style-name", "BreakPagePar");
    } else if (item.Kind == kDocContentColumnBreak) {
      text.AddNodeWithAttributes("text:p", "text:style-name", "BreakColumnPar");
    }
  }
  out = doc.PlainText();
}

// The sections follow the order the format lays down: fonts, styles, automatic styles, master
// styles. The page layout is an automatic style and so precedes the master page that names it.
void TDocODT::BuildDocumentStyles(std::string& out) const {
  TDocXML doc("office:document-styles");
  TXMLNode& root = *doc.RootNode;
  AddCoreNamespaces(root);
  if (AddOOOAttributes) AddOooNamespaces(root);
  root.Attributes.Add("xmlns:dom", office_ns::kXmlEvents);
  if (AddOOOAttributes) root.Attributes.Add("xmlns:rpt", office_ns::kOooReport);
  root.Attributes.Add("xmlns:of", office_ns::kOdfOf);
  root.Attributes.Add("xmlns:rdfa", office_ns::kOdfRdfa);
  root.Attributes.Add("office:version", "1.2");
  root.AddChild(BuildFontFaceDecls());
  root.AddChild(BuildOfficeStyles());
  root.AddNode("office:automatic-styles")->AddChild(BuildPageLayout());
  TXMLNode& master = *root.AddNode("office:master-styles")
                          ->AddNodeWithAttributes("style:master-page", "style:name", "Standard",
                                                  "style:page-layout-name", "PageLayoutDef");
  if (Header->HasContent()) master.AddChild(BuildHeaderFooter("header", "Header", *Header));
  if (Footer->HasContent()) master.AddChild(BuildHeaderFooter("footer", "Footer", *Footer));
  out = doc.PlainText();
}

void TDocODT::BuildMeta(std::string& out) const {
  TDocXML doc("office:document-meta");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:office", office_ns::kOdfOffice);
  root.Attributes.Add("xmlns:xlink", office_ns::kXLink);
  root.Attributes.Add("xmlns:dc", office_ns::kDcElements);
  if (AddOOOAttributes) root.Attributes.Add("xmlns:ooo", office_ns::kOooOffice);
  root.Attributes.Add("xmlns:meta", office_ns::kOdfMeta);
  root.Attributes.Add("office:version", "1.2");
  TXMLNode& meta = *root.AddNode("office:meta");
  meta.AddNode("dc:title", DocumentTitle);
  meta.AddNode("dc:subject", DocumentSubject);
  meta.AddNode("meta:keyword", DocumentKeywords);
  meta.AddNode("dc:description", DocumentDescription);
  meta.AddNode("meta:initial-creator", DocumentCreator);
  meta.AddNode("meta:creation-date", LocalStamp(DocumentCreationDate));
  meta.AddNode("meta:generator", DocumentMakerCredit("Halvernsoft ODT Creator"));
  meta.AddNode("dc:creator", DocumentLastModifiedBy);
  meta.AddNode("dc:date", LocalStamp(DocumentLastModificationDate));
  // An ISO 8601 duration in seconds alone: 90 is written as PT90S, without being split into
  // minutes.
  meta.AddNode("meta:editing-duration", "PT" + std::to_string(DocumentEditingTime) + "S");
  meta.AddNode("meta:editing-cycles", std::to_string(DocumentVersion));
  for (const char* name : {"Info 1", "Info 2", "Info 3", "Info 4"}) {
    meta.AddNodeWithAttributes("meta:user-defined", "meta:name", name);
  }
  out = doc.PlainText();
}

void TDocODT::BuildSettings(std::string& out) const {
  TDocXML doc("office:document-settings");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:office", office_ns::kOdfOffice);
  root.Attributes.Add("xmlns:xlink", office_ns::kXLink);
  root.Attributes.Add("xmlns:config", office_ns::kOdfConfig);
  if (AddOOOAttributes) root.Attributes.Add("xmlns:ooo", office_ns::kOooOffice);
  root.Attributes.Add("office:version", "1.2");
  root.AddNode("office:settings")
      ->AddNodeWithAttributes("config:config-item-set", "config:name", "HalvernsoftODTCreator")
      ->AddTextNodeWithAttributes("config:config-item", "1", "config:name", "Version", "config:type", "int");
  out = doc.PlainText();
}

// Must list the parts SaveToFile adds, under the same two switches. The mimetype entry and the
// manifest itself are not listed, and "/" stands for the package as a whole.
void TDocODT::BuildManifest(std::string& out) const {
  TDocXML doc("manifest:manifest");
  TXMLNode& root = *doc.RootNode;
  root.Attributes.Add("xmlns:manifest", office_ns::kOdfManifest);
  root.Attributes.Add("manifest:version", "1.2");
  const auto entry = [&](std::string_view type, std::string_view path) {
    root.AddNodeWithAttributes("manifest:file-entry", "manifest:media-type", type, "manifest:full-path", path);
  };
  entry("application/vnd.oasis.opendocument.text", "/");
  for (const char* part : {"content.xml", "meta.xml", "settings.xml", "styles.xml"}) entry("text/xml", part);
  if (AddManifestRDF) entry("application/rdf+xml", "manifest.rdf");
  if (AddThumbnailImage) entry("image/png", "Thumbnails/thumbnail.png");
  out = doc.PlainText();
}

// States for each of the two XML parts what type it is and that the document has it; an empty
// rdf:about means the document itself. The text is put together without escaping, which works
// because only constants go in.
void TDocODT::BuildManifestRDF(std::string& out) const {
  const std::string odf(office_ns::kOdfMetaOdf), pkg(office_ns::kOdfMetaPkg);
  const auto hasPart = [&](std::string_view part) {
    return "<rdf:Description rdf:about=\"\"><ns0:hasPart xmlns:ns0=\"" + pkg + "\" rdf:resource=\"" +
           std::string(part) + "\"/></rdf:Description>";
  };
  out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
  out += "<rdf:RDF xmlns:rdf=\"" + std::string(office_ns::kRdfSyntax) + "\">";
  out +=
      "<rdf:Description rdf:about=\"styles.xml\"><rdf:type rdf:resource=\"" + odf + "StylesFile\"/></rdf:Description>";
  out += hasPart("styles.xml");
  out += "<rdf:Description rdf:about=\"content.xml\"><rdf:type rdf:resource=\"" + odf +
         "ContentFile\"/> </rdf:Description>";
  out += hasPart("content.xml");
  out += "<rdf:Description rdf:about=\"\"><rdf:type rdf:resource=\"" + pkg + "Document\"/></rdf:Description>";
  out += "</rdf:RDF>";
}

// Makes a plain white picture of 128 by 128 pixels in memory, or an empty string when compression
// fails.
std::string TDocODT::ThumbnailPng() {
  constexpr std::uint32_t kSize = 128;
  std::string png = "\x89PNG\r\n\x1A\n";
  std::string header;
  for (std::uint32_t v : {kSize, kSize}) {
    for (int shift = 24; shift >= 0; shift -= 8) header += static_cast<char>((v >> shift) & 0xFF);
  }
  // The explicit length is needed because a plain literal would end at its first zero byte. With
  // width and height the header comes to the 13 bytes IHDR must have.
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  AppendChunk(png, "IHDR", header);
  std::string raw;
  for (std::uint32_t row = 0; row < kSize; ++row) {
    // PNG wants a filter byte before each row, so a row takes 129 bytes and the whole picture 128
    // times 129, or 16512.
    raw += '\0';  // filter: none
    raw.append(kSize, '\xFF');
  }
  // length goes in as the room available and comes back as the bytes used. The IDAT chunk must
  // therefore take length and not the size of packed, which is the upper bound.
  uLongf length = compressBound(static_cast<uLong>(raw.size()));
  std::vector<Bytef> packed(length);
  if (compress(packed.data(), &length, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size())) !=
      Z_OK) {
    return {};
  }
  AppendChunk(png, "IDAT", std::string_view(reinterpret_cast<const char*>(packed.data()), length));
  AppendChunk(png, "IEND", {});
  return png;
}

// Builds all parts in memory before anything is written, so a failed thumbnail returns early
// without calling WritePackage. LastError is cleared first, so that no message from an earlier
// save remains.
bool TDocODT::SaveToFile(std::string_view fileName) {
  using spreadsheet_detail::PackagePart;
  LastError.clear();
  std::vector<PackagePart> parts;
  // The reference points into the vector and may dangle after the next add, since push_back can
  // move the elements. Use it within the same statement, as the calls below do.
  const auto add = [&](std::string_view name) -> std::string& {
    parts.push_back({std::string(name), {}});
    return parts.back().Bytes;
  };
  // Has to stay the first part: OpenDocument expects mimetype as the package's first entry, so
  // that the type can be read at a fixed place.
  BuildMimeType(add("mimetype"));
  BuildContent(add("content.xml"));
  BuildDocumentStyles(add("styles.xml"));
  BuildMeta(add("meta.xml"));
  BuildSettings(add("settings.xml"));
  BuildManifest(add("META-INF/manifest.xml"));
  if (AddManifestRDF) BuildManifestRDF(add("manifest.rdf"));
  // Names the folders that part names refer to, so a part in a new folder needs its folder added
  // here too.
  std::vector<std::string> folders = {"META-INF"};
  if (AddThumbnailImage) {
    folders.emplace_back("Thumbnails");
    add("Thumbnails/thumbnail.png") = ThumbnailPng();
    if (parts.back().Bytes.empty()) {
      LastError = "the thumbnail picture cannot be made";
      return false;
    }
  }
  return spreadsheet_detail::WritePackage(std::string(fileName), folders, parts, true, LastError);
}

}  // namespace orv
