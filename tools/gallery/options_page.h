// The option tabs of a conversion and the save-settings panel as the main window shows them,
// captioned in the language loaded now (and mirrored when it is right-to-left).
#pragma once

#include "platform/gui/layout.h"

orv::gui::TWinControl* BuildOptionsPage(QWidget* parent);
