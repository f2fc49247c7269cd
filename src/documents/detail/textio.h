// File checks of the documents around the text file codec's reader and writer: the size
// bound of a load, and where a save writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::docio {

// The size of the regular file the path names (symbolic links followed); -1 for a missing
// path, a folder or anything else that is no regular file.
std::int64_t RegularFileSize(std::string_view path);

// The file a save to the path replaces: the file a symbolic link finally names (so that the
// link stays a link), else the path itself.
std::string SaveTarget(std::string_view path);

// True when the path names an existing file that this process may not write; a save leaves
// such a file alone, as a write in place would.
bool IsWriteProtected(std::string_view path);

}  // namespace orv::docio
