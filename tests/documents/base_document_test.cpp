/*
 * Checks the document model behind the exporters' input: unit conversion, the shared font and
 * colour tables, paragraph styles, and the page, header and footer sections. Styles refer to fonts
 * and colours by index into the document's tables, so a change to a table shows through the styles
 * that point at it. Each test starts from a fresh TBaseDocument, since the calls change those
 * shared tables.
 */
#include "documents/base_document.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orv {
namespace base_document_test {

TEST(DocumentNumbers, TwipsAndUnitTexts) {
  EXPECT_EQ(CmToTwips(2.0), 1134);
  EXPECT_EQ(CmToTwips(21.0), 11905);
  EXPECT_EQ(CmToTwips(29.7), 16838);
  EXPECT_EQ(CmToTwips(-2.0), -1134);
  // Converting NaN to an integer is undefined in C++, so it has to be caught before the cast.
  EXPECT_EQ(CmToTwips(NAN), 0);
  EXPECT_EQ(CmToTwipsStr(2.0), "1134");
  EXPECT_EQ(CmToTwipsStr(-21.0), "-11905");
  EXPECT_EQ(FloatToUnitStr(21.0, "cm", '.'), "21cm");
  EXPECT_EQ(FloatToUnitStr(29.7, "cm", '.'), "29.7cm");
  EXPECT_EQ(FloatToUnitStr(29.7, "cm", ','), "29,7cm");
  // 0.3f widened to double is about 0.3000000119, and those extra digits must not reach the text.
  EXPECT_EQ(FloatToUnitStr(0.3f, "cm"), "0.3cm");
  EXPECT_EQ(FloatToUnitStr(12.0f, "pt"), "12pt");
}

TEST(BaseDocument, NewDocument) {
  TBaseDocument doc;
  ASSERT_EQ(doc.Fonts->Count(), 1);
  EXPECT_EQ(doc.GetDefaultFont(), "Times New Roman");
  EXPECT_EQ(doc.Colors->Items, (std::vector<TColor>{0, 0xFFFFFF}));
  ASSERT_EQ(doc.Styles->Count(), 1);
  const TDocParagraphStyle& standard = *doc.Styles->Get(0);
  EXPECT_EQ(standard.StyleName, "Standard");
  EXPECT_EQ(standard.GetFontName(), "Times New Roman");
  EXPECT_EQ(standard.FontSize, 12.0f);
  EXPECT_EQ(standard.GetTextColorID(), 0);
  EXPECT_EQ(standard.GetBackgroundColorID(), 1);
  EXPECT_EQ(standard.GetTextBackgroundColorID(), 1);
  EXPECT_EQ(doc.Page->Style->GetFontName(), "Times New Roman");
  for (const TDocumentSection* section : {doc.Page.get(), doc.Header.get(), doc.Footer.get()}) {
    EXPECT_EQ(section->Heading1->FontSize, 24.0f);
    EXPECT_EQ(section->Heading6->FontSize, 14.0f);
    EXPECT_EQ(section->Tables->ParentWidth, 17.0f);
    EXPECT_FALSE(section->HasContent());
  }
  EXPECT_EQ(doc.DocumentTitle, "Title");
  EXPECT_EQ(doc.DocumentCreator, "Halvernsoft - orvalis.example");
  EXPECT_GT(doc.DocumentCreationDate, 40000.0);
}

TEST(BaseDocument, DefaultFontAndFontTable) {
  TBaseDocument doc;
  // The new name replaces entry 0 instead of adding a second one, so the table keeps one font. The
  // Standard style keeps its own font name.
  doc.SetDefaultFont("Calibri");
  ASSERT_EQ(doc.Fonts->Count(), 1);
  EXPECT_EQ(doc.Fonts->GetName(0), "Calibri");
  EXPECT_EQ(doc.Header->Heading3->GetFontName(), "Calibri");
  EXPECT_EQ(doc.Styles->Get(0)->GetFontName(), "Times New Roman");

  EXPECT_EQ(doc.Fonts->Add("calibri"), 0);
  EXPECT_EQ(doc.Fonts->Count(), 1);
  doc.Page->Style->SetFontName("calibri");
  EXPECT_EQ(doc.Page->Style->GetFontName(), "calibri");
  EXPECT_EQ(doc.Page->Style->GetFontID(), 0);
  EXPECT_EQ(doc.Fonts->GetName(5), "");
  EXPECT_EQ(doc.Fonts->GetName(-1), "");

  // Indexes outside the table read as no entry.
  doc.Page->Style->SetFontID(7);
  EXPECT_EQ(doc.Page->Style->GetFontName(), "");
  // An index this far below zero is ignored and the 7 stays, whereas 7 itself was stored although
  // the table has no such entry.
  doc.Page->Style->SetFontID(-100);
  EXPECT_EQ(doc.Page->Style->GetFontID(), 7);
}

TEST(BaseDocument, Colours) {
  TBaseDocument doc;
  TDocParagraphStyle& style = *doc.Page->Style;
  // Entries 0 and 1 are black and white, so red becomes entry 2. The stored value has red in its
  // low byte, which turns FF0000 into 0x0000FF. Text that is not valid hex falls back to entry 0.
  style.SetTextColorHEX("#FF0000");
  EXPECT_EQ(style.GetTextColorID(), 2);
  EXPECT_EQ(style.GetTextColor(), 0x0000FF);
  EXPECT_EQ(style.GetTextColorHEX(), "FF0000");
  style.SetTextColorHEX("#GG0000");
  EXPECT_EQ(style.GetTextColorID(), 0);
  style.SetBackgroundColor(0xFFFFFF);
  EXPECT_EQ(style.GetBackgroundColorID(), 1);
  style.SetTextBackgroundColorID(50);
  EXPECT_EQ(style.GetTextBackgroundColor(), 0);
  EXPECT_EQ(doc.Colors->Get(99), 0);
  EXPECT_EQ(doc.Colors->Get(-2), 0);
  EXPECT_EQ(doc.Colors->Count(), 3);
}

// A setter adds an item only when the value differs from the one in force, so the second
// SetFontBold(true) adds nothing. Sizes are stored times 1000: 10.5 becomes 10500. NaN is stored
// as 0, and because NaN never equals itself, setting it twice adds two items.
TEST(BaseDocument, SectionFormattingItems) {
  TBaseDocument doc;
  TDocumentSection& s = *doc.Page;
  s.SetFontBold(true);
  s.SetFontBold(true);
  s.SetFontBold(false);
  s.SetFontSize(10.5f);
  s.SetFontSize(10.5f);
  s.SetTextAlignment(docAlignHorzLeft);
  s.SetTextAlignment(docAlignHorzJustify);
  s.SetTextAlignment(static_cast<TDocAlignmentHorizontal>(9));
  s.AddParagraph("x", -1);
  s.SetFontSize(NAN);
  s.SetFontSize(NAN);
  ASSERT_EQ(s.ContentCount(), 7);
  const std::pair<int, int> expected[] = {{14, 1}, {14, 0}, {18, 10500}, {22, 0}, {2, -1}, {18, 0}, {18, 0}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(s.Contents[i].Kind, expected[i].first) << i;
    EXPECT_EQ(s.Contents[i].Value, expected[i].second) << i;
  }
  EXPECT_EQ(s.Contents[4].Text, "x");
  s.ClearContent();
  EXPECT_FALSE(s.HasContent());
}

TEST(BaseDocument, StylesAndTableWidths) {
  TBaseDocument doc;
  doc.Page->Style->FontSize = 9;
  doc.Page->Style->KeepWithNext = true;
  doc.Page->Style->SetTextColor(0x123456);
  // The new style takes font size and text colour from the page's style, but not KeepWithNext.
  const std::int32_t index = doc.Styles->Add();
  EXPECT_EQ(index, 1);
  const TDocParagraphStyle& added = *doc.Styles->Get(index);
  EXPECT_EQ(added.StyleName, "Style1");
  EXPECT_EQ(added.FontSize, 9.0f);
  EXPECT_FALSE(added.KeepWithNext);
  EXPECT_EQ(added.GetTextColor(), 0x123456);

  // The table width follows the page width in the three sections: 25 gives 21, four less.
  doc.SetPageWidth(25.0);
  for (const TDocumentSection* section : {doc.Page.get(), doc.Header.get(), doc.Footer.get()}) {
    EXPECT_EQ(section->Tables->ParentWidth, 21.0f);
  }
  doc.PageHeight = 10;
  EXPECT_EQ(doc.Page->Tables->ParentWidth, 21.0f);

  TDocEmbeddedContentRec image;
  image.Kind = kDocEmbeddedImage;
  image.RelationNumber = 7;
  doc.EmbeddedContent.push_back(image);
  EXPECT_TRUE(doc.HasEmbeddedContentOfKind(kDocEmbeddedImage));
  EXPECT_FALSE(doc.HasEmbeddedContentOfKind(kDocEmbeddedHyperlink));
  EXPECT_EQ(doc.GetEmbeddedRelationNumber(0, 3), 7);
  EXPECT_EQ(doc.GetEmbeddedRelationNumber(1, 3), 3);
}

}  // namespace base_document_test
}  // namespace orv
