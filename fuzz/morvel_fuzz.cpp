// LIBS: conversion textfiles codepages core platform
// The conversion job loads and saves whatever files it is given. For any bytes and settings:
// a job that streams the file gives the result, bytes and states of a full load, also when
// it writes in place; a reused job gives the same file again, and so does a job that holds
// the text as lines; a failed load or an unchanged file writes nothing that was not asked
// for, and no temporary file stays; a file written with the source's date has it; text
// written in a Unicode form reads back.
// Input: source page, target page, option bits, then the file's bytes.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codepages/catalogue.h"
#include "conversion/morvel.h"
#include "platform/utf8.h"
#include "harness.h"
#include "textfiles/codepage_settings.h"
#include "textfiles/textfile.h"

namespace {

constexpr std::int32_t kSources[] = {orv::kCodePageAuto, 0, 437, 850, 932, 936, 949, 1200, 1201, 1250, 1252,
                                     12000, 12001, 20037, 28591, 54936, 65000, 65001};
constexpr std::int32_t kTargets[] = {orv::kCodePageKeep, 0, 437, 932, 1200, 1201, 1252,
                                     12000, 12001, 20037, 28591, 54936, 65000, 65001};
constexpr const char* kReadBreaks[] = {"auto", "lf", "crlf", "cr"};
constexpr const char* kWriteBreaks[] = {"keep", "keep", "keep", "keep", "lf", "crlf", "cr", "auto"};

bool IsUnicodeForm(std::int32_t id) {
  return id == 65001 || id == 1200 || id == 1201 || id == 12000 || id == 12001;
}

struct Settings {
  std::int32_t source;
  std::int32_t target;
  std::int32_t bomMode;
  const char* readBreak;
  const char* writeBreak;
  bool saveOnlyIfChanged;
  bool deleteReplacement;
  bool keepDate;
};

void Apply(orv::TMorvelObj& job, const Settings& s) {
  job.CodePage().SetSourceCodePage(s.source);
  job.CodePage().SetTargetCodePage(s.target);
  job.CodePage().SetBomMode(s.bomMode);
  if (s.deleteReplacement) job.CodePage().SetReplacementForNonStorableChars("");
  job.LineBreakType().Read().SetParamStr(s.readBreak);
  job.LineBreakType().Write().SetParamStr(s.writeBreak);
  job.SaveOnlyIfChanged = s.saveOnlyIfChanged;
  job.KeepDateOfOriginalFile = s.keepDate;
}

bool SameModificationTime(const std::string& a, const std::string& b) {
  struct stat x {};
  struct stat y {};
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_mtim.tv_sec == y.st_mtim.tv_sec &&
         x.st_mtim.tv_nsec == y.st_mtim.tv_nsec;
}

struct Outcome {
  bool loaded = false;
  orv::TConversionResult result = orv::crLoadingFailed;
  bool written = false;
  std::string bytes;
};

Outcome Convert(orv::TMorvelObj& job, const std::string& source, const std::string& target) {
  Outcome o;
  o.loaded = job.LoadFile(source);
  o.result = job.SaveFile(target);
  o.written = fuzz::Exists(target);
  if (o.written) o.bytes = fuzz::ReadFile(target);
  return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3 || size > 65536) return 0;
  const std::uint8_t bits = data[2];
  const Settings settings{kSources[data[0] % std::size(kSources)],
                          kTargets[data[1] % std::size(kTargets)],
                          bits & 3,
                          kReadBreaks[(bits >> 2) & 3],
                          kWriteBreaks[(bits >> 4) & 7],
                          (bits & 0x80) != 0,
                          (data[0] & 0x80) != 0,
                          (data[1] & 0x80) != 0};
  const std::string_view bytes(reinterpret_cast<const char*>(data + 3), size - 3);
  const std::string in = fuzz::ScratchFile("in.txt");
  const std::string full = fuzz::ScratchFile("full.txt");
  const std::string again = fuzz::ScratchFile("again.txt");
  const std::string inPlace = fuzz::ScratchFile("in-place.txt");
  fuzz::ClearScratch();
  fuzz::Check(fuzz::WriteFile(in, bytes) && fuzz::WriteFile(inPlace, bytes));

  orv::TMorvelObj job;
  Apply(job, settings);
  job.StreamFromBytes = INT64_MAX;
  const Outcome first = Convert(job, in, full);
  const std::string text = job.LoadedText();

  // What a result allows on disk.
  fuzz::Check(first.result == orv::crWrittenWithChanges || first.result == orv::crUnchanged ||
              first.result == orv::crLoadingFailed || first.result == orv::crWriteFailed);
  fuzz::Check(first.loaded == (first.result != orv::crLoadingFailed));
  if (first.result == orv::crUnchanged) fuzz::Check(first.written == !settings.saveOnlyIfChanged);
  if (first.result == orv::crWrittenWithChanges) fuzz::Check(first.written);
  if (first.result == orv::crLoadingFailed || first.result == orv::crWriteFailed) fuzz::Check(!first.written);
  fuzz::Check(fuzz::ReadFile(in) == bytes);
  if (first.written && settings.keepDate) fuzz::Check(SameModificationTime(in, full));

  // The same job again gives the same file.
  const Outcome second = Convert(job, in, again);
  fuzz::Check(second.result == first.result && second.written == first.written && second.bytes == first.bytes);

  // Streamed, in place: the bytes of the full load, or the file as it was.
  orv::TMorvelObj streamed;
  Apply(streamed, settings);
  streamed.StreamFromBytes = 1;
  const Outcome third = Convert(streamed, inPlace, inPlace);
  fuzz::Check(third.result == first.result);
  fuzz::Check(fuzz::ReadFile(inPlace) == (first.written ? first.bytes : std::string(bytes)));
  fuzz::Check(streamed.CodePage().DetectedCodePage() == job.CodePage().DetectedCodePage());
  fuzz::Check(streamed.CodePage().DetectedBom() == job.CodePage().DetectedBom());
  fuzz::Check(streamed.LineBreakType().LineBreakOldFile() == job.LineBreakType().LineBreakOldFile());
  // And the same warnings: characters replaced, bytes read as U+FFFD.
  if (first.written) {
    fuzz::Check(streamed.CharactersReplaced == job.CharactersReplaced);
    fuzz::Check(streamed.BytesReplacedOnRead == job.BytesReplacedOnRead);
  }
  fuzz::Check(fuzz::NoTemporaryFiles(fuzz::ScratchFolder()));

  // Through the lines and back: the same file.
  orv::TMorvelObj lines;
  Apply(lines, settings);
  const std::string viaLines = fuzz::ScratchFile("lines.txt");
  if (lines.LoadFile(in) && lines.SetRepresentation(orv::repLines, false)) {
    const orv::TConversionResult result = lines.SaveFile(viaLines);
    if (first.written && result != orv::crWriteFailed) fuzz::Check(fuzz::ReadFile(viaLines) == first.bytes);
  }

  // A well-formed text written in a Unicode form with its line breaks kept reads back.
  const std::int32_t target = job.CodePage().GetTargetCodePage();
  const bool keepsBreaks = std::string_view(settings.writeBreak) == "keep";
  if (first.written && IsUnicodeForm(target) && keepsBreaks && orv::utf8::IsValid(text) &&
      !text.starts_with("\xEF\xBB\xBF")) {
    orv::TMorvelObj reader;
    reader.CodePage().SetSourceCodePage(target);
    fuzz::Check(reader.LoadFile(full));
    fuzz::Check(reader.LoadedText() == text);
  }
  return 0;
}
