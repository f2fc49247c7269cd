// The font selection dialog, driven through RunTimeFormHook, and the font name field that
// opens it.
#include "controls/font_select_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "controls/dialogs.h"
#include "controls/font_list_box.h"
#include "controls/font_name_edit.h"
#include "i18n/lang.h"
#include "qt_env.h"

namespace orv {
namespace font_select_dialog_test {

// Looks through all levels of child widgets for an object name and returns the first one that is a
// T, or null. The dynamic_cast passes over a widget of another type with the same name and does
// not need T to carry Q_OBJECT.
template <typename T>
T* Find(QDialog& form, const char* name) {
  for (QWidget* w : form.findChildren<QWidget*>(QString::fromLatin1(name)))
    if (auto* t = dynamic_cast<T*>(w)) return t;
  return nullptr;
}

// Runs the hook on the dialog the next Execute shows; the hook must close it.
class FontDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // Some tests compare captions with Lang(), so the language is fixed before a dialog is built.
    LoadLanguage(kLangIdEN);
  }
  // The hook is global and holds a pointer to this fixture, so it must not stay set after the
  // test.
  void TearDown() override { RunTimeFormHook = nullptr; }
  void OnShow(std::function<void(QDialog&)> drive) {
    // The hook and the timer keep copies of drive, so the lambda itself may be a temporary. What
    // it captures by reference must live until Execute returns. With form as its context, the
    // timer's call is dropped if the dialog is destroyed first.
    RunTimeFormHook = [this, drive](QDialog& form) {
      ++shown;
      // Driven once the window runs its loop.
      QTimer::singleShot(0, &form, [&form, drive] { drive(form); });
    };
  }
  // The name of visible entry index of a dialog's font manager.
  static std::string EntryName(const TFontSelectDialog& dialog, std::int32_t index) {
    TFMFontRec rec;
    // The list has one entry per font and style, with the styles of a font side by side. With four
    // styles, entry 5 belongs to font 5 / 4 = 1.
    const auto styles = static_cast<std::int32_t>(dialog.FontManager().Styles().size());
    return dialog.FontManager().GetVisibleFontRec(index / styles, rec) ? rec.Name : std::string();
  }
  // A click on entry index of the list (one of the first ones, in view).
  static void ClickEntry(TFontListBox& list, std::int32_t index) {
    for (int y = 0; y < list.height(); ++y)
      if (list.ItemAt(QPoint(20, y)) == index) {
        // The loop stops at the first pixel row of the entry, and the click goes one pixel below
        // it, inside the entry.
        QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(20, y + 1));
        return;
      }
    // This failure does not end the caller, so the hook still gets to the click that closes the
    // dialog.
    ADD_FAILURE() << "entry " << index << " not in view";
  }
  int shown = 0;
};

TEST_F(FontDialogTest, ChoosingAFontFillsTheNameAndOkKeepsIt) {
  TFontSelectDialogSpr dialog(false);
  if (dialog.FontManager().FontCountVisible() < 2) GTEST_SKIP() << "fewer than two fonts installed";
  dialog.InitialFont = "Some Font";
  // Read before the dialog opens, so that the click can be checked against the manager's own
  // order.
  const std::string second = EntryName(dialog, 1);
  std::string shownName;
  // Starts as true, the opposite of what is expected, so the test fails if the hook never runs.
  bool advancedVisible = true;
  OnShow([&](QDialog& form) {
    auto* name = Find<QLineEdit>(form, "ed_name");
    auto* list = Find<TFontListBox>(form, "lb_fonts");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(list, nullptr);
    shownName = name->text().toStdString();
    advancedVisible = Find<QPushButton>(form, "bt_advanced")->isVisible();
    EXPECT_EQ(list->Count(), dialog.FontManager().StyleFontCountVisible());
    ClickEntry(*list, 1);
    // The click alone fills the name field; OK is needed just for Execute to return true.
    EXPECT_EQ(name->text().toStdString(), second);
    QTest::mouseClick(Find<QPushButton>(form, "bt_ok"), Qt::LeftButton);
  });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(shownName, "Some Font");
  EXPECT_FALSE(advancedVisible);
  EXPECT_EQ(dialog.InitialFont, second);
}

