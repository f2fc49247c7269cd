// Shell link files built byte by byte for the link reader tests.
#pragma once

#include <cstdint>
#include <string>

namespace orv::test {

struct LinkSpec {
  std::string LocalBase;      // ANSI local base path ("" = no volume and local path)
  std::u16string LocalBaseW;  // Unicode form (link info header of 0x24 bytes when set)
  std::string Suffix;
  std::u16string SuffixW;
  std::string NetName;  // "" = no network part
  bool IdList = false;  // an item ID list before the link info
  bool ForceNoLinkInfo = false;
  std::u16string Name, RelativePath, Arguments;  // Unicode string data
  std::u16string EnvTarget;                      // environment variables data block
};

inline void Put16(std::string& b, std::uint32_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
inline void Set32(std::string& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutWide(std::string& b, const std::u16string& text, bool zero) {
  for (const char16_t c : text) Put16(b, c);
  if (zero) Put16(b, 0);
}

inline std::string BuildLink(const LinkSpec& spec) {
  const bool hasInfo = !spec.LocalBase.empty() || !spec.LocalBaseW.empty() || !spec.NetName.empty();
  std::uint32_t flags = 0x80;  // Unicode strings
  if (spec.IdList) flags |= 0x1;
  if (hasInfo) flags |= 0x2;
  if (!spec.Name.empty()) flags |= 0x4;
  if (!spec.RelativePath.empty()) flags |= 0x8;
  if (!spec.Arguments.empty()) flags |= 0x20;
  if (spec.ForceNoLinkInfo) flags |= 0x100;
  if (!spec.EnvTarget.empty()) flags |= 0x200;
  std::string b;
  Put32(b, 0x4C);
  b += std::string("\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16);
  Put32(b, flags);
  Put32(b, 0x20);              // attributes: archive
  b += std::string(24, '\0');  // times
  Put32(b, 1234);              // file size
  Put32(b, 0);                 // icon index
  Put32(b, 1);                 // show normal
  b += std::string(12, '\0');  // hot key and reserved
  if (spec.IdList) {
    // One root item (My Computer) and the terminator.
    const std::string item("\x14\x00\x1F\x50\xE0\x4F\xD0\x20\xEA\x3A\x69\x10\xA2\xD8\x08\x00\x2B\x30\x30\x9D", 20);
    Put16(b, static_cast<std::uint32_t>(item.size() + 2));
    b += item;
    Put16(b, 0);
  }
  if (hasInfo) {
    const bool wide = !spec.LocalBaseW.empty() || !spec.SuffixW.empty();
    const std::uint32_t headerSize = wide ? 0x24 : 0x1C;
    std::string info(headerSize, '\0');
    std::uint32_t infoFlags = 0;
    if (!spec.LocalBase.empty() || !spec.LocalBaseW.empty()) {
      infoFlags |= 1;
      Set32(info, 12, static_cast<std::uint32_t>(info.size()));
      Put32(info, 0x11);  // volume ID: size, fixed drive, serial, label offset, empty label
      Put32(info, 3);
      Put32(info, 0x1234ABCD);
      Put32(info, 0x10);
      info += '\0';
      Set32(info, 16, static_cast<std::uint32_t>(info.size()));
      info += spec.LocalBase;
      info += '\0';
    }
    if (!spec.NetName.empty()) {
      infoFlags |= 2;
      Set32(info, 20, static_cast<std::uint32_t>(info.size()));
      std::string net;
      Put32(net, 0);
      Put32(net, 2);  // network provider type valid
      Put32(net, 0x14);
      Put32(net, 0);
      Put32(net, 0x00020000);
      net += spec.NetName;
      net += '\0';
      Set32(net, 0, static_cast<std::uint32_t>(net.size()));
      info += net;
    }
    Set32(info, 24, static_cast<std::uint32_t>(info.size()));
    info += spec.Suffix;
    info += '\0';
    if (wide) {
      if (!spec.LocalBaseW.empty()) {
        Set32(info, 28, static_cast<std::uint32_t>(info.size()));
        PutWide(info, spec.LocalBaseW, true);
      }
      Set32(info, 32, static_cast<std::uint32_t>(info.size()));
      PutWide(info, spec.SuffixW, true);
    }
    Set32(info, 4, headerSize);
    Set32(info, 8, infoFlags);
    Set32(info, 0, static_cast<std::uint32_t>(info.size()));
    b += info;
  }
  for (const std::u16string* text : {&spec.Name, &spec.RelativePath, &spec.Arguments}) {
    if (text->empty()) continue;
    Put16(b, static_cast<std::uint32_t>(text->size()));
    PutWide(b, *text, false);
  }
  if (!spec.EnvTarget.empty()) {
    std::string block;
    Put32(block, 0x314);
    Put32(block, 0xA0000001);
    std::string ansi(260, '\0');
    for (std::size_t i = 0; i < spec.EnvTarget.size() && i < 259; ++i) ansi[i] = static_cast<char>(spec.EnvTarget[i]);
    block += ansi;
    std::string wide;
    PutWide(wide, spec.EnvTarget, true);
    wide.resize(520, '\0');
    block += wide;
    b += block;
  }
  Put32(b, 0);  // terminal block
  return b;
}

}  // namespace orv::test
