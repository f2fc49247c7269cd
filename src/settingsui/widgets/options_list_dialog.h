// The options-list window of a settings container: built at run time from a list of
// entries (labelled multi-line texts, labelled single-line texts, check boxes). The object
// only describes the window: the first Execute builds and shows it without modality, a
// later one shows the same window again; the window outlives the object and deletes itself
// when closed. GUI thread.
#pragma once

#include <QPointer>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QDialog;
class QWidget;

namespace orv {

struct TSettingsContainerVirtualListViewDialogControl {
  std::int32_t Kind = 0;  // 0 multi-line text, 1 single-line text, 2 check box
  std::string Caption;
  std::string Value;
};
using TSettingsContainerVirtualListViewDialogControls = std::vector<TSettingsContainerVirtualListViewDialogControl>;

class TSettingsContainerVirtualListViewDialog {
 public:
  explicit TSettingsContainerVirtualListViewDialog(QWidget* mainForm = nullptr) : mainForm_(mainForm) {}
  virtual ~TSettingsContainerVirtualListViewDialog() = default;

  std::string StrCaption, StrOk, StrCancel, StrSearchSubDirs;

  // Appends an entry; its index.
  std::int32_t AddItem(std::int32_t kind, std::string_view caption, std::string_view value);
  const TSettingsContainerVirtualListViewDialogControls& Items() const noexcept { return items_; }
  // Builds the window on the first call, shows it; always true.
  bool Execute();
  QDialog* Window() const noexcept { return window_; }

 private:
  QWidget* mainForm_;
  TSettingsContainerVirtualListViewDialogControls items_;
  QPointer<QDialog> window_;
};

}  // namespace orv
