// TSaveSettingsWidget: the view of the save settings. Two storage-mode radio buttons, the
// folder, name and format rows (a caption on the reading-start side, an editable chooser
// filling the rest, and a "..." button on the folder row) and the four option check boxes.
// The radio buttons and check boxes wrap captions longer than the panel is wide.
// What the user edits goes to the model's User... operations; what the model changes comes
// back through TSaveSettingsView. A right-to-left interface language mirrors the panel.
//
// GUI thread. Registers itself as the model's view; the model must outlive it.
#pragma once

#include <array>
#include <functional>

#include "controls/buttons.h"
#include "platform/gui/layout.h"
#include "settingsui/save_settings.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace orv {

class TSaveSettingsWidget : public gui::TWinControl, public TSaveSettingsView {
 public:
  explicit TSaveSettingsWidget(TSaveSettingsContainer& model, QWidget* parent = nullptr);
  ~TSaveSettingsWidget() override;

  // The "..." button of the folder row; gets the folder to start in (the folder value when
  // it names an existing folder, else empty) and returns true with the chosen folder.
  // Unset, the button does nothing.
  std::function<bool(const std::string& current, std::string& chosen)> OnChooseFolder;

  QComboBox* FolderBox() const { return boxes_[0]; }
  QComboBox* NameBox() const { return boxes_[1]; }
  QComboBox* FormatBox() const { return boxes_[2]; }
  TRadioButtonML* OverwriteButton() const { return overwrite_; }
  TRadioButtonML* NewFileButton() const { return newFile_; }
  TCheckBoxML* OptionBox(TSaveSettingsOption option) const { return options_[static_cast<std::size_t>(option)]; }
  QPushButton* FolderButton() const { return folderButton_; }

  // TSaveSettingsView
  void ValuesChanged() override;
  void ItemsChanged() override;
  void CaptionsChanged() override;
  void LayoutChanged() override;

 private:
  TSaveSettingsContainer& model_;
  TRadioButtonML* overwrite_;
  TRadioButtonML* newFile_;
  std::array<QWidget*, 3> rows_{};
  std::array<QLabel*, 3> labels_{};
  std::array<QComboBox*, 3> boxes_{};
  QPushButton* folderButton_;
  std::array<TCheckBoxML*, 4> options_{};
  int updating_ = 0;
};

}  // namespace orv
