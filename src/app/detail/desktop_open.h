// Opening a file with the program the desktop associates with it, and running a helper
// program, without a shell: arguments go to the program as they are.
#pragma once

#include <string>

#include "core/types.h"

namespace orv::app_detail {

// Runs the program argv[0] (found through PATH) with the further arguments and waits for it;
// its input and output are /dev/null. False when it could not be started or did not exit
// with status 0.
bool RunProgramAndWait(const TStrArray& argv);

// Starts the program argv[0] (found through PATH) with the further arguments and returns
// without waiting for it: the program runs in a session of its own, is no child of this
// process (nothing is left to reap) and its input and output are /dev/null. False when it
// could not be started (not found, not executable).
bool StartProgramDetached(const TStrArray& argv);

// Starts "xdg-open" with the path as its only argument, detached: some desktops' openers
// run the browser or editor in the foreground. Failures (no desktop, no handler) are not
// reported.
void OpenWithDefaultProgram(const std::string& path);

}  // namespace orv::app_detail
