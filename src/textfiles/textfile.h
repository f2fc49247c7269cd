// Reading files into UTF-8 text and writing UTF-8 text into files, in any code page, and
// the test whether a file holds text at all.
//
// File names are UTF-8 paths. Sizes and offsets are 64-bit. Id 1 (ANSI) is taken as 2.
// Every function opens the file, works on it and closes it before returning; none keeps
// state, so they may run on several threads at once (each on its own file). No exception
// leaves them: failures are return values.
//
// Byte order marks and signatures skipped by the reader (at the start of the range read)
// and written by the writer (when asked):
//   65001, 65002       EF BB BF
//   1200, 13491        FF FE            1201, 13489       FE FF
//   12000, 12010       FF FE 00 00 (skipped when the file holds more than 3 bytes)
//   12001, 12011       00 00 FE FF      54936             84 31 95 33
//   65000              2B 2F 76 38 2D skipped; written as U+FEFF encoded with the text
//   64999              2B 2F 76 38 2D skipped; never written
//                      (a signature merged with the first characters, 2B 2F 76 followed
//                      by 38, 39, 2B or 2F, is decoded and its U+FEFF dropped)
//   100                F7 64 4C         1211              DD 73 66 73 (by their converters;
//                                       an empty text writes nothing)
// No other id has one: the reader skips nothing and the writer writes none.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codepages/catalogue.h"
#include "core/types.h"
#include "textfiles/file_status.h"
#include "textfiles/linebreaks.h"

namespace orv {

// Reads the bytes of a file from startPos up to its end limit and decodes them from the
// code page into text. maxBytes 0 (or less) means no limit; otherwise the end limit is the
// smaller of the file size and maxBytes, both counted from the start of the file. A
// negative startPos counts as 0; a startPos at or past the end limit gives the empty text.
// The mark of the code page is skipped when the range starts with it.
// Ids without a decoder (3, 4, 6, 7, 101, 102, ids nothing converts) give the bytes
// unchanged as text when writeCodePage keeps the encoding (kCodePageKeep, or the same id);
// for any other writeCodePage the read fails with NoDecoder, since the text would be
// written as if it were UTF-8.
// Results: Ok; NotFound (no such file, or a folder: text empty); OpenFailed, ReadFailed,
// TooLarge (the range is larger than a load may hold), NoDecoder: text empty.
// Bytes that are malformed or undefined in the code page become U+FFFD (Python's "replace"
// error handler reads them alike): in the double-byte pages, GB18030, UTF-16, UTF-32, UTF-7,
// UTF-1, UTF-EBCDIC, US-ASCII (every byte from 0x80 up) and the empty cells of the
// single-byte pages. UTF-8 is
// checked so when writeCodePage writes another form (not kCodePageKeep, a UTF-8 id or an id
// without converter); written as UTF-8 again, its bytes stay as they are.
// bytesReplaced (when given) gets the number of U+FFFD so put: above 0 the text was read
// with losses.
[[nodiscard]] TextFileStatus ReadTextFile(std::string_view fileName, std::int32_t codePage, std::int64_t startPos,
                                          std::int64_t maxBytes, std::string& text,
                                          std::int32_t writeCodePage = kCodePageKeep,
                                          std::int64_t* bytesReplaced = nullptr);

// The code page ReadDetectedTextFile found: the id, and whether it came from a byte order
// mark or signature. ok is false when the file exists but could not be opened or read.
struct TextFileDetection {
  std::int32_t codePage = 0;
  bool hasBom = false;
  bool ok = true;
};

// Reads a whole file once, finds its code page in the bytes read and decodes the same
// bytes. With codePage kCodePageAuto the detection is DetectFileCodePageAndBom's and the
// text and status those of ReadTextFile(fileName, detection.codePage, 0, 0, text,
// writeCodePage, bytesReplaced); with any other code page the detection is that code page,
// hasBom is TextFileHasMark's (a mark of another page is text read in the given one), and
// the text is read with it. When the detection fails the status says why and nothing is
// decoded; a missing file gives NotFound.
[[nodiscard]] TextFileStatus ReadDetectedTextFile(std::string_view fileName, std::int32_t codePage,
                                                  TextFileDetection& detection, std::string& text,
                                                  std::int32_t writeCodePage = kCodePageKeep,
                                                  std::int64_t* bytesReplaced = nullptr);

// Whether ReadTextFile in the code page takes the start of the file for a mark of that page
// (one it skips, or a UTF-7 signature merged with the first characters, whose U+FEFF it
// drops): a page given for a file reads the marks of other pages as text. False for a
// missing or unreadable file (status, when given, says which).
bool TextFileHasMark(std::string_view fileName, std::int32_t codePage, TextFileStatus* status = nullptr);

// Detects the code page over the whole file (DetectFileCodePage without marker and limit)
// and reads the whole file with it. A missing file gives the empty text and NotFound.
[[nodiscard]] TextFileStatus LoadTextFile(std::string_view fileName, std::string& text);
// The same with detection over the first detectBytes bytes (0: all) and the read limited
// by startPos and maxBytes as in ReadTextFile.
[[nodiscard]] TextFileStatus LoadTextFileLimited(std::string_view fileName, std::int64_t startPos,
                                                 std::int64_t maxBytes, std::int64_t detectBytes, std::string& text);
// LoadTextFile giving the text alone: empty when the file is missing or unreadable.
std::string LoadTextFile(std::string_view fileName);

// Keeps the file a path names when the scope begins for every read of that path on this
// thread while the scope lasts: a reading in several steps (the code page found in one
// look, the text read in the next) reads one and the same file, also when another program
// replaces the file by its name meanwhile. Nothing is bound for a path that cannot be
// opened then, or that the thread reads through a descriptor already (an outer scope, the
// source of a conversion). One thread; scopes end in the reverse order of their beginning.
class SameFileScope {
 public:
  explicit SameFileScope(std::string_view path);
  ~SameFileScope();
  SameFileScope(const SameFileScope&) = delete;
  SameFileScope& operator=(const SameFileScope&) = delete;

