#include "textfiles/codepage_settings.h"

#include "core/primitives.h"
#include "textfiles/detail/neighbours.h"
#include "textfiles/detection.h"
#include "textfiles/dispatch.h"

namespace orv {
namespace {

std::string JoinComma(TStrArray::const_iterator first, TStrArray::const_iterator last) {
  std::string text;
  for (auto it = first; it != last; ++it) {
    if (it != first) text += ", ";
    text += *it;
  }
  return text;
}

struct LanguageLetters {
  std::string_view code;
  std::string_view letters;
};

constexpr LanguageLetters kLanguageLetters[] = {
    {"de", "\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"},
    {"en", ""},
    {"fr",
     "\xC3\x82\xC3\x80\xC3\x87\xC3\x8A\xC3\x89\xC3\x88\xC3\x8B\xC3\x8F\xC3\x8E\xC3\x94\xC5\x92\xC3\x9C\xC3\x9B\xC3\x99"
     "\xC3\xA2\xC3\xA0\xC3\xA7\xC3\xAA\xC3\xA9\xC3\xA8\xC3\xAB\xC3\xAF\xC3\xAE\xC3\xB4\xC5\x93\xC3\xBC\xC3\xBB\xC3\xB9"},
    {"es", "\xC3\x81\xC3\x89\xC3\x8D\xC3\x91\xC3\x93\xC3\x9C\xC3\x9A\xC3\xA1\xC3\xA9\xC3\xAD\xC3\xB1\xC3\xB3\xC3\xBC\xC3\xBA"},
    {"pt",
     "\xC3\x83\xC3\x82\xC3\x81\xC3\x80\xC3\x87\xC3\x89\xC3\x8A\xC3\x8D\xC3\x93\xC3\x95\xC3\x94\xC3\x9A"
     "\xC3\xA3\xC3\xA2\xC3\xA1\xC3\xA0\xC3\xA7\xC3\xA9\xC3\xAA\xC3\xAD\xC3\xB3\xC3\xB5\xC3\xB4\xC3\xBA"},
    {"sv", "\xC3\x85\xC3\x84\xC3\x96\xC3\xA5\xC3\xA4\xC3\xB6"},
    {"fi", "\xC3\x85\xC3\x84\xC3\x96\xC5\xA0\xC5\xBD\xC3\xA5\xC3\xA4\xC3\xB6\xC5\xA1\xC5\xBE"},
    {"it", "\xC3\x80\xC3\x89\xC3\x88\xC3\x8C\xC3\x92\xC3\x99\xC3\xA0\xC3\xA9\xC3\xA8\xC3\xAC\xC3\xB2\xC3\xB9"},
    {"pl",
     "\xC4\x84\xC4\x86\xC4\x98\xC5\x81\xC5\x83\xC3\x93\xC5\x9A\xC5\xB9\xC5\xBB"
     "\xC4\x85\xC4\x87\xC4\x99\xC5\x82\xC5\x84\xC3\xB3\xC5\x9B\xC5\xBA\xC5\xBC"},
    // The small dotted i is written as i with a combining dot above.
    {"tr",
     "\xC3\x82\xC3\x87\xC4\x9E\xC4\xB0\xC3\x8E\xC3\x96\xC5\x9E\xC3\x9C\xC3\x9B\xC3\xA2\xC3\xA7\xC4\x9F"
     "i\xCC\x87"
     "\xC3\xAE\xC3\xB6\xC5\x9F\xC3\xBC\xC3\xBB"},
};

}  // namespace

TCodePageManagerObj::TCodePageManagerObj(std::int32_t sourceCodePage, std::int32_t targetCodePage,
                                         std::int32_t bomMode)
    : sourceCodePage_(sourceCodePage), targetCodePage_(targetCodePage), bomMode_(bomMode) {}

bool TCodePageManagerObj::DetectFile(std::string_view fileName) {
  std::int32_t codePage = 0;
  bool hasBom = false;
  if (!DetectFileCodePageAndBom(fileName, codePage, hasBom)) return false;
  detectedCodePage_ = codePage;
  detectedBom_ = hasBom;
  return true;
}

std::int32_t TCodePageManagerObj::GetTargetCodePage() const noexcept {
  constexpr std::int32_t kKeep = 4, kAscii = 0, kUtf8 = 65001;
  if (targetCodePage_ != kKeep) return targetCodePage_;
  return detectedCodePage_ == kAscii && detectedSevenBit_ ? kUtf8 : detectedCodePage_;
}

bool TCodePageManagerObj::GetWriteBom() const noexcept {
  switch (bomMode_) {
    case kBomModeYesAlt:
    case kBomModeYes:
      return true;
    case kBomModeKeep:
      return detectedBom_;
    default:
      return false;
  }
}

bool TCodePageManagerObj::IsChanging() const noexcept {
  // Pages compared as they convert, not as they are named ("ansi" and the page it is).
  if (targetCodePage_ != 4 && !CodePagesConvertAlike(detectedCodePage_, GetTargetCodePage())) return true;
  return bomMode_ != kBomModeKeep && detectedBom_ != GetWriteBom();
}

bool TCodePageManagerObj::IsReplacementStorable() const {
  if (replacement_.empty() || replacement_ == " " || replacement_ == "?" || replacement_ == "_") return true;
  const std::int32_t target = GetTargetCodePage();
  if (target >= 3 && target <= 7) return true;
  TStrArray unstorable;
  return textfiles::detail::CheckCoverage(target, replacement_, unstorable);
}

void FormatCharListMessage(std::string_view templateOne, std::string_view templateSome,
                           std::string_view templateMany, std::string_view encodingName, std::string_view fileName,
                           const TStrArray& chars, std::int32_t maxCount, std::string& message) {
  const auto n = static_cast<std::int64_t>(chars.size());
  if (n == 1) {
    message = ReplaceAll(templateOne, "<C>", chars[0]);
  } else if (n > 0 && n >= maxCount) {
    message = ReplaceAll(templateMany, "<C>", JoinComma(chars.begin(), chars.end()));
  } else if (n > 1) {
    message = ReplaceAll(templateSome, "<C1>", JoinComma(chars.begin(), chars.end() - 1));
    message = ReplaceAll(message, "<C2>", chars.back());
  }
  const std::size_t slash = fileName.rfind('/');
  const std::string_view namePart = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  message = ReplaceAll(message, "<E>", encodingName);
  message = ReplaceAll(message, "<F>", namePart);
}

void GetLanguageLetters(std::string_view languages, std::string& letters) {
  letters.clear();
  for (const LanguageLetters& language : kLanguageLetters)
    if (languages.find(language.code) != std::string_view::npos) letters.append(language.letters);
  if (!letters.empty()) letters += "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}

}  // namespace orv
