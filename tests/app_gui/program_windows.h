// Every window and dialog of the program, each opened the way the user opens it from a shown
// main window, for the tests that look at all of them (names a screen reader hears, Tab in
// reading order, texts in the interface language). LookAtWindow catches the window an action
// shows, whichever class it is and whether it is modal or not.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/gui/info_dialog.h"
#include "app/gui/integration_dialogs.h"
#include "app/gui/main_window.h"
#include "app/gui/settings_delete_dialog.h"
#include "app/gui/settings_window.h"
#include "app/gui/splash_screen.h"
#include "app/settings_obj.h"
#include "charmap/widgets/codepage_chooser.h"
#include "filelist/file_list.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/progress_window.h"
#include "i18n/lang.h"
#include "platform/gui/application.h"
#include "settingsui/widgets/save_settings_widget.h"

namespace orv::test {

// Sees the first window that shows after it was made (no menu, tool tip or list popup);
// windows shown after that one (a question that follows it) are closed again at once.
class TWindowCatcher : public QObject {
 public:
  TWindowCatcher() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) before_.insert(w);
    qApp->installEventFilter(this);
  }
  ~TWindowCatcher() override { qApp->removeEventFilter(this); }
  std::function<void(QWidget& window)> OnShown;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    const Qt::WindowType type = w->windowType();
    if (!w->isWindow() || type == Qt::Popup || type == Qt::ToolTip || before_.count(w) != 0) return false;
    QPointer<QWidget> window(w);
    if (caughtAny_) {
      if (window != caught_)
        QTimer::singleShot(0, w, [window] {
          if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            dialog->reject();
          else if (window != nullptr)
            window->close();
        });
      return false;
    }
    caughtAny_ = true;
    caught_ = w;
    QTimer::singleShot(0, w, [this, window] {
      if (window != nullptr && OnShown) OnShown(*window);
    });
    return false;
  }

 private:
  std::set<QWidget*> before_;
  bool caughtAny_ = false;
  QPointer<QWidget> caught_;
};

// Runs open, then look on the first window it shows, with its layout done, then closes that
// window (a dialog is rejected). False when no window showed (bounded against a hang).
inline bool LookAtWindow(const std::function<void()>& open, const std::function<void(QWidget& window)>& look) {
  bool looked = false;
  TWindowCatcher catcher;
  catcher.OnShown = [&](QWidget& window) {
    gui::ProcessPendingMessages();
    look(window);
    looked = true;
    if (auto* dialog = qobject_cast<QDialog*>(&window))
      dialog->reject();
    else
      window.close();
  };
  open();
  if (!looked) (void)QTest::qWaitFor([&] { return looked; }, 60000);
  return looked;
}

// Runs look for each page of the window: each page of a tab widget of its own made current
// in turn (the settings window, the dialogs with tabs), else the window as it is.
inline void ForEachPage(QWidget& window, const std::function<void(const std::string& page)>& look) {
  std::vector<QTabWidget*> tabs;
  for (QTabWidget* t : window.findChildren<QTabWidget*>())
    if (t->window() == &window && t->isVisibleTo(&window)) tabs.push_back(t);
  if (tabs.empty()) {
    look("");
    return;
  }
  for (QTabWidget* t : tabs) {
    const int was = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      if (!t->isTabVisible(i) || !t->isTabEnabled(i)) continue;
      t->setCurrentIndex(i);
      gui::ProcessPendingMessages();
      look("page " + std::to_string(i) + " (" + t->tabText(i).toStdString() + ")");
    }
    t->setCurrentIndex(was);
  }
}

// A button of a window by its text (accelerators and a final "..." ignored); null when none.
inline QAbstractButton* ButtonByText(QWidget& window, const std::string& text) {
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    QString caption = b->text();
    caption.remove(QLatin1Char('&'));
    if (caption == QString::fromStdString(text) || caption == QString::fromStdString(text + "...")) return b;
  }
  return nullptr;
}

// One window of the program and how the user opens it: prepare (may be empty) shows what
// stays open around it (the settings window for its buttons), open shows it.
struct TProgramWindow {
  using TStep = std::function<void(TMainWindow& main, const std::string& dir)>;
  const char* name;
  TStep open;
  TStep prepare = nullptr;
};

// Opens the window of entry, runs look on it and closes it and what prepare opened. False
// when it showed no window.
inline bool LookAtProgramWindow(TMainWindow& main, const std::string& dir, const TProgramWindow& entry,
                                const std::function<void(QWidget& window)>& look) {
  if (entry.prepare) entry.prepare(main, dir);
  gui::ProcessPendingMessages();
  const bool shown = LookAtWindow([&] { entry.open(main, dir); }, look);
  if (main.SettingsWindow().Window() != nullptr) main.SettingsWindow().Window()->close();
  gui::ProcessPendingMessages();
  return shown;
}

