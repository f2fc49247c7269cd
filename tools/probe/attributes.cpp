// attr FILE...: the shell attributes of each file; volume PATH...: the facts of the volume
// holding each path. One Name=value line per fact, a blank line between arguments.
#include <cstdio>
#include <memory>
#include <string>

#include "fileinfo/attribute_info.h"
#include "fileinfo/volume_info.h"

namespace orv::probe {
namespace {

// Collects the lines of one argument in a buffer. Flush writes it out and empties it, so the same
// object serves the next argument without repeating earlier lines.
struct Lines {
  std::string out;
  void Text(const char* name, const std::string& value) { out.append(name).append("=").append(value) += '\n'; }
  void Number(const char* name, std::int64_t value) { Text(name, std::to_string(value)); }
  void Flush() {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
};

}  // namespace

// A file that can't be read still gets its full block, with Read=0, and the exit code stays 0.
// Only a call without arguments returns 2.
int RunAttr(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe attr FILE...\n");
    return 2;
  }
  Lines lines;
  for (int i = 0; i < argc; ++i) {
    TAttributeInfo info;
    const bool read = info.ReadFromFile(argv[i]);
    // The blank line goes before each block but the first, so two files give block, blank line,
    // block with nothing trailing.
    if (i > 0) lines.out += '\n';
    lines.Text("FileName", info.FileName);
    lines.Number("Read", read ? 1 : 0);
    lines.Number("Rating", info.Rating);
    lines.Text("Link", info.Link);
    lines.Flush();
  }
  return 0;
}

int RunVolume(int argc, char** argv) {
  if (argc < 1) {
    std::fprintf(stderr, "usage: orvalis-probe volume PATH...\n");
    return 2;
  }
  Lines lines;
  // One cache is shared by the infos of all paths in this run, while each info itself is new, so
  // no fact of one path shows up under the next.
  const auto cache = std::make_shared<TVolumeFactsCache>();
  for (int i = 0; i < argc; ++i) {
    TVolumeInfo info;
    // Set before ReadFromPath, so that the cache is in place when the reading starts.
    info.Cache = cache;
    const bool read = info.ReadFromPath(argv[i]);
    if (i > 0) lines.out += '\n';
    lines.Text("Path", argv[i]);
    lines.Number("Read", read ? 1 : 0);
    lines.Text("MountPoint", info.MountPoint);
    lines.Text("Device", info.Device);
    lines.Text("VolumeName", info.VolumeName);
    lines.Text("FileSystem", info.FileSystem);
    lines.Number("FileSystemFlags", info.FileSystemFlags);
    lines.Number("FileSystemFlagReadOnly", info.FileSystemFlagReadOnly ? 1 : 0);
    lines.Number("DriveType", info.DriveType);
    lines.Text("DriveTypeAsStr", info.DriveTypeAsStr());
    // The sizes are formatted from the field's own type, without the conversion to std::int64_t
    // that Number would make.
    lines.Text("StorageCapacity", std::to_string(info.StorageCapacity));
    lines.Text("SpaceAvailable", std::to_string(info.SpaceAvailable));
    lines.Text("SpaceConsumed", std::to_string(info.SpaceConsumed));
    lines.Number("SerialNumberPartition", info.SerialNumberPartition);
    lines.Number("DiskIndex", info.DiskIndex);
    lines.Number("PartitionIndex", info.PartitionIndex);
    lines.Number("Partitions", info.Partitions);
    lines.Text("SerialNumberPhysicalDisk", info.SerialNumberPhysicalDisk);
    lines.Text("InterfaceType", info.InterfaceType);
    lines.Text("Model", info.Model);
    lines.Text("FirmwareRevision", info.FirmwareRevision);
    lines.Flush();
  }
  return 0;
}

}  // namespace orv::probe
