/*
 * Turns the bytes of a shortcut file into a target path. For a shell link, ParseShellLink checks
 * the fixed header and then walks the variable parts in their stored order: ID list, link info,
 * counted strings, extra blocks. The header holds no positions for them, so the end of one part
 * gives the start of the next, and a part that does not fit ends the walk with the facts gathered
 * so far. TargetPath then chooses one path out of those facts. Internet shortcuts go through the
 * INI parser instead.
 */
#include "fileinfo/shell_link.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "documents/ini_document.h"
#include "fileinfo/detail/texts.h"
#include "platform/utf8.h"

namespace orv {
namespace {

using fileinfo_detail::DecodeLatin1OrAnsi;

constexpr std::uint32_t kHeaderSize = 0x4C;
// The class identifier in its stored byte order; it follows the four size bytes of the header.
constexpr std::uint8_t kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Bits of LinkFlags. Most say whether an optional part is present, which is the only way to know
// what comes next. kIsUnicode sets the character width of the counted strings alone; link info and
// the extra blocks carry separate Unicode copies.
enum : std::uint32_t {
  kHasLinkTargetIdList = 0x1,
  kHasLinkInfo = 0x2,
  kHasName = 0x4,
  kHasRelativePath = 0x8,
  kHasWorkingDir = 0x10,
  kHasArguments = 0x20,
  kHasIconLocation = 0x40,
  kIsUnicode = 0x80,
  kForceNoLinkInfo = 0x100,
};

constexpr std::uint32_t kEnvironmentBlock = 0xA0000001;
// A string of the string data holds at most this many characters (a 16-bit count).
constexpr std::size_t kMaxStringChars = 0xFFFF;

// A bounded view: reads outside it fail instead of reaching past the bytes.
class Bytes {
 public:
  // Only a view is kept, so the bytes must outlive it and every Sub taken from it.
  explicit Bytes(std::span<const std::uint8_t> bytes) : b_(bytes) {}
  std::size_t Size() const { return b_.size(); }
  // Subtracting after pos is checked avoids the wrap that pos + count could have. With 10 bytes,
  // pos 8 and count 4, the test is 4 <= 2 and fails.
  bool Has(std::size_t pos, std::size_t count) const { return pos <= b_.size() && count <= b_.size() - pos; }
  bool U16(std::size_t pos, std::uint32_t& v) const {
    if (!Has(pos, 2)) return false;
    v = b_[pos] | (std::uint32_t{b_[pos + 1]} << 8);
    return true;
  }
  bool U32(std::size_t pos, std::uint32_t& v) const {
    if (!Has(pos, 4)) return false;
    v = fileinfo_detail::Le32(b_.data() + pos);
    return true;
  }
  // Does no check of its own: the caller must have established that the range lies inside, since
  // subspan outside its bounds is undefined.
  Bytes Sub(std::size_t pos, std::size_t count) const { return Bytes(b_.subspan(pos, count)); }
  const std::uint8_t* Data() const { return b_.data(); }

  // A zero-ended single-byte text from pos up to the end of the view; false when the view
  // ends before the zero.
  bool AnsiZ(std::size_t pos, std::string& text) const {
    if (pos >= b_.size()) return false;
    const auto* start = b_.data() + pos;
    const void* zero = std::memchr(start, 0, b_.size() - pos);
    if (zero == nullptr) return false;
    text = DecodeLatin1OrAnsi({reinterpret_cast<const char*>(start),
                               static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - start)});
    return true;
  }
  // A zero-ended UTF-16LE text from pos up to the end of the view.
  bool UnicodeZ(std::size_t pos, std::string& text) const {
    std::u16string units;
    // Ends at a zero unit or at the first unit that does not fit; a single odd byte at the end
    // counts as not fitting. In that case text keeps its former value.
    for (std::size_t p = pos;; p += 2) {
      std::uint32_t unit = 0;
      if (!U16(p, unit)) return false;
      if (unit == 0) break;
      units.push_back(static_cast<char16_t>(unit));
    }
    text = utf8::FromUtf16(units);
    return true;
  }
  // Here the count sets the extent, so a missing zero is no failure, unlike in UnicodeZ.
  std::string Unicode(std::size_t pos, std::size_t chars) const {
    std::u16string units;
    units.reserve(chars);
    for (std::size_t i = 0; i < chars; ++i) {
      std::uint32_t unit = 0;
      // A zero unit ends the text within its count.
      if (!U16(pos + 2 * i, unit) || unit == 0) break;
      units.push_back(static_cast<char16_t>(unit));
    }
    return utf8::FromUtf16(units);
  }

