#include "filesearch/detail/text_matching.h"

#include "platform/utf8.h"
#include "textproc/folding.h"
#include "textproc/regex.h"
#include "textproc/search.h"

namespace orv::filesearch_detail {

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
  // Fixed modifiers, whatever the program-wide defaults: i as asked, greedy quantifiers
  // (match-all compares the match length), no diacritic folding (the filter folds itself).
  impl_->engine.SetModifier(1, ignoreCase);
  impl_->engine.SetModifier(4, true);
  impl_->engine.SetModifier(7, false);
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

}  // namespace orv::filesearch_detail