// The settings window at a page, and a click on its button with that text.
inline TProgramWindow::TStep SettingsPage(std::int32_t page) {
  return [page](TMainWindow& main, const std::string&) { main.SettingsWindow().ShowSettingsDialog(page); };
}
inline TProgramWindow::TStep ClickInSettingsWindow(int textId) {
  return [textId](TMainWindow& main, const std::string&) {
    QWidget* settings = main.SettingsWindow().Window();
    ASSERT_NE(settings, nullptr);
    QAbstractButton* button = ButtonByText(*settings, Lang(textId));
    ASSERT_NE(button, nullptr) << Lang(textId);
    button->click();
  };
}

// A new text file in dir (a name not used before: a conversion of it asks no question).
inline std::string SampleFile(const std::string& dir) {
  static int made = 0;
  const std::string path = dir + "/sample" + std::to_string(++made) + ".txt";
  std::ofstream(path) << "sample\n";
  return path;
}

// Every window and dialog the program shows (the main window itself aside).
inline std::vector<TProgramWindow> ProgramWindows() {
  return {
      {"settings window", [](TMainWindow& m, const std::string&) { m.SettingsWindow().ShowSettingsDialog(0); }},
      {"code page dialog",
       [](TMainWindow& m, const std::string&) {
         for (QWidget* w : m.findChildren<QWidget*>())
           if (auto* chooser = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(w)) {
             (void)chooser->ExecuteDialog();
             return;
           }
       }},
      {"character map", [](TMainWindow& m, const std::string&) { m.ShowCharMap(); }},
      {"filter dialog", [](TMainWindow& m, const std::string&) { (void)m.FileListWidget()->ShowFilterDialog(); }},
      {"columns dialog", [](TMainWindow& m, const std::string&) { (void)m.FileListWidget()->ShowColumnsDialog(); }},
      {"folder search dialog", [](TMainWindow& m, const std::string&) { m.SearchFolderDialog(); }},
      {"target folder dialog",
       [](TMainWindow& m, const std::string&) {
         for (QAbstractButton* b : m.SaveSettingsWidget()->findChildren<QAbstractButton*>())
           if (b->text() == QStringLiteral("...")) {
             b->click();
             return;
           }
       }},
      {"information", [](TMainWindow& m, const std::string&) { m.ShowInfo(); }},
      {"add files dialog", [](TMainWindow& m, const std::string&) { m.AddFilesDialog(); }},
      {"import file list dialog", [](TMainWindow& m, const std::string&) { m.ImportFileListDialog(); }},
      {"export file list dialog", [](TMainWindow& m, const std::string&) { m.ExportFileListDialog(); }},
      {"message", [](TMainWindow& m, const std::string&) { m.Convert(); }},
      {"question", [](TMainWindow& m, const std::string&) { m.ResetSettings(); }},
      {"list information",
       [](TMainWindow& m, const std::string& dir) {
         (void)m.FileList().AddFile(SampleFile(dir), false);
         m.FileListWidget()->ShowListInformation();
       }},
      {"file properties",
       [](TMainWindow& m, const std::string& dir) {
         (void)m.FileList().AddFile(SampleFile(dir), false);
         m.FileListWidget()->ShowItemProperties(0);
       }},
      {"progress window",
       [](TMainWindow& m, const std::string& dir) {
         m.RemoveAll();
         (void)m.FileList().AddFile(SampleFile(dir), false);
         m.OnProgressShown = [](TFileProcessProgressWindow& progress) { progress.RefreshGUIInterval = 0; };
         m.ConvertFiles(false);
         m.OnProgressShown = nullptr;
       }},
      {"settings delete dialog",
       [](TMainWindow& m, const std::string&) { ShowSettingsDeleteDialog(&m, m.Settings()); }},
      {"context menu dialog", [](TMainWindow& m, const std::string&) { ShowContextMenuDialog(&m, m.Settings()); }},
      {"file associations dialog",
       [](TMainWindow& m, const std::string&) {
         ShowFileAssociationsDialog(&m, m.Settings(), {{"txt", "txt"}});
       }},
      {"auto start dialog",
       [](TMainWindow& m, const std::string&) {
         ShowAutoStartDialog(&m, m.Settings(), kAutoStartOfferOff | kAutoStartOfferNormal, true);
       }},
      {"save profile dialog", ClickInSettingsWindow(660), SettingsPage(kSoPageSaveSettings)},
      {"load profile dialog", ClickInSettingsWindow(661),
       [](TMainWindow& m, const std::string& dir) {
         (void)m.Settings().SaveSettings(m.Settings().ProfileSaveMode(), "work." + m.Settings().ProgFileExtSettings(),
                                         false);
         SettingsPage(kSoPageSaveSettings)(m, dir);
       }},
      {"list error message", [](TMainWindow& m, const std::string&) { m.FileListWidget()->ShowError(Lang(8)); }},
      {"folder adding question",
       [](TMainWindow& m, const std::string& dir) {
         std::int32_t choice = 0;
         bool remember = false;
         (void)m.FileListWidget()->AskAddFolders(dir, choice, remember);
       }},
  };
}

}  // namespace orv::test
