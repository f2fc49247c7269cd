#include "filesearch/text_filter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_tree.h"

namespace orv {
namespace text_filter_test {

TEST(TextFilter, OffUnlessSomethingIsNamed) {
  const char* texts[] = {"", "all", "nonsense", "yes", ",;|/"};
  for (const char* text : texts) {
    TTextFileFilterObj filter(text, text, text);
    EXPECT_TRUE(filter.AllowAllFiles()) << text;
    EXPECT_EQ(filter.GetFilterCount(), 0) << text;
    EXPECT_EQ(filter.FilterStrEncoding(), "all") << text;
    EXPECT_EQ(filter.FilterStrBOM(), "all") << text;
    EXPECT_EQ(filter.FilterStrLineBreakType(), "all") << text;
    EXPECT_TRUE(filter.IsFileAllowed("/nonexistent")) << text;
  }
}

TEST(TextFilter, Encodings) {
  TTextFileFilterObj one("utf8", "", "");
  EXPECT_EQ(one.EncodingMode(), TTextFileFilterObj::kOne);
  EXPECT_EQ(one.CodePageId(), 65001);
  EXPECT_EQ(one.FilterStrEncoding(), "UTF-8");
  EXPECT_EQ(one.GetFilterCount(), 1);
  EXPECT_TRUE(one.ArePropertiesAllowed(65001, false, 10));
  EXPECT_FALSE(one.ArePropertiesAllowed(1252, false, 10));

  TTextFileFilterObj list("utf-8, utf-16le;nonsense", "", "");
  EXPECT_EQ(list.EncodingMode(), TTextFileFilterObj::kList);
  EXPECT_EQ(list.CodePageIds(), (TIntArray{65001, 1200}));
  EXPECT_EQ(list.FilterStrEncoding(), "utf-8, utf-16le;nonsense");
  EXPECT_TRUE(list.ArePropertiesAllowed(1200, true, 1310));
  EXPECT_FALSE(list.ArePropertiesAllowed(1201, true, 1310));
  EXPECT_FALSE(list.ArePropertiesAllowed(-1, true, 1310));

  TTextFileFilterObj ignored("nonsense", "", "");
  EXPECT_EQ(ignored.EncodingMode(), TTextFileFilterObj::kOff);
  EXPECT_EQ(ignored.FilterStrEncoding(), "all");
}

TEST(TextFilter, ByteOrderMarkAndLineBreaks) {
  TTextFileFilterObj bom("", "1", "");
  EXPECT_TRUE(bom.ArePropertiesAllowed(65001, true, 10));
  EXPECT_FALSE(bom.ArePropertiesAllowed(65001, false, 10));
  TTextFileFilterObj noBom("", "0", "");
  EXPECT_FALSE(noBom.ArePropertiesAllowed(65001, true, 10));
  EXPECT_TRUE(noBom.ArePropertiesAllowed(65001, false, 10));

  // "system" is the system's line break (LF), as in every other setting.
  TTextFileFilterObj system("", "", "system");
  EXPECT_EQ(system.LineBreakMode(), TTextFileFilterObj::kOne);
  EXPECT_EQ(system.FilterStrLineBreakType(), "system");
  EXPECT_EQ(system.LineBreakId(), 10);
  EXPECT_TRUE(system.ArePropertiesAllowed(65001, false, 10));
  EXPECT_FALSE(system.ArePropertiesAllowed(65001, false, 1310));

  TTextFileFilterObj either("", "", "lf|cr|keep");
  EXPECT_EQ(either.LineBreakMode(), TTextFileFilterObj::kList);
  EXPECT_EQ(either.LineBreakIds(), (TIntArray{10, 13}));
  EXPECT_EQ(either.FilterStrLineBreakType(), "lf|cr|keep");
  EXPECT_TRUE(either.ArePropertiesAllowed(0, false, 13));
  EXPECT_FALSE(either.ArePropertiesAllowed(0, false, 1310));

  TTextFileFilterObj binary("", "", " BINARY ");
  EXPECT_EQ(binary.FilterStrLineBreakType(), "binary");
  EXPECT_TRUE(binary.ArePropertiesAllowed(6, false, 5));

  TTextFileFilterObj systems("", "", "system,cr");
  EXPECT_EQ(systems.LineBreakIds(), (TIntArray{10, 13}));
  EXPECT_TRUE(systems.ArePropertiesAllowed(0, false, 10));
  EXPECT_FALSE(systems.ArePropertiesAllowed(0, false, 1310));

  // Several encodings and one line break: the line-break criterion has its own mode.
  TTextFileFilterObj mixed("utf8,utf-16le", "", "crlf");
  EXPECT_EQ(mixed.EncodingMode(), TTextFileFilterObj::kList);
  EXPECT_EQ(mixed.LineBreakMode(), TTextFileFilterObj::kOne);
  EXPECT_EQ(mixed.GetFilterCount(), 2);
}

TEST(TextFilter, SettersKeepTheOtherCriteria) {
  TTextFileFilterObj filter("utf8", "1", "lf");
  filter.SetFilterStrLineBreakType("crlf");
  EXPECT_EQ(filter.CodePageId(), 65001);
  EXPECT_EQ(filter.BOMMode(), TTextFileFilterObj::kBomRequired);
  EXPECT_EQ(filter.LineBreakId(), 1310);
  filter.SetFilterStrBOM("all");
  EXPECT_EQ(filter.GetFilterCount(), 2);
  TTextFileFilterObj copy;
  copy.Assign(filter);
  EXPECT_EQ(copy.FilterStrEncoding(), "UTF-8");
  EXPECT_EQ(copy.FilterStrLineBreakType(), "crlf");
  filter.RestoreStored();
  EXPECT_EQ(filter.FilterStrBOM(), "1");
  EXPECT_EQ(filter.FilterStrLineBreakType(), "lf");
  EXPECT_EQ(TextFilterLineBreakKeyword(37), "lf_ebcdic");
  EXPECT_EQ(TextFilterLineBreakKeyword(99), "unknown");
}

TEST(TextFilter, ReadsFiles) {
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  const std::string crlf = tree.File("crlf.txt", "one\r\ntwo\r\n");
  const std::string lf = tree.File("lf.txt", "one\ntwo\n");
  const std::string bom = tree.File("bom.txt", "\xEF\xBB\xBFone\ntwo\n");
  // The start of a PNG file (a\0b\0 would be read as UTF-16).
  const std::string binary =
      tree.File("binary.bin", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06\0\0\0", 29));
  TTextFileFilterObj filter("", "", "system");
  EXPECT_TRUE(filter.IsFileAllowed(lf));
  EXPECT_FALSE(filter.IsFileAllowed(crlf));
  filter.SetFilters("", "1", "");
  EXPECT_TRUE(filter.IsFileAllowed(bom));
  EXPECT_FALSE(filter.IsFileAllowed(lf));
  filter.SetFilters("utf8", "", "lf");
  EXPECT_TRUE(filter.IsFileAllowed(bom));
  filter.SetFilters("", "", "binary");
  EXPECT_TRUE(filter.IsFileAllowed(binary));
  EXPECT_FALSE(filter.IsFileAllowed(lf));
  EXPECT_FALSE(filter.IsFileAllowed(tree.Path("missing.txt")));
  filter.SetFilters("utf-16le", "", "");
  EXPECT_TRUE(filter.IsFileAllowed(tree.File("utf16.txt", std::string("\xFF\xFEh\0i\0\r\0\n\0", 10))));
  EXPECT_FALSE(filter.IsFileAllowed(lf));
  // Every criterion fails for a file that cannot be read.
  filter.SetFilters("", "0", "");
  EXPECT_FALSE(filter.IsFileAllowed(tree.Path("missing.txt")));
  EXPECT_FALSE(filter.IsFileAllowed(tree.Root()));
  ASSERT_EQ(mkfifo(tree.Path("fifo").c_str(), 0644), 0);
  EXPECT_FALSE(filter.IsFileAllowed(tree.Path("fifo")));  // not opened: reading it would block
}

}  // namespace text_filter_test
}  // namespace orv
