// Opening a file with the program the desktop associates with it, without a shell.
#pragma once

#include <string>

namespace orv::app_detail {

// Runs "xdg-open" with the path as its only argument and waits for it; its output goes
// to /dev/null. Failures (no desktop, no handler) are not reported.
void OpenWithDefaultProgram(const std::string& path);

}  // namespace orv::app_detail
