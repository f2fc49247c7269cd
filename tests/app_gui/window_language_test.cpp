// The main window's interface language: chosen at start from the language file, switched at
// run time from the settings menu (every caption follows, Arabic mirrors the window), and
// stored with "Save Language".
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

#include "app/config_folder.h"
#include "app/conversion_options.h"
#include "app/gui/main_window.h"
#include "app/settings_obj.h"
#include "common/test_util.h"
#include "controls/collapsible_panel.h"
#include "controls/dialogs.h"
#include "controls/event_waits.h"
#include "controls/html_panel.h"
#include "controls/splitter_panel.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filesearch/widgets/filter_column.h"
#include "i18n/lang.h"
#include "platform/gui/layout.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/save_settings_widget.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "window_fixture.h"

namespace orv {
namespace window_language_test {

namespace fs = std::filesystem;

class WindowLanguageTest : public test::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window = NewWindow();
  }
  std::string Header(int column) const {
    return window->FileListWidget()->model()->headerData(column, Qt::Horizontal).toString().toStdString();
  }
  int PathColumn() const {
    QAbstractItemModel* model = window->FileListWidget()->model();
    for (int c = 0; c < model->columnCount(); ++c)
      if (model->headerData(c, Qt::Horizontal).toString().toStdString() == Lang(302)) return c;
    return -1;
  }
  QMenu* MenuNamed(const char* name) const { return window->findChild<QMenu*>(QString::fromLatin1(name)); }

};

const TLanguageId kAdmitted[] = {kLangIdEN, kLangIdDE, kLangIdES, kLangIdFR, kLangIdPL, kLangIdTR,
                                 kLangIdBG, kLangIdRU, kLangIdAR, kLangIdJA, kLangIdZHSIMP};

TEST_F(WindowLanguageTest, EveryAdmittedLanguageReCaptionsTheWindow) {
  window->Start({});
  window->show();
  const int pathColumn = PathColumn();
  ASSERT_GE(pathColumn, 0);
  const std::string englishName = Header(0);
  for (const TLanguageId id : kAdmitted) {
    SCOPED_TRACE(LanguageIdToCode(id));
    QAction* item = window->Action("m_language_" + LanguageIdToIsoCode(id));
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(CurrentLanguageId(), id);
    EXPECT_EQ(window->Settings().Language(), id);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(MenuNamed("m_file")->title().toStdString(), Lang(10));
    EXPECT_EQ(MenuNamed("m_settings")->title().toStdString(), Lang(12));
    EXPECT_EQ(window->Action("m_convert")->text().toStdString(), Lang(273));
    EXPECT_EQ(window->Action("m_settings_savelanguage")->text().toStdString(), Lang(989));
    EXPECT_EQ(window->ConvertButton()->text().toStdString(), Lang(272));
    EXPECT_EQ(window->FilesLabel()->text().toStdString(), Lang(11));
    // The list's columns follow through the registered containers.
    EXPECT_EQ(Header(pathColumn), Lang(302));
  }
  // The menu bar: File, Settings, Tools, then the program's own menus, in German too.
  window->SetLanguage(kLangIdDE);
  std::vector<std::string> bar;
  for (QAction* menu : window->menuBar()->actions()) bar.push_back(menu->menu()->objectName().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"m_file", "m_settings", "m_tools", "m_info"}));
  EXPECT_EQ(window->menuBar()->actions()[1]->text().toStdString(), "Einstellungen");
  EXPECT_EQ(window->menuBar()->actions()[2]->text().toStdString(), Lang(974));
  // A column the list captions itself.
  window->SetLanguage(kLangIdJA);
  EXPECT_NE(Header(0), englishName);
  // The menu offers the admitted languages only.
  EXPECT_EQ(window->Action("m_language_it"), nullptr);
}

