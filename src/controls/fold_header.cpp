/*
 * Builds the header bar of a folding panel and manages the link between a panel and its content
 * tab. User actions leave the header through callbacks, while state set by code enters through
 * SetToggle, whose flag keeps the arrow from reporting it back. Build has to run first, because
 * the other parts hang on Bar and Toggle; spacing and mirroring need a Caption too. Panel and tab
 * can each be destroyed first, so both destructors undo the link.
 */
#include "controls/fold_header.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "controls/disclosure.h"

namespace orv {

using gui::Props;
using gui::TAlign;

namespace {

// Paints the focus frame of a header bar around its caption and arrow while the arrow has
// the focus.
class TFoldFocusFrame : public QObject {
 public:
  // The bar owns this object as its QObject parent, so nobody has to keep or delete it.
  TFoldFocusFrame(QWidget* bar, QWidget* toggle) : QObject(bar), bar_(bar), toggle_(toggle) {
    bar->installEventFilter(this);
    toggle->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == toggle_ && (type == QEvent::FocusIn || type == QEvent::FocusOut)) {
      // The frame is painted on the bar, which would not repaint by itself when its child gains or
      // loses the focus.
      bar_->update();
    } else if (watched == bar_ && type == QEvent::Paint && toggle_->hasFocus()) {
      QRect frame;
      for (QObject* child : bar_->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Joins the visible children: a caption at x 7 and an arrow ending at 190 give 7 to 190,
        // widened below to 5 to 192 and cut off at the bar's edges.
        if (w != nullptr && !w->isWindow() && w->isVisible()) frame = frame.united(w->geometry());
      }
      frame = frame.adjusted(-2, -1, 2, 1).intersected(bar_->rect());
      QPainter painter(bar_);
      QStyleOptionFocusRect option;
      // The state is read from the bar, but the arrow is what holds the focus, so the focus flags
      // are added by hand.
      option.initFrom(bar_);
      // The arrow is reached by the keyboard only.
      option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
      option.rect = frame;
      option.backgroundColor = bar_->palette().color(QPalette::Window);
      bar_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, bar_);
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* bar_;
  QWidget* toggle_;
};

}  // namespace

void TFoldHeader::Build(QWidget* owner, bool open, std::function<void()> onBarPress,
                        std::function<void(bool)> onToggle) {
  Bar = new TRawPanel(owner);
  Props(Bar).SetAlign(TAlign::alTop);
  Props(Bar).SetAutoSize(true);
  Bar->OnClick = [onBarPress](QObject*) { onBarPress(); };
  Toggle = new TImageCheckBox(Bar);
  Props(Toggle).SetAlign(TAlign::alRight);
  Toggle->SetIconSize(10);
  Props(Toggle).SetAutoSize(true);
  // Set before OnChange is assigned, so the starting state does not reach onToggle.
  Toggle->SetChecked(open);
  // Captures the address of this struct, so the header must not be moved or copied elsewhere after
  // Build and has to outlive the arrow's events.
  Toggle->OnChange = [this, onToggle](QObject*) {
    if (!SettingToggle) onToggle(Toggle->Checked());
  };
}

TClickLabel* TFoldHeader::AddLabel(std::string_view caption, std::function<void()> onPress) {
  auto* label = new TClickLabel(Bar);
  label->SetCaption(caption);
  label->SetBold(true);
  Props(label).SetAlign(TAlign::alLeft);
  label->OnMouseDown = [onPress](Qt::MouseButton) { onPress(); };
  label->SetBuddyToggle(Toggle);
  // The spacing setters and Mirror act on the label added last.
  Caption = label;
  return label;
}

void TFoldHeader::MakeKeyboardDisclosure(std::function<bool()> isOpen, std::function<void(bool)> setOpen) {
  // Tab focus alone: a mouse click on the arrow does not take the focus away from another control.
  Toggle->setFocusPolicy(Qt::TabFocus);
  MakeDisclosure(Toggle, std::move(isOpen), std::move(setOpen));
  // Every call adds another frame, so this belongs in the setup, once per header.
  new TFoldFocusFrame(Bar, Toggle);
}

void TFoldHeader::SetToggle(bool checked) {
  SettingToggle = true;
  Toggle->SetChecked(checked);
  SettingToggle = false;
}

void TFoldHeader::SetSpacingLeft(int v) {
  Props(Caption).SetSpacingLeft(v);
  Props(Caption).SetSpacingRight(v);
}

void TFoldHeader::SetSpacingRight(int v) {
  Props(Toggle).SetSpacingRight(v);
  Props(Toggle).SetSpacingLeft(v);
}

void TFoldHeader::SetSpacingTop(int v) {
  Props(Caption).SetSpacingTop(v);
  Props(Toggle).SetSpacingTop(v);
}

void TFoldHeader::SetSpacingBottom(int v) {
  Props(Caption).SetSpacingBottom(v);
  Props(Toggle).SetSpacingBottom(v);
}

void TFoldHeader::Mirror(bool rightToLeft) {
  Props(Toggle).SetAlign(rightToLeft ? TAlign::alLeft : TAlign::alRight);
  // A caption aligned to the client area fills what the arrow leaves, so moving the arrow is
  // enough.
  if (Props(Caption).Align() != TAlign::alClient)
    Props(Caption).SetAlign(rightToLeft ? TAlign::alRight : TAlign::alLeft);
}

void TFoldHeader::SetMenuItem(QAction* item, QObject* context, std::function<void()> onTrigger) {
  // The same entry keeps its first connection; a new onTrigger passed with it is not taken over.
  if (item == MenuItem) return;
  QObject::disconnect(MenuConnection);
  MenuItem = item;
  if (item != nullptr) MenuConnection = QObject::connect(item, &QAction::triggered, context, std::move(onTrigger));
}

void TFoldHeader::CheckMenuItem(bool checked) {
  // The QPointer turns null when the owner deletes the action.
  if (!MenuItem) return;
  MenuItem->setCheckable(true);
  // Emits toggled but not triggered, so onTrigger does not run.
  MenuItem->setChecked(checked);
}

TContentTab::TContentTab() : gui::TWinControl(nullptr) { Props(this).SetAlign(TAlign::alClient); }

TContentTab::~TContentTab() {
  // While the panel itself is destroyed it is no TContentPanel any more, and has let go.
  if (auto* panel = dynamic_cast<TContentPanel*>(parentWidget()); panel != nullptr && panel->contentTab_ == this)
    panel->contentTab_ = nullptr;
}

void TContentTab::SetParent(QWidget* parent) {
  auto* old = dynamic_cast<TContentPanel*>(parentWidget());
  bool oldDestroying = old != nullptr && old->destroying_;
  // Let go before the new parent is looked at, so that a tab given to the same panel again finds
  // the place free and is adopted once more.
  if (old != nullptr && old->contentTab_ == this) old->contentTab_ = nullptr;
  setParent(parent);
  if (oldDestroying) return;
  if (auto* panel = dynamic_cast<TContentPanel*>(parent);
      panel != nullptr && Fits(panel) && panel->contentTab_ == nullptr) {
    panel->contentTab_ = this;
    // QWidget hides a widget that changes its parent, so the tab has to be shown again if the
    // panel is open.
    setVisible(panel->open_);
  }
  gui::InvalidatePreferredSize(this);
}

TContentPanel::TContentPanel(QWidget* parent) : gui::TWinControl(parent) {}

TContentPanel::~TContentPanel() {
  destroying_ = true;
  // A tab the panel made stays its child and is deleted with it. An adopted one is detached here,
  // before Qt deletes the remaining children.
  if (contentTab_ != nullptr && !contentTab_->createdByPanel_) {
    contentTab_->hide();
    contentTab_->setParent(nullptr);
  }
  contentTab_ = nullptr;
}

bool TContentPanel::ChildClassAllowed(const QWidget* child) const {
  if (dynamic_cast<const TRawPanel*>(child) != nullptr) return true;
  const auto* tab = dynamic_cast<const TContentTab*>(child);
  return tab != nullptr && tab->Fits(this);
}

void TContentPanel::RefuseChild(QWidget* child) {
  // Without a content tab the child stays where it is.
  if (contentTab_ != nullptr) gui::SetParentKeepShown(child, contentTab_);
}

void TContentPanel::CreateContentTab(TContentTab* tab) {
  // Ownership passes to the panel in every case: a tab that is not wanted is deleted, so the
  // caller must not use the pointer afterwards.
  if (destroying_ || contentTab_ != nullptr) {
    delete tab;
    return;
  }
  tab->createdByPanel_ = true;
  tab->SetParent(this);
}

void TContentPanel::ShowContent(bool visible) {
  // Changes the visibility alone; open_ is left as it is.
  if (contentTab_ != nullptr) contentTab_->setVisible(visible);
}

}  // namespace orv
