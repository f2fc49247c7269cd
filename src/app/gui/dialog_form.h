// TDialogForm: the base of the small modal dialogs of the shell built in code: a dialog
// with only a close button in its title bar, whose content is laid out by the layout layer
// on one root control, closed by Escape. Run shows it modally after RunTimeFormHook (tests
// drive the form from there).
//
// Lifetime: made on the stack by the routine that shows it. GUI thread.
#pragma once

#include <QDialog>
#include <string_view>

#include "platform/gui/layout.h"
#include "platform/gui/reading_order.h"

class QLabel;
class QPushButton;

namespace orv {

class TRawPanel;

class TDialogForm : public gui::TDialog {
 public:
  TDialogForm(QWidget* parent, std::string_view caption);

  gui::TWinControl* Root() const { return root_; }
  // The dialog's width (at least minWidth) and the height its content needs.
  void Fit(int minWidth);
  // Mirrors the content for a right-to-left interface language, calls RunTimeFormHook, then
  // runs the modal loop; the modal result.
  int Run();

  // Builders: each control is put into parent and aligned; a heading is bold.
  TRawPanel* AddPanel(QWidget* parent, gui::TAlign align);
  TRawPanel* AddRowPanel(QWidget* parent);
  QLabel* AddLabel(QWidget* parent, std::string_view caption, bool heading);
  QPushButton* AddButton(QWidget* parent, std::string_view caption, gui::TAlign align, int modalResult);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  gui::TWinControl* root_;
};

}  // namespace orv
