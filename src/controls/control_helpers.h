// Layout helpers for controls: sizing to a caption, stacking, a monospace font matched to a
// form's text height, check marks set without events, and menu separators that show only
// between visible entries. Stateless; GUI thread.
#pragma once

#include <QMenu>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gui/canvas.h"

namespace orv {

// Controls referred to, not owned.
using TControlArray = std::vector<QWidget*>;

// The caption a control shows (button, label, group box, window title); "" for others.
std::string ControlCaption(const QWidget* control);

// Caption width measured with canvas. A push button: max(width + 2 x padding, minimum),
// assigned and returned. A check box (not a radio button): max(width + 25, minimum),
// returned only. Any other control: max(width + 2 x padding, minimum) assigned; the width
// the control then has is returned.
int AutoSizeControlWidth(QWidget* control, const gui::TCanvas& canvas, int minWidth, int padding);

// Gives the visible ones of the controls (nulls skipped) running tops from 0, in order.
void StackControlsVertically(std::initializer_list<QWidget*> controls);

// Sets the check mark of a check box or radio button (or a derived control) without running
// any of its handlers; other controls are left alone.
void SetCheckedSilently(QWidget* control, bool checked);

// Shows a separator only between two visible entries: none first, last or doubled.
void HideRedundantMenuSeparators(QMenu* menu);

// Gives the controls (nulls skipped) the preferred installed monospace font at the size at
// which "Wg" is as high as in the form's own font; nothing when no candidate is installed.
void ApplyMonospaceFont(QWidget* form, std::initializer_list<QWidget*> controls);

}  // namespace orv
