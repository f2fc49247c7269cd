// The list information window writes its sizes and percentages with the user's separators, as
// the list's own size cells do, in its tables and in its three copies (pressed with keys):
// German regional settings (a decimal comma, from the process's locale), English, and Arabic
// in a mirrored window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/comma_locale.h"
#include "controls/qt_env.h"
#include "controls/virtual_list_view.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/list_info_window.h"
#include "temp_files.h"

namespace orv {
namespace list_info_separators_test {

using Creator = TFileListViewListInfoCreator;

std::string CellText(TVirtualListView& table, int row, int column) {
  return table.model()->data(table.model()->index(row, column)).toString().toStdString();
}

struct TCase {
  const char* what;
  const char* decimal;   // empty: the process's numeric locale (German, a decimal comma)
  const char* thousand;
  bool mirrored;
  const char* txtSize;   // 1,048,575 bytes in kilobytes
  const char* txtShare;  // 2 of 3 entries
  const char* csvSeparator;
};

void PrintTo(const TCase& c, std::ostream* out) { *out << c.what; }

class ListInfoSeparatorsTest : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override { test::App(); }
  void TearDown() override { Creator::OnShowing = nullptr; }
  test::TTempFiles files;
};

TEST_P(ListInfoSeparatorsTest, SizesPercentagesAndCopiesFollowTheRegionalSettings) {
  const TCase& c = GetParam();
  std::unique_ptr<test::ScopedCommaLocale> comma;
  if (*c.decimal == '\0') {
    comma = std::make_unique<test::ScopedCommaLocale>();
    if (!comma->Active()) GTEST_SKIP() << "no locale with a decimal comma could be made (localedef)";
  }
  TFileListView list;  // takes the separators of the regional settings
  comma.reset();
  if (*c.decimal != '\0') {
    list.DecimalSeparator = c.decimal;
    list.ThousandSeparator = c.thousand;
  }
  list.UseThreads = false;
  list.FileSizeType = sizeTypeKB;
  const std::string big(1048575, 'x');
  list.AddFilesAndFolders({files.File("a.txt", big), files.File("b.txt", "yy"), files.File("c.png", "z")}, {}, true);
  ASSERT_EQ(list.GetFileCount(), 3);
  list.SetDisplayColumnKinds({flvColName, flvColSize});
  TFileListWidget view(list);
  if (c.mirrored) view.setLayoutDirection(Qt::RightToLeft);

  std::vector<std::string> sizes, shares, copies;
  bool shown = false;
  Creator::OnShowing = [&](QDialog& window) {
    shown = true;
    const auto drive = [&] {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 60000));
      TVirtualListView* formats = Creator::TabTable(window, 1);
      ASSERT_NE(formats, nullptr);
      for (int row = 0; row < formats->model()->rowCount(); ++row) {
        sizes.push_back(CellText(*formats, row, 2));
        shares.push_back(CellText(*formats, row, 3));
      }
      // The copies, each pressed with Return after Tab reached its button.
      for (const char* kind : {"TSV", "CSV", "Text"}) {
        QPushButton* button = nullptr;
        for (QPushButton* b : window.findChildren<QPushButton*>())
          if (b->text() == QStringLiteral("Copy as %1").arg(QLatin1String(kind))) button = b;
        ASSERT_NE(button, nullptr) << kind;
        for (int i = 0; i < 40 && window.focusWidget() != button; ++i)
          QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, Qt::Key_Tab);
        ASSERT_EQ(window.focusWidget(), button) << kind;
        QApplication::clipboard()->clear();
        QTest::keyClick(button, Qt::Key_Return);
        copies.push_back(QApplication::clipboard()->text().toStdString());
      }
    };
    drive();
    window.reject();
  };
  view.ShowListInformation();
  ASSERT_TRUE(shown);

  // The format tab: PNG, TXT, Total; the sizes as the list's size cells write them.
  ASSERT_EQ(sizes.size(), 3U);
  EXPECT_EQ(sizes[1], c.txtSize);
  EXPECT_EQ(sizes[1], list.ByteSizeText(1048577));
  EXPECT_EQ(sizes[0], list.ByteSizeText(1));
  EXPECT_EQ(sizes[2], list.ByteSizeText(1048578));
  EXPECT_EQ(shares[1], c.txtShare);
  EXPECT_EQ(shares[2], std::string("100") + (*c.decimal != '\0' ? c.decimal : ",") + "00 %");

  ASSERT_EQ(copies.size(), 3U);
  const std::string size = c.txtSize, share = c.txtShare;
  // The copies are of the tab shown (the file types): the text files' row.
  EXPECT_NE(copies[0].find("\t2\t" + size + "\t" + share + "\r\n"), std::string::npos) << copies[0];
  // The CSV copy separates by ";" where the decimal separator is a comma; a field holding the
  // separator is quoted.
  const std::string sep = c.csvSeparator;
  const auto field = [&sep](const std::string& text) {
    return text.find(sep) == std::string::npos ? text : "\"" + text + "\"";
  };
  EXPECT_NE(copies[1].find(sep + "2" + sep + field(size) + sep + field(share) + "\r\n"), std::string::npos)
      << copies[1];
  EXPECT_NE(copies[2].find(size), std::string::npos) << copies[2];
  EXPECT_NE(copies[2].find(share), std::string::npos) << copies[2];
}

INSTANTIATE_TEST_SUITE_P(
    RegionalSettings, ListInfoSeparatorsTest,
    ::testing::Values(TCase{"German", "", "", false, "1.024,001 KB", "66,67 %", ";"},
                      TCase{"English", ".", ",", false, "1,024.001 KB", "66.67 %", ","},
                      TCase{"Arabic", "\xD9\xAB", "\xD9\xAC", true, "1\xD9\xAC" "024\xD9\xAB" "001 KB",
                            "66\xD9\xAB" "67 %", ","}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.what); });

}  // namespace list_info_separators_test
}  // namespace orv
