// actions --parse LISTFILE: the items of an action list, one line each.
// actions LISTFILE INPUT [OUTPUT] [--enc NAME] [--lb NAME] [--refs]: INPUT converted by a job
// whose ActionListGeneral1 holds the list, written to OUTPUT (or stdout); the target encoding
// and line break as the batch keys "enc" and "lb" spell them; --refs resolves "%ref:"
// placeholders in the actions. The result code goes to stderr, as
// the last line, after the reason of a failure.
// ref TEXT FILE: the text with its "%ref:" placeholders resolved against FILE loaded in a
// conversion job.
// ref --replace PATTERN TEMPLATE FILE: FILE's text with every match of the regular
// expression replaced by the template, whose placeholders are resolved per match; nothing
// on stdout and exit code 1 when a search stopped at its step bound (the text was not
// searched to the end).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "codepages/catalogue.h"
#include "conversion/action_list.h"
#include "conversion/morvel.h"
#include "textfiles/textfile.h"
#include "textproc/regex.h"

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

int ConvertWithList(int argc, char** argv) {
  std::vector<std::string> files;
  std::string enc, lb;
  bool refs = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--enc" || arg == "--lb") && i + 1 < argc)
      (arg == "--enc" ? enc : lb) = argv[++i];
    else if (arg == "--refs")
      refs = true;
    else
      files.emplace_back(arg);
  }
  if (files.size() < 2 || files.size() > 3) {
    std::fprintf(stderr, "usage: orvalis-probe actions LISTFILE INPUT [OUTPUT] [--enc NAME] [--lb NAME] [--refs]\n");
    return 2;
  }
  std::string listText;
  if (LoadTextFile(files[0], listText) != TextFileStatus::Ok) {
    std::fprintf(stderr, "orvalis-probe: cannot read %s\n", files[0].c_str());
    return 1;
  }
  TMorvelObj job;
  if (!enc.empty()) {
    const std::int32_t id = enc == "keep" ? kCodePageKeep : CodePageNameToId(enc, -1);
    if (id == -1) {
      std::fprintf(stderr, "orvalis-probe: unknown encoding %s\n", enc.c_str());
      return 2;
    }
    job.CodePage().SetTargetCodePage(id);
  }
  if (!lb.empty()) job.LineBreakType().Write().SetParamStr(lb);
  job.ReferencesActive = refs;
  (void)job.ActionListGeneral1.LoadFromText(listText, true);
  std::string output = files.size() == 3 ? files[2] : std::string();
  bool toStdout = output.empty();
  if (toStdout) {
    char name[] = "/tmp/orvalis-probe-actions-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return 1;
    ::close(fd);
    output = name;
  }
  TConversionResult result = crLoadingFailed;
  if (job.LoadFile(files[1])) result = job.SaveFile(output);
  if (toStdout) {
    std::string bytes;
    (void)ReadTextFile(output, kCodePageBinary, 0, 0, bytes);
    Write(bytes);
    std::remove(output.c_str());
  }
  if (!job.FailureReason.empty()) std::fprintf(stderr, "orvalis-probe: %s\n", job.FailureReason.c_str());
  std::fprintf(stderr, "%d\n", static_cast<int>(result));
  return 0;
}

int RunActionList(int argc, char** argv) {
  if (argc >= 1 && std::string_view(argv[0]) != "--parse") return ConvertWithList(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvalis-probe actions --parse LISTFILE | actions LISTFILE INPUT [OUTPUT]\n");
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
    const std::uint64_t cutShortBefore = RegexSearchesCutShort();
    const std::string text = job.ReplaceWithReferences(job.LoadedText(), argv[1], argv[2], true, false, false, false,
                                                       false, false, false, true, false, false, true);
    if (RegexSearchesCutShort() != cutShortBefore) {
      std::fprintf(stderr, "orvalis-probe ref: %s\n", kRegexCutShortReason);
      return 1;
    }
    Write(text);
    return 0;
  }
  std::string text = argv[0];
  job.ExpandReferences(text);
  Write(text + '\n');
  return 0;
}

}  // namespace orv::probe
