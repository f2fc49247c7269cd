/*
 * Works out which mount holds a path and collects facts about its volume and the disk below it.
 * ReadFromPath clears the object, then ReadVolumeData resolves the path, picks a mount from the
 * parsed mountinfo text and asks statvfs for the sizes. Between those two steps ReadDeviceFacts
 * fills device_ from the shared cache or from sysfs, udev data and /dev/disk links. ReadDiskData
 * does no reading itself: it copies the disk part of device_, so it gives nothing until the volume
 * step has run. Missing system files show up as empty strings, which lead to the next source or
 * leave a default in place.
 */
#include "fileinfo/volume_info.h"

#include <blkid/blkid.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>

#include "fileinfo/detail/texts.h"
#include "platform/volume_root.h"

namespace orv {
namespace {

// A mountinfo text larger than this is read only up to it.
constexpr std::size_t kMaxMountInfoBytes = 16 << 20;
// Small sysfs and udev files.
constexpr std::size_t kMaxSmallFileBytes = 64 * 1024;
// Stacked devices (device mapper over a partition, and so on) followed at most this deep.
constexpr int kMaxSlaveDepth = 4;

// Up to limit bytes of a file (proc and sysfs files report no size: read in pieces).
std::string ReadText(const std::string& path, std::size_t limit) {
  // A file that cannot be opened leaves the stream failed, so the loop is skipped and the result
  // is empty, the same as for an empty file.
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char piece[16384];
  while (in && text.size() < limit) {
    // The last read usually comes up short and sets the fail state, but gcount still tells how
    // much arrived, so the append must come before the loop tests the stream again.
    in.read(piece, static_cast<std::streamsize>(std::min(sizeof piece, limit - text.size())));
    text.append(piece, static_cast<std::size_t>(in.gcount()));
  }
  return text;
}

// Sysfs ends its values with a newline, which ParseUnsigned would refuse, hence the trim. An
// absent attribute gives an empty string, and callers take that as the sign to try another source.
std::string ReadAttribute(const std::string& path) {
  return fileinfo_detail::TrimBlanks(ReadText(path, kMaxSmallFileBytes));
}

// Follows symbolic links, so a dangling link counts as absent, as does anything else stat fails
// on.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// With a null buffer realpath allocates the result itself, and it must be released with free.
// Empty when the path does not resolve.
std::string RealPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string result(resolved);
  std::free(resolved);
  return result;
}

// Trailing slashes are dropped first, so "/dev/sda1/" gives "sda1"; "/" alone gives an empty name.
std::string BaseName(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const std::size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Expects no trailing slash, which holds for the realpath results passed in: the parent of
// ".../block/sda/sda2" is ".../block/sda", the whole disk of that partition.
std::string ParentOf(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos || slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order. Sorting keeps the disk index and the choice of the first slave
  // device the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadLink(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  // readlink neither ends the text with a zero nor reports truncation, so a result that fills the
  // whole buffer is treated as a failure.
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return {};
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Undoes the octal escapes of a mountinfo field.
std::string UnescapeMountField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && field.size() - i >= 4) {
      const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
      // The first digit stops at 3 so that the value fits one byte. "\040" gives (0 << 6) | (4 <<
      // 3) | 0 = 32, a blank. A backslash without three such digits is copied as it stands.
      if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
        text += static_cast<char>(((a - '0') << 6) | ((b - '0') << 3) | (c - '0'));
        i += 3;
        continue;
      }
    }
    text += field[i];
  }
  return text;
}

