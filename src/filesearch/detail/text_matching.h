// The text search routines the name and path filter uses, in one place: search with
// options, diacritic folding and compiled wide regular expressions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orv::filesearch_detail {

// FindTextFirst / FindTextLast / FindTextPos with diacritics not ignored (the filters fold
// by themselves). Positions are 1-based bytes.
bool FindFirst(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
               bool isRegex, std::int32_t& pos, std::int32_t& len);
bool FindLast(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
              bool isRegex, std::int32_t& pos, std::int32_t& len);
std::int32_t FindPos(std::string_view text, std::string_view search, bool matchCase, bool wordStart, bool wordEnd,
                     bool isRegex);
std::string FoldDiacritics(std::string_view text);

// One compiled wide regular expression.
class CompiledRegex {
 public:
  CompiledRegex();
  ~CompiledRegex();
  CompiledRegex(const CompiledRegex&) = delete;
  CompiledRegex& operator=(const CompiledRegex&) = delete;
  // False when the pattern does not compile.
  bool Compile(std::string_view pattern, bool ignoreCase);
  // The first match in the UTF-16 text: 1-based position and length in UTF-16 units.
  bool Find(std::u16string_view text, std::int32_t& pos, std::int32_t& len);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace orv::filesearch_detail
