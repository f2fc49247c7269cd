// The program's windows in a translated language show no English text where the language has
// its own: every caption a user or a screen reader reads in the main window and its menus and
// in every other window and dialog of the program (each page of those with tabs) that equals
// the English text of an id shows that id's translation instead, when the language translates
// it, in every interface language. The entries of lists and tables (files, code pages) are the
// user's data, not captions.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "program_windows.h"
#include "shown_window_fixture.h"

namespace orv {
namespace untranslated_texts_test {

// A text as the table may hold it without the marks a window adds: accelerators, a trailing
// colon or "...", blanks.
std::string Bare(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text.trimmed().toStdString();
}

void Add(std::set<std::string>& texts, const QString& text) {
  if (const std::string t = Bare(text); !t.empty()) texts.insert(t);
}

// What a screen reader reads of the controls: names and descriptions, the column captions,
// not the entries of lists and tables and not a combo box's value (its items are read below).
void Collect(QAccessibleInterface* face, std::set<std::string>& texts, int depth = 0) {
  if (face == nullptr || depth > 40 || face->state().invisible) return;
  const QAccessible::Role role = face->role();
  if (role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell ||
      role == QAccessible::Row)
    return;
  if (role != QAccessible::ComboBox && role != QAccessible::EditableText) Add(texts, face->text(QAccessible::Name));
  Add(texts, face->text(QAccessible::Description));
  for (int i = 0; i < face->childCount(); ++i) Collect(face->child(i), texts, depth + 1);
}

void CollectMenu(QMenu* menu, std::set<std::string>& texts) {
  for (QAction* action : menu->actions()) {
    Add(texts, action->text());
    if (action->menu() != nullptr) CollectMenu(action->menu(), texts);
  }
}

// The captions of a window: what a screen reader reads of it as it shows now, the title, the
// tab captions and tool tips, the items of its list boxes (a screen reader reads them one at
// a time when the list opens), the entries of its menus, and the captions and tool tips of
// the buttons and labels in sections now collapsed.
void CollectWindow(QWidget* window, std::set<std::string>& texts) {
  Collect(QAccessible::queryAccessibleInterface(window), texts);
  Add(texts, window->windowTitle());
  for (QWidget* w : window->findChildren<QWidget*>()) {
    Add(texts, w->toolTip());
    if (!w->isVisibleTo(window)) {
      if (auto* button = qobject_cast<QAbstractButton*>(w)) Add(texts, button->text());
      if (auto* label = qobject_cast<QLabel*>(w)) Add(texts, label->text());
      continue;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < tabs->count(); ++i) Add(texts, tabs->tabText(i));
    if (auto* box = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < box->count(); ++i) Add(texts, box->itemText(i));
  }
  for (QMenu* menu : window->findChildren<QMenu*>()) CollectMenu(menu, texts);
}

class UntranslatedTextsTest : public test::ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    LoadLanguage(kLangIdEN);
    for (int id = 1; id < LangLength(); ++id)
      if (const std::string t = Bare(QString::fromStdString(Lang(id))); !t.empty()) english[t].push_back(id);
  }
  // The texts among `texts` that are the English text of an id but the text of no id in the
  // language loaded now (an id the language leaves in English reads so; Danish "Time", an
  // hour, is the language's own).
  std::vector<std::string> English(const std::set<std::string>& texts) const {
    std::set<std::string> own;
    for (int id = 1; id < LangLength(); ++id) own.insert(Bare(QString::fromStdString(Lang(id))));
    std::vector<std::string> found;
    for (const std::string& t : texts) {
      const auto it = english.find(t);
      if (it == english.end() || own.count(t) != 0) continue;
      found.push_back(t + " (" + std::to_string(it->second.front()) + ")");
    }
    return found;
  }
  std::map<std::string, std::vector<int>> english;
};

TEST_F(UntranslatedTextsTest, NoWindowShowsEnglishWhereTheLanguageHasItsText) {
  for (TLanguageId id = 0; id < kLanguageIdCount; ++id) {
    if (id == kLangIdEN) continue;
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::set<std::string> texts;
    CollectWindow(window.get(), texts);
    for (QAction* top : window->menuBar()->actions())
      if (top->menu() != nullptr) {
        Add(texts, top->text());
        CollectMenu(top->menu(), texts);
      }
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "main window";
    for (const test::TProgramWindow& entry : test::ProgramWindows()) {
      texts.clear();
      EXPECT_TRUE(test::LookAtProgramWindow(*window, dir, entry, [&](QWidget& form) {
        test::ForEachPage(form, [&](const std::string&) { CollectWindow(&form, texts); });
      })) << entry.name;
      EXPECT_EQ(English(texts), std::vector<std::string>{}) << entry.name;
    }
  }
}

}  // namespace untranslated_texts_test
}  // namespace orv