TEST_F(FontDialogTest, CancelReturnsFalseButKeepsTheEditedName) {
  TFontSelectDialogSpr dialog(false);
  dialog.InitialFont = "A";
  OnShow([](QDialog& form) {
    auto* name = Find<QLineEdit>(form, "ed_name");
    name->setText("Typed Font");
    QTest::mouseClick(Find<QPushButton>(form, "bt_cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(dialog.Execute());
  // The edited name is written back on Cancel as well, so a caller must look at the result of
  // Execute before using InitialFont.
  EXPECT_EQ(dialog.InitialFont, "Typed Font");
}

TEST_F(FontDialogTest, AdvancedFiltersNarrowTheList) {
  // The argument true offers the advanced button, which the dialog built with false above keeps
  // hidden.
  TFontSelectDialogSpr dialog(true);
  // Counted before the name filter is set, so it can serve below as the number of entries without
  // a filter.
  const std::int32_t all = dialog.FontManager().StyleFontCountVisible();
  if (all == 0) GTEST_SKIP() << "no fonts installed";
  dialog.FilterNameStr = "dejavu";
  OnShow([&](QDialog& form) {
    auto* list = Find<TFontListBox>(form, "lb_fonts");
    auto* filters = Find<QWidget>(form, "pn_filter");
    auto* advanced = Find<QPushButton>(form, "bt_advanced");
    EXPECT_TRUE(filters->isHidden());
    EXPECT_EQ(advanced->text().toStdString(), Lang(29) + "...");
    // Taken before the click, since opening the filter panel widens the form by 200 pixels.
    const int width = form.width();
    QTest::mouseClick(advanced, Qt::LeftButton);
    EXPECT_EQ(form.width(), width + 200);
    EXPECT_FALSE(filters->isHidden());
    EXPECT_TRUE(advanced->isHidden());

    // The initial name filter holds; an empty one shows every font.
    const std::int32_t dejavu = list->Count();
    // The filter is written in lower case but must find "DejaVu", so letter case plays no part in
    // the match.
    EXPECT_LE(dejavu, all);
    for (std::int32_t i = 0; i < dejavu; ++i)
      EXPECT_NE(EntryName(dialog, i).find("DejaVu"), std::string::npos) << EntryName(dialog, i);
    auto* filter = Find<QLineEdit>(form, "ed_filter");
    EXPECT_EQ(filter->text().toStdString(), "dejavu");
    filter->setText("");
    // A text set from code refilters the list at once, without a key or a button.
    EXPECT_EQ(list->Count(), all);

    // With no font class ticked nothing is left; ticking one brings its fonts back.
    for (const char* box : {"cb_serif", "cb_sansserif", "cb_others"}) Find<QCheckBox>(form, box)->setChecked(false);
    EXPECT_EQ(list->Count(), 0);
    Find<QCheckBox>(form, "cb_sansserif")->setChecked(true);
    EXPECT_GT(list->Count(), 0);
    // Class 1 is what ClassifyFont gives for sans serif fonts, so no entry of another class may
    // have come back.
    for (std::int32_t i = 0; i < list->Count(); ++i)
      EXPECT_EQ(ClassifyFont(EntryName(dialog, i)).FontClass, 1) << EntryName(dialog, i);

    // The example line names each font.
    auto* example = Find<QLineEdit>(form, "ed_example");
    EXPECT_EQ(example->text().toStdString(), "%name%");
    form.reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(FontDialogTest, RightToLeftPutsTheFiltersOnTheLeft) {
  TFontSelectDialogSpr dialog(true);
  // Set before Execute, so that the dialog is already mirrored when the hook sees it.
  dialog.BiDiMode = Qt::RightToLeft;
  OnShow([](QDialog& form) {
    auto* advanced = Find<QPushButton>(form, "bt_advanced");
    auto* ok = Find<QPushButton>(form, "bt_ok");
    EXPECT_LT(advanced->x(), ok->x());
    QTest::mouseClick(advanced, Qt::LeftButton);
    auto* filters = Find<QWidget>(form, "pn_filter");
    auto* list = Find<TFontListBox>(form, "lb_fonts");
    // The two widgets may have different parents, and x() counts from the parent. Mapping both to
    // the form makes the positions comparable.
    EXPECT_LT(filters->mapTo(&form, QPoint(0, 0)).x(), list->mapTo(&form, QPoint(0, 0)).x());
    // The scroll bar of the list moves to its left side.
    EXPECT_LT(list->ScrollBar()->x(), list->width() / 2);
    form.reject();
  });
  EXPECT_FALSE(dialog.Execute());
}

TEST_F(FontDialogTest, NameFieldTakesTheChosenFontOnlyWithOk) {
  TFontNameEditSpr field;
  field.SetFontName("Old Font");
  int changes = 0;
  // Attached after the first SetFontName, so the counter sees just what the dialog brings about.
  field.OnChange = [&](QObject*) { ++changes; };
  std::string offered;
  std::string picked;
  OnShow([&](QDialog& form) {
    offered = Find<QLineEdit>(form, "ed_name")->text().toStdString();
    auto* list = Find<TFontListBox>(form, "lb_fonts");
    // Without fonts there is nothing to click: the dialog is closed, picked stays empty and the
    // test is skipped further down.
    if (list->Count() == 0) {
      form.reject();
      return;
    }
    ClickEntry(*list, 0);
    picked = Find<QLineEdit>(form, "ed_name")->text().toStdString();
    QTest::mouseClick(Find<QPushButton>(form, "bt_ok"), Qt::LeftButton);
  });
  // The click returns after the dialog has closed, so the values gathered by the hook can be
  // checked right behind it.
  QTest::mouseClick(field.Button(), Qt::LeftButton);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(offered, "Old Font");
  if (picked.empty()) GTEST_SKIP() << "no fonts installed";
  EXPECT_EQ(field.FontName(), picked);
  EXPECT_EQ(field.Edit()->text().toStdString(), picked);
  EXPECT_EQ(changes, 1);

  // Replaces the hook for the second dialog, which the test opens directly through ChooseFont.
  OnShow([](QDialog& form) {
    Find<QLineEdit>(form, "ed_name")->setText("Not Taken");
    QTest::mouseClick(Find<QPushButton>(form, "bt_cancel"), Qt::LeftButton);
  });
  EXPECT_FALSE(field.ChooseFont());
  // The dialog hands back "Not Taken" even on Cancel, as the test for Cancel shows; the field must
  // ignore it and keep the first choice.
  EXPECT_EQ(field.FontName(), picked);
  EXPECT_EQ(changes, 1);
}

}  // namespace font_select_dialog_test
}  // namespace orv
