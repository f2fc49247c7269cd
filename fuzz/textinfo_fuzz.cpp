// LIBS: textfiles codepages core platform
// The text statistics read every listed file and fill the batch "info" template: any bytes
// and any template give counts that fit together, at most 150 first characters without
// blanks or control bytes at their ends, and the same statistics from a reused object as
// from a new one.
// Input: one option byte, the template up to a NUL byte, then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "harness.h"
#include "textfiles/textinfo.h"

namespace {

bool SameStatistics(const orv::TTextInfo& a, const orv::TTextInfo& b) {
  return a.Encoding() == b.Encoding() && a.LineBreak() == b.LineBreak() && a.Lines() == b.Lines() &&
         a.Chars() == b.Chars() && a.Words() == b.Words() && a.BOM() == b.BOM() && a.FirstChars() == b.FirstChars() &&
         a.FileName() == b.FileName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  const bool stats = (data[0] & 1) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string_view templateText = cut == std::string_view::npos ? std::string_view() : rest.substr(0, cut);
  const std::string_view bytes = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
  const std::string path = fuzz::ScratchFile("input.txt");
  const std::string other = fuzz::ScratchFile("other.txt");
  fuzz::Check(fuzz::WriteFile(path, bytes));
  fuzz::Check(fuzz::WriteFile(other, (data[0] & 2) != 0 ? "\xEF\xBB\xBF" "a b\r\nc\r\n" : "x\x01y"));

  orv::TTextInfo info({}, stats);
  const bool read = info.ReadFile(path);
  if (read) fuzz::Check(info.Encoding() != 6 && info.LineBreak() != 5);
  fuzz::Check(info.FileName() == path);
  fuzz::Check(info.Lines() >= 0 && info.Chars() >= 0 && info.Words() >= 0);
  if (stats && read) {
    fuzz::Check(info.Lines() <= info.Chars() + 1 && info.Words() <= info.Chars());
    fuzz::Check((info.Lines() == 0) == (info.Chars() == 0));
  }
  const std::string& firstChars = info.FirstChars();
  if (orv::utf8::IsValid(firstChars)) fuzz::Check(orv::utf8::Length(firstChars) <= 150);
  if (!firstChars.empty()) {
    fuzz::Check(static_cast<unsigned char>(firstChars.front()) > 32 && static_cast<unsigned char>(firstChars.back()) > 32);
  }

  // Another file first: nothing of it stays.
  orv::TTextInfo reused({}, stats);
  (void)reused.ReadFile(other);
  fuzz::Check(reused.ReadFile(path) == read);
  fuzz::Check(SameStatistics(info, reused));

  // The template: placeholders filled, a text without "%" as it is.
  const std::string filled = info.ReplacePlaceholders(templateText);
  if (templateText.find('%') == std::string_view::npos) fuzz::Check(filled == templateText);
  (void)info.EncodingAsStr();
  (void)info.LineBreakAsStr();
  (void)info.LineBreakAsISOStr();
  return 0;
}
