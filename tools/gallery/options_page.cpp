/*
 * Builds a page from two models, each shown by its own view. The conversion options are described
 * first, then given a view, controls and starting values; the save settings get their storage
 * profile before their view is made. The language goes to both models last, once the views exist.
 */
#include "options_page.h"

#include <memory>

#include "app/conversion_options.h"
#include "i18n/lang.h"
#include "settingsui/save_settings.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/save_settings_widget.h"
#include "settingsui/widgets/settings_container_widget.h"

namespace {

using orv::gui::Props;
using orv::gui::TAlign;

// Owns the models; the views go first.
class TOptionsPage : public orv::gui::TWinControl {
 public:
  explicit TOptionsPage(QWidget* parent) : orv::gui::TWinControl(parent) {
    orv::DescribeConversionTabs(options_);
    tabs_ = new orv::TSettingsContainerWidget(options_, this);
    Props(tabs_).SetAlign(TAlign::alTop);
    Props(tabs_).SetAutoSize(true);
    options_.CreateControls();
    options_.SetTabActive(orv::kTabLineBreaks, true);
    options_.SetTabActive(orv::kTabEncoding, true);
    (void)options_.SetValueFromStr(orv::kCtrlWriteLineBreak, "crlf", true);
    save_.SetStorageProfile(orv::spTextDefFromFile);
    storage_ = new orv::TSaveSettingsWidget(save_, this);
    Props(storage_).SetAlign(TAlign::alTop);
    Props(storage_).SetSpacingAround(8);
    Props(storage_).SetAutoSize(true);
    options_.SetLanguage(orv::CurrentLanguageId());
    save_.SetLanguage(orv::CurrentLanguageId());
  }
  // C++ destroys the members before the base class deletes its child widgets, so without these
  // deletes both views would outlive the models they were built on.
  ~TOptionsPage() override {
    delete storage_;
    delete tabs_;
  }

 private:
  orv::TSettingsContainerSpr options_;
  orv::TSaveSettingsContainerSpr save_;
  orv::TSettingsContainerWidget* tabs_;
  orv::TSaveSettingsWidget* storage_;
};

}  // namespace

orv::gui::TWinControl* BuildOptionsPage(QWidget* parent) {
  return new TOptionsPage(parent);
}
