// Volume facts: mountinfo parsing and the mount of a path, captured sysfs, udev and /dev/disk
// samples read through the whole reader, this machine's own volumes, and a FAT image mounted
// where the machine allows it.
#include "fileinfo/volume_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "common/test_util.h"
#include "fileinfo/media_fixtures.h"

namespace orv {
namespace volume_info_test {

namespace fs = std::filesystem;

// Numbers 0 to 6 have fixed texts, compared letter for letter, so the spelling "Removeable Disk"
// is part of what callers get. A number outside that range comes back as its own decimal digits,
// as 7 and -1 show.
TEST(VolumeInfo, DriveTypeTexts) {
  const std::pair<int, const char*> cases[] = {{0, "Unknown"},
                                               {1, "No Root Dir"},
                                               {2, "Removeable Disk"},
                                               {3, "Fixed Local Disk"},
                                               {4, "Remote Network Drive"},
                                               {5, "CD-ROM / DVD"},
                                               {6, "RAM-Disk"},
                                               {7, "7"},
                                               {-1, "-1"}};
  for (const auto& [type, text] : cases) EXPECT_EQ(DriveTypeToText(type), text) << type;
}

// Fifteen lines, of which ten parse. The doubled backslashes leave octal escapes such as \040 in
// the text itself. The number of fields before the lone "-" varies: mount 41 has two (shared and
// master), mount 42 has none, so what follows must be found by the dash and not by a fixed
// position. Both tests below depend on the order and the ids, so a new line shifts the indexes
// they use.
const char* const kMountInfo =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
    "25 22 0:23 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw,inode64\n"
    "41 22 8:17 / /media/user/MY\\040STICK rw,nosuid shared:60 master:3 - vfat /dev/sdb1 rw,fmask=0022\n"
    "42 22 0:45 / /mnt/share rw,relatime - cifs //server/share rw,vers=3.1.1\n"
    "this is not a mount line\n"
    "43 22 8:3\n"
    "44 22 x:y / /bad rw - ext4 /dev/sda3 rw\n"
    "45 22 0:50 / /mnt/a rw - nfs4 server:/export rw\n"
    "46 22 0:51 / /mnt/ab rw - ext4 /dev/sdc1 rw\n"
    "47 41 8:17 /sub /media/user/MY\\040STICK/deep rw - vfat /dev/sdb1 rw\n"
    "48 22 0:52 / /mnt/a rw - tmpfs tmpfs rw\n"
    "49 22 0:53 / /no-super rw - ext4 /dev/sdd1\n"
    "50 22 0:54 / /tab\\011name\\134 rw - ext4 /dev/sde1 rw\n"
    "51 22 0:55 / relative rw - ext4 /dev/sdf1 rw\n"
    "99999999999 22 0:56 / /huge-id rw - ext4 /dev/sdg1 rw";

TEST(MountInfo, LinesFieldsAndEscapes) {
  const std::vector<TMountEntry> mounts = ParseMountInfo(kMountInfo);
  // A fatal check, because the lines below index up to mounts[9]. Index and id differ: the lines
  // that fail to parse leave no gap, so id 45 follows id 42 directly at index 4, and mounts[8] is
  // id 49.
  ASSERT_EQ(mounts.size(), 10u);  // the relative mount point and the huge id are passed over
  EXPECT_EQ(mounts[2].MountId, 41);
  EXPECT_EQ(mounts[2].ParentId, 22);
  EXPECT_EQ(mounts[2].Major, 8u);
  EXPECT_EQ(mounts[2].Minor, 17u);
  EXPECT_EQ(mounts[2].MountPoint, "/media/user/MY STICK");
  EXPECT_EQ(mounts[2].FileSystem, "vfat");
  EXPECT_EQ(mounts[2].Source, "/dev/sdb1");
  EXPECT_EQ(mounts[2].SuperOptions, "rw,fmask=0022");
  EXPECT_EQ(mounts[3].Source, "//server/share");
  EXPECT_EQ(mounts[6].Root, "/sub");
  EXPECT_EQ(mounts[8].SuperOptions, "");  // missing at the end of the line
  EXPECT_EQ(mounts[9].MountPoint, "/tab\tname\\");
  // Cut anywhere, the text parses without harm into at most the same lines.
  const std::string text = kMountInfo;
  // Steps of 7 bytes put the cut at varying places: inside an id, an escape or a device number, or
  // just before the dash.
  for (std::size_t cut = 0; cut < text.size(); cut += 7) EXPECT_LE(ParseMountInfo(text.substr(0, cut)).size(), 10u);
}

// The choice has two stages. Mounts whose device number matches and that cover the path come
// first; without a device, or with one that matches no covering mount, the longest covering mount
// point wins. Device 8:17 belongs to both 41 and 47, yet a.txt gives 41 because 47 covers only the
// "deep" folder. A prefix counts only when it ends at a path separator or at the end of the path.
TEST(MountInfo, MountOfAPath) {
  const std::vector<TMountEntry> mounts = ParseMountInfo(kMountInfo);
  using Device = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
  const struct {
    const char* path;
    Device device;
    int mountId;
  } cases[] = {
      {"/home/user/a.txt", std::nullopt, 22},
      {"/", std::nullopt, 22},
      {"/media/user/MY STICK", std::nullopt, 41},
      {"/media/user/MY STICK/a.txt", Device({8, 17}), 41},
      {"/media/user/MY STICK/deep/b.txt", std::nullopt, 47},
      {"/mnt/ab/x", std::nullopt, 46},
      {"/mnt/abc", std::nullopt, 22},        // not under /mnt/ab
      {"/mnt/a/x", std::nullopt, 48},        // the later mount hides the earlier one
      {"/mnt/a/x", Device({0, 50}), 45},     // unless the device names the hidden one
      {"/mnt/share/f", Device({9, 9}), 42},  // no mount of the device: the longest prefix
  };
  for (const auto& c : cases) {
    const TMountEntry* mount = FindMountOf(mounts, c.path, c.device);
    // Fatal, since the next line dereferences the pointer.
    ASSERT_NE(mount, nullptr) << c.path;
    EXPECT_EQ(mount->MountId, c.mountId) << c.path;
  }
  // Null is the answer for an empty list and for a path that is not absolute, even though the list
  // holds a mount at "/".
  EXPECT_EQ(FindMountOf({}, "/x", std::nullopt), nullptr);
  EXPECT_EQ(FindMountOf(mounts, "relative/x", std::nullopt), nullptr);
}

TEST(VolumeInfo, DeviceHelpers) {
  // The serial is the first eight hex digits with hyphens dropped: 1A2B-3C4D becomes 0x1A2B3C4D,
  // and a long UUID gives just its first group. Fewer than eight digits, or a character that is
  // not hex, gives 0.
  EXPECT_EQ(volume_detail::SerialFromUuid("1A2B-3C4D"), 0x1A2B3C4Du);
  EXPECT_EQ(volume_detail::SerialFromUuid("0b6e0c1e-5f0e-4c1a-9d6f-2f0e1b3c4d5e"), 0x0B6E0C1Eu);
  EXPECT_EQ(volume_detail::SerialFromUuid("ABCD"), 0u);
  EXPECT_EQ(volume_detail::SerialFromUuid("zz12-3456"), 0u);
  // \x20 turns into a space, while the cut-off \x2 at the end has one digit too few and stays as
  // it stands.
  EXPECT_EQ(volume_detail::UnescapeDiskName("MY\\x20STICK\\x2"), "MY STICK\\x2");
  // Rows where one clue has to beat another matter most here. "udf" on a removable sdb is 5 and
  // not 2, so the file system outranks the removable flag; ext4 on zram0 is 6 and not 3, so the
  // device name outranks it too. Rows with no device pass -1 as the flag, and then the file system
  // alone decides: overlay counts as fixed, proc as unknown.
  const struct {
    const char* fs;
    const char* device;
    int removable;
    int type;
  } types[] = {{"nfs4", "", -1, 4},       {"cifs", "", -1, 4},    {"fuse.sshfs", "", -1, 4}, {"iso9660", "sr0", 1, 5},
               {"udf", "sdb", 1, 5},      {"tmpfs", "", -1, 6},   {"ext4", "zram0", 0, 6},   {"vfat", "sdb", 1, 2},
               {"ext4", "nvme0n1", 0, 3}, {"overlay", "", -1, 3}, {"proc", "", -1, 0}};
  for (const auto& t : types) EXPECT_EQ(volume_detail::DriveTypeOf(t.fs, t.device, t.removable), t.type) << t.fs;
  // The bus name wins over the path: this path contains ata1 and would otherwise give "IDE". With
  // an empty bus the path decides, and a virtual device yields no interface at all.
  EXPECT_EQ(volume_detail::InterfaceOf("usb", "/sys/devices/pci0000:00/ata1"), "USB");
  EXPECT_EQ(volume_detail::InterfaceOf("", "/sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0"), "IDE");
  EXPECT_EQ(volume_detail::InterfaceOf("", "/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1"),
            "NVMe");
  EXPECT_EQ(volume_detail::InterfaceOf("", "/sys/devices/virtual/block/loop0"), "");
}

// A captured system layout under a temporary folder: mountinfo, sysfs, udev and /dev/disk.
class VolumeSamples : public ::testing::Test {
 protected:
  // Layout and reality meet in device_: it is the real device number of the temporary folder,
  // written as "major:minor". The fake mountinfo line and the sys/dev/block link both use it, so
  // they agree with what stat reports for mount_. Size and free space therefore come from the real
  // file system, while the other facts come from the sample files.
  void SetUp() override {
    root_ = folder_.Path();
    mount_ = root_ + "/mnt";
    fs::create_directories(mount_);
    struct stat st {};
    ASSERT_EQ(::stat(mount_.c_str(), &st), 0);
    device_ = std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    paths_.MountInfo = root_ + "/mountinfo";
    paths_.Sys = root_ + "/sys";
    paths_.DevDisk = root_ + "/dev/disk";
    paths_.UdevData = root_ + "/udev";
  }
  void File(const std::string& relative, const std::string& text) {
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    test::WriteBytes(root_ + "/" + relative, text);
  }
  // The target is stored as given and resolves from the folder that holds the link, not from
  // root_: "../../devices" in sys/dev/block leads to sys/devices. It need not exist, so links may
  // dangle. Making the same link twice throws.
  void Link(const std::string& relative, const std::string& target) {
    fs::create_directories(fs::path(root_ + "/" + relative).parent_path());
    fs::create_directory_symlink(target, root_ + "/" + relative);
  }
  // Writes a root mount as well, so the reader has to prefer the longer mount point. mount_ goes
  // in unescaped and so must contain no blanks, which separate the fields.
  void MountLine(const std::string& fileSystem, const std::string& source) {
    File("mountinfo", "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n30 22 " + device_ + " / " + mount_ + " rw - " + fileSystem +
                          " " + source + " rw\n");
  }
  // ReadDiskData takes no path and builds on what ReadVolumeData left in the object, so the order
  // matters. The path carries a trailing slash that must not show up in MountPoint. Tag is set
  // beforehand to prove that reading leaves it alone. The result of ReadDiskData is dropped, since
  // some samples have damaged disk entries; the tests check the fields instead.
  TVolumeInfo Read() {
    TVolumeInfo info;
    info.Paths = paths_;
    info.Tag = 5;
    EXPECT_TRUE(info.ReadVolumeData(mount_ + "/"));
    (void)info.ReadDiskData();
    return info;
  }
  test::TempFolder folder_;
  std::string root_, mount_, device_;
  TVolumeSystemPaths paths_;
};

TEST_F(VolumeSamples, UsbStickPartition) {
  // The folder of the SCSI device; its block/sdb child is the disk and sdb1 below that the
  // partition. The walk starts at sys/dev/block with the partition's number, goes up to the disk
  // for the removable flag and the partition count, and through the disk's "device" link for model
  // and revision.
  const std::string disk = "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
  MountLine("vfat", "/dev/sdb1");
  File("sys/" + disk + "/model", "Ultra Fit       \n");
  File("sys/" + disk + "/rev", "1.00\n");
  File("sys/" + disk + "/block/sdb/removable", "1\n");
  File("sys/" + disk + "/block/sdb/dev", "8:16\n");
  File("sys/" + disk + "/block/sdb/sdb1/partition", "1\n");
  File("sys/" + disk + "/block/sdb/sdb2/partition", "2\n");
  // A subfolder without a "partition" file, so it must not be counted: Partitions stays 2.
  File("sys/" + disk + "/block/sdb/holders/.keep", "");
  Link("sys/" + disk + "/block/sdb/device", "../../../6:0:0:0");
  Link("sys/dev/block/" + device_, "../../" + disk + "/block/sdb/sdb1");
  File("sys/devices/virtual/fixed/sda/dev", "8:0\n");
  Link("sys/devices/virtual/fixed/sda/device", "..");
  Link("sys/block/sda", "../devices/virtual/fixed/sda");
  Link("sys/block/sdb", "../" + disk + "/block/sdb");
  // Has no "device" link. If it were counted, sorting before sda, it would push sdb from index 1
  // to 2.
  File("sys/block/loop0/dev", "7:0\n");
  // Named by the number of the whole disk, 8:16 from its dev file, not by that of the partition.
  // It supplies both the bus and the serial number, for which sysfs has no file here.
  File("udev/b8:16", "S:disk/by-id/usb-SanDisk\nE:ID_BUS=usb\nE:ID_SERIAL_SHORT=4C530001230405117333\n");
  // Nothing exists at dev/sdb1 under the temporary root, so the match can rest only on the name
  // the link points to. The SYSTEM label next to it belongs to sda2 and must be passed over.
  Link("dev/disk/by-label/MY\\x20STICK", "../../sdb1");
  Link("dev/disk/by-label/SYSTEM", "../../sda2");
  Link("dev/disk/by-uuid/1A2B-3C4D", "../../sdb1");

  const TVolumeInfo info = Read();
  EXPECT_EQ(info.MountPoint, mount_);
  EXPECT_EQ(info.Device, "/dev/sdb1");
  EXPECT_EQ(info.VolumeName, "MY STICK");
  EXPECT_EQ(info.FileSystem, "vfat");
  EXPECT_EQ(info.SerialNumberPartition, 0x1A2B3C4Du);
  EXPECT_EQ(info.DriveType, kDriveRemovable);
  EXPECT_EQ(info.DriveTypeAsStr(), "Removeable Disk");
  // The index counts from 0 while the partition file counts from 1, so 1 becomes 0.
  EXPECT_EQ(info.PartitionIndex, 0);
  EXPECT_EQ(info.Partitions, 2);
  EXPECT_EQ(info.DiskIndex, 1);  // after sda; loop0 has no device
  EXPECT_EQ(info.Model, "Ultra Fit");
  EXPECT_EQ(info.FirmwareRevision, "1.00");
  EXPECT_EQ(info.SerialNumberPhysicalDisk, "4C530001230405117333");
  EXPECT_EQ(info.InterfaceType, "USB");
  EXPECT_GT(info.StorageCapacity, 0u);
  EXPECT_EQ(info.SpaceConsumed, info.StorageCapacity - info.SpaceAvailable);
  EXPECT_EQ(info.Tag, 5);
}

// The facts come from two layers. Label and UUID belong to the mapped device dm-0, although the
// mount source says /dev/mapper/root; model, serial and partition belong to the NVMe disk beneath.
// The way down goes by name: the entry in "slaves" is an empty file, and sys/class/block turns
// nvme0n1p3 into its folder.
TEST_F(VolumeSamples, EncryptedVolumeOnAnNvmePartition) {
  const std::string disk = "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
  MountLine("ext4", "/dev/mapper/root");
  File("sys/devices/virtual/block/dm-0/dev", "254:0\n");
  File("sys/devices/virtual/block/dm-0/slaves/nvme0n1p3", "");
  Link("sys/dev/block/" + device_, "../../devices/virtual/block/dm-0");
  File("sys/" + disk + "/removable", "0\n");
  File("sys/" + disk + "/dev", "259:0\n");
  File("sys/" + disk + "/nvme0n1p1/partition", "1\n");
  File("sys/" + disk + "/nvme0n1p3/partition", "3\n");
  File("sys/" + disk + "/device/model", "Samsung SSD 980 1TB\n");
  File("sys/" + disk + "/device/firmware_rev", "1B4QFXO7\n");
  File("sys/" + disk + "/device/serial", "S64ANS0T000000X   \n");
  Link("sys/class/block/nvme0n1p3", "../../" + disk + "/nvme0n1p3");
  Link("dev/disk/by-label/root", "../../dm-0");
  Link("dev/disk/by-uuid/0b6e0c1e-5f0e-4c1a-9d6f-2f0e1b3c4d5e", "../../dm-0");

  const TVolumeInfo info = Read();
  EXPECT_EQ(info.VolumeName, "root");
  EXPECT_EQ(info.SerialNumberPartition, 0x0B6E0C1Eu);
  EXPECT_EQ(info.DriveType, kDriveFixed);
  // Partition number 3 minus 1. It equals the count of 2 because p2 is absent, so the index can
  // reach or exceed Partitions and must not be used as a position among them.
  EXPECT_EQ(info.PartitionIndex, 2);
  EXPECT_EQ(info.Partitions, 2);
  EXPECT_EQ(info.Model, "Samsung SSD 980 1TB");
  EXPECT_EQ(info.FirmwareRevision, "1B4QFXO7");
  // No udev file exists in this sample, so the serial number comes from sysfs, with its padding
  // trimmed.
  EXPECT_EQ(info.SerialNumberPhysicalDisk, "S64ANS0T000000X");
  EXPECT_EQ(info.InterfaceType, "NVMe");
}

TEST_F(VolumeSamples, MissingOrDamagedSystemFiles) {
  // No sysfs entry at all: volume facts, no disk facts.
  MountLine("ext4", "/dev/sdz9");
  {
    TVolumeInfo info;
    info.Paths = paths_;
    // False reports the lack of disk facts, not a useless object: the volume facts stay filled,
    // and the disk indexes keep -1.
    EXPECT_FALSE(info.ReadFromPath(mount_));
    EXPECT_EQ(info.FileSystem, "ext4");
    EXPECT_GT(info.StorageCapacity, 0u);
    EXPECT_EQ(info.DiskIndex, -1);
    EXPECT_EQ(info.PartitionIndex, -1);
    EXPECT_EQ(info.Model, "");
  }
  // A partition number that is no number, slaves that point nowhere, a link loop.
  File("sys/devices/x/block/sdz/sdz9/partition", "garbage\n");
  File("sys/devices/x/block/sdz/slaves/ghost", "");
  Link("sys/dev/block/" + device_, "../../devices/x/block/sdz/sdz9");
  Link("dev/disk/by-label/loop", "loop");
  // A single line of 100000 bytes with no newline and no key, which must neither stop the reader
  // nor add any facts.
  File("udev/b", std::string(100000, 'E'));
  const TVolumeInfo info = Read();
  EXPECT_EQ(info.PartitionIndex, -1);
  EXPECT_EQ(info.VolumeName, "");
  // This disk has no "removable" file, and a missing flag still counts as fixed.
  EXPECT_EQ(info.DriveType, kDriveFixed);
  // An unreadable mountinfo: the mount point comes from the file system itself.
  paths_.MountInfo = root_ + "/missing";
  TVolumeInfo fallback;
  fallback.Paths = paths_;
  // Success without a mount table means that the mount point is known but the file system name,
  // which the table would give, stays empty.
  EXPECT_TRUE(fallback.ReadVolumeData(mount_));
  EXPECT_FALSE(fallback.MountPoint.empty());
  EXPECT_EQ(fallback.FileSystem, "");
}

TEST(VolumeInfo, ThisMachinesVolumes) {
  TVolumeInfo info("/");
  EXPECT_EQ(info.MountPoint, "/");
  EXPECT_FALSE(info.FileSystem.empty());
  EXPECT_GT(info.StorageCapacity, 0u);
  EXPECT_LE(info.SpaceAvailable, info.StorageCapacity);
  EXPECT_EQ(info.SpaceConsumed, info.StorageCapacity - info.SpaceAvailable);
  // The bool and the bit in FileSystemFlags carry the same fact and must not drift apart.
  EXPECT_EQ(info.FileSystemFlagReadOnly, (info.FileSystemFlags & kFileReadOnlyVolume) != 0);

  // A relative path is taken from the current folder.
  TVolumeInfo relative;
  EXPECT_TRUE(relative.ReadVolumeData("."));
  EXPECT_FALSE(relative.MountPoint.empty());

  // Missing and empty paths give the reset facts.
  for (const char* path : {"", "/no/such/folder/anywhere"}) {
    TVolumeInfo missing;
    missing.Tag = 3;
    EXPECT_FALSE(missing.ReadFromPath(path)) << path;
    EXPECT_EQ(missing.StorageCapacity, 0u);
    EXPECT_EQ(missing.DriveTypeAsStr(), "Unknown");
    EXPECT_EQ(missing.DiskIndex, -1);
    EXPECT_EQ(missing.Tag, 3);
  }

  TVolumeInfo shm;
  // Checked only where /dev/shm exists and is a tmpfs. Memory has no disk behind it, so the volume
  // part succeeds and the disk part returns false.
  if (shm.ReadVolumeData("/dev/shm") && shm.FileSystem == "tmpfs") {
    EXPECT_EQ(shm.DriveType, kDriveRamDisk);
    EXPECT_FALSE(shm.ReadDiskData());
  }
}

// Device facts are read once per mount while they are young, and again once older than
// MaxAge, by the cache's clock.
TEST(VolumeInfo, DeviceFactsAreAskedOncePerMount) {
  test::TempFolder folder;
  auto cache = std::make_shared<TVolumeFactsCache>();
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // The lambda holds now by reference, so the cache's time moves only when the test moves it. Each
  // read makes a new TVolumeInfo, and the shared cache is all that links them.
  cache->Clock = [&now] { return now; };
  const auto read = [&cache](const std::string& path) {
    TVolumeInfo info;
    info.Cache = cache;
    (void)info.ReadFromPath(path);
  };
  // Fifty different files on one mount cost one device read, so the facts are kept by mount and
  // not by path.
  for (int i = 0; i < 50; ++i) read(folder.Write("f" + std::to_string(i), "x"));
  EXPECT_EQ(cache->Reads(), 1);
  now += cache->MaxAge;  // as old as allowed: kept
  read(folder.Path());
  EXPECT_EQ(cache->Reads(), 1);
  now += std::chrono::nanoseconds(1);  // older: asked again, and kept from then on
  read(folder.Path());
  EXPECT_EQ(cache->Reads(), 2);
  // Age is counted from the second read, not the first: counted from the first, it would be MaxAge
  // plus 1 ns and cause a third.
  read(folder.Write("g", "x"));
  EXPECT_EQ(cache->Reads(), 2);
}

// A FAT image mounted through a loop device: only where this process may mount.
TEST(VolumeInfo, MountedFatImage) {
  if (::geteuid() != 0 || !test::HaveTool("mkfs.vfat") || !test::HaveTool("mount")) {
    GTEST_SKIP() << "mounting needs root and mkfs.vfat";
  }
  test::TempFolder folder;
  const std::string image = folder.Path() + "/fat.img";
  const std::string point = folder.Path() + "/point";
  fs::create_directories(point);
  // The result is not checked here; if making the image fails, the mount below fails as well and
  // the test is skipped.
  test::RunCommand("truncate -s 4M '" + image + "' && mkfs.vfat -n ORVTEST -i 1A2B3C4D '" + image +
                   "' >/dev/null 2>&1");
  // "echo ok" runs only after a successful mount, so the output tells success from failure.
  if (test::RunCommand("mount -o loop,ro '" + image + "' '" + point + "' 2>/dev/null && echo ok") != "ok\n") {
    GTEST_SKIP() << "this machine does not allow loop mounts";
  }
  TVolumeInfo info;
  const bool read = info.ReadVolumeData(point);
  // Unmounting comes before the checks, so no outcome of theirs can leave the image mounted.
  test::RunCommand("umount '" + point + "' 2>/dev/null");
  EXPECT_TRUE(read);
  EXPECT_EQ(info.MountPoint, point);
  EXPECT_EQ(info.FileSystem, "vfat");
  EXPECT_TRUE(info.FileSystemFlagReadOnly);
  // Equality, not a bit test: a FAT volume mounted read-only must set no other flag.
  EXPECT_EQ(info.FileSystemFlags, kFileReadOnlyVolume);
  EXPECT_EQ(info.VolumeName, "ORVTEST");
  EXPECT_EQ(info.SerialNumberPartition, 0x1A2B3C4Du);
  // The image is 4194304 bytes, and FAT keeps part of that for its own tables, so the capacity is
  // checked against a range and not an exact size.
  EXPECT_GT(info.StorageCapacity, 3000000u);
  EXPECT_LT(info.StorageCapacity, 4200000u);
}

}  // namespace volume_info_test
}  // namespace orv