// The folder dialog of the search takes the list's texts for the date sections and the
// labels of the level edits, in every language.
TEST_F(WindowLanguageTest, FolderDialogSpeaksEveryLanguage) {
  window->Start({});
  for (const TLanguageId id : kAdmitted) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    std::vector<std::string> sections;
    bool pathLevels = false, folderLevels = false;
    TFileListWidget::OnSearchFolderDialogShowing = [&](QDialog& form) {
      auto* column = dynamic_cast<TFilterColumn*>(form.findChild<QWidget*>(QStringLiteral("filters")));
      if (column != nullptr) {
        for (const auto section : {TFilterColumn::secCreated, TFilterColumn::secModified, TFilterColumn::secAccessed})
          sections.push_back(column->Section(section)->Caption());
        for (QLabel* label : column->findChildren<QLabel*>()) {
          pathLevels |= label->text().toStdString() == Lang(459);
          folderLevels |= label->text().toStdString() == Lang(460);
        }
      }
      form.reject();
    };
    window->SearchFolderDialog();
    EXPECT_EQ(sections, (std::vector<std::string>{Lang(433), Lang(434), Lang(435)}));
    EXPECT_TRUE(pathLevels);
    EXPECT_TRUE(folderLevels);
  }
  TFileListWidget::OnSearchFolderDialogShowing = nullptr;
}

// Qt's own dialogs speak the interface language where Qt has a translation (the file
// dialog's labels); the application's direction stays left to right, as the program mirrors
// its windows itself. Message boxes show the program's own texts on their buttons.
TEST_F(WindowLanguageTest, QtDialogsAndMessageButtonsSpeakTheInterfaceLanguage) {
  window->Start({});
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:").toStdString(); };
  ASSERT_EQ(lookIn(), "Look in:");
  const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!QFileInfo::exists(translations + "/qtbase_de.qm"))
    GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n, tools/packages.txt)";
  window->SetLanguage(kLangIdDE);
  EXPECT_NE(lookIn(), "Look in:");
  std::string shownLookIn;
  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
  std::string folderType;
  bool listed = false;
  std::filesystem::create_directories(dir + "/lists/sub");
  const auto watch = [&] {
    TFileListWidget::OnListFileDialogShowing = [&](QFileDialog& dialog) {
      if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel")))
        shownLookIn = label->text().toStdString();
      direction = dialog.layoutDirection();
      dialog.setDirectory(QString::fromStdString(dir + "/lists"));
      if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The folder is read on a thread of Qt's.
        const QModelIndex root = tree->rootIndex();
        listed = test::WaitUntil([&] { return tree->model()->rowCount(root) == 1; });
        if (listed) folderType = tree->model()->index(0, 2, root).data().toString().toStdString();
      }
      dialog.reject();
    };
  };
  watch();
  window->ImportFileListDialog();
  TFileListWidget::OnListFileDialogShowing = nullptr;
  ASSERT_TRUE(listed);
  EXPECT_EQ(shownLookIn, lookIn());
  // The folder's type and the direction follow the interface language.
  EXPECT_EQ(direction, Qt::LeftToRight);
  EXPECT_EQ(folderType, Lang(307));

  window->SetLanguage(kLangIdAR);
  listed = false;
  watch();
  window->ImportFileListDialog();
  TFileListWidget::OnListFileDialogShowing = nullptr;
  ASSERT_TRUE(listed);
  EXPECT_EQ(direction, Qt::RightToLeft);
  EXPECT_EQ(folderType, "\u2068" + Lang(307) + "\u2069");
  EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
  EXPECT_TRUE(window->Splitter()->GetSide(0)->IsFlipped());  // mirrored once, by the program
  // A message box: its one button reads text 241.
  std::vector<std::string> buttons;
  RunTimeFormHook = [&buttons](QDialog& form) {
    for (QPushButton* b : form.findChildren<QPushButton*>()) buttons.push_back(b->text().toStdString());
    QTimer::singleShot(0, &form, [&form] { form.reject(); });
  };
  window->Convert();  // an empty list: "Please add at least one file to the list."
  RunTimeFormHook = nullptr;
  EXPECT_EQ(buttons, (std::vector<std::string>{Lang(241)}));
  EXPECT_NE(Lang(241), "OK");

  window->SetLanguage(kLangIdEN);
  EXPECT_EQ(lookIn(), "Look in:");
  window->SetLanguage(kLangIdDE);
  window.reset();  // the window's translations go with it
  EXPECT_EQ(lookIn(), "Look in:");
}