 private:
  std::span<const std::uint8_t> b_;
};

// A text stored with an offset field inside a structure of the given size: offsets 0 and
// those outside the structure give nothing.
void TextAt(const Bytes& s, std::uint32_t offset, bool unicode, std::string& text) {
  if (offset == 0 || offset >= s.Size()) return;
  std::string value;
  // The target is replaced only when a whole text was found. Callers rely on this to read the
  // single-byte form first and the Unicode form over it: if the second read fails, the first text
  // stays.
  if (unicode ? s.UnicodeZ(offset, value) : s.AnsiZ(offset, value)) text = std::move(value);
}

void ReadVolumeId(const Bytes& v, TShellLinkFacts& facts) {
  std::uint32_t size = 0, labelOffset = 0;
  if (!v.U32(0, size) || size < 0x10 || size > v.Size()) return;
  // Label offsets count from the start of this structure. Cutting the view to its own size keeps a
  // label without an ending zero from running on into the data behind it.
  const Bytes volume = v.Sub(0, size);
  (void)volume.U32(4, facts.DriveType);
  (void)volume.U32(8, facts.DriveSerialNumber);
  if (!volume.U32(12, labelOffset)) return;
  // The value 0x14 marks a header with one more field, at 16, which holds the offset of a Unicode
  // label. Other values point directly to a single-byte label.
  if (labelOffset == 0x14) {
    std::uint32_t unicodeOffset = 0;
    if (volume.U32(16, unicodeOffset)) TextAt(volume, unicodeOffset, true, facts.VolumeLabel);
  } else {
    TextAt(volume, labelOffset, false, facts.VolumeLabel);
  }
}

void ReadNetworkLink(const Bytes& n, TShellLinkFacts& facts) {
  std::uint32_t size = 0, flags = 0, netOffset = 0, deviceOffset = 0;
  if (!n.U32(0, size) || size < 0x14 || size > n.Size()) return;
  const Bytes link = n.Sub(0, size);
  if (!link.U32(4, flags) || !link.U32(8, netOffset) || !link.U32(12, deviceOffset)) return;
  TextAt(link, netOffset, false, facts.NetworkName);
  // Bit 0 says that a device name is stored; without it the offset is ignored.
  if ((flags & 1) != 0) TextAt(link, deviceOffset, false, facts.DeviceName);
  // The short header takes 0x14 bytes, so a name starting beyond that leaves room for two more
  // offsets, at 0x14 and 0x18, to the Unicode names. They are read last in order to replace the
  // single-byte ones.
  if (netOffset > 0x14) {
    std::uint32_t netUnicode = 0, deviceUnicode = 0;
    if (link.U32(0x14, netUnicode)) TextAt(link, netUnicode, true, facts.NetworkName);
    if ((flags & 1) != 0 && link.U32(0x18, deviceUnicode)) TextAt(link, deviceUnicode, true, facts.DeviceName);
  }
}

// The link info structure at pos; false when it does not fit (the parse ends there).
bool ReadLinkInfo(const Bytes& b, std::size_t pos, std::size_t& next, TShellLinkFacts& facts) {
  std::uint32_t size = 0, headerSize = 0, flags = 0, volumeOffset = 0, baseOffset = 0, netOffset = 0, suffixOffset = 0;
  if (!b.U32(pos, size) || size < 0x1C || !b.Has(pos, size)) return false;
  // Set before the content is looked at: once the size fits, the following part can be found, and
  // damage further inside costs only the facts of this structure.
  next = pos + size;
  const Bytes info = b.Sub(pos, size);
  if (!info.U32(4, headerSize) || !info.U32(8, flags) || !info.U32(12, volumeOffset) || !info.U32(16, baseOffset) ||
      !info.U32(20, netOffset) || !info.U32(24, suffixOffset)) {
    return true;
  }
  if (headerSize < 0x1C || headerSize > size) return true;
  // Bit 0 covers the volume and the local base path, bit 1 the network link; both may be set.
  if ((flags & 1) != 0) {
    // An offset below headerSize would take header fields for a volume structure, and offset <
    // size keeps the subtraction from wrapping.
    if (volumeOffset >= headerSize && volumeOffset < size)
      ReadVolumeId(info.Sub(volumeOffset, size - volumeOffset), facts);
    TextAt(info, baseOffset, false, facts.LocalBasePath);
  }
  if ((flags & 2) != 0 && netOffset >= headerSize && netOffset < size) {
    ReadNetworkLink(info.Sub(netOffset, size - netOffset), facts);
  }
  TextAt(info, suffixOffset, false, facts.CommonPathSuffix);
  // Headers of 0x24 bytes or more have two further offsets, at 28 and 32, for the Unicode copies
  // of the two path texts.
  if (headerSize >= 0x24) {
    std::uint32_t baseUnicode = 0, suffixUnicode = 0;
    if ((flags & 1) != 0 && info.U32(28, baseUnicode)) TextAt(info, baseUnicode, true, facts.LocalBasePath);
    if (info.U32(32, suffixUnicode)) TextAt(info, suffixUnicode, true, facts.CommonPathSuffix);
  }
  return true;
}

// One counted string of the string data; false when it does not fit.
bool ReadCountedString(const Bytes& b, std::size_t& pos, bool unicode, std::string& text) {
  std::uint32_t count = 0;
  if (!b.U16(pos, count)) return false;
  // The count is in characters, not bytes: 5 Unicode characters take 10 bytes, and with the count
  // itself pos moves on by 12.
  const std::size_t bytes = static_cast<std::size_t>(count) * (unicode ? 2 : 1);
  if (count > kMaxStringChars || !b.Has(pos + 2, bytes)) return false;
  if (unicode) {
    text = b.Unicode(pos + 2, count);
  } else {
    // The text is cut at a zero, but pos still advances by the full count, or the next string
    // would be read from the wrong place.
    text = DecodeLatin1OrAnsi(fileinfo_detail::BeforeZero({reinterpret_cast<const char*>(b.Data() + pos + 2), bytes}));
  }
  pos += 2 + bytes;
  return true;
}

void ReadExtraData(const Bytes& b, std::size_t pos, TShellLinkFacts& facts) {
  // Each block is at least 8 bytes, so the walk always moves forward and ends.
  for (;;) {
    std::uint32_t size = 0, signature = 0;
    // A size below 8 cannot hold size and signature; it ends the walk just as a block that does
    // not fit does.
    if (!b.U32(pos, size) || size < 8 || !b.Has(pos, size) || !b.U32(pos + 4, signature)) return;
    // The size 0x314 is 788: 8 bytes of size and signature, 260 of single-byte text and 520 of
    // UTF-16 text. Testing it first keeps both Sub calls inside the block.
    if (signature == kEnvironmentBlock && size >= 0x314) {
      const Bytes block = b.Sub(pos, size);
      std::string ansi, wide;
      (void)block.Sub(8, 260).AnsiZ(0, ansi);
      (void)block.Sub(268, 520).UnicodeZ(0, wide);
      facts.EnvironmentTarget = !wide.empty() ? wide : ansi;
    }
    pos += size;
  }
}

// Adds a backslash only when neither side brings one, so "C:\data" and "a.txt" give
// "C:\data\a.txt".
std::string JoinPath(const std::string& base, const std::string& suffix) {
  if (suffix.empty()) return base;
  if (base.empty()) return suffix;
  if (base.back() == '\\' || suffix.front() == '\\') return base + suffix;
  return base + "\\" + suffix;
}

}  // namespace