// Accepts plain decimal digits only, with no sign or blanks, and leaves value untouched on
// failure. Ten digits at most keep the 64-bit sum from overflowing; 4294967295 passes and
// 4294967296 is refused.
bool ParseUnsigned(std::string_view text, std::uint32_t& value) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (v > UINT32_MAX) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Splits the line at blanks and takes fields from both sides of the lone "-". On false the entry
// may be partly filled, so the caller hands in a fresh one for each line.
bool ParseMountLine(std::string_view line, TMountEntry& entry) {
  std::vector<std::string_view> fields;
  std::size_t pos = 0;
  while (pos < line.size()) {
    const std::size_t blank = line.find(' ', pos);
    const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
    if (end > pos) fields.push_back(line.substr(pos, end - pos));
    pos = end + 1;
  }
  const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
  // A varying number of optional fields stands before the "-", so what follows is counted from it.
  // In "25 1 8:2 / /data rw shared:7 - ext4 /dev/sda2 rw" it is field 7, with the file system and
  // source right after it. At least six fields must precede it and two must follow.
  if (dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3) return false;
  std::uint32_t id = 0, parent = 0;
  if (!ParseUnsigned(fields[0], id) || !ParseUnsigned(fields[1], parent) || id > INT32_MAX || parent > INT32_MAX) {
    return false;
  }
  const std::string_view device = fields[2];
  const std::size_t colon = device.find(':');
  if (colon == std::string_view::npos || !ParseUnsigned(device.substr(0, colon), entry.Major) ||
      !ParseUnsigned(device.substr(colon + 1), entry.Minor)) {
    return false;
  }
  entry.MountId = static_cast<std::int32_t>(id);
  entry.ParentId = static_cast<std::int32_t>(parent);
  entry.Root = UnescapeMountField(fields[3]);
  entry.MountPoint = UnescapeMountField(fields[4]);
  entry.MountOptions = std::string(fields[5]);
  entry.FileSystem = UnescapeMountField(dash[1]);
  entry.Source = UnescapeMountField(dash[2]);
  entry.SuperOptions = fields.end() - dash >= 4 ? std::string(dash[3]) : std::string();
  // Only absolute mount points are kept, since IsPathUnder compares them with absolute paths from
  // the first character.
  return !entry.MountPoint.empty() && entry.MountPoint.front() == '/';
}

// A plain prefix is not enough: "/data2" starts with "/data" but is not under it, so the next
// character must be a slash or the end. The root needs its own case because its slash is already
// part of the prefix.
bool IsPathUnder(std::string_view path, std::string_view mountPoint) {
  if (mountPoint == "/") return !path.empty() && path.front() == '/';
  if (path.size() < mountPoint.size() || path.compare(0, mountPoint.size(), mountPoint) != 0) return false;
  return path.size() == mountPoint.size() || path[mountPoint.size()] == '/';
}

bool OneOf(std::string_view text, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The value of an "E:KEY=value" line of a udev database file.
std::string UdevProperty(std::string_view data, std::string_view key) {
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    const std::string_view line = data.substr(pos, end - pos);
    // The 3 stands for "E:" and "=", so a line with an empty value does not match. For
    // "E:ID_BUS=usb" and a key of 6 characters, "=" is at 8 and the value starts at 9.
    if (line.size() > key.size() + 3 && StartsWith(line, "E:") && line.compare(2, key.size(), key) == 0 &&
        line[2 + key.size()] == '=') {
      return fileinfo_detail::TrimBlanks(line.substr(3 + key.size()));
    }
    pos = end + 1;
  }
  return {};
}

// The entry of a /dev/disk/by-* folder whose link names the block device.
std::string DiskLinkName(const std::string& folder, const std::string& deviceName) {
  for (const std::string& name : ListFolder(folder)) {
    // The links point at relative targets such as "../../sda1", so only the last part is compared.
    // The name of the link itself is the label or UUID, still escaped.
    if (BaseName(ReadLink(folder + "/" + name)) == deviceName) return name;
  }
  return {};
}