 private:
  int fd_ = -1;
};

// The replacement text that means "replace nothing": one U+0000 character.
inline constexpr std::string_view kNoReplacement{"\0", 1};

// Writes text in the code page, replacing the file or appending to it, and returns whether
// the text was written. Steps:
//  1. Unless replacement is kNoReplacement or the code page stores every character (UTF-7
//     ANSI, 64999, included), each character that the code page cannot store (the
//     coverage test) is replaced, where it stands, by replacement (the empty replacement
//     deletes it).
//  2. The bytes, mark first when withBom and the code page has one, go to the file:
//     appending (file exists, append set) writes at the current end, the mark too; it
//     never reads the file. Otherwise missing folders are created, the bytes go to a
//     temporary file in the target's folder, and that replaces the target only when every
//     byte was written. A failure leaves the old file exactly as it was.
// Per id: 0 writes every byte 0x80 or above of the UTF-8 as "?"; 13489, 13491 and 65000
// write code points above U+FFFF as "?"; 64999 writes them as surrogate pairs and never a
// mark; ids without a converter write the text's bytes unchanged.
[[nodiscard]] bool WriteTextFile(std::string_view text, std::string_view fileName, std::int32_t codePage, bool withBom,
                                 bool append, std::string_view replacement);

// Writes the bytes of source unchanged to target (which may be source itself) as
// WriteTextFile writes: a temporary file in the target's folder replaces the target once
// every byte is in it. For a text written back, unchanged, in the code page it was read in:
// bytes the page leaves undefined stay as they were instead of becoming U+FFFD. readStatus is
// that of reading the source (anything but Ok: nothing is written). True when the target
// was written.
[[nodiscard]] bool CopyTextFileBytes(std::string_view source, std::string_view target, TextFileStatus& readStatus);

// What a streamed conversion does to the text between reading and writing: the line
// breaks lineBreakFrom become lineBreakTo (ConvertLineBreaks; nothing when from is empty or
// equals to), then the characters the target cannot store become replacement as
// WriteTextFile replaces them. ownBytesUnlessBreaksReplaced: the text goes back into the
// code page and mark it was read with, so that without a line break replaced the file's own
// bytes are the result; the stream then writes nothing (facts.ownBytes) unless the bytes it
// writes are those (CodePageWritesCleanTextAsRead, and no U+FFFD put for bad bytes).
struct TextStreamSteps {
  std::string lineBreakFrom;
  std::string lineBreakTo;
  std::string replacement{kNoReplacement};
  bool ownBytesUnlessBreaksReplaced = false;
};

// What a stream or a scan found out about the text.
struct TextStreamFacts {
  LineBreakId lineBreak = kLineBreakUnknown;  // DetectLineBreakInText of the text as read
  std::int64_t lineBreaksReplaced = 0;        // line breaks the steps changed
  TStrArray unstorable;                       // the coverage list of a scan
  // U+FFFD the decoder put for malformed or undefined bytes (as ReadTextFile's
  // bytesReplaced), in the part of the text read so far.
  std::int64_t bytesReplaced = 0;
  // Pieces of text in which characters the target cannot store were met (StreamTextFile,
  // for a target that is not a full-range Unicode form): replaced, or, without a
  // replacement, dropped or substituted by the encoder.
  std::int64_t charactersReplaced = 0;
  // A piece that the converters must take whole grew too long (a line of megabytes in a
  // code page whose converters need whole lines): nothing was written; convert the whole
  // text instead.
  bool tooLong = false;
  // Nothing was written: the file's own bytes are the result (see
  // TextStreamSteps::ownBytesUnlessBreaksReplaced).
  bool ownBytes = false;
};

// True when StreamTextFile converts from the code page into the other one: the source code
// page has a decoder; any target.
bool CanStreamTextFile(std::int32_t readCodePage, std::int32_t writeCodePage) noexcept;

// Converts a whole file without holding its text: the bytes WriteTextFile(text', target,
// writeCodePage, withBom, false, steps.replacement) would write, where text' is the text
// ReadTextFile(source, readCodePage, 0, 0, text, writeCodePage) gives with its line breaks
// converted by the steps, written the same way (a temporary file renamed over the target)
// while the next piece of the source is read and decoded. True when the target was written. readStatus is
// ReadTextFile's status: anything but Ok (a source that cannot be read, or is larger than a
// load may hold) writes nothing, and a target stays as it was, as it does when the write
// fails or facts.tooLong is set. facts gets the line break of the text when findLineBreak
// is set, and the line breaks replaced.
// With stepsFor, the line-break step depends on the line break of the whole text: stepsFor
// sets the line-break fields of the steps for a line break (DetectLineBreakInText's answer);
// the stream starts with those of kLineBreakUnknown and starts again, writing nothing, each
// time the text shows a line break whose steps differ (at most once per kind).
using LineBreakStepsFor = std::function<void(LineBreakId, TextStreamSteps&)>;
[[nodiscard]] bool StreamTextFile(std::string_view source, std::int32_t readCodePage, std::string_view target,
                                  std::int32_t writeCodePage, bool withBom, const TextStreamSteps& steps,
                                  bool findLineBreak, TextFileStatus& readStatus, TextStreamFacts& facts,
                                  const LineBreakStepsFor& stepsFor = {});

// What ScanTextFile looks for; it stops reading as soon as everything asked is known.
struct TextScanRequest {
  bool lineBreak = false;          // the line break of the text (known at the first CR LF)
  bool lineBreakReplaced = false;  // whether the steps replace any line break
  std::string lineBreakFrom;       // the line-break step applied before the coverage test
  std::string lineBreakTo;
  std::int32_t coverageCodePage = -1;  // the coverage test of this page (-1: none), with codes,
  std::int32_t coverageLimit = 15;     // stopping at this many characters
  bool readLosses = false;             // whether the decoder replaces any byte (bytesReplaced)
  std::int32_t writeCodePage = kCodePageKeep;  // the text is read for this page (see ReadTextFile)
};

// Reads and decodes a file as ReadTextFile(source, readCodePage, 0, 0, text,
// request.writeCodePage) does, piece by piece
// without holding its text, and answers the request in facts: the line break, whether a line
// break is replaced (lineBreaksReplaced above 0), the characters the coverage test lists
// (CheckCodePageCoverage of the converted text with codes and the limit). The status is
// ReadTextFile's; facts.tooLong as for StreamTextFile.
[[nodiscard]] TextFileStatus ScanTextFile(std::string_view source, std::int32_t readCodePage,
                                          const TextScanRequest& request, TextStreamFacts& facts);

// A file's text as ReadTextFile(path, codePage, 0, 0) gives it, decoded piece by piece in
// order and never held whole (the next piece is read while one is worked on).
class TextPieceReader {
 public:
  TextPieceReader();
  ~TextPieceReader();
  TextPieceReader(const TextPieceReader&) = delete;
  TextPieceReader& operator=(const TextPieceReader&) = delete;

