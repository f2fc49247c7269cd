#pragma once

// Shows the folder selection dialog in file-search mode, expanded with a few filters set;
// mode "rtl" mirrors it, "plain" shows the plain folder dialog.
int RunFolderDialogPage(const char* mode);
