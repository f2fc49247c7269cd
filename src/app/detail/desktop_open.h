// Opening a file with the program the desktop associates with it, and running a helper
// program, without a shell.
#pragma once

#include <string>

#include "core/types.h"

namespace orv::app_detail {

// Runs the program argv[0] (found through PATH) with the further arguments and waits for it;
// its input and output are /dev/null. False when it could not be started or did not exit
// with status 0.
bool RunProgramAndWait(const TStrArray& argv);

// Runs "xdg-open" with the path as its only argument and waits for it. Failures (no
// desktop, no handler) are not reported.
void OpenWithDefaultProgram(const std::string& path);

}  // namespace orv::app_detail
