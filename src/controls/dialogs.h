// The small modal dialogs of the program, built at run time: a message window, input
// dialogs (one line, a choice from a list, a multi-line text, one of several options with a
// check box) and Yes/No questions with an optional third button and check box. Every text
// (title, message, button captions) comes from the caller, who takes it from Lang; the only
// fixed texts are "OK" (default confirm caption and the text viewer's button) and "String"
// (the text viewer's title).
//
// Each call makes its form, shows it modally over the active window, reads the reply and
// frees the form. Results are the modal results 1 OK, 2 Cancel (also closing the window),
// 6 Yes, 7 No, 9 No to all, 10 Yes to all. Escape presses the button marked as the cancel
// button (and does nothing without one); Enter presses the default button.
// GUI thread; a QApplication must exist.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

enum TModalResult : std::int32_t { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrNoToAll = 9, mrYesToAll = 10 };

// Dialog kinds of the input dialogs.
enum TInputDialogKind : std::int32_t {
  idkEdit = 1,           // one-line edit
  idkList = 2,           // drop-down list, listed items only
  idkListEdit = 3,       // drop-down list that also takes typed text
  idkMemo = 4,           // multi-line text
  idkOptions = 5,        // radio buttons
  idkOptionsCheck = 6,   // radio buttons, then one check box (the last item's caption)
  idkListUnchosen = 7,   // drop-down list, listed items only, none chosen at first: OK waits for a choice
};

// Called with every run-time form just before it is shown (tests drive the form from here).
extern std::function<void(QDialog& form)> RunTimeFormHook;

void InputTextDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                     std::string_view CancelCaption, std::string_view DefaultText, bool Password, bool Pictures,
                     bool ClassicLayout, std::string& Reply);
void InputChoiceDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                       std::string_view CancelCaption, const TStrArray& Items, std::string_view DefaultText,
                       bool Pictures, bool ClassicLayout, std::string& Reply);
void InputMemoDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                     std::string_view CancelCaption, std::string_view DefaultText, bool Pictures, bool ClassicLayout,
                     std::string& Reply);
// True when confirmed; then the whole chosen item (empty when none) and the check box state.
bool InputOptionDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                       std::string_view CancelCaption, const TStrArray& OptionItems, const TStrArray& GroupDescriptions,
                       std::string_view DefaultItem, std::string_view CheckBoxCaption, bool CheckBoxTicked,
                       std::string& ChosenItem, bool& CheckBoxResult);
// The builder with automatic layout. Flag: password (kind 1) or the check box state (kind 6).
// The reply of kind 6 is the item, "|||" and "1" or "0".
void InputDialog(std::string_view Title, std::string_view Message, std::string_view OkCaption, std::int32_t Kind,
                 std::string_view CancelCaption, std::string_view DefaultText, const TStrArray& Items,
                 const TStrArray& GroupDescriptions, bool Flag, std::string& Reply);
// The builder with fixed positions and picture buttons (kinds 1 to 5 and 7).
void InputDialogClassic(std::string_view Title, std::string_view Message, std::string_view OkCaption,
                        std::int32_t Kind, std::string_view CancelCaption, std::string_view DefaultText,
                        const TStrArray& Items, const TStrArray& GroupDescriptions, bool Flag, bool Pictures,
                        std::string& Reply);

// A text below Limit bytes in quotes in MessageForm, else in the memo dialog.
void ShowTextDialog(std::string_view Title, std::string_view Text, std::int32_t Limit);
void ShowDebugText(std::string_view Text);
void MessageForm(std::string_view Title, std::string_view Message, std::string_view ButtonCaption);
// 6 Yes (Enter), 7 No (Escape), 2 third button; with a ticked check box 10 and 9.
std::int32_t QuestionForm(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                          std::string_view NoCaption, std::string_view ThirdCaption,
                          std::string_view CheckBoxCaption, bool Pictures);
// The question in the platform's message box: 6, 7, or 2 for the third button.
std::int32_t QuestionBox(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                         std::string_view NoCaption, std::string_view ThirdCaption);
bool AskYesNo(std::string_view Title, std::string_view Message, std::string_view YesCaption,
              std::string_view NoCaption, bool OwnForm);
std::int32_t AskQuestion(std::string_view Title, std::string_view Message, std::string_view YesCaption,
                         std::string_view NoCaption, std::string_view ThirdCaption, bool OwnForm);

}  // namespace orv
