// A large file split by lines or characters without holding its text gives the parts the
// whole text gives: the parts found piece by piece, and the files written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/test_util.h"
#include "conversion/morvel.h"
#include "conversion/split_planner.h"
#include "core/textshape.h"
#include "textfiles/linebreaks.h"
#include "textfiles/test_util.h"

namespace orv {
namespace split_stream_test {

using test::Hex;
using test::ReadBytes;
using test::ScratchDir;
using test::SmallPieces;
using test::WriteBytes;

// The parts SaveSplitParts writes of a whole text: cut, trimmed, the short ones left out.
std::vector<std::string> WholeTextParts(const std::string& text, const TFileSplitSettings& s, LineBreakId lineBreak,
                                        std::int32_t& count) {
  // The line break is set by hand, because no file is loaded here from which it could be detected.
  TLineBreakManagerObj lineBreaks(kLineBreakAuto, kLineBreakKeep);
  lineBreaks.SetLineBreakOldFile(lineBreak);
  TStrArray parts;
  MakeSplitParts(text, s, lineBreaks, parts);
  // Counted before trimming and before the minimum, so parts left out below are included. The
  // planner's Count() is compared with this number, its Kept() with the returned list.
  count = static_cast<std::int32_t>(parts.size());
  std::vector<std::string> kept;
  for (std::string part : parts) {
    // Trimming takes every byte up to 32, which covers space, tab, CR, LF and NUL. Without the
    // cast, bytes from 0x80 up would be negative where char is signed, and the trim would eat into
    // multi-byte characters.
    if (s.FileSplitOptTrimEnd)
      while (!part.empty() && static_cast<unsigned char>(part.back()) <= 32) part.pop_back();
    if (s.FileSplitOptTrimBegin)
      while (!part.empty() && static_cast<unsigned char>(part.front()) <= 32) part.erase(0, 1);
    // The minimum is applied after trimming and in characters. With a minimum of 1, a part of
    // blanks becomes empty and is dropped, while with 0 the empty part stays in the list.
    if (s.FileSplitOptMinChars > 0 && CountCharacters(part) < s.FileSplitOptMinChars) continue;
    kept.push_back(part);
  }
  return kept;
}

// Mixes line breaks, white space and characters of one to four bytes with stray continuation
// bytes, cut-off sequences and overlong forms, so that cutting is also tried on text that is not
// valid UTF-8. NUL is added by push_back, since a C string from the table would end at it.
std::string RandomSplitText(std::mt19937& rng, std::string_view lineBreak, std::size_t maxTokens) {
  static const char* const kTokens[] = {
      "a",  "bc", " ",  "\t", "\r", "\n", "\x0B", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xCC\x81",
      "\x80", "\xC3", "\xE2\x82", "\xC0\x80", "\xE0\x80\x80", "\xC2\x85", "\xE2\x80\xA8", "x y",
  };
  std::string text;
  // The remainder runs from 0 to maxTokens - 1, so the empty text is among the possible results.
  // maxTokens must be above 0, as a remainder by zero is undefined.
  const std::size_t tokens = rng() % maxTokens;
  for (std::size_t i = 0; i < tokens; ++i) {
    if (rng() % 4 == 0)
      text += lineBreak;
    else if (rng() % 16 == 0)
      text.push_back('\0');
    else
      text += kTokens[rng() % std::size(kTokens)];
  }
  return text;
}

TEST(SplitStream, PlannerCutsAsTheWholeText) {
  const std::pair<LineBreakId, std::string> kLineBreaks[] = {
      {kLineBreakLf, "\n"}, {kLineBreakCrLf, "\r\n"}, {kLineBreakCr, "\r"}, {kLineBreakLs, "\xE2\x80\xA8"},
      {kLineBreakNel, "\xC2\x85"}};
  // The fixed seed makes every run go through the same rounds, so a round number from a failure
  // message can be found again.
  std::mt19937 rng(2026);
  // One round in 13 is large, which makes 500 of the 6500; the others stay tiny so that cuts and
  // piece ends often meet.
  for (int round = 0; round < 6500; ++round) {
    // Some long texts in large groups and pieces, as a file gives them.
    const bool large = round % 13 == 0;
    const auto& [id, lineBreak] = kLineBreaks[rng() % std::size(kLineBreaks)];
    const std::string text = RandomSplitText(rng, lineBreak, large ? 5000 : 40);
    TFileSplitSettings s;
    // Exactly one method is switched on, as the planner does not accept both together.
    if (rng() % 2 == 0) {
      s.FileSplitLineBreakActive = true;
      s.FileSplitLineBreakNumberOfLinebreaks = static_cast<std::int32_t>(1 + rng() % (large ? 300 : 3));
    } else {
      s.FileSplitNumActive = true;
      s.FileSplitNumNumberOfChars = static_cast<std::int32_t>(1 + rng() % (large ? 900 : 4));
    }
    s.FileSplitOptTrimBegin = rng() % 2 == 0;
    s.FileSplitOptTrimEnd = rng() % 2 == 0;
    // Gives 0 or 1, the values that Handles accepts; a minimum of 2 is left to the whole-text
    // path.
    s.FileSplitOptMinChars = static_cast<std::int32_t>(rng() % 2);
    ASSERT_TRUE(TSplitPlanner::Handles(s));
    std::int32_t count = 0;
    const std::vector<std::string> expected = WholeTextParts(text, s, id, count);

    // Cut into pieces of random sizes (a piece of one byte included), or given whole.
    TSplitPlanner planner(s, lineBreak);
    const bool whole = rng() % 5 == 0;
    // An empty text gets no Put at all, just Finish, and must still give the count that the whole
    // text gives.
    for (std::size_t at = 0; at < text.size();) {
      // Small rounds use pieces of 1 to 5 bytes, so a character of several bytes or a CR LF can be
      // torn between two calls. The min keeps the last piece inside the text; in whole mode the
      // first pass takes everything and the loop ends.
      const std::size_t n =
          whole ? text.size() : std::min<std::size_t>(1 + rng() % (large ? 3000 : 5), text.size() - at);
      planner.Put(std::string_view(text).substr(at, n));
      at += n;
    }
    // The tail after the last cut has no further cut to close it, so the planner has to be told
    // that the text has ended before its count and parts are read.
    planner.Finish();
    std::vector<std::string> got;
    // The planner returns byte offsets into the whole text and not the bytes, with end exclusive:
    // begin 3 and end 7 stand for the four bytes from offset 3. They must hold across pieces, not
    // within one.
    for (const TSplitPlanner::TPart& part : planner.Kept())
      got.push_back(text.substr(static_cast<std::size_t>(part.begin), static_cast<std::size_t>(part.end - part.begin)));

    // Texts are shown in hex, because they contain control bytes and broken sequences that would
    // garble the message.
    SCOPED_TRACE("round " + std::to_string(round) + ", text " + Hex(text) +
                 (s.FileSplitLineBreakActive ? ", lines " + std::to_string(s.FileSplitLineBreakNumberOfLinebreaks)
                                             : ", chars " + std::to_string(s.FileSplitNumNumberOfChars)) +
                 ", trim " + std::to_string(s.FileSplitOptTrimBegin) + std::to_string(s.FileSplitOptTrimEnd) +
                 ", min " + std::to_string(s.FileSplitOptMinChars));
    ASSERT_EQ(planner.Count(), count);
    // An ASSERT, because the loop below indexes expected by the size of got and would otherwise
    // run past its end.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(Hex(got[k]), Hex(expected[k])) << "part " << k;
  }
}

TEST(SplitStream, PlannerLeavesOtherSettingsToTheWholeText) {
  // Each case starts from default settings and names just what it changes. The first one thereby
  // also shows that the default trimming and minimum suit the planner.
  const auto handles = [](void (*set)(TFileSplitSettings&)) {
    TFileSplitSettings s;
    set(s);
    return TSplitPlanner::Handles(s);
  };
  EXPECT_TRUE(handles([](TFileSplitSettings& s) { s.FileSplitLineBreakActive = true; }));
  EXPECT_TRUE(handles([](TFileSplitSettings& s) {
    s.FileSplitNumActive = true;
    s.FileSplitNumNumberOfChars = 10;
  }));
  // Both methods, a text to cut at, a minimum above one character.
  EXPECT_FALSE(handles([](TFileSplitSettings& s) {
    s.FileSplitLineBreakActive = s.FileSplitNumActive = true;
    s.FileSplitNumNumberOfChars = 10;
  }));
  EXPECT_FALSE(handles([](TFileSplitSettings& s) {
    s.FileSplitLineBreakActive = s.FileSplitTextActive = true;
    s.FileSplitTextText = ";";
  }));
  EXPECT_FALSE(handles([](TFileSplitSettings& s) {
    s.FileSplitLineBreakActive = true;
    s.FileSplitOptMinChars = 2;
  }));
}

// What one split leaves behind, in a form that two runs in different folders can be compared by:
// the folder's path is taken out of the failure text, and the files are held by name with their
// bytes in hex.
struct SplitRun {
  TConversionResult result = crUnchanged;
  std::int32_t written = 0;
  std::int64_t replaced = 0;
  std::string failure;
  std::map<std::string, std::string> files;  // every file of the folder but the source
  bool holdsText = false;                   // a second save still has the content
  LineBreakId lineBreak = kLineBreakUnknown;  // the line break the file was found to have
};

// Rows fill this by position, so the order of the members matters. set has no default value, which
// forces a row to spell out everything before it, while the target name and the files put there
// beforehand can be left off.
struct SplitCase {
  const char* name;
  std::string input;
  std::int32_t source = kCodePageAuto;
  std::int32_t target = kCodePageKeep;
  std::int32_t bomMode = kBomModeKeep;
  void (*set)(TFileSplitSettings&);
  const char* target_name = "out.txt";
  std::map<std::string, std::string> before = {};
};

SplitRun RunSplit(const SplitCase& c, bool streamed) {
  // A fresh folder for each run, since parts left by the whole-text run would stand in the way of
  // the streamed one.
  ScratchDir dir;
  WriteBytes(dir.File("in.dat"), c.input);
  for (const auto& [name, bytes] : c.before) WriteBytes(dir.File(name), bytes);
  TMorvelObj job;
  // The threshold alone separates the two runs: 1 byte lets any file with content be streamed,
  // while 2 to the power of 40 is far above every input here.
  job.StreamFromBytes = streamed ? 1 : std::int64_t{1} << 40;
  job.CodePage().SetSourceCodePage(c.source);
  job.CodePage().SetTargetCodePage(c.target);
  job.CodePage().SetBomMode(c.bomMode);
  job.ActionFileSplit = true;
  c.set(job.FileSplit);
  SplitRun run;
  EXPECT_TRUE(job.LoadFile(dir.File("in.dat")));
  run.result = job.SaveFile(dir.File(c.target_name));
  // Results are copied before the second save further down, which runs on the same job.
  run.written = job.SplitPartsWritten;
  run.replaced = job.BytesReplacedOnRead;
  run.failure = job.FailureReason;
  run.lineBreak = job.LineBreakType().LineBreakOldFile();
  // The scratch folders of the two runs have different names, so a reason that quotes a path would
  // differ without this. The search restarts from the beginning each time and ends because "DIR"
  // does not contain the path.
  for (std::size_t at = run.failure.find(dir.Path()); at != std::string::npos; at = run.failure.find(dir.Path()))
    run.failure.replace(at, dir.Path().size(), "DIR");
  // Files placed before the run are collected too, so a streamed run that overwrote one where the
  // whole-text run did not would show up as a difference.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name != "in.dat") run.files[name] = Hex(ReadBytes(entry.path().string()));
  }
  // Done after the folder was listed, so that files of this save do not enter the comparison.
  // crLoadingFailed means that the job no longer has the content to save.
  run.holdsText = job.SaveFile(dir.File("again.txt")) != crLoadingFailed;
  return run;
}

TEST(SplitStream, LargeFilesSplitAsTheWholeText) {
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "line " + std::to_string(i) + (i % 7 == 0 ? "  \n\n" : "\n");
  // The one CR LF comes after 343 LF breaks, so a line break judged from the beginning of the file
  // could differ from one judged from all of it.
  std::string lateCrLf = lines + "tail\r\nend";
  std::string cyrillic;
  // Read in sevens, the first piece is three two-byte letters and a blank. The second is the
  // four-byte character, a blank, "0" and the CR, so the LF of the first line falls into the third
  // piece.
  for (int i = 0; i < 200; ++i) cyrillic += "\xD0\x96\xD0\xB8\xD0\xB2 \xF0\x9F\x98\x80 " + std::to_string(i) + "\r\n";
  std::string ansi;
  // 0xE9 and 0x80 are single characters in windows-1252 but broken UTF-8, which is why the case
  // names its source code page. Every fifth line is followed by one made of white space alone.
  for (int i = 0; i < 200; ++i) ansi += "caf\xE9 \x80 " + std::to_string(i) + (i % 5 == 0 ? "\n \t \n" : "\n");
  std::string shiftJis;
  for (int i = 0; i < 100; ++i) shiftJis += "\x82\xA0\x82\xA2 " + std::to_string(i) + (i == 50 ? "\x82\n" : "\n");

  const SplitCase cases[] = {
      {"lines in twos, the defaults", lines, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitLineBreakNumberOfLinebreaks = 2;
       }},
      {"lines kept as they are", lines, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         // 343 breaks are 13 times 25 with 18 over, so the last part is shorter than the others.
         s.FileSplitLineBreakNumberOfLinebreaks = 25;
         s.FileSplitOptTrimBegin = s.FileSplitOptTrimEnd = false;
         s.FileSplitOptMinChars = 0;
       }},
      {"a CR LF after many LF lines", lateCrLf, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitLineBreakNumberOfLinebreaks = 3;
       }},
      {"characters across the joins", cyrillic, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitNumActive = true;
         // Characters here take one, two or four bytes, so the byte offset of a cut cannot be
         // worked out from the number 37; the pieces have to be counted through.
         s.FileSplitNumNumberOfChars = 37;
         s.FileSplitOptMinChars = 0;
       }},
      {"UTF-8 with BOM into UTF-16 with BOM", "\xEF\xBB\xBF" + cyrillic, kCodePageAuto, 1200, kBomModeYes,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitLineBreakNumberOfLinebreaks = 17;
       }},
      {"windows-1252 given, blank parts left out", ansi, 1252, 65001, kBomModeNo,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitLineBreakNumberOfLinebreaks = 1;
       }},
      {"Shift-JIS with a broken pair", shiftJis, 932, 65001, kBomModeNo,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitLineBreakNumberOfLinebreaks = 9;
       }},
      {"one part under the target's name", lines, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitNumActive = true;
         // More than the 2719 characters of the text, so there is a single part and no number is
         // needed in its name.
         s.FileSplitNumNumberOfChars = 100000;
         s.FileSplitOptNumberFilesOnlyIfNecessary = true;
       }},
      {"numbered names", lines, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitNumActive = true;
         // 2719 characters give three parts, two full ones and a rest of 721. The name contains
         // the total, which is known only once the whole file has been gone through.
         s.FileSplitNumNumberOfChars = 999;
       },
       "part %part_num% of %part_abs%.txt"},
      {"a part name taken", lines, kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         // 343 breaks give three full parts and a rest, so the taken name belongs to neither the
         // first nor the last part.
         s.FileSplitLineBreakNumberOfLinebreaks = 100;
       },
       "out.txt", {{"out-3.txt", "precious"}}},
      {"an empty file", "", kCodePageAuto, kCodePageKeep, kBomModeKeep,
       [](TFileSplitSettings& s) {
         s.FileSplitLineBreakActive = true;
         s.FileSplitOptMinChars = 0;
       }},
  };
  for (const SplitCase& c : cases) {
    // 1 MiB takes each input in one piece, while 7 bytes tears characters and line breaks apart.
    for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{7}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      // Declared inside the loop body, so it is destroyed before the next piece size is set.
      const SmallPieces pieces(piece);
      const SplitRun whole = RunSplit(c, false);
      const SplitRun streamed = RunSplit(c, true);
      EXPECT_EQ(streamed.result, whole.result);
      EXPECT_EQ(streamed.written, whole.written);
      EXPECT_EQ(streamed.replaced, whole.replaced);
      EXPECT_EQ(streamed.failure, whole.failure);
      EXPECT_EQ(streamed.files, whole.files);
      EXPECT_EQ(streamed.lineBreak, whole.lineBreak);
      // The large file was split without its text being read into the job.
      EXPECT_TRUE(whole.holdsText);
      // An empty input, or a run that wrote no part because a name was taken, does not show
      // whether the text was held, so those are left out of this check.
      if (!c.input.empty() && streamed.written > 0) {
        EXPECT_FALSE(streamed.holdsText);
      }
    }
  }
}

}  // namespace split_stream_test
}  // namespace orv
