// The encoding side of one conversion: the code page to read with (or detection), the code
// page to write with (or keep the detected one), the byte order mark mode, what was detected
// in the current file and the text that replaces characters the target cannot store; with
// the helpers that word the question before such characters are replaced and that give the
// letters of a set of languages.
//
// TCodePageManagerObj is a plain object owned by one conversion engine and used by one
// thread; the free functions are stateless.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// The byte order mark modes of a conversion (any other value writes none).
inline constexpr std::int32_t kBomModeYesAlt = 0;  // write a byte order mark (as 1)
inline constexpr std::int32_t kBomModeYes = 1;     // write a byte order mark
inline constexpr std::int32_t kBomModeNo = 2;      // write none
inline constexpr std::int32_t kBomModeKeep = 3;    // as the file had it

// DetectedCodePage before any file was detected.
inline constexpr std::int32_t kCodePageNotDetected = 5;

class TCodePageManagerObj {
 public:
  // Source 3 detects, target 4 keeps the detected page; DetectedCodePage 5, no byte order
  // mark detected, replacement "?".
  TCodePageManagerObj(std::int32_t sourceCodePage, std::int32_t targetCodePage, std::int32_t bomMode);

  // Replaces every character the target cannot store; empty deletes them; the one character
  // U+0000 replaces nothing.
  const std::string& ReplacementForNonStorableChars() const noexcept { return replacement_; }
  void SetReplacementForNonStorableChars(std::string_view value) { replacement_.assign(value); }
  std::int32_t SourceCodePage() const noexcept { return sourceCodePage_; }
  void SetSourceCodePage(std::int32_t value) noexcept { sourceCodePage_ = value; }
  std::int32_t TargetCodePage() const noexcept { return targetCodePage_; }
  void SetTargetCodePage(std::int32_t value) noexcept { targetCodePage_ = value; }
  std::int32_t BomMode() const noexcept { return bomMode_; }
  void SetBomMode(std::int32_t value) noexcept { bomMode_ = value; }
  // The code page of the current file: detected, or the source when one is given.
  std::int32_t DetectedCodePage() const noexcept { return detectedCodePage_; }
  void SetDetectedCodePage(std::int32_t value) noexcept { detectedCodePage_ = value; }
  bool DetectedBom() const noexcept { return detectedBom_; }
  void SetDetectedBom(bool value) noexcept { detectedBom_ = value; }
  // Whether a file read as US-ASCII (0) holds 7-bit bytes only; false for one read with
  // bytes from 0x80 up (given as US-ASCII), which keep writes in US-ASCII.
  bool DetectedSevenBit() const noexcept { return detectedSevenBit_; }
  void SetDetectedSevenBit(bool value) noexcept { detectedSevenBit_ = value; }

  // Detects code page and byte order mark of the file (DetectFileCodePageAndBom) and
  // stores them; when the detection fails (the file exists but cannot be read) both stay
  // and the result is false.
  [[nodiscard]] bool DetectFile(std::string_view fileName);
  // The target, except for keep (4): the detected page, and UTF-8 (65001) for a US-ASCII
  // (0) file of 7-bit bytes only.
  std::int32_t GetTargetCodePage() const noexcept;
  // Modes 0 and 1 true, 2 false, 3 the detected state, any other false.
  bool GetWriteBom() const noexcept;
  // True when a given target converts otherwise than the detected page
  // (CodePagesConvertAlike: "ansi" is the page it stands for), or a given byte order mark
  // mode differs from the detected state (keep never counts as a change of code page, even
  // when a US-ASCII file is written as UTF-8).
  bool IsChanging() const noexcept;
  // True when the replacement text itself fits the target: empty, one space, "?" or "_",
  // a target of 3 to 7 (no concrete page yet), or the coverage test passes.
  bool IsReplacementStorable() const;

 private:
  std::string replacement_ = "?";
  std::int32_t sourceCodePage_;
  std::int32_t targetCodePage_;
  std::int32_t bomMode_;
  std::int32_t detectedCodePage_ = kCodePageNotDetected;
  bool detectedBom_ = false;
  bool detectedSevenBit_ = true;
};

// The id that the system ANSI code page (1) stands for: always 2 (WIN-ANSI).
constexpr std::int32_t GetSystemCodePageId() noexcept { return 2; }

// Words the question before unstorable characters are replaced. chars are the entries of
// the coverage test, maxCount the limit given to it. One entry: templateOne with "<C>" the
// entry. At least maxCount entries: templateMany with "<C>" all entries joined by ", ".
// Several: templateSome with "<C1>" all but the last joined by ", " and "<C2>" the last. No
// entries: message is left as it was. Then in every case "<E>" becomes the encoding name
// and "<F>" the file name part of fileName (after the last "/").
void FormatCharListMessage(std::string_view templateOne, std::string_view templateSome,
                           std::string_view templateMany, std::string_view encodingName, std::string_view fileName,
                           const TStrArray& chars, std::int32_t maxCount, std::string& message);

// The letters of the languages whose two-letter codes occur in the text, in the fixed
// order de, en (none), fr, es, pt, sv, fi, it, pl, tr, followed by the ASCII letters when
// any were found; empty (no filter) otherwise.
void GetLanguageLetters(std::string_view languages, std::string& letters);

}  // namespace orv
