// The code page widgets of the gallery: two choosers (the second mirrored), the character map
// tool and, on request, the code page dialog or the map's tool window over them.
#pragma once

#include <string_view>

// Runs the page until its window closes; what is "chooser", "dialog" or "tool".
int RunCharMapPage(std::string_view what);
