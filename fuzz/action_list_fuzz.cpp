// LIBS: conversion
// Action-list texts come from settings and users: any text parses into items without a
// fault, with and without unescaping; every item names a defined action, carries one entry
// per scope of its action in each scope list, keeps number lists within the expansion cap,
// and its keyword comes back through ItemToText. Parsing the same text twice gives the same
// items. Each list then runs on a small text, table or tree (bits 1-2 of the flag byte) in a
// conversion job without a fault, and the job saves what it made.
// Input: one flag byte (bit 0: unescape), then the list text. Lists holding a number of four
// or more digits do not run (the unit tests cover the caps; here they would only cost time).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/action_list.h"
#include "conversion/morvel.h"
#include "core/arrays.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool unescape = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  orv::TMorvelActionList list;
  const bool any = list.LoadFromText(text, unescape);
  fuzz::Check(any == (list.Count() > 0));
  const auto withinCap = [](const orv::TIntArray& numbers) {
    return numbers.size() <= static_cast<std::size_t>(orv::kMaxListExpansion);
  };
  std::string keyword;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const orv::TActionListActionRecord& item = list.Items()[static_cast<std::size_t>(i)];
    fuzz::Check(item.ActionIndex >= 0 && item.ActionIndex < list.ActionDefinitionsCount());
    const auto& d = list.ActionDefinitions()[static_cast<std::size_t>(item.ActionIndex)];
    const auto scopes = static_cast<std::size_t>(d.ScopeCount);
    fuzz::Check(item.ScopeNumbers.size() == scopes && item.ScopeTexts.size() == scopes &&
                item.ScopeAll.size() == (scopes > 0 ? scopes : 0) && item.Mode == d.Mode);
    for (const auto& numbers : item.ScopeNumbers) fuzz::Check(withinCap(numbers));
    fuzz::Check(withinCap(item.Param1Numbers) && withinCap(item.Param2Numbers));
    list.ItemToText(i, keyword);
    fuzz::Check(keyword == d.Keyword);
  }
  orv::TMorvelActionList again;
  (void)again.LoadFromText(text, unescape);
  fuzz::Check(again.Count() == list.Count());
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const auto& a = list.Items()[static_cast<std::size_t>(i)];
    const auto& b = again.Items()[static_cast<std::size_t>(i)];
    fuzz::Check(a.ActionIndex == b.ActionIndex && a.Param1 == b.Param1 && a.Param2 == b.Param2 &&
                a.Scope == b.Scope && a.Options == b.Options);
  }
  for (std::size_t i = 0, run = 0; i < text.size(); ++i) {
    run = text[i] >= '0' && text[i] <= '9' ? run + 1 : 0;
    if (run >= 4) return 0;
  }
  static constexpr const char* kContents[] = {
      "Alpha one\nbeta 2 two\n  gamma  \n\ndelta, 4.5\n",
      "name,count,note\nb,2,\"x, y\"\na,10,\nc,x,z\n",
      "<html><body><p class=\"x\">one 1.5</p><script>a=1</script><a href=\"h\">l</a></body></html>",
      "plain text without line break",
  };
  const std::string source = fuzz::ScratchFile("in.txt");
  if (!fuzz::WriteFile(source, kContents[(data[0] >> 1) & 3])) return 0;
  orv::TMorvelObj job;
  job.SeedRandom(1);
  if (!job.LoadFile(source)) return 0;
  (void)job.ActionListGeneral1.LoadFromText(text, unescape);
  const orv::TConversionResult result = job.SaveFile(fuzz::ScratchFile("out.txt"));
  // A run fails only for an item whose regular expression does not compile, and says so.
  fuzz::Check(result == orv::crWrittenWithChanges || result == orv::crUnchanged ||
              (result == orv::crActionsFailed && job.FailureReason.find("regular expression") != std::string::npos));
  return 0;
}
