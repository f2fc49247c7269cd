// The GUI entry of the orvalis program: installs the window start for runs without "-batch".
#pragma once

namespace orv {

// Makes RunOrvalis start the window (through SetGuiEntry).
void InstallGuiEntry() noexcept;

// Creates the application, shows the main window with the command line and runs the event
// loop; the exit status.
int RunGui(int argc, char** argv);

}  // namespace orv
