// The paths of a list's entries in list order, for comparing whole lists in tests.
#pragma once

#include <string>
#include <vector>

#include "filelist/file_list.h"

namespace orv::test {

inline std::vector<std::string> Paths(const TFileListView& list) {
  std::vector<std::string> paths;
  for (const TFileListViewItem& item : list.Items()) paths.push_back(item.Path);
  return paths;
}

}  // namespace orv::test
