// Entry point of the orvalis program.
#include <cstdio>
#include <cstring>

#ifdef ORVALIS_HAVE_APP
#include "app/main_entry.h"
#endif
#ifdef ORVALIS_HAVE_IMAGEEXPORT
#include "imageexport/image_export_renderer.h"
#endif
#ifdef ORVALIS_HAVE_GUI
#include "app/gui/gui_entry.h"
#endif

int main(int argc, char** argv) {
#ifdef ORVALIS_HAVE_IMAGEEXPORT
  // Pictures are drawn only when an export asks for one; nothing here needs a display.
  orv::InstallImageExportRenderer();
#endif
#ifdef ORVALIS_HAVE_GUI
  orv::InstallGuiEntry();
#endif
#ifdef ORVALIS_HAVE_APP
  return orv::RunOrvalis(argc, argv);
#else
  std::printf("Orvalis %s\n", ORVALIS_VERSION);
  std::printf("Usage: orvalis [-batch|-cl] [SETTINGS.ovs] [FILE|FOLDER]... [KEY=VALUE]...\n");
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-batch") == 0 || std::strcmp(argv[i], "-cl") == 0) return 2;
  return 0;
#endif
}
