// LIBS: fileinfo documents textfiles core platform
// Mountinfo texts on any bytes: lines that parse have an absolute mount point, and the mount
// found for a path is one of them and holds the path.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fileinfo/volume_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<orv::TMountEntry> mounts = orv::ParseMountInfo(text);
  for (const orv::TMountEntry& entry : mounts) {
    if (entry.MountPoint.empty() || entry.MountPoint.front() != '/' || entry.MountId < 0) __builtin_trap();
  }
  // The /dev/disk name and UUID helpers on the same bytes.
  (void)orv::volume_detail::UnescapeDiskName(text.substr(0, 300));
  (void)orv::volume_detail::SerialFromUuid(text.substr(0, 300));
  // The last line's text (up to 200 bytes) as a path to look up.
  const std::size_t newline = text.rfind('\n');
  std::string path = "/" + std::string(text.substr(newline == std::string_view::npos ? 0 : newline + 1, 200));
  for (const auto& device : {std::optional<std::pair<std::uint32_t, std::uint32_t>>(),
                             std::optional<std::pair<std::uint32_t, std::uint32_t>>(std::make_pair(8u, 1u))}) {
    const orv::TMountEntry* found = orv::FindMountOf(mounts, path, device);
    if (found == nullptr) continue;
    const std::string& point = found->MountPoint;
    if (point != "/" &&
        (path.compare(0, point.size(), point) != 0 || (path.size() > point.size() && path[point.size()] != '/'))) {
      __builtin_trap();
    }
  }
  return 0;
}
