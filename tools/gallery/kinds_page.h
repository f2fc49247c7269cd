#pragma once

#include <QWidget>

#include "platform/gui/layout.h"

// Every kind of settings row, in three columns of option pages, captioned in the language
// loaded now (mirrored for Arabic by the pages themselves).
orv::gui::TWinControl* BuildKindsPage(QWidget* parent);
