/*
 * Keeps a window reachable through a notification-area icon and its menu. Minimising arrives
 * through the event filter and closing through MayClose, which the window's close handling has to
 * ask; both hide the window and show the icon, and Restore undoes that. Options is read at each of
 * these events, while exitRequested_ records that the next close is meant to end the window.
 */
#include "app/gui/tray_icon.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include "i18n/lang.h"

namespace orv {

// ShowOptionActive and StateOptionActive do not count, since they only shape the menu.
bool TrayIconWanted(const TTrayOptions& o) {
  return o.MinimizeToTrayIcon || o.CloseToTrayIcon || o.EnableParameterTray || o.IconAlwaysVisible ||
         o.SettingsTabTrayOnMinimizing || o.SettingsTabTrayOnClosing;
}

TTrayIcon::TTrayIcon(QWidget* window, const TTrayOptions& options)
    : QObject(window), Options(options), window_(window) {
  QIcon picture = QApplication::windowIcon();
  if (picture.isNull()) picture = window->style()->standardIcon(QStyle::SP_ComputerIcon);
  icon_ = new QSystemTrayIcon(picture, this);
  menu_ = new QMenu();  // owned here: the window may free its children first
  open_ = menu_->addAction(QString());
  open_->setObjectName(QStringLiteral("tray_open"));
  active_ = menu_->addAction(QString());
  active_->setObjectName(QStringLiteral("tray_active"));
  active_->setCheckable(true);
  active_->setChecked(Options.StateOptionActive);
  active_->setVisible(Options.ShowOptionActive);
  menu_->addSeparator();
  exit_ = menu_->addAction(QString());
  exit_->setObjectName(QStringLiteral("tray_exit"));
  icon_->setContextMenu(menu_);
  // Qt emits triggered for a user's choice but not for setChecked, so setting the initial tick
  // never calls OnTrayOptionActiveClick.
  connect(open_, &QAction::triggered, this, [this] { Restore(); });
  connect(active_, &QAction::triggered, this, [this](bool checked) {
    Options.StateOptionActive = checked;
    if (OnTrayOptionActiveClick) OnTrayOptionActiveClick();
  });
  connect(exit_, &QAction::triggered, this, [this] {
    // Set before close(), because MayClose is asked during the close and would otherwise hide the
    // window again.
    exitRequested_ = true;
    if (window_ != nullptr) window_->close();
  });
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) Restore();
  });
  // Decided once: setting MinimizeToTrayIcon later has an effect only if one of these two options
  // was on at construction.
  if (Options.MinimizeToTrayIcon || Options.SettingsTabTrayOnMinimizing) window->installEventFilter(this);
  ApplyLanguage();
  if (Options.IconAlwaysVisible || Options.TrayParameterHonoured) icon_->show();
}

TTrayIcon::~TTrayIcon() {
  // setContextMenu does not take ownership and the menu has no parent, so nothing else frees it.
  delete menu_;
}

void TTrayIcon::ApplyLanguage() {
  open_->setText(QString::fromStdString(Lang(277)));
  active_->setText(QString::fromStdString(Lang(465)));
  exit_->setText(QString::fromStdString(Lang(280)));
  if (window_ != nullptr) icon_->setToolTip(window_->windowTitle());
}

void TTrayIcon::Restore() {
  if (window_ != nullptr) {
    // showNormal also ends a maximized state, so the window returns at its normal size.
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
  }
  if (!Options.IconAlwaysVisible) icon_->hide();
}

bool TTrayIcon::MayClose() {
  if (!Options.CloseToTrayIcon || exitRequested_) return true;
  if (window_ != nullptr) window_->hide();
  icon_->show();
  return false;
}

QAction* TTrayIcon::Item(const std::string& name) const {
  for (QAction* a : {open_, active_, exit_})
    if (a->objectName().toStdString() == name) return a;
  return nullptr;
}

bool TTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::WindowStateChange && Options.MinimizeToTrayIcon &&
      window_->isMinimized()) {
    // Hidden after the state change has been handled.
    QTimer::singleShot(0, this, [this] {
      // Checked again because the window may have been restored or destroyed before the timer
      // fired. The timer is bound to this object and does not fire once it is gone.
      if (window_ == nullptr || !window_->isMinimized()) return;
      window_->hide();
      icon_->show();
    });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace orv