std::string TShellLinkFacts::TargetPath() const {
  if (!LocalBasePath.empty()) return JoinPath(LocalBasePath, CommonPathSuffix);
  if (!NetworkName.empty()) return JoinPath(NetworkName, CommonPathSuffix);
  return EnvironmentTarget;
}

TShellLinkFacts ParseShellLink(std::span<const std::uint8_t> bytes) {
  TShellLinkFacts facts;
  const Bytes b(bytes);
  std::uint32_t headerSize = 0;
  // The order of the tests matters: memcmp works on the raw bytes, so the length has to be checked
  // before it.
  if (!b.U32(0, headerSize) || headerSize != kHeaderSize || !b.Has(0, kHeaderSize) ||
      std::memcmp(bytes.data() + 4, kLinkClsid, 16) != 0) {
    return facts;
  }
  facts.Valid = true;
  (void)b.U32(20, facts.LinkFlags);
  (void)b.U32(24, facts.FileAttributes);
  (void)b.U32(52, facts.FileSize);
  const std::uint32_t flags = facts.LinkFlags;
  std::size_t pos = kHeaderSize;
  if ((flags & kHasLinkTargetIdList) != 0) {
    std::uint32_t idListSize = 0;
    // The ID list is stepped over unread. Its size leaves out its own two bytes, so a size of 100
    // moves pos by 102.
    if (!b.U16(pos, idListSize) || !b.Has(pos + 2, idListSize)) return facts;
    pos += 2 + idListSize;
  }
  if ((flags & kHasLinkInfo) != 0) {
    std::size_t next = pos;
    if (!ReadLinkInfo(b, pos, next, facts)) return facts;
    // The structure still had to be read to find its end. Dropping its paths makes TargetPath fall
    // through to the environment target; the volume facts stay.
    if ((flags & kForceNoLinkInfo) != 0) {
      facts.LocalBasePath.clear();
      facts.NetworkName.clear();
      facts.DeviceName.clear();
      facts.CommonPathSuffix.clear();
    }
    pos = next;
  }
  const bool unicode = (flags & kIsUnicode) != 0;
  // This is the order in which the strings are stored. They carry no tags, so reordering the table
  // would put texts into the wrong fields.
  const std::pair<std::uint32_t, std::string*> strings[] = {{kHasName, &facts.Description},
                                                            {kHasRelativePath, &facts.RelativePath},
                                                            {kHasWorkingDir, &facts.WorkingDirectory},
                                                            {kHasArguments, &facts.Arguments},
                                                            {kHasIconLocation, &facts.IconLocation}};
  for (const auto& [flag, text] : strings) {
    if ((flags & flag) != 0 && !ReadCountedString(b, pos, unicode, *text)) return facts;
  }
  ReadExtraData(b, pos, facts);
  return facts;
}

