// The mount point a path lies on, which stands for the "drive" of a volume record.
#pragma once

#include <string>
#include <string_view>

namespace orv::platform {

// The deepest folder of the path's absolute form (the current folder put in front of a
// relative path) that is on the same file system as the path itself, without trailing
// "/" except for the root. The folder of the path when it does not exist; empty when the
// current folder cannot be read for a relative path.
std::string VolumeRootOf(std::string_view path);

}  // namespace orv::platform
