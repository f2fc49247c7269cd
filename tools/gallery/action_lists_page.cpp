/*
 * Opens one of several action-list windows, chosen by a word on the command line, and then runs
 * the event loop. RunActionListsPage reads the arguments, loads the language and settles the
 * folder, and has SampleLists fill that folder before a window is built, because the editor is
 * handed the path of the first sample. The list and the rows the windows work on are function
 * statics, so their addresses stay good while the event loop runs.
 */
#include "action_lists_page.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/action_list_folder.h"
#include "conversion/action_list.h"
#include "i18n/lang.h"
#include "settingsui/widgets/action_list_editor.h"
#include "settingsui/widgets/memo_dialog.h"
#include "settingsui/widgets/new_action_dialog.h"
#include "settingsui/widgets/options_list_dialog.h"
#include "controls/id_combo_box.h"
#include "settingsui/settings_container_spr.h"
#include "settingsui/widgets/settings_container_widget.h"
#include "textfiles/textfile.h"

namespace {

// Writes the sample lists the folder lacks; the path of the first.
std::string SampleLists(const std::string& folder) {
  const struct {
    const char* name;
    const char* text;
  } samples[] = {
      {"cleanup", "REPLACE \"a  b\" \"a b\"\r\nREPLACE colour color -cw\r\nREPLACE_IN_LINES 2,4 \"a\\nb\" x -c\r\n"
                  "DELETE_LINES SELECTED\r\nREPLACE_IN_CELLS 1:ALL old new -cd\r\n"},
      {"table", "DELETE_COLUMNS 3\r\nREPLACE_CELLS ALL x\r\n"},
  };
  // With an error_code the filesystem calls report failure instead of throwing, and the path is
  // returned whether or not the file could be written.
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const auto& s : samples) {
    // The parts are joined without a separator, so folder must end in a slash, as the fallback in
    // RunActionListsPage does.
    const std::string path = folder + s.name + "." + std::string(orv::kActionListExtension);
    // A list that already exists is left alone, so changes saved in the editor survive the next
    // start.
    if (!std::filesystem::exists(path, ec)) (void)orv::WriteTextFile(s.text, path, 65001, false, false, "?");
  }
  return folder + samples[0].name + "." + std::string(orv::kActionListExtension);
}

}  // namespace

int RunActionListsPage(int argc, char** argv) {
  std::string what = "editor";
  bool rtl = false;
  // Index 1 holds the switch that led here. The words after it may come in either order: "area
  // rtl" and "rtl area" give the same window. Of several words other than rtl the last one counts,
  // and an unknown one ends in the editor branch.
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "rtl") == 0)
      rtl = true;
    else
      what = argv[i];
  }
  orv::LoadLanguage(rtl ? orv::kLangIdAR : orv::kLangIdEN);
  const orv::TConfigPlaces places = orv::TConfigPlaces::ForProgram("Orvalis");
  const bool portable = orv::ChoosePortableMode(places, "start.cfg");
  std::string folder = orv::ActionListFolder(places, portable);
  // Without a folder for action lists the samples go to the temporary directory; the trailing
  // slash is needed by SampleLists.
  if (folder.empty()) folder = (std::filesystem::temp_directory_path() / "actionlists/").string();
  const std::string first = SampleLists(folder);
  // Static because the callbacks below return the addresses of these two objects, and a callback
  // can still be called from the event loop.
  static orv::TMorvelActionList list;
  static orv::TActionRows rows;

  QWidget* window = nullptr;
  if (what == "area") {
    // A container with an action-list area and a memo row, as an owner would describe them.
    static orv::TSettingsContainerSpr container;
    container.AddTab(878, "actions", 0, true, true);
    // The row ids 1 and 2 given here and in the next call are used again below: 2 to set the text
    // of the memo, 1 to find the action-list area.
    container.AddControl(orv::sckActionList, 0, -1, "", true, "list", 1, 2, "default", false, false);
    container.AddControl(orv::sckMemoWithLabel, 0, 737, "", true, "notes", 2, 0, "", true, false);
    auto* view = new orv::TSettingsContainerWidget(container);
    // Assigned before CreateControls, so the setup can be asked for as the rows are made. The
    // static list needs no capture; folder is copied into the callback.
    view->ActionListArea = [folder](std::int32_t) {
      return orv::TActionListAreaSetup{&list, folder, std::string(orv::kActionListExtension)};
    };
    container.CreateControls();
    container.SetTabActive(0, true);
    container.SetTabOpen(0, true);
    container.SetLanguage(rtl ? orv::kLangIdAR : orv::kLangIdEN);
    (void)container.SetValueFromStr(2, "first line\nsecond line", true);
    // The area is looked up by row id and may be absent, hence the test; index 1 is the second
    // entry of its chooser.
    if (auto* area = view->ActionListAreaOf(1)) area->Chooser()->setCurrentIndex(1);
    view->resize(760, 420);
    window = view;
  } else if (what == "memo") {
    window = orv::ShowSettingsContainerMemoDialog(0, "", "first line\nsecond line", "", 0, nullptr);
  } else if (what == "options") {
    orv::TSettingsContainerVirtualListViewDialog dialog;
    dialog.StrCaption = orv::Lang(27);
    dialog.AddItem(1, orv::Lang(878), "REPLACE");
    dialog.AddItem(0, orv::Lang(737), "first line\nsecond line");
    dialog.AddItem(2, orv::Lang(136), "1");
    dialog.AddItem(2, orv::Lang(150), "01");
    dialog.Execute();
    window = dialog.Window();
  } else if (what == "new") {
    auto* dialog = new orv::TSettingsContainerActionListNewActionDialogSpr;
    // Whatever number is passed in, the target is the same static rows object.
    dialog->TargetOf = [](std::int32_t) { return orv::TActionListTarget{&rows, nullptr, nullptr}; };
    dialog->Execute(0, 0, &list, 0);
    window = dialog;
  } else {
    auto* editor = new orv::TSettingsContainerActionListEditorSpr;
    // "editor" and unknown words share this call; only "text" passes 1 as the last argument.
    editor->Execute(0, 0, &list, folder, std::string(orv::kActionListExtension), 3, first, {}, 0,
                    what == "text" ? 1 : 0);
    editor->EditRow(2);
    window = editor;
  }
  if (window != nullptr) {
    window->move(20, 20);
    window->show();
  }
  return QApplication::exec();
}
