// The main window from the keyboard alone: Escape on an open list closes the list and leaves
// the window (File > Exit has the key Escape only while no popup is open); the storage
// options open and close with a key, as a screen reader hears them; Return on the folder
// dialog's focused OK searches the folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <set>
#include <fstream>
#include <string>
#include <vector>

#include "app/gui/main_window.h"
#include "controls/accessible.h"
#include "controls/collapsible_panel.h"
#include "filelist/widgets/file_list_widget.h"
#include "i18n/lang.h"
#include "i18n/languages.h"
#include "settingsui/widgets/save_settings_widget.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "shown_window_fixture.h"

namespace orv {
namespace keyboard_popups_test {

using test::HeardName;

class KeyboardPopupsTest : public test::ShownWindowTest {
 protected:
  void SetUp() override {
    ShownWindowTest::SetUp();
    OpenBothOptionTabs();
  }
  // Tab from the focused widget until the focus is on a widget the test wants; null after a
  // whole round without it.
  QWidget* TabTo(QWidget& form, const std::function<bool(QWidget*)>& wanted, Qt::Key key = Qt::Key_Tab) {
    for (int i = 0; i < 300; ++i) {
      QWidget* focus = form.focusWidget();
      if (focus != nullptr && wanted(focus)) return focus;
      QTest::keyClick(focus != nullptr ? focus : &form, key);
    }
    return nullptr;
  }
  std::vector<QComboBox*> Lists() const {
    std::vector<QComboBox*> lists;
    for (QComboBox* box : window->findChildren<QComboBox*>())
      if (box->isVisibleTo(window.get()) && box->isEnabled()) lists.push_back(box);
    return lists;
  }
};

// Every kind of list of the window (the editable storage lists, the line-break lists, the
// code page lists, the byte order mark list), opened with Alt+Down, F4 or Space: Escape closes
// it and nothing else; the files, the list's value and the focus stay. Without an open list
// Escape still ends the program.
TEST_F(KeyboardPopupsTest, EscapeOnAnOpenListClosesOnlyTheList) {
  std::filesystem::create_directories(dir + "/files");
  std::ofstream(dir + "/files/a.txt") << "x\n";
  ASSERT_GE(window->FileList().AddFile(dir + "/files/a.txt", true), 0);
  for (const TLanguageId id : {kLangIdEN, kLangIdDE, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::set<std::string> kinds;
    for (QComboBox* box : Lists()) {
      kinds.insert(typeid(*box).name());
      std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> openers = {{Qt::Key_Down, Qt::AltModifier},
                                                                         {Qt::Key_F4, Qt::NoModifier}};
      if (!box->isEditable()) openers.push_back({Qt::Key_Space, Qt::NoModifier});
      for (const auto& [key, modifiers] : openers) {
        SCOPED_TRACE(HeardName(box) + " key " + std::to_string(key));
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus());
        const QString text = box->currentText();
        QTest::keyClick(box, key, modifiers);
        ASSERT_TRUE(box->view()->isVisible()) << "the list did not open";
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        // Keys go to the popup while it is open.
        QTest::keyClick(popup->focusWidget() != nullptr ? popup->focusWidget() : popup, Qt::Key_Escape);
        EXPECT_FALSE(box->view()->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        ASSERT_TRUE(window->isVisible()) << "Escape ended the program";
        EXPECT_EQ(window->FileList().GetFileCount(), 1);
        EXPECT_EQ(box->currentText(), text);
        EXPECT_TRUE(box->hasFocus());
      }
    }
    // A plain list, the line-break lists, the code page lists, the byte order mark list.
    EXPECT_EQ(kinds.size(), 4U);
  }
  // No popup open: File > Exit.
  Lists().front()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Lists().front(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
}

// The storage options' arrow is a Tab stop after the option tabs: a button named "Storage
// Options" whose open state a screen reader hears; Space and Return close and open it, the
// fields inside are reached only while it is open and can be set from the keyboard.
TEST_F(KeyboardPopupsTest, StorageOptionsOpenAndCloseWithAKey) {
  for (const TLanguageId id : {kLangIdEN, kLangIdAR}) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    TCollapsiblePanel* storage = window->StoragePanel();
    ASSERT_TRUE(storage->Open());
    window->FileListWidget()->setFocus(Qt::TabFocusReason);
    QWidget* arrow = TabTo(*window, [](QWidget* w) { return HeardName(w) == Lang(283); });
    ASSERT_NE(arrow, nullptr) << "Tab does not reach the storage options";
    EXPECT_EQ(arrow, storage->Toggle());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(arrow);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_TRUE(face->state().expandable && face->state().expanded && !face->state().collapsed);
    EXPECT_TRUE(face->state().focused);

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
      QTest::keyClick(arrow, key);
      EXPECT_FALSE(storage->Open());
      EXPECT_TRUE(face->state().collapsed && !face->state().expanded);
      EXPECT_EQ(storage->GetOpenAsInt(), 0);
      // Closed: Tab goes on to "Convert and Save".
      QTest::keyClick(arrow, Qt::Key_Tab);
      EXPECT_EQ(window->focusWidget(), window->ConvertButton());
      QTest::keyClick(window->ConvertButton(), Qt::Key_Backtab);
      ASSERT_EQ(window->focusWidget(), arrow);
      QTest::keyClick(arrow, key == Qt::Key_Space ? Qt::Key_Return : Qt::Key_Space);
      EXPECT_TRUE(storage->Open());
      EXPECT_TRUE(face->state().expanded);
    }
    // Open: Tab goes into the storage options; the file name pattern is typed in.
    QTest::keyClick(arrow, Qt::Key_Tab);
    QWidget* first = window->focusWidget();
    EXPECT_TRUE(window->SaveSettingsWidget()->isAncestorOf(first)) << HeardName(first);
    QComboBox* name = window->SaveSettingsWidget()->NameBox();
    ASSERT_NE(TabTo(*window, [name](QWidget* w) { return w == name || w == name->lineEdit(); }), nullptr);
    QLineEdit* edit = name->lineEdit();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(window->focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(window->focusWidget(), "%name%-new");
    EXPECT_EQ(edit->text().toStdString(), "%name%-new");
  }
}

// Search Folder from the keyboard: Ctrl+D, the folder typed into the path, Tab (or Shift+Tab)
// past the filter sections to OK, and Return (or Enter) searches it.
TEST_F(KeyboardPopupsTest, ReturnOnTheFolderDialogsOkSearchesTheFolder) {
  std::filesystem::create_directories(dir + "/files/sub");
  for (const char* name : {"a.txt", "b.txt", "sub/c.txt"}) std::ofstream(dir + "/files/" + name) << "x\n";
  window->FileList().SearchSubDirectories = true;
  for (const bool backwards : {false, true}) {
    SCOPED_TRACE(backwards ? "Shift+Tab and Enter" : "Tab and Return");
    window->FileList().RemoveAll();
    bool shown = false, pressed = false, stayed = false;
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      shown = true;
      const auto drive = [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form, 60000));
        auto* path = form.findChild<QLineEdit*>(QStringLiteral("path"));
        ASSERT_NE(path, nullptr);
        ASSERT_TRUE(path->hasFocus());
        QTest::keyClick(path, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(path, QString::fromStdString(dir + "/files"));
        QWidget* ok = TabTo(
            form, [](QWidget* w) { return w->objectName() == QLatin1String("ok"); },
            backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        ASSERT_NE(ok, nullptr) << "Tab does not reach OK";
        pressed = true;
        if (backwards)
          QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
        else
          QTest::keyClick(ok, Qt::Key_Return);
      };
      drive();
      stayed = form.isVisible();
      if (stayed) form.reject();
    };
    // The offscreen platform gives the window no focus back after the dialog.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
    QTest::keyClick(window->FileListWidget(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(pressed && stayed) << "Return on OK did nothing";
    EXPECT_EQ(window->FileList().GetFileCount(), 3);
  }
}

}  // namespace keyboard_popups_test
}  // namespace orv
