// File checks of the documents around the text file codec's reader and writer: the size
// bound of a load, and whether a save may write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::docio {

// The size of the regular file the path names (symbolic links followed); -1 for a missing
// path, a folder or anything else that is no regular file.
std::int64_t RegularFileSize(std::string_view path);

// True when the path names an existing file that this process may not write; a save leaves
// such a file alone, as a write in place would.
bool IsWriteProtected(std::string_view path);

// The memory this process can have: the smaller of the machine's physical memory and the
// address-space limit (4 GiB when neither can be told).
std::uint64_t UsableMemory();

}  // namespace orv::docio