namespace {

// The bytes of a regular file of at most limit bytes; false otherwise.
bool ReadSmallFile(const std::string& fileName, std::int64_t limit, std::vector<std::uint8_t>& bytes) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return false;
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  // One byte more than the limit is requested, so that a file which grew after stat shows up as
  // too long instead of being cut unnoticed.
  bytes.resize(static_cast<std::size_t>(limit) + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const auto got = static_cast<std::size_t>(in.gcount());
  // Reaching the end early is normal here and sets eof and fail, but not bad; hence only bad is
  // tested.
  if (in.bad() || got > static_cast<std::size_t>(limit)) return false;  // grew meanwhile
  bytes.resize(got);
  return true;
}

}  // namespace

std::string GetLinkTarget(const std::string& fileName) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSmallFile(fileName, kMaxShellLinkFileSize, bytes)) return {};
  // A file that is no shell link yields empty facts and therefore an empty path.
  return ParseShellLink(bytes).TargetPath();
}

std::string UrlTargetOfText(std::string_view text) {
  TDocINI doc;
  if (!doc.ParseText(text)) return {};
  return doc.GetValue("InternetShortcut", "URL", "");
}

std::string GetUrlTarget(const std::string& fileName) {
  struct stat st {};
  // The size is tested beforehand because LoadFromFile is given no limit.
  if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxUrlFileSize) return {};
  TDocINI doc;
  if (!doc.LoadFromFile(fileName)) return {};
  return doc.GetValue("InternetShortcut", "URL", "");
}

}  // namespace orv
