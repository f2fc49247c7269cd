// Parts shared by the folding panels (collapsible panel, check panel, collapsible splitter
// side): the header bar with its arrow and caption, and the content tab that a panel creates
// or adopts. GUI thread.
#pragma once

#include <QAction>
#include <QPointer>
#include <functional>
#include <string_view>

#include "controls/buttons.h"
#include "controls/click_label.h"
#include "controls/raw_panel.h"
#include "platform/gui/layout.h"

namespace orv {

// A header bar aligned to the top of its owner (auto-sized) with an arrow toggle (size 10)
// at the right and a caption control.
struct TFoldHeader {
  TRawPanel* Bar = nullptr;
  TImageCheckBox* Toggle = nullptr;
  QWidget* Caption = nullptr;
  // Set while the arrow is set by code, so that its change handler can ignore it.
  bool SettingToggle = false;

  // onBarPress: a press on the bar; onToggle: the user flipped the arrow (its new state).
  void Build(QWidget* owner, bool open, std::function<void()> onBarPress, std::function<void(bool)> onToggle);
  // A bold caption label at the left that calls onPress for any button.
  TClickLabel* AddLabel(std::string_view caption, std::function<void()> onPress);
  // The arrow as the section's disclosure control: Tab reaches it, Space or Return opens and
  // closes the section, the header shows a focus frame around caption and arrow while the
  // arrow has the focus, and a screen reader hears the section's name and open state.
  void MakeKeyboardDisclosure(std::function<bool()> isOpen, std::function<void(bool)> setOpen);
  void SetToggle(bool checked);
  // Left: left and right of the caption; right: left and right of the arrow; top and bottom:
  // both.
  void SetSpacingLeft(int v);
  void SetSpacingRight(int v);
  void SetSpacingTop(int v);
  void SetSpacingBottom(int v);
  // Right to left: the arrow at the left and a left-aligned caption at the right.
  void Mirror(bool rightToLeft);

  // An optional checkable menu entry (not owned) whose trigger calls onTrigger, and that
  // shows the open state.
  void SetMenuItem(QAction* item, QObject* context, std::function<void()> onTrigger);
  void CheckMenuItem(bool checked);
  QPointer<QAction> MenuItem;
  QMetaObject::Connection MenuConnection;
};

class TContentPanel;

// The content area of a folding panel: aligned to the client area; everything the panel's
// user adds goes here.
class TContentTab : public gui::TWinControl {
 public:
  // Parents the tab; a panel of the fitting kind without a tab adopts it (shown as the
  // panel is open), and the panel it leaves forgets it.
  void SetParent(QWidget* parent);
  // A deleted tab leaves its panel without content tab.
  ~TContentTab() override;

 protected:
  TContentTab();
  // True for the kind of panel this tab belongs to.
  virtual bool Fits(const TContentPanel* panel) const = 0;

 private:
  friend class TContentPanel;
  bool createdByPanel_ = false;
};

// A panel with one content tab that it makes itself or adopts. On destruction a tab given
// from outside is handed back (parent cleared); its creator deletes it. Its own children are
// the header (a TRawPanel) and the tab: any other widget given to the panel itself moves
// into the content tab.
class TContentPanel : public gui::TWinControl {
 public:
  bool Open() const { return open_; }

 protected:
  explicit TContentPanel(QWidget* parent);
  ~TContentPanel() override;
  bool ChildClassAllowed(const QWidget* child) const override;
  void RefuseChild(QWidget* child) override;
  // Takes tab (made by the derived panel) as its own content tab.
  void CreateContentTab(TContentTab* tab);
  void ShowContent(bool visible);
  TContentTab* contentTab_ = nullptr;
  bool open_ = true;

 private:
  friend class TContentTab;
  bool destroying_ = false;
};

}  // namespace orv
