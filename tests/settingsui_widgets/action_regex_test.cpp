// The inputs panel refuses an action whose regular expression does not compile, and says
// which pattern and why; the row is not made.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "controls/dialogs.h"
#include "controls/qt_env.h"
#include "conversion/action_list.h"
#include "i18n/lang.h"
#include "settingsui/action_list_rows.h"
#include "settingsui/widgets/action_chooser.h"

namespace orv {
namespace action_regex_test {

// The texts of the labels of every form shown while it lives; each form is closed.
class FormTexts {
 public:
  FormTexts() {
    RunTimeFormHook = [this](QDialog& form) {
      std::string text = form.windowTitle().toStdString();
      for (const QLabel* label : form.findChildren<QLabel*>()) text += "|" + label->text().toStdString();
      shown.push_back(text);
      QTimer::singleShot(0, &form, [&form] { form.reject(); });
    };
  }
  ~FormTexts() { RunTimeFormHook = nullptr; }
  std::vector<std::string> shown;
};

TEST(ActionRegex, ARowWithARegularExpressionThatDoesNotCompileIsNotMade) {
  test::App();
  LoadLanguage(kLangIdEN);
  TMorvelActionList list;
  const struct {
    const char* keyword;
    const char* param1;
    const char* param2;
    const char* options;
    const char* pattern;  // named in the message; null: the row is made
  } cases[] = {
      {"REPLACE", "(unclosed", "x", "-r", "(unclosed"},
      {"REPLACE", "(unclosed", "x", "-c", nullptr},  // no regular expression
      {"REPLACE", "(a|b)+", "x", "-r", nullptr},
      {"DELETE_IN_LINES", "[z-a]", "", "-r", "[z-a]"},
      {"TRIM_LINES", "TILL_TEXT_LEFT", "a{2,1}", "-r", "a{2,1}"},
      {"TRIM_LINES", "CHARS_LEFT", "(", "-r", nullptr},  // characters, no search text
      {"SELECT_LINES", "CONTAINING_TEXT", "x)", "-r", "x)"},
      {"REPLACE_IN_INNERTEXTS", "U+28 97", "x", "-ru", "(a"},  // code points
  };
  for (const auto& c : cases) {
    QWidget holder;
    auto* panel = new TActionPanel(&holder);
    const std::int32_t action = list.IndexOfKeyword(c.keyword);
    ASSERT_GE(action, 0) << c.keyword;
    panel->SetActionList(&list, 0, action);
    panel->SetValues(action, "ALL", c.param1, c.param2, c.options);
    TActionRows rows;
    FormTexts forms;
    const bool made = panel->UpdateRow(rows, -1);
    EXPECT_EQ(made, c.pattern == nullptr) << c.keyword << " " << c.param1 << " " << c.param2;
    EXPECT_EQ(rows.Count(), made ? 1 : 0);
    if (c.pattern == nullptr) {
      EXPECT_TRUE(forms.shown.empty()) << c.keyword << ": " << (forms.shown.empty() ? "" : forms.shown.front());
      continue;
    }
    ASSERT_EQ(forms.shown.size(), 1u) << c.keyword;
    EXPECT_NE(forms.shown.front().find(Lang(151) + ": " + c.pattern), std::string::npos) << forms.shown.front();
    // Without the message the inputs' values stay as they are.
    TActionInputs::TValues values;
    EXPECT_TRUE(panel->GetValues(values, false));
  }
}

}  // namespace action_regex_test
}  // namespace orv
