#include "filesearch/detail/text_matching.h"

#include "platform/utf8.h"

#if __has_include("textproc/search.h")
#include "textproc/folding.h"
#include "textproc/regex.h"
#include "textproc/search.h"
#define ORV_FILESEARCH_TEXTPROC 1
#else
#define ORV_FILESEARCH_TEXTPROC 0
#endif

namespace orv::filesearch_detail {

#if ORV_FILESEARCH_TEXTPROC

bool HaveTextSearch() {
  return true;
}

bool FindFirst(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
               bool isRegex, std::int32_t& pos, std::int32_t& len) {
  return FindTextFirst(text, search, matchCase, false, wordStart, wordEnd, isRegex, pos, len, 1);
}

bool FindLast(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
              bool isRegex, std::int32_t& pos, std::int32_t& len) {
  return FindTextLast(text, search, matchCase, false, wordStart, wordEnd, isRegex, pos, len);
}

std::int32_t FindPos(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
                     bool isRegex) {
  return FindTextPos(text, search, matchCase, false, wordStart, wordEnd, isRegex, 1);
}

std::string FoldDiacritics(std::string_view text) {
  return RemoveDiacritics(text);
}

struct CompiledRegex::Impl {
  TRegexEngineW engine;
};

CompiledRegex::CompiledRegex() = default;
CompiledRegex::~CompiledRegex() = default;

bool CompiledRegex::Compile(std::string_view pattern, bool ignoreCase) {
  impl_ = std::make_unique<Impl>();
  impl_->engine.SetModifier(1, ignoreCase);
  const std::u16string wide = utf8::ToUtf16(pattern);
  impl_->engine.SetExpression(wide);
  impl_->engine.Compile();
  if (!impl_->engine.NoErrors() || !impl_->engine.Compiled()) {
    impl_.reset();
    return false;
  }
  return true;
}

bool CompiledRegex::Find(std::u16string_view text, std::int32_t& pos, std::int32_t& len) {
  pos = len = 0;
  if (!impl_ || !impl_->engine.ExecFirst(text)) return false;
  pos = impl_->engine.GetMatchPos(0);
  len = impl_->engine.GetMatchLen(0);
  return pos > 0;
}

#else

// Stand-in until the text processing library is built: plain search only.
bool HaveTextSearch() {
  return false;
}

bool FindFirst(std::string_view text, std::string_view search, bool matchCase, bool, bool, bool isRegex,
               std::int32_t& pos, std::int32_t& len) {
  pos = len = 0;
  if (isRegex || search.empty()) return false;
  const std::string hay = matchCase ? std::string(text) : utf8::LowerCase(text);
  const std::string needle = matchCase ? std::string(search) : utf8::LowerCase(search);
  const std::size_t at = hay.find(needle);
  if (at == std::string::npos) return false;
  pos = static_cast<std::int32_t>(at + 1);
  len = static_cast<std::int32_t>(needle.size());
  return true;
}

bool FindLast(std::string_view text, std::string_view search, bool matchCase, bool, bool, bool isRegex,
              std::int32_t& pos, std::int32_t& len) {
  pos = len = 0;
  if (isRegex || search.empty()) return false;
  const std::string hay = matchCase ? std::string(text) : utf8::LowerCase(text);
  const std::string needle = matchCase ? std::string(search) : utf8::LowerCase(search);
  const std::size_t at = hay.rfind(needle);
  if (at == std::string::npos) return false;
  pos = static_cast<std::int32_t>(at + 1);
  len = static_cast<std::int32_t>(needle.size());
  return true;
}

std::int32_t FindPos(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
                     bool isRegex) {
  std::int32_t pos = 0, len = 0;
  return FindFirst(text, search, matchCase, wordStart, wordEnd, isRegex, pos, len) ? pos : 0;
}

std::string FoldDiacritics(std::string_view text) {
  return std::string(text);
}

struct CompiledRegex::Impl {};
CompiledRegex::CompiledRegex() = default;
CompiledRegex::~CompiledRegex() = default;
bool CompiledRegex::Compile(std::string_view, bool) {
  return false;
}
bool CompiledRegex::Find(std::u16string_view, std::int32_t& pos, std::int32_t& len) {
  pos = len = 0;
  return false;
}

#endif

}  // namespace orv::filesearch_detail