TEST_F(WindowLanguageTest, ArabicMirrorsTheWindowAndSwitchingBackRestoresIt) {
  window->Start({});
  window->resize(1212, 694);
  window->show();
  test::ProcessPendingEvents();
  QPushButton* add = window->Button("bt_addfiles");
  QPushButton* convert = window->ConvertButton();
  const auto leftHalf = [](QWidget* w) { return w->x() + w->width() / 2 < w->parentWidget()->width() / 2; };
  const auto listSideOnLeft = [&] { return leftHalf(window->Splitter()->GetSide(0)); };
  ASSERT_TRUE(leftHalf(add));
  ASSERT_FALSE(leftHalf(convert));
  ASSERT_TRUE(listSideOnLeft());

  window->SetLanguage(kLangIdAR);
  EXPECT_TRUE(window->Splitter()->GetSide(0)->IsFlipped());
  EXPECT_FALSE(listSideOnLeft());  // the file list moves to the right
  EXPECT_FALSE(leftHalf(add));
  EXPECT_TRUE(leftHalf(convert));
  EXPECT_EQ(window->menuBar()->layoutDirection(), Qt::RightToLeft);
  // Another right-to-left switch flips nothing twice.
  window->SetLanguage(kLangIdAR);
  EXPECT_FALSE(leftHalf(add));

  window->SetLanguage(kLangIdDE);
  EXPECT_FALSE(window->Splitter()->GetSide(0)->IsFlipped());
  EXPECT_TRUE(listSideOnLeft());
  EXPECT_TRUE(leftHalf(add));
  EXPECT_FALSE(leftHalf(convert));
  EXPECT_EQ(window->menuBar()->layoutDirection(), Qt::LeftToRight);
}

// What a screen reader hears in the window, in every admitted language: the widget that takes
// the focus of each option row is labelled by its purpose, of each storage row by the row's caption (Linux
// reads a combo box's value as its name, and its label through the relation), the storage
// combo boxes' edit fields are named by their captions, and the file table by its words.
TEST_F(WindowLanguageTest, ScreenReadersHearEveryCaptionOfTheWindow) {
  window->Start({});
  window->show();
  const auto labelOf = [](QWidget* widget) -> std::string {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    if (face == nullptr) return {};
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? std::string() : labels.front().first->text(QAccessible::Name).toStdString();
  };
  const auto focusTarget = [](QWidget* widget) {
    while (widget->focusProxy() != nullptr) widget = widget->focusProxy();
    return widget;
  };
  for (const TLanguageId id : kAdmitted) {
    SCOPED_TRACE(LanguageIdToCode(id));
    window->SetLanguage(id);
    TSettingsContainerWidget* options = window->OptionsWidget();
    // The four lists by their purpose: their captions ("Read as") repeat.
    for (const auto [row, purpose] : {std::pair{kCtrlReadLineBreak, 1200}, std::pair{kCtrlWriteLineBreak, 1201},
                                      std::pair{kCtrlReadCodePage, 1202}, std::pair{kCtrlWriteCodePage, 1203}}) {
      QWidget* target = focusTarget(options->RowControl(row));
      EXPECT_NE(qobject_cast<QComboBox*>(target), nullptr) << row;
      EXPECT_EQ(labelOf(target), Lang(purpose)) << row;
      EXPECT_FALSE(labelOf(target).empty()) << row;
    }
    int storageBoxes = 0;
    for (QComboBox* box : window->SaveSettingsWidget()->findChildren<QComboBox*>()) {
      const std::string label = labelOf(box);
      EXPECT_FALSE(label.empty());
      if (box->lineEdit() == nullptr) continue;
      ++storageBoxes;
      EXPECT_EQ(QAccessible::queryAccessibleInterface(box->lineEdit())->text(QAccessible::Name).toStdString(), label);
    }
    EXPECT_EQ(storageBoxes, 3);
    EXPECT_EQ(window->FileListWidget()->accessibleName().toStdString(), Lang(313));
  }
  // The copies of the captions that carry those relations are never shown.
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (label->objectName() == "orv_caption_copy") {
      EXPECT_FALSE(label->isVisible());
    }
  }
}

