// actions --parse LISTFILE: the items of an action list, one line each.
// ref TEXT FILE: the text with its "%ref:" placeholders resolved against FILE loaded in a
// conversion job.
// ref --replace PATTERN TEMPLATE FILE: FILE's text with every match of the regular
// expression replaced by the template, whose placeholders are resolved per match.
#include <cstdio>
#include <string>
#include <string_view>

#include "conversion/action_list.h"
#include "conversion/morvel.h"
#include "textfiles/textfile.h"

namespace orv::probe {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    switch (ch) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default: out += ch;
    }
  }
  return out + '"';
}

std::string Numbers(const TIntArray& numbers) {
  std::string out = "[";
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  return out + ']';
}

void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace

int RunActionList(int argc, char** argv) {
  if (argc != 2 || std::string_view(argv[0]) != "--parse") {
    std::fprintf(stderr, "usage: orvalis-probe actions --parse LISTFILE\n");
    return 2;
  }
  std::string text;
  if (LoadTextFile(argv[1], text) != TextFileStatus::Ok) {
    std::fprintf(stderr, "orvalis-probe: cannot read %s\n", argv[1]);
    return 1;
  }
  TMorvelActionList list;
  (void)list.LoadFromText(text, true);
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const TActionListActionRecord& item = list.Items()[static_cast<std::size_t>(i)];
    const TActionListActionDefinition& d = list.ActionDefinitions()[static_cast<std::size_t>(item.ActionIndex)];
    std::string line = std::to_string(i) + '\t' + d.Keyword;
    for (std::size_t s = 0; s < item.ScopeTexts.size(); ++s) {
      line += "\tscope" + std::to_string(s + 1) + '=';
      line += item.ScopeAll[s] ? std::string("ALL") : item.ScopeSelected[s] ? std::string("SELECTED")
                                                                             : Numbers(item.ScopeNumbers[s]);
    }
    line += "\tp1=" + Quoted(item.Param1);
    if (d.Param1Type == alParamTypeIntArr) line += Numbers(item.Param1Numbers);
    if (d.Param1Type == alParamTypeInt) line += '(' + std::to_string(item.Param1Int) + ')';
    line += "\tp2=" + Quoted(item.Param2);
    if (d.Param2Type == alParamTypeIntArr) line += Numbers(item.Param2Numbers);
    if (d.Param2Type == alParamTypeInt) line += '(' + std::to_string(item.Param2Int) + ')';
    if (d.Param2Type == alParamTypeDouble) line += '(' + std::to_string(item.Param2Float) + ')';
    line += "\toptions=" + Quoted(item.Options) + '\n';
    Write(line);
  }
  return 0;
}

int RunReference(int argc, char** argv) {
  const bool replace = argc == 4 && std::string_view(argv[0]) == "--replace";
  if (argc != 2 && !replace) {
    std::fprintf(stderr, "usage: orvalis-probe ref TEXT FILE | ref --replace PATTERN TEMPLATE FILE\n");
    return 2;
  }
  const char* file = argv[argc - 1];
  TMorvelObj job;
  if (!job.LoadFile(file)) {
    std::fprintf(stderr, "orvalis-probe: cannot load %s: %s\n", file, job.FailureReason.c_str());
    return 1;
  }
  job.ReferencesActive = true;
  if (replace) {
    Write(job.ReplaceWithReferences(job.LoadedText(), argv[1], argv[2], true, false, false, false, false, false, false,
                                    true, false, false, true));
    return 0;
  }
  std::string text = argv[0];
  job.ExpandReferences(text);
  Write(text + '\n');
  return 0;
}

}  // namespace orv::probe
