// The entry of the orvalis program.
#pragma once

namespace orv {

// Runs the program with its command line: a batch run when "-batch" or "-cl" is a
// parameter (no window, no display; the exit status of the run), otherwise the window
// (through the entry the GUI layer installs; without one, or without a display to show it
// on, a short usage text and 0). "-h" or "--help" anywhere prints the usage on standard
// output and gives 0; a parameter that looks like a switch ("-" and more, no "=") but is
// none the program knows (nor, for the window, one of Qt's options) and names no file
// gives the usage on standard error and 2, before anything else happens.
int RunOrvalis(int argc, char** argv);

// The GUI layer's entry, called for a start without "-batch" and "-cl".
using TGuiEntry = int (*)(int argc, char** argv);
void SetGuiEntry(TGuiEntry entry) noexcept;

}  // namespace orv
