// Application services of the layer: processing pending events, the logical resolution,
// opening addresses in the system's browser, the clipboard's text and the screen fonts.
// Threads: GUI thread; a QApplication must exist.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::gui {

// Handles the events waiting in the queue (posted layout requests, paints, timers) and
// returns; it does not wait for new ones.
void ProcessPendingMessages();

// Pixels per inch of the layer's coordinates. Always 96: sizes are logical pixels and Qt
// applies the screen's scaling itself.
int PixelsPerInch();

// Opens an address with the system's handler (or the handler set below); false when none
// took it.
bool OpenURL(std::string_view url);
// Replaces the system's handler (tests record the addresses); an empty one restores it.
void SetOpenURLHandler(std::function<bool(std::string_view url)> handler);

void SetClipboardText(std::string_view text);
std::string ClipboardText();

// Family names of the installed fonts, as the font database lists them.
std::vector<std::string> ScreenFonts();

// Links a caption to the control it names: the caption becomes the control's buddy, and
// the widget that takes the control's focus (the control, or the edit or combo box inside a
// composite control) reports the caption as its label, as a screen reader asks for it. Qt
// finds that relation only for a label beside the widget, so a widget inside a composite
// control gets a hidden copy of the caption beside it; the edit field of an editable combo
// box is named by the caption. Call it again after the caption's text changed.
void LinkCaption(QLabel* caption, QWidget* control);

// The program's style: the platform's own, but a combo box whose text does not fit shows its
// beginning and cuts its end ("..."), in both reading directions: a text that reads left to
// right keeps that order in a mirrored combo box instead of losing its first words. Set once
// after the application object exists (the program, the gallery, the tests).
void InstallProgramStyle();
// The text the program's style shows in a combo box of that direction with room pixels for
// it (the beginning kept, "..." at its end; a left-to-right text isolated when mirrored).
QString FitComboBoxText(const QString& text, Qt::LayoutDirection direction, const QFontMetrics& metrics, int room);

}  // namespace orv::gui
