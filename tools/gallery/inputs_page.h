// The input controls of the gallery: choosers keyed by ids, value combos, edits and the
// list box, each with a label linked as its buddy.
#pragma once

#include "platform/gui/layout.h"

orv::gui::TWinControl* BuildInputsPage(QWidget* parent);
