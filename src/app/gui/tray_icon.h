// TTrayIcon: the program's icon in the desktop's notification area, with its menu "Open",
// "Active" (a switch, shown on request) and "Exit". A click on the icon or "Open" brings the
// window back (normal state, in front) and hides the icon unless it is always visible.
// With close-to-tray, closing the window hides it instead until "Exit" is used; with
// minimise-to-tray, minimising hides the window and shows the icon.
//
// The program makes the icon only when one of the tray options is on (TrayIconWanted); none
// is on by default.
//
// Lifetime: a child of the window it serves. GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace orv {

struct TTrayOptions {
  bool MinimizeToTrayIcon = false;
  bool CloseToTrayIcon = false;
  bool IconAlwaysVisible = false;
  bool ShowOptionActive = false;   // the "Active" item is shown
  bool StateOptionActive = false;  // and ticked
  bool EnableParameterTray = false;
  bool SettingsTabTrayOnMinimizing = false;
  bool SettingsTabTrayOnClosing = false;
  bool TrayParameterHonoured = false;  // started with "-tray" while EnableParameterTray is on
};

// True when any of the options that call for the icon is on (minimise or close to the
// tray, the "-tray" switch, always visible, the two tray pages of the settings window).
bool TrayIconWanted(const TTrayOptions& options);

class TTrayIcon : public QObject {
 public:
  TTrayIcon(QWidget* window, const TTrayOptions& options);
  ~TTrayIcon() override;

  TTrayOptions Options;
  // Raised after the "Active" item switched StateOptionActive.
  std::function<void()> OnTrayOptionActiveClick;

  // Captions 277 "Open", 465 "Active", 280 "Exit"; the hint is the window's title.
  void ApplyLanguage();
  // The window back in front; the icon hidden unless always visible.
  void Restore();
  // The close hook: false (window hidden, icon shown) while close-to-tray is on and "Exit"
  // was not used.
  bool MayClose();
  bool ExitRequested() const noexcept { return exitRequested_; }

  QSystemTrayIcon* Icon() const noexcept { return icon_; }
  QMenu* Menu() const noexcept { return menu_; }
  // "tray_open", "tray_active", "tray_exit"; null for another name.
  QAction* Item(const std::string& name) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> window_;
  QSystemTrayIcon* icon_;
  QMenu* menu_;
  QAction* open_;
  QAction* active_;
  QAction* exit_;
  bool exitRequested_ = false;
};

}  // namespace orv
