/*
 * Shows three modal dialogs that tie the program to the desktop: a link in the "Open with" place,
 * file associations and the automatic start. Each has a routine that takes a TSettingsObj, fetches
 * names and program path from it and calls the routine of the same name that takes plain texts.
 * The first two dialogs act at the click of a button and then read the state again from the
 * system. The auto start dialog only collects a choice; after it has closed, ShowAutoStartDialog
 * removes the old entries and writes at most one new one.
 */
#include "app/gui/integration_dialogs.h"

#include <sys/stat.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <optional>
#include <vector>

#include "app/gui/dialog_form.h"
#include "app/settings_obj.h"
#include "app/shell_integration.h"
#include "controls/buttons.h"
#include "controls/dialogs.h"
#include "controls/labels.h"
#include "controls/raw_panel.h"
#include "core/textshape.h"
#include "i18n/lang.h"
#include "platform/utf8.h"

namespace orv {
namespace {

// Put in front of a status text. They take effect only in labels with formatting enabled, which
// AddStatusLabel sees to.
constexpr std::string_view kActiveMark = "\\b\\c007500 ";
constexpr std::string_view kInactiveMark = "\\b\\c9B0000 ";

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
  // Goes on behind the inserted text, so a replacement that contains the searched text is not
  // replaced again. The searched text must not be empty, as it would be found at each position.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The same program: equal paths, or two names of one file.
bool SameProgram(const std::string& a, std::string_view b) {
  // Settles equal paths without touching the disk, so they match even when the file no longer
  // exists.
  if (a == b) return true;
  struct stat sa {
  }, sb{};
  const std::string other(b);
  // stat follows symbolic links, so a link and its target give the same device and inode and count
  // as one program. A path that is empty or cannot be read matches no other path.
  return !a.empty() && !other.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(other.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void Inform(bool ok, const std::string& okText, const std::string& failText) {
  MessageForm(Lang(ok ? 1 : 8), ok ? okText : failText, Lang(241));
}

// Shows the link errors in message boxes while a dialog is open, unless someone listens.
class TScopedShellMessages {
 public:
  // Takes the hook only when it is free and remembers that. A hook set by someone else, or by an
  // outer object of this class, stays in place and is not cleared by the destructor.
  TScopedShellMessages() : installed_(!ShellMessageHook) {
    if (installed_)
      ShellMessageHook = [](const std::string& title, const std::string& text) { MessageForm(title, text, Lang(241)); };
  }
  ~TScopedShellMessages() {
    if (installed_) ShellMessageHook = nullptr;
  }
  // A copy would clear the hook at its own end, while the first object still needs it.
  TScopedShellMessages(const TScopedShellMessages&) = delete;
  TScopedShellMessages& operator=(const TScopedShellMessages&) = delete;

 private:
  bool installed_;
};

TColumnLabel* AddStatusLabel(QWidget* parent, int spaceAbove, int spaceBelow) {
  auto* label = new TColumnLabel(parent);
  // Without this the marks in front of the status would show up as plain text.
  label->SetFormattingEnabled(true);
  gui::TLayoutProps& p = gui::Props(label);
  p.SetAlign(gui::TAlign::alTop);
  p.SetAutoSize(true);
  p.SetBorderSpacing({0, spaceAbove, 0, spaceBelow, 0});
  return label;
}

TPaddingButton* AddPaddingButton(QWidget* parent, std::string_view caption) {
  auto* button = new TPaddingButton(parent);
  button->SetCaption(caption);
  button->SetPaddingVertical(4);
  gui::TLayoutProps& p = gui::Props(button);
  p.SetAlign(gui::TAlign::alLeft);
  p.SetAutoSize(true);
  p.SetBorderSpacing({0, 0, 5, 10, 0});
  return button;
}

// ---- "Open with" (in place of the Send-To link)

class TSystemIntegrationContextMenuDialog : public TDialogForm {
 public:
  // The new link is called linkName_, which falls back to the program name when there is no
  // display name. Status and removal go by progName_ and progNameDE_ instead, so the display name
  // handed in should be one of these two for the link to be found again.
  TSystemIntegrationContextMenuDialog(QWidget* parent, std::string_view displayName, std::string_view progName,
                                      std::string_view progNameDE, std::string_view programPath)
      : TDialogForm(parent, Lang(947)),
        linkName_(displayName.empty() ? progName : displayName),
        progName_(progName),
        progNameDE_(progNameDE),
        programPath_(programPath) {
    auto* client = AddPanel(Root(), gui::TAlign::alClient);
    client->setObjectName("pa_client");
    AddLabel(client, Lang(949), true);
    cl_sendto_ = AddStatusLabel(client, 7, 7);
    cl_sendto_->setObjectName("cl_sendto");
    auto* row = AddRowPanel(client);
    row->setObjectName("pa_sendto_buttons");
    gui::Props(row).SetSpacingBottom(4);
    bt_sendto_add_ = AddPaddingButton(row, Lang(680));
    bt_sendto_add_->setObjectName("bt_sendto_add");
    bt_sendto_remove_ = AddPaddingButton(row, Lang(49));
    bt_sendto_remove_->setObjectName("bt_sendto_remove");
    connect(bt_sendto_add_, &QPushButton::clicked, this, [this] {
      (void)CreateShortcut(programPath_, "", linkName_, "", "", slSendTo);
      // The result of the call is not used: the status is read afresh and shows whether the link
      // is there now.
      RefreshStatusInGUI();
    });
    connect(bt_sendto_remove_, &QPushButton::clicked, this, [this] {
      (void)DeleteShortcut(progName_, slSendTo, "");
      // With equal names the link is already gone, and a second call would look for it in vain.
      if (progNameDE_ != progName_) (void)DeleteShortcut(progNameDE_, slSendTo, "");
      RefreshStatusInGUI();
    });
    RefreshStatusInGUI();
    Fit(400);
  }

  void RefreshStatusInGUI() {
    // A link under either name counts, since it may have been made while another language was set.
    bool present = ShortcutExists(progName_, slSendTo, "");
    if (progNameDE_ != progName_) present = present || ShortcutExists(progNameDE_, slSendTo, "");
    cl_sendto_->SetCaption(Lang(299) + ": \t" + std::string(present ? kActiveMark : kInactiveMark) + Lang(present ? 465 : 466));
    // One of the two buttons is enabled at a time, so a link that exists is not made twice.
    bt_sendto_add_->setEnabled(!present);
    bt_sendto_remove_->setEnabled(present);
  }

 private:
  std::string linkName_, progName_, progNameDE_, programPath_;
  TColumnLabel* cl_sendto_;
  TPaddingButton* bt_sendto_add_;
  TPaddingButton* bt_sendto_remove_;
};

// ---- File associations

struct TFileAssociationRow {
  // Handed to the association calls as it came from the list; only texts for the user show it in
  // upper case.
  std::string Extension;
  // Last part of the type name that Associate registers.
  std::string TypeId;
  std::string Caption;
  // Plain pointers: the widgets belong to their Qt parents and end with the dialog.
  QPushButton* AssociateButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  TColumnLabel* StatusLabel = nullptr;
};

// One block per extension, with caption, status and two buttons of which one is visible. The index
// of a block in rows_ is the number its button handlers carry, so rows_ must keep the order in
// which it was filled.
class TSystemIntegrationFileAssociationsDialog : public TDialogForm {
 public:
  TSystemIntegrationFileAssociationsDialog(QWidget* parent, std::string_view vendor, std::string_view progName,
                                           std::string_view displayName, const TKeyValueArrayObj& extensions,
                                           std::string_view programPath)
      : TDialogForm(parent, Lang(933)),
        vendor_(vendor),
        progName_(progName),
        displayName_(displayName.empty() ? progName : displayName),
        programPath_(programPath) {
    client_ = AddPanel(Root(), gui::TAlign::alClient);
    client_->setObjectName("pa_client");
    QWidget* lastRow = nullptr;
    for (std::int32_t i = 0; i < extensions.Count(); ++i) {
      TFileAssociationRow row;
      row.Extension = extensions.GetKey(i);
      const std::string value = extensions.GetValueAt(i);
      // "doc|Text document" gives the type id "doc" and the caption "Text document"; without a
      // bar, "doc" serves as both.
      const std::size_t bar = value.find('|');
      // substr returns a temporary, so the trimmed view has to be copied into a string within the
      // same statement.
      row.TypeId = std::string(TrimBlanksView(value.substr(0, bar)));
      row.Caption = bar == std::string::npos ? row.TypeId : std::string(TrimBlanksView(value.substr(bar + 1)));
      AddLabel(client_, row.Caption, true);
      row.StatusLabel = AddStatusLabel(client_, 0, 8);
      row.StatusLabel->setObjectName(QString("cl_status%1").arg(i));
      auto* buttons = AddRowPanel(client_);
      gui::Props(buttons).SetSpacingBottom(4);
      row.AssociateButton = AddButton(buttons, Lang(939), gui::TAlign::alLeft, mrNone);
      row.AssociateButton->setObjectName(QString("bt_associate%1").arg(i));
      row.DeleteButton = AddButton(buttons, Lang(940), gui::TAlign::alLeft, mrNone);
      row.DeleteButton->setObjectName(QString("bt_delete%1").arg(i));
      // Captures the index, not a reference to the row: row is a local here, and rows_ may move
      // its elements while it grows.
      connect(row.AssociateButton, &QPushButton::clicked, this, [this, i] { Associate(i); });
      connect(row.DeleteButton, &QPushButton::clicked, this, [this, i] { Delete(i); });
      rows_.push_back(row);
      // Only after the push_back, because RefreshRow reads the row from rows_.
      RefreshRow(i);
      // The last buttons' row also takes the Close button, so that it needs no line of its own.
      lastRow = buttons;
    }
    // Without rows the Close button still gets a row of its own.
    if (lastRow == nullptr) lastRow = AddRowPanel(client_);
    bt_close_ = AddButton(lastRow, Lang(279), gui::TAlign::alRight, mrOk);
    bt_close_->setObjectName("bt_close");
    Fit(500);
    // Runs once the event loop turns, when the dialog is being shown. The button is the timer's
    // context, so nothing happens if it is gone by then.
    QTimer::singleShot(0, bt_close_, [close = bt_close_] { close->setFocus(); });
  }

 private:
  std::string Upper(const TFileAssociationRow& row) const { return utf8::UpperCase(row.Extension); }

  // Three cases: no program is associated, this program is, or another one is. In the last case
  // the caption gets a third line with the path of the other program, moved to the second column
  // by the tab.
  void RefreshRow(std::int32_t i) {
    TFileAssociationRow& row = rows_[static_cast<std::size_t>(i)];
    const std::optional<std::string> program = GetAssociatedProgram(row.Extension);
    // Compares files and not only texts, so an association made through a symbolic link to this
    // program still counts as its own.
    const bool ours = program && SameProgram(*program, programPath_);
    std::string caption = Lang(362) + ":\t" + Upper(row) + "\r\n" + Lang(299) + ": \t";
    if (!program)
      caption += std::string(kInactiveMark) + Lang(937);
    else if (ours)
      caption += std::string(kActiveMark) + Lang(936);
    else
      caption += std::string(kInactiveMark) + Lang(938) + "\r\n \t" + *program;
    row.StatusLabel->SetCaption(caption);
    // Associate is offered while the extension is not ours, Delete only while it is; an
    // association of another program can thus be replaced here but not simply deleted.
    row.AssociateButton->setVisible(!ours);
    row.DeleteButton->setVisible(ours);
    // The caption may have changed between two and three lines, so the height measured earlier no
    // longer holds.
    gui::InvalidatePreferredSize(row.StatusLabel);
  }

  void Delete(std::int32_t i) {
    const TFileAssociationRow& row = rows_[static_cast<std::size_t>(i)];
    const bool ok = DeleteFileAssociation(row.Extension, true);
    // Before the message, so the row already shows the new state while the message box is open.
    RefreshRow(i);
    Inform(ok, Lang(943), Lang(944));
  }

  void Associate(std::int32_t i) {
    const TFileAssociationRow& row = rows_[static_cast<std::size_t>(i)];
    const std::string ext = Upper(row);
    // Read again at the click, since another program may have changed the association after the
    // row was drawn.
    const std::optional<std::string> other = GetAssociatedProgram(row.Extension);
    // The question comes only when another program would lose the extension. With no association,
    // or with our own, the work starts at once; a refusal leaves everything as it is.
    if (other && !SameProgram(*other, programPath_)) {
      const std::string question = ReplaceAll(Lang(945) + "\r\n\r\n" + *other + "\r\n\r\n" + Lang(946), "<EXT>", ext);
      if (!AskYesNo(Lang(3), question, Lang(242), Lang(243), true)) return;
    }
    // The type name joins three parts with dots: vendor "V", program "P" and type id "doc" give
    // "V.P.doc".
    const bool ok = CreateFileAssociation(row.Extension, displayName_ + " " + row.Caption, programPath_, true, "", "%1",
                                          vendor_ + "." + progName_ + "." + row.TypeId);
    RefreshRow(i);
    Inform(ok, ReplaceAll(Lang(941), "<EXT>", ext), ReplaceAll(Lang(942), "<EXT>", ext));
  }

  std::string vendor_, progName_, displayName_, programPath_;
  TRawPanel* client_;
  QPushButton* bt_close_ = nullptr;
  std::vector<TFileAssociationRow> rows_;
};

// ---- Auto start

std::string AutoStartName(std::string_view progName) {
  // "My Program" becomes "MyProgram". GetAutoStartState and ShowAutoStartDialog both take the name
  // from here; if they differed, an entry once written would not be found or removed again.
  std::string name;
  for (const char c : progName)
    if (c != ' ') name += c;
  return std::string(TrimBlanksView(name));
}

// Collects a choice and changes nothing itself. The caller reads SelectedAutoStartOption and
// ForAllUsers after Run and before the dialog is destroyed.
class TSystemIntegrationAutostartDialog : public TDialogForm {
 public:
  TSystemIntegrationAutostartDialog(QWidget* parent, std::int32_t offered, const TAutoStartState& state)
      : TDialogForm(parent, Lang(961)) {
    auto* bottom = AddPanel(Root(), gui::TAlign::alBottom);
    bottom->setObjectName("pa_bottom");
    auto* client = AddPanel(Root(), gui::TAlign::alTop);
    client->setObjectName("pa_client");
    AddLabel(client, Lang(961), true);
    // Each line ties a bit of the offered options to the option it stands for, its text id, the
    // member that receives the button and the object name.
    const struct {
      std::int32_t bit, option, text;
      QRadioButton** field;
      const char* name;
    } options[] = {{kAutoStartOfferOff, siAutoStartOff, 955, &rb_autostart_off_, "rb_autostart_off"},
                   {kAutoStartOfferNormal, siAutoStartNormal, 956, &rb_autostart_normal_, "rb_autostart_normal"},
                   {kAutoStartOfferTray, siAutoStartTray, 957, &rb_autostart_tray_, "rb_autostart_tray"}};
    for (const auto& o : options) {
      // The member of an option that is not offered stays null, which SelectedAutoStartOption has
      // to allow for.
      if ((offered & o.bit) == 0) continue;
      *o.field = AddRadio(client, Lang(o.text), state.Option == o.option);
      (*o.field)->setObjectName(o.name);
    }
    // The user choice sits in a group of its own, below the options.
    auto* users = AddRowPanel(client);
    users->setObjectName("pa_options");
    AddLabel(users, Lang(27), true);
    rb_currentuser_ = AddRadio(users, Lang(962), !state.ForAllUsers);
    rb_currentuser_->setObjectName("rb_currentuser");
    rb_allusers_ = AddRadio(users, Lang(963), state.ForAllUsers);
    rb_allusers_->setObjectName("rb_allusers");
    // Ties are made per user: the entries of all users are shown, never written.
    rb_allusers_->setEnabled(false);
    AddButton(bottom, Lang(249), gui::TAlign::alRight, mrCancel)->setObjectName("bt_cancel");
    AddButton(bottom, Lang(253), gui::TAlign::alRight, mrOk)->setObjectName("bt_save");
    Fit(450);
  }

  // Gives off also when no button is checked, as happens when the present state is an option that
  // is not offered.
  std::int32_t SelectedAutoStartOption() const {
    if (rb_autostart_tray_ != nullptr && rb_autostart_tray_->isChecked()) return siAutoStartTray;
    if (rb_autostart_normal_ != nullptr && rb_autostart_normal_->isChecked()) return siAutoStartNormal;
    return siAutoStartOff;
  }
  bool ForAllUsers() const { return rb_allusers_->isChecked(); }

 private:
  // Qt lets radio buttons with the same parent exclude each other, so the parent passed here
  // decides the group a button belongs to.
  QRadioButton* AddRadio(QWidget* parent, const std::string& caption, bool checked) {
    auto* radio = new QRadioButton(gui::ToQ(caption), parent);
    radio->setChecked(checked);
    gui::TLayoutProps& p = gui::Props(radio);
    p.SetAlign(gui::TAlign::alTop);
    p.SetAutoSize(true);
    p.SetSpacingBottom(5);
    return radio;
  }

  QRadioButton* rb_autostart_off_ = nullptr;
  QRadioButton* rb_autostart_normal_ = nullptr;
  QRadioButton* rb_autostart_tray_ = nullptr;
  QRadioButton* rb_currentuser_ = nullptr;
  QRadioButton* rb_allusers_ = nullptr;
};

}  // namespace

// ---- Routines

void ShowContextMenuDialog(QWidget* parent, std::string_view displayName, std::string_view progName,
                           std::string_view progNameDE, std::string_view programPath) {
  // Made before the dialog and thus destroyed after it, so the hook is there for as long as the
  // buttons can be clicked.
  TScopedShellMessages messages;
  TSystemIntegrationContextMenuDialog dialog(parent, displayName, progName, progNameDE, programPath);
  (void)dialog.Run();
}

void ShowFileAssociationsDialog(QWidget* parent, std::string_view vendor, std::string_view progName,
                                std::string_view displayName, const TKeyValueArrayObj& extensions,
                                std::string_view programPath) {
  // On false the dialog is not shown at all. "-wait750" is the parameter at which CheckInstance
  // sleeps 750 ms before it looks for a running instance.
  if (!EnsureRunningAsAdmin("-wait750")) return;
  TSystemIntegrationFileAssociationsDialog dialog(parent, vendor, progName, displayName, extensions, programPath);
  (void)dialog.Run();
}

// Looks at every place in a fixed order, and the last hit wins: an entry of all users covers that
// of the current user, and a link in a startup folder covers both. Without a hit the state keeps
// its default.
TAutoStartState GetAutoStartState(std::string_view progName, std::string_view programPath, bool useStartupFolder) {
  const std::string name = AutoStartName(progName);
  TAutoStartState state;
  std::string parameters;
  for (const bool allUsers : {false, true}) {
    // Only the exact parameter text "-tray" means a start in the tray; an entry with other
    // parameters or none counts as a normal start.
    if (GetAutoStartEntry(name, programPath, allUsers, parameters))
      state = {parameters == "-tray" ? siAutoStartTray : siAutoStartNormal, allUsers};
  }
  if (useStartupFolder) {
    // The link's name carries the option: for "MyProgram", a link "MyProgram" is a normal start
    // and "MyProgramTray" one in the tray. ShowAutoStartDialog must write and delete the same
    // names.
    const struct {
      TShortcutLocation location;
      const char* suffix;
      TAutoStartState state;
    } links[] = {{slStartup, "", {siAutoStartNormal, false}},
                 {slStartup, "Tray", {siAutoStartTray, false}},
                 {slAllUsersStartup, "", {siAutoStartNormal, true}},
                 {slAllUsersStartup, "Tray", {siAutoStartTray, true}}};
    for (const auto& link : links)
      if (ShortcutExists(name + link.suffix, link.location, "")) state = link.state;
  }
  return state;
}

void ShowAutoStartDialog(QWidget* parent, std::string_view progName, std::string_view programPath,
                         std::int32_t offeredOptions, bool useStartupFolder) {
  if (!EnsureRunningAsAdmin("-wait750")) return;
  TScopedShellMessages messages;
  // The choice is copied out of the dialog, which the inner block destroys before any entry is
  // changed.
  std::int32_t option = 0;
  bool all = false;
  {
    TSystemIntegrationAutostartDialog dialog(parent, offeredOptions,
                                             GetAutoStartState(progName, programPath, useStartupFolder));
    // Any other end of the dialog leaves all entries untouched, since the removal starts further
    // down.
    if (dialog.Run() != mrOk) return;
    option = dialog.SelectedAutoStartOption();
    all = dialog.ForAllUsers();
  }
  const std::string name = AutoStartName(progName);
  // Old entries go first, for all users and for the current one, so that a change of option or
  // user leaves no second entry behind. A removal that fails skips the ones after it.
  bool ok = ChangeAutoStartEntry(name, programPath, "", true, true) &&
            ChangeAutoStartEntry(name, programPath, "", true, false);
  if (useStartupFolder) {
    for (const TShortcutLocation location : {slStartup, slAllUsersStartup}) {
      ok = ok && DeleteShortcut(name, location, "");
      ok = ok && DeleteShortcut(name + "Tray", location, "");
    }
  }
  // With off the removal was the whole task, and its result is the one reported.
  if (option != siAutoStartOff) {
    const std::string parameters = option == siAutoStartTray ? "-tray" : "";
    if (!useStartupFolder) {
      // The result of writing replaces that of the removal, so the message tells whether the new
      // entry was made.
      ok = ChangeAutoStartEntry(name, programPath, parameters, false, all);
    } else {
      // The tray variant gets its own link name, by which GetAutoStartState recognises it.
      ok = CreateShortcut(programPath, parameters, option == siAutoStartTray ? name + "Tray" : name, "", "",
                          all ? slAllUsersStartup : slStartup);
    }
  }
  Inform(ok, Lang(958), Lang(959));
}

void ShowContextMenuDialog(QWidget* parent, const TSettingsObj& settings) {
  std::string displayName;
  settings.GetProgNameForLanguage(displayName);
  ShowContextMenuDialog(parent, displayName, settings.ProgName, settings.ProgNameDE, ProgramFilePath());
}

void ShowFileAssociationsDialog(QWidget* parent, const TSettingsObj& settings,
                                const std::vector<std::pair<std::string, std::string>>& extensions) {
  std::string displayName;
  settings.GetProgNameForLanguage(displayName);
  TKeyValueArrayObj list;
  // Each value has the form "type id|caption", which the dialog splits at the first bar; the rows
  // follow the list's order.
  for (const auto& [extension, value] : extensions) list.Add(extension, value);
  ShowFileAssociationsDialog(parent, kIntegrationVendor, settings.ProgName, displayName, list, ProgramFilePath());
}

void ShowAutoStartDialog(QWidget* parent, const TSettingsObj& settings, std::int32_t offeredOptions,
                         bool useStartupFolder) {
  ShowAutoStartDialog(parent, settings.ProgName, ProgramFilePath(), offeredOptions, useStartupFolder);
}

}  // namespace orv
