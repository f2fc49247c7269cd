// TBaseDocument: a format-neutral model of a simple word-processing document, written by the
// DOCX and ODT writers. One page layout; a main section (Page), a header and a footer, each
// a stream of content items (paragraphs, headings, breaks, fields, links, images and
// formatting changes); paragraph styles; font and colour tables that styles refer to by
// index; metadata; embedded content (link targets and image files).
//
// Units: centimetres for page sizes, margins and indents; points for font sizes; line
// spacing as a factor; colours as TColor (red in the low byte); dates as local TDateTime.
//
// A document and everything it owns is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "textproc/colors.h"

namespace orv {

// The maker's web domain in the maker credits.
inline constexpr std::string_view kDocumentMakerDomain = "orvalis.example";

// Centimetres as twips: the value times 566.928, rounded half to even.
std::int32_t CmToTwips(double cm);
// The same as a decimal text, computed in 64 bits.
std::string CmToTwipsStr(double cm);
// The value in general format (at most 15 significant digits, no trailing zeros, no
// thousands separators) with the given decimal separator, then the unit: 21cm, 29.7cm.
std::string FloatToUnitStr(double value, std::string_view unit, char separator = '.');
// The same for a 32-bit value, with the shortest digits that read back as that value.
std::string FloatToUnitStr(float value, std::string_view unit, char separator = '.');

enum TDocAlignmentHorizontal : std::int32_t {
  docAlignHorzLeft,
  docAlignHorzRight,
  docAlignHorzCenter,
  docAlignHorzJustify
};
enum TDocAlignmentVertical : std::int32_t { docAlignVertTop, docAlignVertCenter, docAlignVertBottom };
enum TDocStrikeType : std::int32_t {
  docStrikeTypeSingle,
  docStrikeTypeDouble,
  docStrikeTypeBold,
  docStrikeTypeWithX,
  docStrikeTypeWithSlash
};
enum TDocUnderlineType : std::int32_t {
  docUnderlineTypeSingle,
  docUnderlineTypeDouble,
  docUnderlineTypeDash,
  docUnderlineTypeDotted,
  docUnderlineTypeWave
};

// Kinds of content items.
inline constexpr std::int32_t kDocContentInline = 0;     // text (header and footer)
inline constexpr std::int32_t kDocContentParagraph = 2;  // Value: style index or -1
inline constexpr std::int32_t kDocContentHeading1 = 3;   // up to 8 for level 6
inline constexpr std::int32_t kDocContentPageBreak = 10;
inline constexpr std::int32_t kDocContentColumnBreak = 11;
inline constexpr std::int32_t kDocContentBold = 14;  // Value 1 on, 0 off
inline constexpr std::int32_t kDocContentItalic = 15;
inline constexpr std::int32_t kDocContentUnderline = 16;
inline constexpr std::int32_t kDocContentStrikeThrough = 17;
inline constexpr std::int32_t kDocContentFontSize = 18;   // Value: points times 1000
inline constexpr std::int32_t kDocContentAlignLeft = 19;  // 20 right, 21 center, 22 justify
inline constexpr std::int32_t kDocContentPageNumber = 23;
inline constexpr std::int32_t kDocContentPageCount = 24;
inline constexpr std::int32_t kDocContentHyperlink = 25;  // Value: embedded entry index
inline constexpr std::int32_t kDocContentImage = 26;      // Value: embedded entry index

struct TDocContent {
  std::int32_t Kind = 0;
  std::int32_t Value = 0;
  std::string Text;
};
using TDocContents = std::vector<TDocContent>;

inline constexpr std::int32_t kDocEmbeddedHyperlink = 0;
inline constexpr std::int32_t kDocEmbeddedImage = 1;

// A link target or an image file. Users fill Kind, Source and StyleIndex; the DOCX writer
// fills the rest while saving.
struct TDocEmbeddedContentRec {
  std::int32_t Kind = 0;
  std::string Source;  // URL or image path
  std::int32_t RelationNumber = 0;
  std::string MediaName;
  std::int32_t Width = 0;  // pixels
  std::int32_t Height = 0;
  std::int32_t StyleIndex = -1;
};
using TDocLinkedContentArray = std::vector<TDocEmbeddedContentRec>;

class TBaseDocument;
class TDocumentSection;

struct TDocumentFontTableRec {
  std::string Name;
};

class TDocumentFontTable {
 public:
  // First entry equal ignoring case (UTF-8 lower case); -1 when none.
  std::int32_t IndexOf(std::string_view name) const;
  // The index of an entry equal ignoring case, else of the appended name.
  std::int32_t Add(std::string_view name);
  // Empty for an index outside the table.
  std::string GetName(std::int32_t index) const;
  // The index must address an entry.
  const TDocumentFontTableRec& GetItem(std::int32_t index) const { return Items[static_cast<std::size_t>(index)]; }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }

  std::vector<TDocumentFontTableRec> Items;
};

