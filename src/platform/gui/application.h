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
// composite control) reports the caption as its label, as a screen reader asks for it, and
// so does every other field inside a composite control that has no caption of its own (the
// unit list beside a number). Qt finds that relation only for a label beside the widget, so
// a widget that does not stand beside the caption gets a hidden copy of it (NameField); the
// edit field of an editable combo box is named by the caption. Call it again after the
// caption's text changed.
void LinkCaption(QLabel* caption, QWidget* control);
// Names a field that has no caption on screen, as a screen reader hears it: a hidden label
// beside it that labels it (on Linux a combo box's own name is its value), and the edit field
// of an editable combo box; a list, tree or table, for which Qt reports no label, takes the
// name as its own. Call it again for a new text.
void NameField(QWidget* field, const QString& name);

// The text as a first-strong isolate (U+2068 ... U+2069): it reads in the direction of its
// own first letter wherever it stands, so a file name among right-to-left texts keeps its
// order.
QString IsolateText(const QString& text);
// Gives each button and label of root (root too) whose text holds direction isolates (U+2066
// to U+2069, which keep a left-to-right name in order among right-to-left texts) its text
// without them as its accessible name: a screen reader is given the words, not the marks. A
// name given so earlier goes when the text holds no isolates any more. Call it again after
// such texts changed.
void NameWithoutIsolates(QWidget* root);

// The program's style: the platform's own, but everything it draws takes the direction of
// its control (menus, tabs and headers of mirrored windows read right to left although the
// application stays left to right), the cells of mirrored item views read in their own
// direction (IsolateText), a label at its leading edge stands at the right of a mirrored
// widget whatever the language of its text, and a combo box whose text does not fit shows its
// beginning and cuts its end ("..."), in both reading directions: a text that reads left to
// right keeps that order in a mirrored combo box instead of losing its first words. Scroll
// areas over fields and tab widgets take no focus: the fields inside and the tab bar do. In
// every window Escape closes an open popup (list, menu) before any shortcut of the window
// sees it, and Return presses the focused push button. Set once after the application object
// exists (the program, the gallery, the tests).
void InstallProgramStyle();
// The text the program's style shows in a combo box of that direction with room pixels for
// it (the beginning kept, "..." at its end; a left-to-right text isolated when mirrored).
QString FitComboBoxText(const QString& text, Qt::LayoutDirection direction, const QFontMetrics& metrics, int room);

}  // namespace orv::gui
