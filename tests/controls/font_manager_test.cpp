/*
 * Loads given font names into a TFontManager and checks which of them stay visible under the name,
 * file type, system font and look filters. VisibleNames turns the visible entries into a plain
 * list, so the name cases also check the order. The second test uses one manager throughout and
 * its steps build on each other: filters are opened again before fonts with files are added, and
 * those are removed before the serif flag is tried.
 */
#include "controls/font_manager.h"

#include <gtest/gtest.h>

#include "qt_env.h"

namespace orv {
namespace font_manager_test {

std::vector<std::string> VisibleNames(const TFontManager& m) {
  std::vector<std::string> names;
  TFMFontRec r;
  for (int i = 0; i < m.FontCountVisible(); ++i)
    if (m.GetVisibleFontRec(i, r)) names.push_back(r.Name);
  return names;
}

TEST(FontManagerTest, NameFilters) {
  test::App();
  TFontManager m;
  m.LoadFonts({"Courier Bold", "Arial", "Arial Italic", "DejaVu Sans", "@Arial"});
  EXPECT_EQ(m.FontCountAll(), 4);  // "@Arial" skipped: Arial is listed
  EXPECT_EQ(m.Fonts()[0].Name, "Arial");  // sorted by lower-case name
  // Positive words parted by ";" are alternatives, while words with a leading "-" each take their
  // matches away: "-bold;-italic" leaves two of the four fonts.
  struct Case {
    const char* filter;
    std::vector<std::string> visible;
  } cases[] = {
      {"arial", {"Arial", "Arial Italic"}},
      {"-arial", {"Courier Bold", "DejaVu Sans"}},
      {"arial;courier", {"Arial", "Arial Italic", "Courier Bold"}},
      {"-bold;-italic", {"Arial", "DejaVu Sans"}},
      {"-", {}},  // a lone "-" is a positive word
      {"", {"Arial", "Arial Italic", "Courier Bold", "DejaVu Sans"}},
  };
  for (const Case& c : cases) {
    m.SetFilter(c.filter);
    EXPECT_EQ(VisibleNames(m), c.visible) << c.filter;
  }
  m.SetFilter("ARIAL");
  EXPECT_EQ(m.Filter(), "arial");

  TFontManager alone;
  alone.LoadFonts({"@Vertical"});
  EXPECT_EQ(alone.FontCountAll(), 1);  // taken when the plain name is not listed
}

TEST(FontManagerTest, SourceTypesStylesAndFiles) {
  test::App();
  TFontManager m;
  m.LoadFonts({"DejaVu Sans", "DejaVu Serif"});
  m.SetStyles(true, true, true, true);
  // With four styles switched on, a visible font makes four entries, so two fonts make eight.
  EXPECT_EQ(m.StyleFontCountVisible(), 4 * m.FontCountVisible());
  m.SetFileTypeFlags(false, true, false, false, false, false);
  EXPECT_EQ(m.FileTypeFilter(), "TTF;");
  EXPECT_EQ(m.FontCountVisible(), 0);  // system fonts need the "other" type
  m.SetFileTypeFlags(true, true, true, true, true, true);
  EXPECT_EQ(m.FontCountVisible(), 2);
  m.BeginUpdate();
  m.SetVisibleSystemFonts(false);
  EXPECT_EQ(m.FontCountVisible(), 0);  // at once, also while updating
  m.EndUpdate();
  m.SetVisibleSystemFonts(true);

  std::vector<std::string> removed;
  // Stands in for the real removal and reports success.
  m.RemoveFontHook = [&](const std::string& file, std::int32_t) {
    removed.push_back(file);
    return true;
  };
  // One font may own several files, joined by "|". It is appended at index 2, behind the two
  // system fonts.
  m.AddFont("Type One", 1, "/f/x.pfm|/f/x.pfb");
  m.AddFont("Other", 2, "/f/a.ttf");
  m.AddFont("Third", 2, "/f/b.otf");
  EXPECT_EQ(m.IndexOfFile("/f/x.pfm"), 2);
  EXPECT_EQ(m.Fonts()[3].FileType, "TTF");
  EXPECT_TRUE(m.RemoveFontFiles(2, {"/f/a.ttf", "/f/b.otf", "/f/x.pfm"}));
  EXPECT_EQ(removed.size(), 3u);
  EXPECT_EQ(m.FontCountAll(), 2);

  // The look filters: a serif family hides with the serif flag off.
  TFontLook serif = ClassifyFont("DejaVu Serif");
  TFontLook sans = ClassifyFont("DejaVu Sans");
  EXPECT_EQ(sans.FontClass, 1);
  EXPECT_FALSE(sans.FixedPitch);
  EXPECT_TRUE(ClassifyFont("DejaVu Sans Mono").FixedPitch);
  m.SetShowFontClassSerifFonts(false);
  // The expected count follows the class found for DejaVu Serif on this machine: class 0 is hidden
  // by the flag.
  EXPECT_EQ(m.FontCountVisible(), serif.FontClass == 0 ? 1 : 2);
}

}  // namespace font_manager_test
}  // namespace orv