class TDocumentColorTable {
 public:
  TDocumentColorTable() : Items{0, 0xFFFFFF} {}
  std::int32_t IndexOf(TColor color) const noexcept;
  std::int32_t Add(TColor color);
  // "RRGGBB" or "#RRGGBB"; any other text adds black.
  std::int32_t AddHex(std::string_view text);
  // Black for an index outside the table.
  TColor Get(std::int32_t index) const noexcept;
  std::string GetHex(std::int32_t index) const;
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }

  std::vector<TColor> Items;
};

class TDocParagraphStyle {
 public:
  // The font name is that of font 0 of the document at this moment (empty while the table
  // is empty).
  explicit TDocParagraphStyle(TBaseDocument* document);
  TDocParagraphStyle(const TDocParagraphStyle&) = delete;
  TDocParagraphStyle& operator=(const TDocParagraphStyle&) = delete;

  // Copies the font and colour fields, the size and the alignments; not the strike and
  // underline types, spacing, margins, indents, keep flags or the name.
  void Assign(const TDocParagraphStyle& source);

  // FontID becomes the font table's index of the name (added when new); FontName the name
  // as given.
  void SetFontName(std::string_view name);
  const std::string& GetFontName() const noexcept { return fontName_; }
  // Indexes below -(Count + 1) are ignored; every other index is stored, and readers treat
  // an index outside the table as no entry.
  void SetFontID(std::int32_t index);
  std::int32_t GetFontID() const noexcept { return fontId_; }

  void SetTextColorID(std::int32_t index);
  void SetTextColor(TColor color);
  void SetTextColorHEX(std::string_view text);
  std::int32_t GetTextColorID() const noexcept { return textColorId_; }
  TColor GetTextColor() const;
  std::string GetTextColorHEX() const;

  void SetBackgroundColorID(std::int32_t index);
  void SetBackgroundColor(TColor color);
  void SetBackgroundColorHEX(std::string_view text);
  std::int32_t GetBackgroundColorID() const noexcept { return backgroundColorId_; }
  TColor GetBackgroundColor() const;
  std::string GetBackgroundColorHEX() const;

  void SetTextBackgroundColorID(std::int32_t index);
  void SetTextBackgroundColor(TColor color);
  void SetTextBackgroundColorHEX(std::string_view text);
  std::int32_t GetTextBackgroundColorID() const noexcept { return textBackgroundColorId_; }
  TColor GetTextBackgroundColor() const;
  std::string GetTextBackgroundColorHEX() const;

  bool KeepTogether = false;
  bool KeepWithNext = false;
  float LineSpacing = 1.0f;
  TBaseDocument* Document;
  float FontSize = 12.0f;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontStrikeThrough = false;
  TDocStrikeType FontStrikeType = docStrikeTypeSingle;
  bool FontUnderline = false;
  TDocUnderlineType FontUnderlineType = docUnderlineTypeSingle;
  TDocAlignmentHorizontal TextAlignmentHorz = docAlignHorzLeft;
  TDocAlignmentVertical TextAlignmentVert = docAlignVertTop;
  float FirstLineIndent = 0.0f;
  float MarginBottom = 0.0f;
  float MarginLeft = 0.0f;
  float MarginRight = 0.0f;
  float MarginTop = 0.0f;
  std::string StyleName = "Style";

 private:
  bool AcceptColorIndex(std::int32_t index) const;

  std::int32_t fontId_ = 0;
  std::string fontName_;
  std::int32_t textColorId_ = 0;
  std::int32_t textBackgroundColorId_ = 1;
  std::int32_t backgroundColorId_ = 1;
};

// Text boxes and tables: containers that no operation fills and no writer writes yet.
struct TDocTextBox {};
struct TDocTableColumn {};
struct TDocTableRow {};
struct TDocTableCell {};
struct TDocTable {
  std::vector<TDocTableColumn> Columns;
  std::vector<TDocTableRow> Rows;
  std::vector<TDocTableCell> Cells;
};

class TDocTextBoxObj {
 public:
  TDocTextBoxObj(TBaseDocument* document, TDocumentSection* section) : Document(document), Section(section) {}
  void Clear() { Items.clear(); }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }

  TBaseDocument* Document;
  TDocumentSection* Section;
  std::vector<std::unique_ptr<TDocTextBox>> Items;
};

class TDocTableObj {
 public:
  TDocTableObj(TBaseDocument* document, TDocumentSection* section) : Document(document), Section(section) {}
  void Clear() { Items.clear(); }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }

  TBaseDocument* Document;
  TDocumentSection* Section;
  float ParentWidth = 0.0f;  // usable page width in cm
  std::vector<std::unique_ptr<TDocTable>> Items;
};

// A stream of content items with a running formatting state: the setters add an item only
// when the value changes.
class TDocumentSection {
 public:
  explicit TDocumentSection(TBaseDocument* document);
  TDocumentSection(const TDocumentSection&) = delete;
  TDocumentSection& operator=(const TDocumentSection&) = delete;

  void ClearContent() { Contents.clear(); }
  std::int32_t AddContent(std::int32_t kind, std::int32_t value, std::string_view text);
  std::int32_t AddContentKind(std::int32_t kind) { return AddContent(kind, 0, {}); }
  void AddParagraph(std::string_view text, std::int32_t styleIndex) {
    AddContent(kDocContentParagraph, styleIndex, text);
  }

