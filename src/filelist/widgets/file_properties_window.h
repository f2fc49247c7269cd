// The list's own properties window of an entry: name, path, type, size, the three dates and
// the hidden and read-only attributes, read from the file system when it opens, with the
// list's column captions and value formats. The desktops share no properties window that a
// program could open, so the list shows its own.
//
// Non-modal; it frees itself when closed. GUI thread.
#pragma once

#include <cstdint>

class QDialog;
class QWidget;

namespace orv {

class TFileListView;

// Opens the window for the entry; none (nullptr) outside the list or when its file or
// folder is gone. The values are read-only edits named "name", "path", "type", "size",
// "created", "modified", "accessed", "hidden" and "readonly".
QDialog* ShowFilePropertiesWindow(const TFileListView& list, std::int64_t index, QWidget* parent);

}  // namespace orv