// Label and UUID read from the file system's own header, for systems without the /dev/disk
// links (no udev). Only the mount's own block device is probed; false when it cannot be read.
bool ProbeLabelAndUuid(const TMountEntry& mount, std::string& label, std::string& uuid) {
  struct stat st {};
  // The source is only a name, so its device numbers must equal those of the mount. Otherwise the
  // label of some other device could be reported.
  if (!StartsWith(mount.Source, "/dev/") || ::stat(mount.Source.c_str(), &st) != 0 || !S_ISBLK(st.st_mode) ||
      major(st.st_rdev) != mount.Major || minor(st.st_rdev) != mount.Minor) {
    return false;
  }
  blkid_probe probe = blkid_new_probe_from_filename(mount.Source.c_str());
  if (probe == nullptr) return false;
  bool found = false;
  // Zero means one clear result. When nothing is recognised, the signatures conflict or reading
  // fails, label and uuid stay as they were.
  if (blkid_do_safeprobe(probe) == 0) {
    const char* value = nullptr;
    // The returned value belongs to the probe, so it is copied into the string before the probe is
    // freed.
    if (blkid_probe_lookup_value(probe, "LABEL", &value, nullptr) == 0 && value != nullptr) label = value;
    if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value != nullptr) uuid = value;
    found = true;
  }
  blkid_free_probe(probe);
  return found;
}

}  // namespace

std::string DriveTypeToText(std::int32_t driveType) {
  switch (driveType) {
    case kDriveUnknown:
      return "Unknown";
    case kDriveNoRootDir:
      return "No Root Dir";
    case kDriveRemovable:
      return "Removeable Disk";
    case kDriveFixed:
      return "Fixed Local Disk";
    case kDriveRemote:
      return "Remote Network Drive";
    case kDriveCdRom:
      return "CD-ROM / DVD";
    case kDriveRamDisk:
      return "RAM-Disk";
    default:
      return std::to_string(driveType);
  }
}

// Keeps the order of the lines, which FindMountOf needs to tell a later mount from the one it
// covers. The cap counts accepted entries, so lines passed over do not use it up.
std::vector<TMountEntry> ParseMountInfo(std::string_view text) {
  std::vector<TMountEntry> mounts;
  std::size_t pos = 0;
  while (pos < text.size() && mounts.size() < kMaxMountEntries) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    TMountEntry entry;
    if (ParseMountLine(text.substr(pos, end - pos), entry)) mounts.push_back(std::move(entry));
    pos = end + 1;
  }
  return mounts;
}

// The result points into mounts and is valid only while that vector lives unchanged.
const TMountEntry* FindMountOf(const std::vector<TMountEntry>& mounts, std::string_view path,
                               std::optional<std::pair<std::uint32_t, std::uint32_t>> device) {
  const auto best = [&](bool sameDevice) -> const TMountEntry* {
    const TMountEntry* found = nullptr;
    for (const TMountEntry& entry : mounts) {
      if (!IsPathUnder(path, entry.MountPoint)) continue;
      if (sameDevice && (entry.Major != device->first || entry.Minor != device->second)) continue;
      // The >= does two jobs: a longer mount point beats a shorter one, and of two equal ones the
      // later line wins. For "/data/x" with mounts "/", "/data" and "/data" again, the third entry
      // is returned.
      if (found == nullptr || entry.MountPoint.size() >= found->MountPoint.size()) found = &entry;
    }
    return found;
  };
  // Some file systems, btrfs subvolumes among them, report a stat device number that differs from
  // the one in mountinfo. When no mount matches the device, the path alone decides.
  if (device) {
    if (const TMountEntry* entry = best(true)) return entry;
  }
  return best(false);
}

namespace volume_detail {

// Reading stops at the eighth digit, so later characters are not checked. "1a2B-3c4D" gives
// 0x1A2B3C4D. A character before that point that is neither hexadecimal nor a dash gives 0, as
// does a text with too few digits such as "ABCD-12".
std::uint32_t SerialFromUuid(std::string_view uuid) {
  std::uint32_t value = 0;
  int digits = 0;
  for (const char c : uuid) {
    if (digits == 8) break;
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c == '-')
      continue;
    else
      return 0;
    value = (value << 4) | static_cast<std::uint32_t>(d);
    ++digits;
  }
  return digits == 8 ? value : 0;
}

