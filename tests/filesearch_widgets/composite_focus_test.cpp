// Composite controls take the focus as one field: focusing the control puts the focus on its
// first input, the control has the focus exactly while that input has it, and Tab from the
// field before the control lands there too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "controls/color_edit.h"
#include "controls/date_time_edit.h"
#include "controls/edit_with_button.h"
#include "controls/edit_with_slider.h"
#include "controls/event_waits.h"
#include "controls/id_combo_box.h"
#include "controls/id_combo_box_with_edit.h"
#include "controls/qt_env.h"
#include "controls/time_shift_edit.h"
#include "filesearch/widgets/date_range_edit.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "i18n/program_texts.h"

namespace orv {
namespace composite_focus_test {

struct TComposite {
  const char* name;
  // Makes the control in the window; returns the control and the input that takes its focus.
  std::function<std::pair<QWidget*, QWidget*>(QWidget* window)> make;
};

template <class T, class F>
TComposite Composite(const char* name, F input) {
  return {name, [input](QWidget* window) {
            auto* control = new T(window);
            return std::pair<QWidget*, QWidget*>(control, input(control));
          }};
}

struct CompositeFocusTest : ::testing::Test {
  void SetUp() override {
    test::App();
    static const bool once = (InitProgramTexts(), LoadLanguage(kLangIdEN), true);
    (void)once;
  }
};

TEST_F(CompositeFocusTest, FocusGoesToTheFirstInputAndComesFromIt) {
  const TComposite composites[] = {
      Composite<TEditWithButton>("edit with button", [](TEditWithButton* c) { return c->Edit(); }),
      Composite<TEditWithSlider>("edit with slider", [](TEditWithSlider* c) { return c->Edit(); }),
      Composite<TColorEdit>("colour edit", [](TColorEdit* c) { return c->Edit(); }),
      Composite<TTimeShiftEdit>("time-shift edit", [](TTimeShiftEdit* c) { return c->Edit(); }),
      Composite<TIDComboBoxWithEdit>("id combo box with edit", [](TIDComboBoxWithEdit* c) { return c->Combo(); }),
      Composite<TDateRangeEdit>("date range editor", [](TDateRangeEdit* c) { return c->ModeList(); }),
  };
  for (const TComposite& c : composites) {
    SCOPED_TRACE(c.name);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    const auto [control, input] = c.make(&window);
    layout->addWidget(control);
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::kHangBoundMs));

    after->setFocus();
    control->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), input);
    EXPECT_TRUE(control->hasFocus());
    after->setFocus();
    EXPECT_FALSE(control->hasFocus());
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), input);
  }
}

// Only the mode list counts as the editor's focus: an input the mode shows is a field of
// its own.
TEST_F(CompositeFocusTest, DateRangeEditorHasTheFocusWhileItsModeListHasIt) {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* editor = new TDateRangeEdit(&window);
  layout->addWidget(editor);
  editor->SetValue("after-20240101000000");
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window, test::kHangBoundMs));
  ASSERT_TRUE(editor->FromDate()->isVisible());
  editor->FromDate()->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), editor->FromDate());
  EXPECT_FALSE(editor->hasFocus());
  editor->setFocus();
  EXPECT_EQ(QApplication::focusWidget(), editor->ModeList());
  EXPECT_TRUE(editor->hasFocus());
}

}  // namespace composite_focus_test
}  // namespace orv