  void SetFontBold(bool value);
  void SetFontItalic(bool value);
  void SetFontUnderline(bool value);
  void SetFontStrikeThrough(bool value);
  void SetFontSize(float points);
  void SetTextAlignment(TDocAlignmentHorizontal value);
  bool GetFontBold() const noexcept { return fontBold_; }
  bool GetFontItalic() const noexcept { return fontItalic_; }
  bool GetFontUnderline() const noexcept { return fontUnderline_; }
  bool GetFontStrikeThrough() const noexcept { return fontStrikeThrough_; }
  float GetFontSize() const noexcept { return fontSize_; }
  TDocAlignmentHorizontal GetTextAlignment() const noexcept { return textAlignment_; }

  bool HasContent() const noexcept { return !Contents.empty(); }
  std::int32_t ContentCount() const noexcept { return static_cast<std::int32_t>(Contents.size()); }

  TBaseDocument* Document;
  TDocContents Contents;
  std::unique_ptr<TDocParagraphStyle> Style;
  std::unique_ptr<TDocParagraphStyle> Heading1, Heading2, Heading3, Heading4, Heading5, Heading6;
  std::unique_ptr<TDocTextBoxObj> TextBoxes;
  std::unique_ptr<TDocTableObj> Tables;

  // Style, then Heading1 to Heading6.
  TDocParagraphStyle* SectionStyle(int index) const;

 private:
  void SwitchFlag(bool& state, bool value, std::int32_t kind);

  bool fontBold_ = false;
  bool fontItalic_ = false;
  bool fontStrikeThrough_ = false;
  bool fontUnderline_ = false;
  TDocAlignmentHorizontal textAlignment_ = docAlignHorzLeft;
  float fontSize_ = 0.0f;
};

class TDocumentStyleTable {
 public:
  explicit TDocumentStyleTable(TBaseDocument* document) : Document(document) {}
  // A new style named "Style<index>", assigned from the Style of the document's Page.
  std::int32_t Add();
  // The index must address a style.
  TDocParagraphStyle* Get(std::int32_t index) const { return Items[static_cast<std::size_t>(index)].get(); }
  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }
  void Clear() { Items.clear(); }

  TBaseDocument* Document;
  std::vector<std::unique_ptr<TDocParagraphStyle>> Items;
};

class TBaseDocument {
 public:
  TBaseDocument();
  virtual ~TBaseDocument();
  TBaseDocument(const TBaseDocument&) = delete;
  TBaseDocument& operator=(const TBaseDocument&) = delete;

  // Replaces the name of font 0 (appends it to an empty table) and points the seven styles
  // of every section at it. Styles of the style table keep their font name.
  void SetDefaultFont(std::string_view name);
  std::string GetDefaultFont() const { return Fonts->GetName(0); }

  // These three also set the usable width of every section's table container.
  void SetPageWidth(double cm);
  void SetPageMarginLeft(double cm);
  void SetPageMarginRight(double cm);
  double GetPageWidth() const noexcept { return pageWidth_; }
  double GetPageMarginLeft() const noexcept { return pageMarginLeft_; }
  double GetPageMarginRight() const noexcept { return pageMarginRight_; }
  void UpdateTableWidths();

  bool HasEmbeddedContentOfKind(std::int32_t kind) const noexcept;
  // The entry's RelationNumber; the default for an index outside the list.
  std::int32_t GetEmbeddedRelationNumber(std::int32_t index, std::int32_t defaultValue) const noexcept;

  // Created before the sections: styles take their font from the table when made.
  std::unique_ptr<TDocumentColorTable> Colors;
  std::unique_ptr<TDocumentStyleTable> Styles;
  std::unique_ptr<TDocumentFontTable> Fonts;
  std::unique_ptr<TDocumentSection> Page, Header, Footer;

  double PageHeight = 29.7;
  double PageMarginBottom = 2.0;
  double PageMarginTop = 2.0;
  std::int32_t PageColumnCount = 0;  // above 1: that many text columns
  std::string DocumentDescription = "Description";
  std::string DocumentKeywords = "Keywords";
  std::string DocumentSubject = "Subject";
  std::string DocumentTitle = "Title";
  std::int32_t DocumentVersion = 1;
  TDateTime DocumentCreationDate = 0;
  std::string DocumentCreator;
  TDateTime DocumentLastModificationDate = 0;
  std::string DocumentLastModifiedBy;
  std::int32_t DocumentEditingTime = 0;  // seconds
  std::string DocumentCompany;
  TDocLinkedContentArray EmbeddedContent;
  // Why the last SaveToFile of a writer failed (an embedded file that is no picture, the
  // target, a folder or a write); empty after one that succeeded.
  std::string LastError;

 private:
  double pageWidth_ = 21.0;
  double pageMarginLeft_ = 2.0;
  double pageMarginRight_ = 2.0;
};

// "<maker> - <domain>".
std::string DocumentMakerCredit(std::string_view maker);

}  // namespace orv
