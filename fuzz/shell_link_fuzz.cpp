// LIBS: fileinfo documents textfiles core platform
// Shell links on any bytes: the parse never reads outside its input and a target, when one
// is given, is built only from texts the parse found.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fileinfo/shell_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::TShellLinkFacts facts = orv::ParseShellLink(std::span<const std::uint8_t>(data, size));
  const std::string target = facts.TargetPath();
  if (!facts.Valid && !target.empty()) __builtin_trap();
  if (!target.empty() && facts.LocalBasePath.empty() && facts.NetworkName.empty() &&
      target != facts.EnvironmentTarget) {
    __builtin_trap();
  }
  return 0;
}
