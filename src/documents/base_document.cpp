#include "documents/base_document.h"

#include <charconv>
#include <cmath>

#include "documents/detail/spreadsheet_markup.h"
#include "platform/utf8.h"

namespace orv {

namespace {

constexpr long double kTwipsPerCm = 566.928L;

std::string WithSeparator(std::string text, std::string_view unit, char separator) {
  if (separator != '.') {
    for (char& c : text) {
      if (c == '.') c = separator;
    }
  }
  text += unit;
  return text;
}

bool Differs(float a, float b) noexcept {
  return std::isnan(a) || std::isnan(b) || a != b;
}
bool Differs(double a, double b) noexcept {
  return std::isnan(a) || std::isnan(b) || a != b;
}

}  // namespace

std::int32_t CmToTwips(double cm) {
  const long double twips = std::nearbyint(static_cast<long double>(cm) * kTwipsPerCm);
  if (!(twips >= INT32_MIN && twips <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(twips);
}

std::string CmToTwipsStr(double cm) {
  const long double twips = std::nearbyint(static_cast<long double>(cm) * kTwipsPerCm);
  if (!(twips >= -9.2e18L && twips <= 9.2e18L)) return "0";
  return std::to_string(static_cast<std::int64_t>(twips));
}

std::string FloatToUnitStr(double value, std::string_view unit, char separator) {
  return WithSeparator(spreadsheet_detail::FormatGeneral15(value), unit, separator);
}

std::string FloatToUnitStr(float value, std::string_view unit, char separator) {
  if (std::isnan(value)) return WithSeparator("0", unit, separator);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
  return WithSeparator(std::string(buffer, result.ptr), unit, separator);
}

std::string DocumentMakerCredit(std::string_view maker) {
  std::string credit(maker);
  credit += " - ";
  credit += kDocumentMakerDomain;
  return credit;
}

// Font table ----------------------------------------------------------------------------

std::int32_t TDocumentFontTable::IndexOf(std::string_view name) const {
  const std::string lower = utf8::LowerCase(name);
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (utf8::LowerCase(Items[i].Name) == lower) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t TDocumentFontTable::Add(std::string_view name) {
  const std::int32_t index = IndexOf(name);
  if (index >= 0) return index;
  Items.push_back({std::string(name)});
  return Count() - 1;
}

std::string TDocumentFontTable::GetName(std::int32_t index) const {
  if (index < 0 || index >= Count()) return {};
  return Items[static_cast<std::size_t>(index)].Name;
}

// Colour table --------------------------------------------------------------------------

std::int32_t TDocumentColorTable::IndexOf(TColor color) const noexcept {
  for (std::size_t i = 0; i < Items.size(); ++i) {
    if (Items[i] == color) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t TDocumentColorTable::Add(TColor color) {
  const std::int32_t index = IndexOf(color);
  if (index >= 0) return index;
  Items.push_back(color);
  return Count() - 1;
}

std::int32_t TDocumentColorTable::AddHex(std::string_view text) {
  return Add(HexStrToColorDef(text, 0));
}

TColor TDocumentColorTable::Get(std::int32_t index) const noexcept {
  if (index < 0 || index >= Count()) return 0;
  return Items[static_cast<std::size_t>(index)];
}

std::string TDocumentColorTable::GetHex(std::int32_t index) const {
  return ColorToHexStr(Get(index));
}

// Paragraph style -----------------------------------------------------------------------

TDocParagraphStyle::TDocParagraphStyle(TBaseDocument* document)
    : Document(document), fontName_(document->Fonts->GetName(0)) {}

void TDocParagraphStyle::Assign(const TDocParagraphStyle& source) {
  SetFontName(source.fontName_);
  FontSize = source.FontSize;
  TextAlignmentHorz = source.TextAlignmentHorz;
  TextAlignmentVert = source.TextAlignmentVert;
  FontBold = source.FontBold;
  FontItalic = source.FontItalic;
  FontStrikeThrough = source.FontStrikeThrough;
  FontUnderline = source.FontUnderline;
  textColorId_ = source.textColorId_;
  textBackgroundColorId_ = source.textBackgroundColorId_;
  backgroundColorId_ = source.backgroundColorId_;
}

void TDocParagraphStyle::SetFontName(std::string_view name) {
  fontId_ = Document->Fonts->Add(name);
  fontName_.assign(name);
}

void TDocParagraphStyle::SetFontID(std::int32_t index) {
  if (index < -(Document->Fonts->Count() + 1)) return;
  fontId_ = index;
  fontName_ = Document->Fonts->GetName(index);
}

bool TDocParagraphStyle::AcceptColorIndex(std::int32_t index) const {
  return index >= -(Document->Colors->Count() + 1);
}

void TDocParagraphStyle::SetTextColorID(std::int32_t index) {
  if (AcceptColorIndex(index)) textColorId_ = index;
}
void TDocParagraphStyle::SetTextColor(TColor color) {
  textColorId_ = Document->Colors->Add(color);
}
void TDocParagraphStyle::SetTextColorHEX(std::string_view text) {
  textColorId_ = Document->Colors->AddHex(text);
}
TColor TDocParagraphStyle::GetTextColor() const {
  return Document->Colors->Get(textColorId_);
}
std::string TDocParagraphStyle::GetTextColorHEX() const {
  return Document->Colors->GetHex(textColorId_);
}

void TDocParagraphStyle::SetBackgroundColorID(std::int32_t index) {
  if (AcceptColorIndex(index)) backgroundColorId_ = index;
}
void TDocParagraphStyle::SetBackgroundColor(TColor color) {
  backgroundColorId_ = Document->Colors->Add(color);
}
void TDocParagraphStyle::SetBackgroundColorHEX(std::string_view text) {
  backgroundColorId_ = Document->Colors->AddHex(text);
}
TColor TDocParagraphStyle::GetBackgroundColor() const {
  return Document->Colors->Get(backgroundColorId_);
}
std::string TDocParagraphStyle::GetBackgroundColorHEX() const {
  return Document->Colors->GetHex(backgroundColorId_);
}

void TDocParagraphStyle::SetTextBackgroundColorID(std::int32_t index) {
  if (AcceptColorIndex(index)) textBackgroundColorId_ = index;
}
void TDocParagraphStyle::SetTextBackgroundColor(TColor color) {
  textBackgroundColorId_ = Document->Colors->Add(color);
}
void TDocParagraphStyle::SetTextBackgroundColorHEX(std::string_view text) {
  textBackgroundColorId_ = Document->Colors->AddHex(text);
}
TColor TDocParagraphStyle::GetTextBackgroundColor() const {
  return Document->Colors->Get(textBackgroundColorId_);
}
std::string TDocParagraphStyle::GetTextBackgroundColorHEX() const {
  return Document->Colors->GetHex(textBackgroundColorId_);
}

// Section -------------------------------------------------------------------------------

TDocumentSection::TDocumentSection(TBaseDocument* document) : Document(document) {
  Style = std::make_unique<TDocParagraphStyle>(document);
  std::unique_ptr<TDocParagraphStyle>* headings[] = {&Heading1, &Heading2, &Heading3, &Heading4, &Heading5, &Heading6};
  float size = 24.0f;
  for (auto* heading : headings) {
    *heading = std::make_unique<TDocParagraphStyle>(document);
    (*heading)->FontSize = size;
    size -= 2.0f;
  }
  TextBoxes = std::make_unique<TDocTextBoxObj>(document, this);
  Tables = std::make_unique<TDocTableObj>(document, this);
  Tables->ParentWidth =
      static_cast<float>(document->GetPageWidth() - document->GetPageMarginLeft() - document->GetPageMarginRight());
}

TDocParagraphStyle* TDocumentSection::SectionStyle(int index) const {
  switch (index) {
    case 0:
      return Style.get();
    case 1:
      return Heading1.get();
    case 2:
      return Heading2.get();
    case 3:
      return Heading3.get();
    case 4:
      return Heading4.get();
    case 5:
      return Heading5.get();
    case 6:
      return Heading6.get();
    default:
      return nullptr;
  }
}

std::int32_t TDocumentSection::AddContent(std::int32_t kind, std::int32_t value, std::string_view text) {
  Contents.push_back({kind, value, std::string(text)});
  return ContentCount() - 1;
}

void TDocumentSection::SwitchFlag(bool& state, bool value, std::int32_t kind) {
  if (state == value) return;
  AddContent(kind, value ? 1 : 0, {});
  state = value;
}

void TDocumentSection::SetFontBold(bool value) {
  SwitchFlag(fontBold_, value, kDocContentBold);
}
void TDocumentSection::SetFontItalic(bool value) {
  SwitchFlag(fontItalic_, value, kDocContentItalic);
}
void TDocumentSection::SetFontUnderline(bool value) {
  SwitchFlag(fontUnderline_, value, kDocContentUnderline);
}
void TDocumentSection::SetFontStrikeThrough(bool value) {
  SwitchFlag(fontStrikeThrough_, value, kDocContentStrikeThrough);
}

void TDocumentSection::SetFontSize(float points) {
  if (!Differs(points, fontSize_)) return;
  const long double scaled = std::nearbyint(static_cast<long double>(points) * 1000.0L);
  // Sizes beyond what the item can hold (and NaN) are recorded as 0.
  const std::int32_t value = scaled >= INT32_MIN && scaled <= INT32_MAX ? static_cast<std::int32_t>(scaled) : 0;
  AddContent(kDocContentFontSize, value, {});
  fontSize_ = points;
}

void TDocumentSection::SetTextAlignment(TDocAlignmentHorizontal value) {
  if (value == textAlignment_) return;
  if (value >= docAlignHorzLeft && value <= docAlignHorzJustify) {
    AddContentKind(kDocContentAlignLeft + static_cast<std::int32_t>(value));
  }
  textAlignment_ = value;
}

// Style table ---------------------------------------------------------------------------

std::int32_t TDocumentStyleTable::Add() {
  auto style = std::make_unique<TDocParagraphStyle>(Document);
  style->StyleName = "Style" + std::to_string(Count());
  style->Assign(*Document->Page->Style);
  Items.push_back(std::move(style));
  return Count() - 1;
}

// Document ------------------------------------------------------------------------------

TBaseDocument::TBaseDocument() {
  DocumentCreator = DocumentMakerCredit("Halvernsoft");
  DocumentCreationDate = Now();
  DocumentLastModifiedBy = DocumentCreator;
  DocumentLastModificationDate = Now();
  DocumentCompany = DocumentCreator;
  Colors = std::make_unique<TDocumentColorTable>();
  Styles = std::make_unique<TDocumentStyleTable>(this);
  Fonts = std::make_unique<TDocumentFontTable>();
  Page = std::make_unique<TDocumentSection>(this);
  Header = std::make_unique<TDocumentSection>(this);
  Footer = std::make_unique<TDocumentSection>(this);
  SetDefaultFont("Times New Roman");
  const std::int32_t standard = Styles->Add();
  Styles->Get(standard)->StyleName = "Standard";
}

TBaseDocument::~TBaseDocument() = default;

void TBaseDocument::SetDefaultFont(std::string_view name) {
  if (Fonts->Count() > 0) {
    Fonts->Items[0].Name.assign(name);
  } else {
    Fonts->Items.push_back({std::string(name)});
  }
  for (TDocumentSection* section : {Page.get(), Header.get(), Footer.get()}) {
    if (section == nullptr) continue;
    for (int i = 0; i <= 6; ++i) section->SectionStyle(i)->SetFontID(0);
  }
}

void TBaseDocument::SetPageWidth(double cm) {
  if (!Differs(cm, pageWidth_)) return;
  pageWidth_ = cm;
  UpdateTableWidths();
}

void TBaseDocument::SetPageMarginLeft(double cm) {
  if (!Differs(cm, pageMarginLeft_)) return;
  pageMarginLeft_ = cm;
  UpdateTableWidths();
}

void TBaseDocument::SetPageMarginRight(double cm) {
  if (!Differs(cm, pageMarginRight_)) return;
  pageMarginRight_ = cm;
  UpdateTableWidths();
}

void TBaseDocument::UpdateTableWidths() {
  const auto width = static_cast<float>(pageWidth_ - pageMarginLeft_ - pageMarginRight_);
  for (TDocumentSection* section : {Page.get(), Header.get(), Footer.get()}) {
    if (section != nullptr) section->Tables->ParentWidth = width;
  }
}

bool TBaseDocument::HasEmbeddedContentOfKind(std::int32_t kind) const noexcept {
  for (const TDocEmbeddedContentRec& entry : EmbeddedContent) {
    if (entry.Kind == kind) return true;
  }
  return false;
}

std::int32_t TBaseDocument::GetEmbeddedRelationNumber(std::int32_t index, std::int32_t defaultValue) const noexcept {
  if (index < 0 || static_cast<std::size_t>(index) >= EmbeddedContent.size()) return defaultValue;
  return EmbeddedContent[static_cast<std::size_t>(index)].RelationNumber;
}

}  // namespace orv
