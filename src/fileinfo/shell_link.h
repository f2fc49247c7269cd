// Targets of Windows shortcut files, read on any system: shell links (.lnk, the binary
// Shell Link format) and Internet shortcuts (.url, an INI text). The stored target is given
// as written; it is not resolved or checked, since it names a place on another system.
// Damaged or hostile input gives an empty result, never an exception.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv {

// What a shell link stores about its target; texts in UTF-8, empty where missing.
struct TShellLinkFacts {
  bool Valid = false;  // the header is a shell link header
  std::uint32_t LinkFlags = 0;
  std::uint32_t FileAttributes = 0;
  std::uint32_t FileSize = 0;
  std::string LocalBasePath;  // from the link info, Unicode form preferred
  std::string NetworkName;    // \\server\share of a network target
  std::string DeviceName;     // drive letter the share was mapped to ("Z:")
  std::string CommonPathSuffix;
  std::string VolumeLabel;
  std::uint32_t DriveType = 0;
  std::uint32_t DriveSerialNumber = 0;
  std::string Description, RelativePath, WorkingDirectory, Arguments, IconLocation;
  std::string EnvironmentTarget;  // target with environment variables (%windir%...)

  // The target path: the local base path joined with the common suffix, else the network
  // name joined with it, else the environment target; empty when none is stored.
  std::string TargetPath() const;
};

// Largest shell link file read; larger files give an empty result.
inline constexpr std::int64_t kMaxShellLinkFileSize = 4 << 20;
// Largest Internet shortcut file read.
inline constexpr std::int64_t kMaxUrlFileSize = 1 << 20;

// Parses shell link bytes. Every size, offset and count is checked against the enclosing
// structure; a structure that does not fit ends the parse with what was read before it.
TShellLinkFacts ParseShellLink(std::span<const std::uint8_t> bytes);

// The stored target path of a shell link file; empty when the file is missing, too large,
// no shell link, or stores no path.
std::string GetLinkTarget(const std::string& fileName);

// The "URL" key of the "InternetShortcut" section; empty when the file is missing, larger
// than kMaxUrlFileSize, or has no such key.
std::string GetUrlTarget(const std::string& fileName);
// The same for text already read.
std::string UrlTargetOfText(std::string_view text);

}  // namespace orv
