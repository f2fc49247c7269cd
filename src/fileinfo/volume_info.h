// The facts of the volume that holds a path: label, file system, capacity and free space,
// drive type, and the partition and disk under it. On Linux the "drive" of a path is the
// mount that holds it (/proc/self/mountinfo), capacity comes from statvfs, label and serial
// from /dev/disk, disk facts from sysfs and the udev database. Nothing throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace orv {

enum : std::int32_t {
  kDriveUnknown = 0,
  kDriveNoRootDir = 1,
  kDriveRemovable = 2,
  kDriveFixed = 3,
  kDriveRemote = 4,
  kDriveCdRom = 5,
  kDriveRamDisk = 6,
};
// The read-only volume bit of FileSystemFlags.
inline constexpr std::uint32_t kFileReadOnlyVolume = 0x80000;

// "Unknown", "No Root Dir", "Removeable Disk", "Fixed Local Disk", "Remote Network Drive",
// "CD-ROM / DVD", "RAM-Disk" for 0 to 6; any other number in decimal.
std::string DriveTypeToText(std::int32_t driveType);

// One line of a mountinfo file.
struct TMountEntry {
  std::int32_t MountId = -1;
  std::int32_t ParentId = -1;
  std::uint32_t Major = 0;
  std::uint32_t Minor = 0;
  std::string Root;        // the folder of the file system mounted
  std::string MountPoint;  // escapes undone
  std::string MountOptions;
  std::string FileSystem;
  std::string Source;
  std::string SuperOptions;
};

// The lines of a mountinfo text; a line with missing or unreadable fields is passed over.
// Octal escapes (\040 and the like) in paths are undone. At most kMaxMountEntries lines.
inline constexpr std::size_t kMaxMountEntries = 100000;
std::vector<TMountEntry> ParseMountInfo(std::string_view text);
// The mount that holds an absolute path: the longest mount point that is the path or one
// of its folders, among the mounts of the device when one is given and any mount of it
// matches; a later line wins over an earlier one of the same mount point (it hides it).
// Null when none fits.
const TMountEntry* FindMountOf(const std::vector<TMountEntry>& mounts, std::string_view path,
                               std::optional<std::pair<std::uint32_t, std::uint32_t>> device);

// Where the system facts are read; tests point them at captured samples.
struct TVolumeSystemPaths {
  std::string MountInfo = "/proc/self/mountinfo";
  std::string Sys = "/sys";
  std::string DevDisk = "/dev/disk";
  std::string UdevData = "/run/udev/data";
};

// What does not change while a volume stays mounted, kept per mount.
struct TVolumeDeviceFacts {
  std::string VolumeName;
  std::uint32_t SerialNumberPartition = 0;
  std::int32_t DriveType = kDriveUnknown;
  bool DiskFound = false;
  std::int32_t DiskIndex = -1;
  std::int32_t PartitionIndex = -1;
  std::string SerialNumberPhysicalDisk, InterfaceType, Model, FirmwareRevision;
  std::int32_t Partitions = 0;
};

// Device facts shared by the volume readers of a run; safe to use from several threads.
// Entries are asked again after MaxAge, so a medium changed under the same mount shows.
class TVolumeFactsCache {
 public:
  std::chrono::steady_clock::duration MaxAge = std::chrono::seconds(10);
  // The clock of the entries' ages (the steady clock; tests set a fixed one). Set it before
  // the cache is shared.
  std::function<std::chrono::steady_clock::time_point()> Clock = [] { return std::chrono::steady_clock::now(); };
  bool Find(const std::string& key, TVolumeDeviceFacts& facts);
  void Store(const std::string& key, const TVolumeDeviceFacts& facts);
  // How often device facts were read from the system (cache misses).
  std::int64_t Reads() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::pair<std::chrono::steady_clock::time_point, TVolumeDeviceFacts>> entries_;
  std::int64_t reads_ = 0;
};

class TVolumeInfo {
 public:
  explicit TVolumeInfo(const std::string& path = {});

  void Reset();
  // True when both the volume data and the disk data were read.
  bool ReadFromPath(const std::string& path);
  // Label, file system, flags, capacity and drive type of the mount holding the path; false
  // when the path does not exist or its file system cannot be asked.
  bool ReadVolumeData(const std::string& path);
  // Partition and disk facts of the mount's block device; false when there is none.
  bool ReadDiskData();

  std::string DriveTypeAsStr() const { return DriveTypeToText(DriveType); }

  std::string VolumeName;
  std::string FileSystem;
  std::uint32_t FileSystemFlags = 0;
  bool FileSystemFlagReadOnly = false;
  std::int32_t DriveType = kDriveUnknown;
  std::uint64_t StorageCapacity = 0;
  std::uint64_t SpaceAvailable = 0;
  std::uint64_t SpaceConsumed = 0;
  std::int32_t DiskIndex = -1;
  std::int32_t PartitionIndex = -1;
  std::uint32_t SerialNumberPartition = 0;
  std::string SerialNumberPhysicalDisk;
  std::string InterfaceType;
  std::string Model;
  std::string FirmwareRevision;
  std::int32_t Partitions = 0;
  std::int32_t Tag = 0;
  // The mount that holds the path (the "drive") and its source device.
  std::string MountPoint;
  std::string Device;

  TVolumeSystemPaths Paths;
  std::shared_ptr<TVolumeFactsCache> Cache;  // optional

 private:
  TMountEntry mount_;
  bool haveMount_ = false;
  bool deviceFactsRead_ = false;
  TVolumeDeviceFacts device_;
  void ReadDeviceFacts();
};

// The pieces of the device facts that tests check on captured samples.
namespace volume_detail {
// The serial number of a file system UUID as the volume serial: "ABCD-1234" and longer
// UUIDs give their first eight hexadecimal digits as a number; 0 when there are fewer.
std::uint32_t SerialFromUuid(std::string_view uuid);
// "\x20" escapes of /dev/disk/by-label names undone.
std::string UnescapeDiskName(std::string_view name);
// The drive type of a mount: from the file system type, then the block device's kernel name
// and its removable flag (-1 when unknown).
std::int32_t DriveTypeOf(std::string_view fileSystem, std::string_view deviceName, std::int32_t removable);
// The interface of a disk from the udev bus name, else from its sysfs device path.
std::string InterfaceOf(std::string_view udevBus, std::string_view sysfsPath);
}  // namespace volume_detail

}  // namespace orv