std::string UnescapeDiskName(std::string_view name) {
  std::string text;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Both digits are checked before the conversion, so stoi cannot throw here. "My\x20Disk"
    // becomes "My Disk", and an incomplete escape is copied unchanged.
    if (name[i] == '\\' && name.size() - i >= 4 && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      text += static_cast<char>(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      text += name[i];
    }
  }
  return text;
}

// The first matching test wins, so the order matters: a network file system is remote whatever its
// device, and an iso9660 or udf volume counts as optical even on a removable stick. Without a
// device name, the listed kernel file systems are unknown and the rest, overlay for one, are
// fixed. Flags 0 and -1 act alike.
std::int32_t DriveTypeOf(std::string_view fileSystem, std::string_view deviceName, std::int32_t removable) {
  if (OneOf(fileSystem,
            {"nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "9p", "ceph", "glusterfs", "lustre", "davfs",
             "coda", "fuse.sshfs", "fuse.rclone", "fuse.s3fs", "fuse.glusterfs", "fuse.davfs2", "fuse.curlftpfs"})) {
    return kDriveRemote;
  }
  if (StartsWith(deviceName, "sr") || OneOf(fileSystem, {"iso9660", "udf"})) return kDriveCdRom;
  if (OneOf(fileSystem, {"tmpfs", "ramfs"}) || StartsWith(deviceName, "ram") || StartsWith(deviceName, "zram")) {
    return kDriveRamDisk;
  }
  if (removable == 1) return kDriveRemovable;
  if (!deviceName.empty()) return kDriveFixed;
  if (OneOf(fileSystem, {"proc",      "sysfs",   "devtmpfs",    "devpts",   "cgroup", "cgroup2",    "securityfs",
                         "debugfs",   "tracefs", "mqueue",      "bpf",      "pstore", "configfs",   "fusectl",
                         "hugetlbfs", "autofs",  "binfmt_misc", "efivarfs", "nsfs",   "rpc_pipefs", "selinuxfs"})) {
    return kDriveUnknown;
  }
  return kDriveFixed;
}

// The bus name decides first, and the path is searched only when that name is not one of those
// listed. USB and ATA disks also have a "/target" folder in their sysfs path, so "/target" must be
// tested after "/usb" and "/ata", or they would come out as SCSI.
std::string InterfaceOf(std::string_view udevBus, std::string_view sysfsPath) {
  if (udevBus == "usb") return "USB";
  if (udevBus == "ata") return "IDE";
  if (udevBus == "scsi") return "SCSI";
  if (udevBus == "nvme") return "NVMe";
  if (udevBus == "ieee1394") return "1394";
  if (udevBus == "mmc" || udevBus == "sd") return "SD";
  if (sysfsPath.find("/usb") != std::string_view::npos) return "USB";
  if (sysfsPath.find("/nvme") != std::string_view::npos) return "NVMe";
  if (sysfsPath.find("/ata") != std::string_view::npos) return "IDE";
  if (sysfsPath.find("/mmc") != std::string_view::npos) return "SD";
  if (sysfsPath.find("/virtio") != std::string_view::npos) return "VirtIO";
  if (sysfsPath.find("/target") != std::string_view::npos) return "SCSI";
  return fileinfo_detail::UpperAscii(udevBus);
}

}  // namespace volume_detail

// An entry exactly MaxAge old is still a hit. On a miss facts is left alone, and an expired entry
// stays until Store replaces it. Clock runs while the mutex is held, so it must not call back into
// the cache.
bool TVolumeFactsCache::Find(const std::string& key, TVolumeDeviceFacts& facts) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = entries_.find(key);
  if (it == entries_.end() || Clock() - it->second.first > MaxAge) {
    ++reads_;
    return false;
  }
  facts = it->second.second;
  return true;
}

