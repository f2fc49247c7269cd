// LIBS: conversion
// Placeholder texts come from settings and users: any text with "%ref:" pipelines resolves
// against any document without a fault, also as a match-placeholder template of a
// regular-expression replacement. A text without "%ref:" comes back unchanged, and
// resolving is deterministic (a second job gives the same text).
// Input: one flag byte (bit 0: also run the text as a replacement template), the text, a
// NUL, a search pattern, a NUL, then the document's bytes. Reference files are looked up in
// the scratch folder; texts naming a file outside it (absolute, "~" or "..") are not run,
// and pad widths beyond five digits are left out to keep values small.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/morvel.h"
#include "harness.h"

namespace {

bool Runnable(std::string_view text) {
  if (text.find("file=/") != std::string_view::npos || text.find("file=~") != std::string_view::npos ||
      text.find("..") != std::string_view::npos)
    return false;
  for (std::size_t pos = text.find("pad="); pos != std::string_view::npos; pos = text.find("pad=", pos + 1)) {
    std::size_t digits = 0;
    for (std::size_t i = pos + 4; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '-'); ++i)
      ++digits;
    if (digits > 5) return false;
  }
  return true;
}

std::string Resolve(const std::string& document, const std::string& text, std::string_view pattern, bool asTemplate) {
  orv::TMorvelObj job;
  const std::string path = fuzz::ScratchFile("doc.txt");
  if (!fuzz::WriteFile(path, document) || !job.LoadFile(path)) return "<not loaded>";
  job.ReferencesActive = true;
  std::string result = text;
  job.ExpandReferences(result);
  if (asTemplate)
    result += '\n' + job.ReplaceWithReferences(document, pattern, text, false, false, false, false, false, false,
                                               false, true, false, false, true);
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 4096) return 0;
  std::string_view fields[3];
  fuzz::SplitFields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), fields);
  const std::string text(fields[0]);
  if (!Runnable(text)) return 0;
  const fuzz::InFolder inScratch(fuzz::ScratchFolder());
  fuzz::WriteFile(fuzz::ScratchFile("ref.txt"), "one\ntwo 2\n<a href=\"x\">t</a>\n");
  const bool asTemplate = (data[0] & 1) != 0;
  const std::string first = Resolve(std::string(fields[2]), text, fields[1], asTemplate);
  if (text.find("%ref:") == std::string::npos && !asTemplate) fuzz::Check(first == text || first == "<not loaded>");
  // Random case is the one command whose value may differ between runs.
  if (text.find("andomcase") == std::string::npos && text.find("ANDOMCASE") == std::string::npos)
    fuzz::Check(first == Resolve(std::string(fields[2]), text, fields[1], asTemplate));
  return 0;
}
