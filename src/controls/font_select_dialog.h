// TFontSelectDialog: the modal font selection dialog. A name edit on top, the installed
// fonts below it, each drawn in its own face with an example line, and OK / Cancel. The
// "Advanced..." button widens the window by a filter panel: the example text ("%name%"
// stands for the font's name), a name filter (words separated by "," or ";") and check
// boxes for the font class (serif, sans serif, others), the width (fixed, variable) and the
// line weight (thin, average, thick).
//
// Execute builds the window, shows it modally (RunTimeFormHook, controls/dialogs.h, sees it
// first) and frees it. Whichever way it closes, InitialFont takes the name edit's text;
// Execute is true only for OK. Choosing a font in the list writes its name into the name
// edit unless the edit has the focus.
//
// The font list is read once, in the constructor. TFontSelectDialogSpr takes the captions
// from Lang when the text table is loaded. GUI thread.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "controls/font_manager.h"

namespace orv {

class TFontSelectDialog {
 public:
  // showAdvanced: whether the "Advanced..." button is offered.
  explicit TFontSelectDialog(bool showAdvanced = false);
  virtual ~TFontSelectDialog();
  TFontSelectDialog(const TFontSelectDialog&) = delete;
  TFontSelectDialog& operator=(const TFontSelectDialog&) = delete;

  // The font shown at first; the name edit's text after Execute.
  std::string InitialFont = "Arial";
  // Right to left mirrors the window.
  Qt::LayoutDirection BiDiMode = Qt::LeftToRight;
  // Initial text of the name filter.
  std::string FilterNameStr;
  // Kept for callers; the dialog does not use them.
  bool FilterNameMatchCase = true;
  bool FilterNameIsRegEx = false;

  std::string StrCaption = "Select Font";
  std::string StrOk = "OK";
  std::string StrCancel = "Cancel";
  std::string StrFilter = "Filter";
  std::string StrAdvanced = "Advanced";
  std::string StrName = "Name";
  std::string StrExampleText = "Example Text";
  std::string StrCharacterWidth = "Character Width";
  std::string StrFixedWidth = "Fixed Width";
  std::string StrVariableWidth = "Variable Width";
  std::string StrLineWeight = "Line Weight";
  std::string StrThin = "Thin";
  std::string StrAverage = "Average";
  std::string StrThick = "Thick";
  std::string StrType = "Type";
  std::string StrSerif = "Serif";
  std::string StrSansSerif = "Sans Serif";
  std::string StrOthers = "Others";
  std::string StrFilterDesMultiCommaSemicolon;
  std::string StrInterpretAsRegex = "Interpret as Regular Expression";
  std::string StrOptionen = "Options";
  std::string StrFormat = "Format";

  // Shows the dialog; true when it was closed with OK.
  bool Execute();

  TFontManager& FontManager() const noexcept { return *manager_; }
  bool ShowAdvanced() const noexcept { return showAdvanced_; }

 private:
  std::unique_ptr<TFontManager> manager_;
  bool showAdvanced_;
};

class TFontSelectDialogSpr : public TFontSelectDialog {
 public:
  explicit TFontSelectDialogSpr(bool showAdvanced = false);
};

}  // namespace orv
