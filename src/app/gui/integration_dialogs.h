// The dialogs of the system-integration page of the settings window, one per tie to the
// desktop (app/shell_integration.h):
// - the "Open with" dialog (caption "Context Menu"): adds or removes the entry that offers
//   the program for any file or folder, showing whether it is active;
// - the file associations dialog: one row per extension with its status (not associated,
//   associated with this program, with another program and which) and the buttons to
//   associate it or to delete the association, with a question before taking an extension
//   from another program;
// - the auto start dialog: off, normal or as tray icon, for the current user (the entries
//   of all users are read, never written).
// Each routine builds its dialog, shows it modally over parent, and frees it; every status
// shown is read back from the desktop's files after each action. Texts come from Lang.
//
// GUI thread; a QApplication must exist.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/keyvalue.h"

class QWidget;

namespace orv {

class TSettingsObj;

// Offered options of the auto start dialog (a bit set).
inline constexpr std::int32_t kAutoStartOfferOff = 1;
inline constexpr std::int32_t kAutoStartOfferNormal = 2;
inline constexpr std::int32_t kAutoStartOfferTray = 4;

enum TSystemIntegrationAutoStartOption : std::int32_t {
  siAutoStartOff = 0,
  siAutoStartNormal = 1,
  siAutoStartTray = 2,
};

struct TAutoStartState {
  std::int32_t Option = siAutoStartOff;
  bool ForAllUsers = false;
};

// The vendor word of the association class names ("<vendor>.<program>.<type id>").
inline constexpr std::string_view kIntegrationVendor = "Halvernsoft";

// ---- The routines with every value given
void ShowContextMenuDialog(QWidget* parent, std::string_view displayName, std::string_view progName,
                           std::string_view progNameDE, std::string_view programPath);
// extensions: key = extension, value = "<type id>|<caption>" or one text for both.
void ShowFileAssociationsDialog(QWidget* parent, std::string_view vendor, std::string_view progName,
                                std::string_view displayName, const TKeyValueArrayObj& extensions,
                                std::string_view programPath);
// offeredOptions: kAutoStartOffer* bits; useStartupFolder: links in the autostart folder
// ("<name>" and "<name>Tray") instead of one entry with parameters.
void ShowAutoStartDialog(QWidget* parent, std::string_view progName, std::string_view programPath,
                         std::int32_t offeredOptions, bool useStartupFolder);
// The current auto start: the entry of the current user, then of all users (which wins);
// with useStartupFolder the links, each later hit winning.
TAutoStartState GetAutoStartState(std::string_view progName, std::string_view programPath, bool useStartupFolder);

// ---- The same for this program: identity from its settings object, the running program's
// file (the shapes of the settings window's hooks)
void ShowContextMenuDialog(QWidget* parent, const TSettingsObj& settings);
// extensions: (extension, "<type id>|<caption>" or one text for both) pairs, in order.
void ShowFileAssociationsDialog(QWidget* parent, const TSettingsObj& settings,
                                const std::vector<std::pair<std::string, std::string>>& extensions);
// offeredOptions: kAutoStartOfferOff | kAutoStartOfferNormal, with kAutoStartOfferTray when the
// program has a tray start.
void ShowAutoStartDialog(QWidget* parent, const TSettingsObj& settings, std::int32_t offeredOptions,
                         bool useStartupFolder);

}  // namespace orv
