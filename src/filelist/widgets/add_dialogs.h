// The adding dialogs of the file list (members of TFileListWidget: ShowAddFilesDialog and
// ShowSearchFolderDialog) and what they share with tests. GUI thread.
#pragma once

#include <QStringList>
#include <string_view>

namespace orv {

// The name filters of a Qt file dialog from an open-dialog filter text ("caption|patterns"
// pairs joined by "|", patterns separated by ";"): "caption (patterns)" with the patterns
// separated by blanks and "*.*" as "*"; a caption's own bracketed pattern list is replaced.
// Pairs without a pattern are left out.
QStringList OpenDialogNameFilters(std::string_view filter);

}  // namespace orv
