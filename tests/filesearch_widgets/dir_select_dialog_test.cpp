// The folder dialog: the folder chosen in the tree and the filters set in its column come
// back after OK; Cancel returns false.
#include "filesearch/widgets/dir_select_dialog.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "controls/qt_env.h"
#include "filesearch/temp_tree.h"
#include "filesearch/widgets/dir_tree_view.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"

namespace orv {
namespace {

TEST(DirSelectDialogTest, ChosenFolderAndFiltersComeBackAfterOk) {
  test::App();
  static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
  (void)once;
  test::TempTree tree;
  ASSERT_TRUE(tree.Ok());
  tree.File("a/b/f.txt", "x");
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    TDirSelectDialog dialog;
    dialog.FileSearchMode = true;
    dialog.InitialDir = tree.Path("a");
    dialog.Filters.FilterFileDateModified = "last-2-weeks";
    dialog.OnShow = [&](QDialog& form) {
      auto* view = dynamic_cast<TDirTreeView*>(form.findChild<QWidget*>("tree"));
      ASSERT_NE(view, nullptr);
      EXPECT_EQ(view->SelectedPath(), tree.Path("a"));
      EXPECT_TRUE(view->SelectPath(tree.Path("a/b")));
      EXPECT_EQ(form.findChild<QLineEdit*>("path")->text().toStdString(), tree.Path("a/b"));
      auto* column = dynamic_cast<TFilterColumn*>(form.findChild<QWidget*>("filters"));
      ASSERT_NE(column, nullptr);
      QTest::keyClicks(column->NameEdit(), "report");
      const auto role = ok ? QDialogButtonBox::AcceptRole : QDialogButtonBox::RejectRole;
      for (QAbstractButton* b : form.findChild<QDialogButtonBox*>()->buttons())
        if (form.findChild<QDialogButtonBox*>()->buttonRole(b) == role) b->click();
    };
    EXPECT_EQ(dialog.Execute(), ok);
    if (!ok) continue;
    EXPECT_EQ(dialog.SelectedDir, tree.Path("a/b"));
    EXPECT_EQ(dialog.Filters.FilterNameStr, "report");
    EXPECT_EQ(dialog.Filters.FilterFileDateModified, "last-2-weeks");
  }
}

}  // namespace
}  // namespace orv
