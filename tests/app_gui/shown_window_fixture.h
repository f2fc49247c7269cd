// A shown main window for the tests that look at it and at the dialogs it opens; the dialogs'
// showing hooks are cleared afterwards.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "charmap/widgets/codepage_chooser.h"
#include "charmap/widgets/codepage_dialog.h"
#include "filelist/widgets/columns_dialog.h"
#include "filelist/widgets/file_list_widget.h"
#include "filelist/widgets/filter_dialog.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "window_fixture.h"

namespace orv::test {

class ShownWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    window = NewWindow();
    window->Start({});
    window->show();
  }
  void TearDown() override {
    TFileListWidget::OnSearchFolderDialogShowing = nullptr;
    TFileFilterOptionsDialog::OnShowing = nullptr;
    TFileListViewColumnsDialog::OnShowing = nullptr;
    WindowTest::TearDown();
  }
  // Waits for the window to come up and opens both option tabs, so that their rows show.
  void OpenBothOptionTabs() {
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 60000));
    for (std::int32_t tab : {0, 1}) {
      auto* options = qobject_cast<QAbstractButton*>(window->OptionsWidget()->TabOptionButton(tab));
      ASSERT_NE(options, nullptr);
      options->click();
    }
  }
  // Opens the code page dialog through the window's first code page chooser, runs `look` on
  // it once it is shown, and closes it; false when the window has no chooser.
  bool LookAtCodePageDialog(const std::function<void(QDialog&)>& look) {
    TCodePageComboBoxWithDialogSpr* chooser = nullptr;
    for (QWidget* w : window->findChildren<QWidget*>())
      if (auto* c = dynamic_cast<TCodePageComboBoxWithDialogSpr*>(w); c != nullptr && chooser == nullptr) chooser = c;
    if (chooser == nullptr) return false;
    chooser->OnDialogShowing = [&look](TCodePageDialogSpr& dialog) {
      dialog.OnShowing = [&look](TCodePageDialogWindow& form) {
        QTimer::singleShot(0, &form, [&look, &form] {
          look(form);
          form.reject();
        });
      };
    };
    (void)chooser->ExecuteDialog();
    chooser->OnDialogShowing = nullptr;
    return true;
  }
};

}  // namespace orv::test
