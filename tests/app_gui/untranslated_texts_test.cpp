// The program's windows in a translated language show no English text where the language has
// its own: every text a screen reader reads in the main window, the settings window, the
// folder dialog, the code page dialog and the list's dialogs that equals the English text of
// an id shows that id's translation instead, when the language translates it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "app/gui/settings_window.h"
#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_dialog.h"
#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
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

void Collect(QAccessibleInterface* face, std::set<std::string>& texts, int depth = 0) {
  if (face == nullptr || depth > 40) return;
  for (const auto kind : {QAccessible::Name, QAccessible::Description})
    if (const std::string t = Bare(face->text(kind)); !t.empty()) texts.insert(t);
  for (int i = 0; i < face->childCount(); ++i) Collect(face->child(i), texts, depth + 1);
}

// What a screen reader reads there, and the items of every list box (a screen reader reads
// them one at a time when the list opens).
void CollectWindow(QWidget* window, std::set<std::string>& texts) {
  Collect(QAccessible::queryAccessibleInterface(window), texts);
  for (QComboBox* box : window->findChildren<QComboBox*>())
    for (int i = 0; i < box->count(); ++i)
      if (const std::string t = Bare(box->itemText(i)); !t.empty()) texts.insert(t);
}

void CollectMenu(QMenu* menu, std::set<std::string>& texts) {
  for (QAction* action : menu->actions()) {
    if (const std::string t = Bare(action->text()); !t.empty()) texts.insert(t);
    if (action->menu() != nullptr) CollectMenu(action->menu(), texts);
  }
}

class UntranslatedTextsTest : public test::ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    LoadLanguage(kLangIdEN);
    for (int id = 1; id < LangLength(); ++id)
      if (const std::string t = Bare(QString::fromStdString(Lang(id))); !t.empty()) english[t].push_back(id);
  }
  // The texts among `texts` that are English although every id with that English text has a
  // translation in the language loaded now.
  std::vector<std::string> English(const std::set<std::string>& texts) const {
    std::vector<std::string> found;
    for (const std::string& t : texts) {
      const auto it = english.find(t);
      if (it == english.end()) continue;
      bool translated = true;
      for (int id : it->second) translated = translated && Bare(QString::fromStdString(Lang(id))) != t;
      if (translated) found.push_back(t + " (" + std::to_string(it->second.front()) + ")");
    }
    return found;
  }
  std::map<std::string, std::vector<int>> english;
};

TEST_F(UntranslatedTextsTest, NoWindowShowsEnglishWhereTheLanguageHasItsText) {
  for (const TLanguageId id : {kLangIdDE, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::set<std::string> texts;
    CollectWindow(window.get(), texts);
    for (QAction* top : window->menuBar()->actions())
      if (top->menu() != nullptr) {
        texts.insert(Bare(top->text()));
        CollectMenu(top->menu(), texts);
      }
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "main window";

    window->SettingsWindow().ShowSettingsDialog(0);
    texts.clear();
    CollectWindow(window->SettingsWindow().Window(), texts);
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "settings window";
    window->SettingsWindow().Window()->close();

    texts.clear();
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      CollectWindow(&form, texts);
      form.reject();
    };
    window->SearchFolderDialog();
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "folder dialog";

    texts.clear();
    TFileFilterOptionsDialog::OnShowing = [&](TFileFilterOptionsDialog& dialog) {
      CollectWindow(dialog.Window(), texts);
      dialog.Window()->reject();
    };
    (void)window->FileListWidget()->ShowFilterDialog();
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "filter dialog";

    texts.clear();
    TFileListViewColumnsDialog::OnShowing = [&](TFileListViewColumnsDialog& dialog) {
      CollectWindow(dialog.Window(), texts);
      dialog.Window()->reject();
    };
    (void)window->FileListWidget()->ShowColumnsDialog();
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "columns dialog";

    texts.clear();
    ASSERT_TRUE(LookAtCodePageDialog([&](QDialog& form) { CollectWindow(&form, texts); }));
    EXPECT_EQ(English(texts), std::vector<std::string>{}) << "code page dialog";
  }
}

}  // namespace untranslated_texts_test
}  // namespace orv