// The lock is not held between a missed Find and this call, so two threads may read the same
// device at once; the later Store then replaces the earlier one and restarts the age.
void TVolumeFactsCache::Store(const std::string& key, const TVolumeDeviceFacts& facts) {
  const std::lock_guard<std::mutex> lock(mutex_);
  entries_[key] = {Clock(), facts};
}

std::int64_t TVolumeFactsCache::Reads() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return reads_;
}

// Reads with the default Paths and no Cache, and drops the result. To use other settings,
// construct with an empty path, set them, then call ReadFromPath.
TVolumeInfo::TVolumeInfo(const std::string& path) {
  Reset();
  if (!path.empty()) (void)ReadFromPath(path);
}

// Tag, Paths and Cache are left alone, so the caller's settings last from one read to the next.
void TVolumeInfo::Reset() {
  VolumeName.clear();
  FileSystem.clear();
  FileSystemFlags = 0;
  FileSystemFlagReadOnly = false;
  DriveType = kDriveUnknown;
  StorageCapacity = SpaceAvailable = SpaceConsumed = 0;
  // Both indexes count from 0, so -1 marks one that was not found.
  DiskIndex = PartitionIndex = -1;
  SerialNumberPartition = 0;
  SerialNumberPhysicalDisk.clear();
  InterfaceType.clear();
  Model.clear();
  FirmwareRevision.clear();
  Partitions = 0;
  MountPoint.clear();
  Device.clear();
  mount_ = TMountEntry{};
  haveMount_ = false;
  deviceFactsRead_ = false;
  device_ = TVolumeDeviceFacts{};
}

// False does not mean that nothing was read: for a tmpfs mount the volume step succeeds and its
// fields stay filled, while the disk step finds no disk.
bool TVolumeInfo::ReadFromPath(const std::string& path) {
  Reset();
  if (path.empty()) return false;
  if (!ReadVolumeData(path)) return false;
  return ReadDiskData();
}

bool TVolumeInfo::ReadVolumeData(const std::string& path) {
  try {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
    // Mount points are compared as text, so links in the path must be resolved first; otherwise
    // the mount holding the link could be taken for the one holding its target.
    std::string real = RealPath(path);
    if (real.empty()) real = path;
    const std::vector<TMountEntry> mounts = ParseMountInfo(ReadText(Paths.MountInfo, kMaxMountInfoBytes));
    const TMountEntry* mount = FindMountOf(
        mounts, real,
        std::make_pair(static_cast<std::uint32_t>(major(st.st_dev)), static_cast<std::uint32_t>(minor(st.st_dev))));
    if (mount != nullptr) {
      mount_ = *mount;
      haveMount_ = true;
      MountPoint = mount->MountPoint;
      Device = mount->Source;
      FileSystem = mount->FileSystem;
    } else {
      MountPoint = platform::VolumeRootOf(real);
    }
    // Has to follow the mount lookup, because the cache key and the search for the block device
    // are built from mount_ and MountPoint. It comes before statvfs, so label and drive type are
    // set even if that call fails.
    ReadDeviceFacts();
    VolumeName = device_.VolumeName;
    SerialNumberPartition = device_.SerialNumberPartition;
    DriveType = device_.DriveType;
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) return false;
    // statvfs counts blocks in units of f_frsize; f_bsize stands in only when that is 0.
    const std::uint64_t unit = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
    StorageCapacity = static_cast<std::uint64_t>(vfs.f_blocks) * unit;
    SpaceAvailable = static_cast<std::uint64_t>(vfs.f_bavail) * unit;
    // f_bavail leaves out blocks reserved for the superuser, so these count as consumed. With 1000
    // blocks of 4096 bytes and 200 available, capacity is 4096000, available 819200 and consumed
    // 3276800.
    SpaceConsumed = StorageCapacity >= SpaceAvailable ? StorageCapacity - SpaceAvailable : 0;
    FileSystemFlagReadOnly = (vfs.f_flag & ST_RDONLY) != 0;
    FileSystemFlags = FileSystemFlagReadOnly ? kFileReadOnlyVolume : 0;
    return true;
  } catch (...) {
    // Out of memory or similar: the facts read so far stay.
    return false;
  }
}

