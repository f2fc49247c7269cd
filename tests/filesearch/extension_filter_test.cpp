/*
 * Checks how file extensions are sorted into categories and how the extension filter decides. The
 * filter joins a current list, a general list, a black list and an optional set of file types.
 * Most tests build a filter from texts and ask IsFileAllowed, whose last argument picks the
 * general list instead of the current one. The others read the lists back as text, copy and
 * restore filters, or build the entries for an open dialog.
 */
#include "filesearch/extension_filter.h"

#include <gtest/gtest.h>

#include "filesearch/file_categories.h"

namespace orv {
namespace extension_filter_test {

TEST(FileCategories, ExtensionTableAndIds) {
  struct Case {
    const char* extension;
    std::int32_t category;
  };
  // Case does not matter here, but the match is on the whole extension without its dot: "TXTX" and
  // ".TXT" both fall to fcOther, as does a name with no extension.
  const Case cases[] = {
      {"TXT", fcText},      {"txt", fcText},         {"Png", fcImage},          {"JPG2", fcImage},
      {"WV", fcAudio},      {"3G2", fcVideo},        {"azw3", fcDocument},      {"XLSM", fcSpreadsheet},
      {"HTML", fcWebsite},  {"WOFF2", fcFont},       {"COMMAND", fcExecutable}, {"7Z", fcArchive},
      {"M3U8", fcPlaylist}, {"SWIFT", fcSourceCode}, {"R", fcSourceCode},       {"", fcOther},
      {"XYZ", fcOther},     {".TXT", fcOther},       {"TXTX", fcOther},         {"\xC3\xA9", fcOther},
  };
  for (const Case& c : cases) EXPECT_EQ(GetFileCategoryByExtension(c.extension), c.category) << c.extension;

  EXPECT_EQ(GetFileCategoryId(fcSourceCode), "sourcecode");
  EXPECT_EQ(GetFileCategoryCaption(fcSourceCode, false), "Source Code");
  EXPECT_EQ(GetFileCategoryCaption(fcAudio, true), "Audio Files");
  // Numbers outside the table, such as 14 and -1, give an empty text instead of reading past its
  // end.
  EXPECT_EQ(GetFileCategoryCaption(14, true), "");
  EXPECT_EQ(GetFileCategoryId(-1), "");
  // Each category must survive the trip from number to id and back, so an id used twice or
  // misspelt in the table shows up here.
  for (std::int32_t n = 0; n <= fcOther; ++n) EXPECT_EQ(FileCategoryIdToNumber(GetFileCategoryId(n)), n);
  EXPECT_EQ(FileCategoryIdToNumber("Text"), -1);
  EXPECT_EQ(FileCategoryIdToNumber(" text"), -1);
  // Spaces around an item are trimmed, though a lone id with a space is refused above. "Text" is
  // unknown because ids are lower case, the empty item is dropped, and the repeated "text" is
  // kept: 1, 2, 1.
  EXPECT_EQ(ParseFileCategoryList("text, image,Text,,text", ','), (TIntArray{1, 2, 1}));
  EXPECT_TRUE(ParseFileCategoryList("", ',').empty());

  EXPECT_EQ(GetOpenDialogClass("ods"), 5);
  EXPECT_EQ(GetOpenDialogClass("HEIC"), 8);  // an image by category, but no dialog class of its own
  EXPECT_EQ(GetOpenDialogClass("MMM"), 7);
}

TEST(ExtensionFilter, EmptyAllowsEverything) {
  TFileExtensionFilterObj filter;
  EXPECT_TRUE(filter.GetAllowAll());
  EXPECT_TRUE(filter.IsFileAllowed("EXE", false));
  EXPECT_TRUE(filter.IsFileAllowed("", true));
  // A filter without lists still gives the dialog one usable entry.
  EXPECT_EQ(filter.GetOpenDialogFilter(), "All Files|*.*");
}

TEST(ExtensionFilter, ListsParseAndMatch) {
  struct Case {
    const char* current;
    const char* general;
    const char* black;
    const char* extension;
    bool allowed;
  };
  // Lists may be split by semicolon, bar or comma, and a leading dot is dropped. The extension to
  // test is taken as it comes: " CSV" with its space does not match. "*" stands for any run, also
  // none, so HTM* takes HTM; "?" needs exactly one character, so T?T refuses TT. A leading "-"
  // turns the whole current list into a black list.
  const Case cases[] = {
      {"txt; .Log | csv", "", "", "LOG", true},
      {"txt; .Log | csv", "", "", "CSV", true},
      {"txt; .Log | csv", "", "", " CSV", false},
      {"txt; .Log | csv", "", "", "txt", false},  // callers pass upper case
      {"HTM*", "", "", "HTML", true},
      {"HTM*", "", "", "HTMX", true},
      {"HTM*", "", "", "HTM", true},
      {"HTM*", "", "", "TXT", false},
      {"T?T", "", "", "TXT", true},
      {"T?T", "", "", "TT", false},
      {"-EXE,DLL", "", "", "EXE", false},
      {"-EXE,DLL", "", "", "TXT", true},
      {"", "", "EXE", "EXE", false},
      {"", "", "E*", "EXE", false},
      {"", "", "E*", "", true},
      {"TXT, CSV", "TXT,LOG", "", "CSV", false},  // restricted to the general list
      {"TXT, CSV", "TXT,LOG", "", "TXT", true},
      {"", "TXT,LOG", "", "LOG", true},  // no current list: the general list allows
      {"*", "", "", "", true},
      {"TX?", "", "", "", false},
  };
  for (const Case& c : cases) {
    TFileExtensionFilterObj filter(c.current, c.general, c.black);
    EXPECT_EQ(filter.IsFileAllowed(c.extension, false), c.allowed)
        << c.current << " / " << c.general << " / " << c.black << " : " << c.extension;
  }
}

TEST(ExtensionFilter, UseGeneralAndTextForms) {
  // The current list is narrower than the general one, so LOG fails by the first and passes by the
  // second. HPP passes through the pattern H*.
  TFileExtensionFilterObj filter("TXT", "TXT,LOG,H*", "");
  EXPECT_FALSE(filter.IsFileAllowed("LOG", false));
  EXPECT_TRUE(filter.IsFileAllowed("LOG", true));
  EXPECT_TRUE(filter.IsFileAllowed("HPP", true));
  EXPECT_FALSE(filter.IsFileAllowed("CSV", true));
  EXPECT_FALSE(filter.CurrentEqualsGeneral());
  filter.SetCurrentExtensions("log;TXT;h*");
  // The comparison ignores order and case: log;TXT;h* equals TXT,LOG,H*. The text form below still
  // keeps the order in which the items were set.
  EXPECT_TRUE(filter.CurrentEqualsGeneral());
  EXPECT_EQ(filter.GetCurrentExtensionsStr(","), "LOG,TXT,H*");

  TFileExtensionFilterObj black("-exe,dll");
  // An excluding list is written back with its "-", so the text can be set again with the same
  // meaning. The black list getter gives the bare names.
  EXPECT_EQ(black.GetCurrentExtensionsStr(","), "-EXE,DLL");
  EXPECT_EQ(black.GetBlacklistedExtensionsStr("|"), "EXE|DLL");
  TFileExtensionFilterObj copy;
  copy.Assign(black);
  EXPECT_EQ(copy.GetCurrentExtensionsStr(","), "-EXE,DLL");
  // The excluded names live in the black list, so the current list stays empty, and Assign has to
  // carry both over.
  EXPECT_TRUE(copy.CurrentExtensions().empty());
  EXPECT_FALSE(copy.IsFileAllowed("DLL", false));

  // The new names take the place of the excluding list: the text no longer starts with "-EXE". The
  // empty item is skipped and the dot removed.
  copy.AddCurrentExtensions("md,,.RST", ',', true);
  EXPECT_EQ(copy.GetCurrentExtensionsStr(","), "MD,RST");
  // The copy was built without lists, and that state is what comes back, not the one taken over by
  // Assign.
  copy.RestoreStored();
  EXPECT_TRUE(copy.GetAllowAll());
}

TEST(ExtensionFilter, FileTypes) {
  TFileExtensionFilterObj filter;
  filter.SetFilterFileType("text,image,Text");
  EXPECT_FALSE(filter.GetAllowAll());
  EXPECT_TRUE(filter.IsFileAllowed("PNG", false));
  EXPECT_TRUE(filter.IsFileAllowed("TXT", false));
  EXPECT_FALSE(filter.IsFileAllowed("DOC", false));
  // Asking the same extension twice must give the same answer, as the second one does not have to
  // be worked out again.
  EXPECT_FALSE(filter.IsFileAllowed("DOC", false));  // from the cache
  // No file passes the type "folder", whatever its extension.
  filter.SetFilterFileType("folder");
  EXPECT_FALSE(filter.IsFileAllowed("PNG", false));
  EXPECT_FALSE(filter.IsFileAllowed("", false));
  // A file without an extension belongs to "other", in line with the category table.
  filter.SetFilterFileType("other");
  EXPECT_TRUE(filter.IsFileAllowed("", false));
  filter.SetFilterFileType("");
  EXPECT_FALSE(filter.IsFileAllowed("TXT", false));
  filter.SetFilterFileType("all");
  EXPECT_TRUE(filter.GetAllowAll());

  // Types and lists together: both must allow.
  TFileExtensionFilterObj both("PNG,DOC");
  both.SetFilterFileType("image");
  EXPECT_TRUE(both.IsFileAllowed("PNG", false));
  EXPECT_FALSE(both.IsFileAllowed("DOC", false));
  EXPECT_FALSE(both.IsFileAllowed("GIF", false));
  TFileExtensionFilterObj copy;
  copy.Assign(both);
  EXPECT_EQ(copy.FilterFileType(), "image");
  EXPECT_FALSE(copy.IsFileAllowed("GIF", false));
}

TEST(ExtensionFilter, OpenDialogFilter) {
  // Entries appear in the order in which their group is first met, and later members join it: JPG
  // goes to Images beside PNG, and XYZ goes to the entry that CSV opened, ahead of ODS. Extensions
  // without a dialog group of their own share the plain "Files" entry.
  TFileExtensionFilterObj filter("", "TXT,PNG,JPG,CSV,ODS,XYZ,MP3,HTM", "");
  EXPECT_EQ(filter.GetOpenDialogFilter(),
            "Text Files (*.txt)|*.txt|Images (*.png;*.jpg)|*.png;*.jpg|Files (*.csv;*.xyz)|*.csv;*.xyz|"
            "Spreadsheets (*.ods)|*.ods|Audio Files (*.mp3)|*.mp3|Websites (*.htm)|*.htm");
  // The dialog entries come from the general list, so a filter with just a current list yields
  // none.
  TFileExtensionFilterObj currentOnly("TXT", "", "");
  EXPECT_EQ(currentOnly.GetOpenDialogFilter(), "");
  EXPECT_EQ(BuildOpenDialogFilterEntry("Images", {"PNG", "JPG"}), "Images (*.png;*.jpg)|*.png;*.jpg");
  EXPECT_EQ(BuildOpenDialogFilterEntry("All", {}), "All (*.*)|*.*");
}

}  // namespace extension_filter_test
}  // namespace orv
