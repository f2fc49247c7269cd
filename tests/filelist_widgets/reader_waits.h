// The end of a list view's reading in tests: every reader finished and its results handed
// to the list through the event loop, as the running program gets them.
#pragma once

#include "controls/event_waits.h"
#include "filelist/widgets/file_list_widget.h"

namespace orv::test {

// False when the readers are still busy after the hang bound.
[[nodiscard]] inline bool WaitForReaders(TFileListWidget& view) {
  return WaitUntil([&view] { return view.Readers().IsReadingIdle() && !view.Readers().HasQueued(); });
}

}  // namespace orv::test