// Copies what ReadDeviceFacts left in device_. A mount without a physical disk gives false and
// leaves the fields at their values.
bool TVolumeInfo::ReadDiskData() {
  if (!deviceFactsRead_ || !device_.DiskFound) return false;
  DiskIndex = device_.DiskIndex;
  PartitionIndex = device_.PartitionIndex;
  SerialNumberPhysicalDisk = device_.SerialNumberPhysicalDisk;
  InterfaceType = device_.InterfaceType;
  Model = device_.Model;
  FirmwareRevision = device_.FirmwareRevision;
  Partitions = device_.Partitions;
  return true;
}

void TVolumeInfo::ReadDeviceFacts() {
  deviceFactsRead_ = true;
  // The mount id alone could be given to another mount after an unmount, so the key also holds the
  // device numbers, the mount point and the source.
  const std::string key = std::to_string(mount_.MountId) + ' ' + std::to_string(mount_.Major) + ':' +
                          std::to_string(mount_.Minor) + ' ' + MountPoint + ' ' + mount_.Source;
  if (Cache && Cache->Find(key, device_)) return;
  TVolumeDeviceFacts& facts = device_;
  facts = TVolumeDeviceFacts{};

  // The block device of the mount: by its numbers, else by the name of its source.
  std::string blockDir;
  // Major number 0 marks mounts without a block device of their own, such as tmpfs, NFS or btrfs,
  // which have no entry under dev/block. The source name is tried for those.
  if (haveMount_ && mount_.Major != 0) {
    blockDir = RealPath(Paths.Sys + "/dev/block/" + std::to_string(mount_.Major) + ":" + std::to_string(mount_.Minor));
  }
  if (blockDir.empty() && StartsWith(mount_.Source, "/dev/")) {
    // Resolves names such as /dev/mapper/data to the kernel name, for example dm-0, under which
    // class/block lists the device.
    std::string source = RealPath(mount_.Source);
    if (source.empty()) source = mount_.Source;
    blockDir = RealPath(Paths.Sys + "/class/block/" + BaseName(source));
  }
  const std::string blockName = blockDir.empty() ? std::string() : BaseName(blockDir);
  std::int32_t removable = -1;
  std::string diskName;
  if (!blockDir.empty()) {
    // Stacked devices (device mapper, RAID) stand on the first device under them.
    std::string dir = blockDir;
    for (int depth = 0; depth < kMaxSlaveDepth; ++depth) {
      // The slaves folder belongs to the whole disk, so a partition looks in its parent. With dm-0
      // over sda2, the first round moves dir to sda2; the second finds no slaves under sda and
      // stops, leaving dir at the partition.
      const std::string disk = Exists(dir + "/partition") ? ParentOf(dir) : dir;
      const std::vector<std::string> slaves = ListFolder(disk + "/slaves");
      if (slaves.empty()) break;
      const std::string next = RealPath(Paths.Sys + "/class/block/" + slaves.front());
      if (next.empty()) break;
      dir = next;
    }
    std::string diskDir = dir;
    if (Exists(dir + "/partition")) {
      std::uint32_t number = 0;
      if (ParseUnsigned(ReadAttribute(dir + "/partition"), number) && number > 0 && number <= INT32_MAX) {
        // The kernel numbers partitions from 1 and the index from 0, so sda2 gives 1. A file
        // system on a whole disk keeps -1.
        facts.PartitionIndex = static_cast<std::int32_t>(number - 1);
      }
      diskDir = ParentOf(dir);
    }
    diskName = BaseName(diskDir);
    std::uint32_t flag = 0;
    if (ParseUnsigned(ReadAttribute(diskDir + "/removable"), flag)) removable = flag == 1 ? 1 : 0;
    // Virtual disks such as loop and device mapper have no device link. DiskFound then stays
    // false, which makes ReadDiskData return false.
    if (Exists(diskDir + "/device")) {
      facts.DiskFound = true;
      // udev names its files for block devices by type and number: a dev attribute of "8:0" leads
      // to "b8:0".
      const std::string udev = ReadText(Paths.UdevData + "/b" + ReadAttribute(diskDir + "/dev"), kMaxSmallFileBytes);
      facts.Model = ReadAttribute(diskDir + "/device/model");
      if (facts.Model.empty()) facts.Model = UdevProperty(udev, "ID_MODEL");
      facts.FirmwareRevision = ReadAttribute(diskDir + "/device/rev");
      if (facts.FirmwareRevision.empty()) facts.FirmwareRevision = ReadAttribute(diskDir + "/device/firmware_rev");
      if (facts.FirmwareRevision.empty()) facts.FirmwareRevision = UdevProperty(udev, "ID_REVISION");
      // Here udev is asked before sysfs, the reverse of model and firmware; the two sysfs places
      // serve when it has no serial.
      facts.SerialNumberPhysicalDisk = UdevProperty(udev, "ID_SERIAL_SHORT");
      if (facts.SerialNumberPhysicalDisk.empty())
        facts.SerialNumberPhysicalDisk = ReadAttribute(diskDir + "/device/serial");
      if (facts.SerialNumberPhysicalDisk.empty()) facts.SerialNumberPhysicalDisk = ReadAttribute(diskDir + "/serial");
      facts.InterfaceType = volume_detail::InterfaceOf(UdevProperty(udev, "ID_BUS"), diskDir);
      for (const std::string& name : ListFolder(diskDir)) {
        // Partitions are the subfolders of the disk that hold a partition attribute, which leaves
        // out folders such as queue.
        if (Exists(diskDir + "/" + name + "/partition")) ++facts.Partitions;
      }
      // The index is the place of the disk among the sorted names that have a device link. With
      // loop0, nvme0n1, sda and sdb, loop0 is passed over and sdb gets 2.
      std::int32_t index = 0;
      for (const std::string& name : ListFolder(Paths.Sys + "/block")) {
        if (!Exists(Paths.Sys + "/block/" + name + "/device")) continue;
        if (name == diskName) {
          facts.DiskIndex = index;
          break;
        }
        ++index;
      }
    }
  }
  // Label and UUID belong to the mounted device, so blockName is used here, not the disk found
  // below it: for dm-0 over sda2 the links to dm-0 count.
  if (!blockName.empty()) {
    facts.VolumeName = volume_detail::UnescapeDiskName(DiskLinkName(Paths.DevDisk + "/by-label", blockName));
    facts.SerialNumberPartition = volume_detail::SerialFromUuid(DiskLinkName(Paths.DevDisk + "/by-uuid", blockName));
  }
  // Probing opens the device itself, which ordinary users often may not do, so it is the last
  // resort when the links gave neither label nor serial.
  if (facts.VolumeName.empty() && facts.SerialNumberPartition == 0 && haveMount_) {
    std::string label, uuid;
    if (ProbeLabelAndUuid(mount_, label, uuid)) {
      facts.VolumeName = label;
      facts.SerialNumberPartition = volume_detail::SerialFromUuid(uuid);
    }
  }
  // Uses the name and removable flag of the underlying disk, so an encrypted volume on a removable
  // stick still counts as removable.
  facts.DriveType = volume_detail::DriveTypeOf(mount_.FileSystem, diskName, removable);
  // Facts that were not found are stored too, so a mount without a disk is not searched again
  // until the entry expires.
  if (Cache) Cache->Store(key, facts);
}

}  // namespace orv
