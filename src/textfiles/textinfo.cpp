#include "textfiles/textinfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "codepages/catalogue.h"
#include "core/dates.h"
#include "core/paths.h"
#include "core/placeholders.h"
#include "core/primitives.h"
#include "core/textshape.h"
#include "platform/utf8.h"
#include "textfiles/detection.h"
#include "textfiles/textfile.h"
#include "textproc/char_sets.h"
#include "textproc/placeholders_text.h"

namespace orv {
namespace {

constexpr std::int32_t kCodePageNotText = 6;
constexpr std::size_t kFirstCharsCount = 150;

enum class FileState { Missing, Unreadable, Present };

FileState StatFile(std::string_view fileName, std::int64_t* size = nullptr) {
  struct stat st {};
  if (::stat(std::string(fileName).c_str(), &st) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
  if (S_ISDIR(st.st_mode)) return FileState::Missing;
  if (size != nullptr) *size = static_cast<std::int64_t>(st.st_size);
  return FileState::Present;
}

// UTF-8 sequences (a lead byte with its continuation bytes) count one each, every other
// byte one: the walk of platform/utf8.h, with plain ASCII taken eight bytes at a time.
std::int64_t CountUtf8Characters(std::string_view text) noexcept {
  std::int64_t count = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += 8;
      count += 8;
    }
    if (i >= n) break;
    i += static_cast<unsigned char>(text[i]) < 0x80 ? 1 : utf8::CodePointSize(text, i);
    ++count;
  }
  return count;
}

// Why a file that exists could not be read, in the system's words where it has some.
std::string TextInfoReadFailure(const std::string& path, TextFileStatus status) {
  if (status == TextFileStatus::TooLarge) return "the file is too large to be read";
  if (status == TextFileStatus::NoDecoder) return "no text can be read in its encoding";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return "read error";
}

}  // namespace

TTextInfo::TTextInfo(std::string_view fileName, bool readOutStats) : readOutStats_(readOutStats) {
  if (!fileName.empty()) ReadFile(fileName);
}

std::string TTextInfo::EncodingAsStr() const { return GetCodePageDisplayName(encoding_, false, false); }

std::string TTextInfo::LineBreakAsStr() const {
  return GetLineBreakDisplayName(static_cast<std::int32_t>(lineBreak_), false);
}

std::string TTextInfo::LineBreakAsISOStr() const { return std::string(GetLineBreakKeyword(lineBreak_)); }

void TTextInfo::Clear() {
  fileName_.clear();
  folder_ = false;
  readFailure_.clear();
  encoding_ = 0;
  lineBreak_ = 0;
  lines_ = 0;
  chars_ = 0;
  words_ = 0;
  bom_ = false;
  // The first characters of the previous file must not stay with the next one.
  firstChars_.clear();
}

void TTextInfo::SetFolder(std::string_view folderName) {
  Clear();
  fileName_.assign(folderName);
  folder_ = true;
}

bool TTextInfo::ReadFile(std::string_view fileName) {
  const std::string path(fileName);
  const FileState state = StatFile(fileName);
  if (state == FileState::Missing) return false;
  Clear();
  fileName_.assign(fileName);
  if (state == FileState::Unreadable) {
    readFailure_ = std::strerror(errno);
    return false;
  }
  // The file list reads on a background thread: not even a failed allocation leaves here.
  try {
    // The code page found is that of the text read.
    const SameFileScope sameFile(fileName);
    std::int32_t codePage = 0;
    bool hasBom = false;
    std::string text;
    // A page given to read with is the file's as it is read: its mark alone is looked for,
    // and its characters decide whether it is text. "keep" and "binary" read no text: the
    // facts are then the file's own, as detected.
    const bool given =
        readCodePage_ >= 0 && readCodePage_ != kCodePageAuto && readCodePage_ != kCodePageKeep &&
        readCodePage_ != kCodePageNotText;
    if (given) {
      TextFileDetection detection;
      const TextFileStatus status = ReadDetectedTextFile(fileName, readCodePage_, detection, text);
      if (status != TextFileStatus::Ok || !detection.ok) {
        readFailure_ = TextInfoReadFailure(path, status);
        return false;
      }
      codePage = readCodePage_;
      hasBom = detection.hasBom;
    } else {
      if (!DetectFileCodePageAndBom(fileName, codePage, hasBom)) {
        readFailure_ = TextInfoReadFailure(path, TextFileStatus::ReadFailed);
        return false;
      }
      const TextFileStatus status = ReadTextFile(fileName, codePage, 0, 0, text);
      if (status != TextFileStatus::Ok) {
        readFailure_ = TextInfoReadFailure(path, status);
        return false;
      }
    }
    encoding_ = codePage;
    bom_ = hasBom;
    if (IsBinaryText(text)) {
      encoding_ = kCodePageNotText;
      lineBreak_ = kLineBreakBinary;
      return false;
    }
    return ReadText(text);
  } catch (const std::exception& e) {
    std::string name;
    name.swap(fileName_);
    Clear();
    fileName_.swap(name);
    readFailure_ = e.what();
    return false;
  }
}

bool TTextInfo::ReadText(std::string_view text) {
  lineBreak_ = DetectLineBreakInText(text);
  if (!readOutStats_) return true;
  chars_ = CountUtf8Characters(text);
  words_ = CountDelimitedWords(text);
  lines_ = text.empty() ? 0 : 1 + CountLineBreaks(text, lineBreak_);
  firstChars_ = TrimSides(utf8::Copy(text, 0, kFirstCharsCount), true, true);
  return true;
}

std::string TTextInfo::ReplacePlaceholders(std::string_view templateText) const {
  if (templateText.find('%') == std::string_view::npos) return std::string(templateText);
  // Each placeholder is filled once: a file's name that holds "%lines%" or "%size%" is shown
  // as it is.
  std::int64_t size = -2;  // not read yet
  const TDateTime now = clock_ != nullptr ? clock_() : Now();
  return ReplacePlaceholderTokens(templateText, [&](std::string_view token) -> std::optional<std::string> {
    // A folder has no text: its kind stands for encoding and line break.
    if (token == "%enc%") return folder_ ? std::string("folder") : GetCodePageIsoName(encoding_, false, false);
    if (token == "%bom%") return bom_ ? "1" : "0";
    if (token == "%encbom%") {
      return folder_ ? std::string("folder") : GetCodePageIsoNameWithBom(encoding_, bom_, false, false);
    }
    if (token == "%lb%") return folder_ ? std::string("folder") : std::string(GetLineBreakKeyword(lineBreak_));
    if (token == "%lines%") return std::to_string(lines_);
    if (token == "%chars%") return std::to_string(chars_);
    if (token == "%words%") return std::to_string(words_);
    if (!fileName_.empty()) {
      if (auto value = ReplaceFileNameToken(token, fileName_)) return value;
      if (token.find("%size") != std::string_view::npos) {
        if (size == -2 && StatFile(fileName_, &size) != FileState::Present) size = -1;
        std::string text = ReplaceSizePlaceholders(token, size);
        if (text != token) return text;
      }
    }
    std::string text = ReplaceDatePlaceholders(token, false, now);
    if (text != token) return text;
    return std::nullopt;
  });
}

void TTextInfo::WriteToConsole(std::string_view templateText) const {
  std::string line = ReplacePlaceholders(templateText);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

void PrintTextInfo(std::string_view fileName, std::string_view templateText) {
  TTextInfo info({}, true);
  info.ReadFile(fileName);
  info.WriteToConsole(templateText);
}

}  // namespace orv