  // ReadTextFile's statuses: Ok, NotFound, OpenFailed, ReadFailed, TooLarge, and NoDecoder
  // for a code page without a decoder. readAhead reads the next piece on a second thread
  // while the caller works on one: for work heavier than handing pieces over. The text is
  // ReadTextFile's with writeCodePage (UTF-8 written in another form is checked).
  [[nodiscard]] TextFileStatus Open(std::string_view path, std::int32_t codePage, bool readAhead = true,
                                    std::int32_t writeCodePage = kCodePageKeep);
  // Whether LineBreak follows the text read.
  void FindLineBreak(bool on) noexcept;
  // The next piece of the text, never empty; it may end inside a character and stays valid
  // until the next call. False at the end of the text, and when a read failed (Failed) or
  // a decoder that needs a boundary of its own found none in a long run of bytes (TooLong).
  [[nodiscard]] bool Next(std::string_view& piece);
  bool Failed() const noexcept;
  bool TooLong() const noexcept;
  // U+FFFD the decoder put in the text read so far (ReadTextFile's bytesReplaced).
  std::int64_t BytesReplaced() const noexcept;
  // DetectLineBreakInText of the text read so far.
  LineBreakId LineBreak() const noexcept;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// One range of a text, bytes [begin, end) of its UTF-8 form, and the file it goes to.
struct TextPartFile {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::string path;
};

// Writes ranges of a file's text (ReadTextFile(source, readCodePage, 0, 0, text,
// writeCodePage)) each to its own file, as WriteTextFile(range, path, writeCodePage, withBom,
// false, replacement) writes it, reading the source once. The ranges come in the order of the text, do not overlap and
// begin and end between characters. afterEach(k) runs after part k was written. True when
// every part was written; false at the first part that was not (a read that failed sets
// readStatus as StreamTextFile does, facts.tooLong as there), and no later part is written.
[[nodiscard]] bool WriteTextFileParts(std::string_view source, std::int32_t readCodePage,
                                      const std::vector<TextPartFile>& parts, std::int32_t writeCodePage,
                                      bool withBom, std::string_view replacement, TextFileStatus& readStatus,
                                      TextStreamFacts& facts, const std::function<void(std::size_t)>& afterEach);

// True when the file, read as text, holds a character below 0x20 other than tab, line
// feed, vertical tab, form feed, carriage return, 0x15 and 0x1A. readLimit 0 reads the whole
// file (LoadTextFile); otherwise LoadTextFileLimited(fileName, 0, readLimit, detectLimit)
// reads it and, when the text is longer than 1000 bytes, its last 10 bytes are not
// examined. False for a missing, empty or unreadable file. A code page with a decoder (not
// kCodePageAuto) reads the file in that page instead of the detected one: a file whose page
// is given is judged by its characters in that page.
bool IsBinaryFile(std::string_view fileName, std::int64_t readLimit, std::int64_t detectLimit,
                  std::int32_t codePage = kCodePageAuto);

}  // namespace orv