TEST_F(WindowLanguageTest, OptionTabTextsKeepTheirHeightAfterASwitch) {
  window->Start({});
  window->resize(900, 694);
  window->show();
  window->Options().SetTabActive(kTabLineBreaks, true);
  test::ProcessPendingEvents();
  QWidget* options = window->OptionsWidget();
  // The open tab's link text wraps in some languages and not in others. The gap from its
  // bottom to the row below stays the same: no row keeps the height of the old text, so
  // nothing is hidden under the next row and no blank line is left.
  const auto gapBelowLink = [&]() -> int {
    THTMLPanel* link = nullptr;
    for (QWidget* widget : options->findChildren<QWidget*>()) {
      auto* html = dynamic_cast<THTMLPanel*>(widget);
      if (html != nullptr && html->isVisible() && html->width() > 0) link = html;
    }
    if (link == nullptr) return -1000;
    const int bottom = link->mapTo(options, QPoint(0, link->height())).y();
    int next = 100000;
    for (QWidget* widget : options->findChildren<QWidget*>()) {
      if (!widget->isVisible() || widget == link || link->isAncestorOf(widget) || widget->isAncestorOf(link)) continue;
      const int top = widget->mapTo(options, QPoint(0, 0)).y();
      if (top >= bottom - 2) next = std::min(next, top);
    }
    return next - bottom;
  };
  const int usual = gapBelowLink();
  ASSERT_GT(usual, -1000);
  for (const TLanguageId id : {kLangIdDE, kLangIdRU, kLangIdAR, kLangIdDE, kLangIdEN}) {
    window->SetLanguage(id);
    test::ProcessPendingEvents();
    EXPECT_NEAR(gapBelowLink(), usual, 1) << "language " << id;
  }
}

TEST_F(WindowLanguageTest, ArabicMirrorsTheMenusBeforeTheyOpen) {
  window->TrayOptions.CloseToTrayIcon = true;
  window->Start({});
  window->show();
  test::ProcessPendingEvents();
  ASSERT_NE(window->TrayIcon(), nullptr);
  ASSERT_NE(window->FileListWidget()->PopupMenu(), nullptr);
  const std::pair<const char*, QMenu*> menus[] = {
      {"m_file", MenuNamed("m_file")},         {"m_tools", MenuNamed("m_tools")},
      {"m_settings", MenuNamed("m_settings")}, {"m_settings_language", MenuNamed("m_settings_language")},
      {"m_info", MenuNamed("m_info")},         {"file list popup", window->FileListWidget()->PopupMenu()},
      {"tray", window->TrayIcon()->Menu()},
  };
  // A menu opened at the mouse lies right of it left to right, left of it mirrored.
  const QPoint at(700, 300);
  const auto opensLeftwards = [&](QMenu* menu) {
    QCursor::setPos(at);
    menu->popup(at);
    const bool leftwards = menu->geometry().right() < at.x();
    menu->hide();
    return leftwards;
  };
  for (const TLanguageId id : {kLangIdAR, kLangIdDE, kLangIdAR, kLangIdEN}) {
    window->SetLanguage(id);
    const bool mirrored = id == kLangIdAR;
    for (const auto& [name, menu] : menus) {
      SCOPED_TRACE(testing::Message() << LanguageIdToCode(id) << " " << name);
      ASSERT_NE(menu, nullptr);
      EXPECT_EQ(menu->isRightToLeft(), mirrored);
    }
    EXPECT_EQ(opensLeftwards(MenuNamed("m_file")), mirrored) << LanguageIdToCode(id);
    EXPECT_EQ(opensLeftwards(window->TrayIcon()->Menu()), mirrored) << LanguageIdToCode(id);
  }
}

TEST_F(WindowLanguageTest, StartsInTheStoredLanguageAndSaveLanguageStoresTheSwitch) {
  ASSERT_TRUE(WriteLanguageFile(places, kLangIdDE, false));
  window->Start({});
  EXPECT_EQ(CurrentLanguageId(), kLangIdDE);
  EXPECT_EQ(window->ConvertButton()->text().toStdString(), Lang(272));
  EXPECT_TRUE(window->Action("m_language_de")->isChecked());

  window->Action("m_language_fr")->trigger();
  // Switching alone stores nothing.
  EXPECT_EQ(ReadLanguageFileCode(places), "de");
  window->Action("m_settings_savelanguage")->trigger();
  EXPECT_EQ(ReadLanguageFileCode(places), "fr");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], Lang(234));

  window.reset();
  LoadLanguage(kLangIdEN);
  window = NewWindow();
  window->Start({});
  EXPECT_EQ(CurrentLanguageId(), kLangIdFR);
}

TEST_F(WindowLanguageTest, StoredLanguageNotAdmittedStartsInEnglish) {
  test::WriteBytes(dir + "/config/lang.cfg", "lang=it");
  window->Start({});
  EXPECT_EQ(CurrentLanguageId(), kLangIdEN);
}

}  // namespace window_language_test
}  // namespace orv
