/*
 * Finds the info group of an RTF text and reads its texts, dates and counts into one record. The
 * text before the group supplies the code page and the fallback count, so both are worked out
 * before the walk starts. A single pass then follows the braces with a stack of frames: a group's
 * first control word may make it a field, and its closing brace stores that field. Field text
 * passes through a second stack, of builders that turn code page bytes and UTF-16 units into
 * UTF-8. Frames refer to builders by index, so the two stacks must grow and shrink in step.
 */
#include "fileinfo/rtf_info.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "fileinfo/detail/hex_digits.h"
#include "fileinfo/detail/texts.h"
#include "platform/utf8.h"
#include "textfiles/dispatch.h"

namespace orv {
namespace {

// None marks a group that collects nothing. Created, Modified and Printed keep their control words
// as written; the other fields are decoded to text.
enum class RtfField : std::uint8_t { None, Title, Subject, Keywords, Description, Author, Created, Modified, Printed };

bool RtfIsLetter(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool RtfIsDigit(char c) noexcept {
  return c >= '0' && c <= '9';
}

// The text of one field: bytes in the document's code page and UTF-16 units, in order.
class RtfTextBuilder {
 public:
  explicit RtfTextBuilder(std::int32_t codePage) : codePage_(codePage) {}
  void Byte(char byte) {
    // At most one of bytes_ and high_ is pending at a time; each kind flushes the other first,
    // which keeps the text in document order.
    FlushUnits();
    // Bytes wait here rather than being decoded singly, because a character may take two of them:
    // in code page 932 the bytes 0x83 0x5C are one character.
    bytes_ += byte;
  }
  void Unit(std::uint16_t unit) {
    FlushBytes();
    // The second half of a surrogate pair completes the waiting one: 0xD83D then 0xDE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A half left without its partner, first or second,
    // becomes U+FFFD.
    if (unit >= 0xDC00 && unit <= 0xDFFF && high_ != 0) {
      utf8::Append(text_, static_cast<char32_t>(0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00)));
      high_ = 0;
      return;
    }
    FlushUnits();
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else
      utf8::Append(text_, unit >= 0xDC00 && unit <= 0xDFFF ? U'\uFFFD' : static_cast<char32_t>(unit));
  }
  // Ends the text, so a first half still waiting becomes U+FFFD. The builder's text is moved out;
  // the walker drops the builder right after.
  std::string Take() {
    FlushBytes();
    FlushUnits();
    return std::move(text_);
  }

 private:
  void FlushBytes() {
    if (bytes_.empty()) return;
    text_ += DecodeBytesToText(codePage_, bytes_);
    bytes_.clear();
  }
  void FlushUnits() {
    if (high_ == 0) return;
    utf8::Append(text_, U'\uFFFD');
    high_ = 0;
  }
  std::int32_t codePage_;
  std::string text_, bytes_;
  std::uint16_t high_ = 0;
};

// The state of one open group. A subgroup starts as a copy of its parent, so field, fromUd, skip,
// uc and builder reach down to nested groups, and changes to them end with the group.
struct RtfFrame {
  RtfField field = RtfField::None;
  // Set only in the group whose own control word named the field, so that closing a formatting
  // group inside it does not store the field early.
  bool fieldStartsHere = false;
  bool fromUd = false;      // inside {\*\ud ...}: the Unicode copies
  bool skip = false;        // an ignorable destination this reader does not know
  bool starred = false;     // the group began with \*
  bool first = true;        // no control word or text seen in this group yet
  std::int32_t uc = 1;      // fallback characters after \uN
  std::size_t builder = 0;  // the field's text builder (builders nest as the groups do)
  // Where the raw text of a date field begins, just after its control word.
  std::size_t rawStart = 0;
};

// The code page the header names (\ansicpgN, else the character set words); 1252 when
// none is given or the page cannot be decoded byte by byte.
std::int32_t RtfHeaderCodePage(std::string_view header) {
  // A control word of the header, not the start of a longer one.
  const auto hasWord = [header](std::string_view word) {
    for (std::size_t at = header.find(word); at != std::string_view::npos; at = header.find(word, at + 1))
      if (at + word.size() >= header.size() || !RtfIsLetter(header[at + word.size()])) return true;
    return false;
  };
  std::int32_t codePage = 1252;
  const std::size_t at = header.find("\\ansicpg");
  if (at != std::string_view::npos) {
    const char* from = header.data() + at + 8;
    std::int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(from, header.data() + header.size(), value);
    // A missing or overflowing number leaves 1252, and the character set words are not tried then.
    // Zero and negative numbers parse here and are turned away below.
    if (ec == std::errc() && ptr != from) codePage = value;
  } else if (hasWord("\\mac")) {
    // These words only count when no \ansicpg is present. The boundary test in hasWord keeps \pc
    // from matching inside \pca.
    codePage = 10000;
  } else if (hasWord("\\pca")) {
    codePage = 850;
  } else if (hasWord("\\pc")) {
    codePage = 437;
  }
  const CodePageClass kind = GetCodePageClass(codePage);
  if (codePage <= 0 || !CodePageHasDecoder(codePage) || kind == CodePageClass::Utf16 || kind == CodePageClass::Ucs2 ||
      kind == CodePageClass::Utf32)
    codePage = 1252;
  return codePage;
}

// The fallback count a \ucN of the document's own level sets before the group (1 when
// none does).
std::int32_t RtfHeaderSkipCount(std::string_view header) {
  std::int32_t depth = 0, count = 1;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const char c = header[i];
    if (c == '{') {
      ++depth;
    } else if (c == '}') {
      --depth;
    } else if (c == '\\') {
      if (i + 1 < header.size() && !RtfIsLetter(header[i + 1])) {
        ++i;  // a control symbol: \{ \} \\ never count as braces
      } else if (depth == 1 && header.substr(i + 1, 2) == "uc" && i + 3 < header.size() && RtfIsDigit(header[i + 3])) {
        std::int32_t value = 0;
        (void)std::from_chars(header.data() + i + 3, header.data() + std::min(header.size(), i + 6), value);
        count = std::clamp(value, 0, 16);
      }
    }
  }
  return count;
}

std::string RtfTrimmed(std::string_view text, std::string_view extra) {
  const auto strip = [extra](char c) {
    // The cast matters where char is signed: without it the bytes of UTF-8 characters from 0x80 up
    // would be negative and be stripped as blanks.
    return static_cast<unsigned char>(c) <= 0x20 || extra.find(c) != std::string_view::npos;
  };
  while (!text.empty() && strip(text.front())) text.remove_prefix(1);
  while (!text.empty() && strip(text.back())) text.remove_suffix(1);
  return std::string(text);
}

RtfField RtfFieldOfWord(std::string_view word) noexcept {
  static constexpr std::pair<std::string_view, RtfField> kFields[] = {
      {"title", RtfField::Title},         {"subject", RtfField::Subject}, {"keywords", RtfField::Keywords},
      {"doccomm", RtfField::Description}, {"author", RtfField::Author},   {"creatim", RtfField::Created},
      {"revtim", RtfField::Modified},     {"printim", RtfField::Printed}};
  for (const auto& [name, field] : kFields)
    if (word == name) return field;
  return RtfField::None;
}

bool RtfIsDateField(RtfField field) noexcept {
  return field == RtfField::Created || field == RtfField::Modified || field == RtfField::Printed;
}

class RtfInfoWalker {
 public:
  RtfInfoWalker(std::string_view text, std::int32_t codePage, std::int32_t skipCount, TRtfInfoFacts& facts)
      : text_(text), codePage_(codePage), headerSkipCount_(skipCount), facts_(facts) {}

  // Walks the group whose "{" stands at start, to its closing brace or the text's end.
  void Walk(std::size_t start) {
    pos_ = start;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '{') {
        ++pos_;
        skipCount_ = 0;
        Open();
      } else if (c == '}') {
        skipCount_ = 0;
        Close(pos_);
        ++pos_;
        if (depth_ == 0) return;
      } else if (c == '\\') {
        ControlToken();
      } else if (c == '\r' || c == '\n') {
        // Bare line ends are layout of the file, not text: they are not collected and do not use
        // up a fallback character.
        ++pos_;
      } else {
        ++pos_;
        // Skipping comes first because it counts the character down as a side effect. The other
        // tests must precede Top, which needs a frame.
        if (Skipping() || depth_ > kRtfMaxGroupDepth || frames_.empty()) continue;
        // Text before any control word means the group has no destination, so a later word in it
        // is not taken for one.
        Top().first = false;
        if (Collecting()) builders_[Top().builder].Byte(c);
      }
    }
    // A group cut off by the end of the text: what its open fields hold is kept.
    while (depth_ > 0) Close(text_.size());
  }

 private:
  RtfFrame& Top() { return frames_.back(); }
  // Not a plain query: each call that returns true uses up one fallback character, so it must be
  // called exactly once per character or token.
  bool Skipping() {
    if (skipCount_ > 0) {
      --skipCount_;
      return true;
    }
    return false;
  }
  bool Collecting() { return !Top().skip && Top().field != RtfField::None && !RtfIsDateField(Top().field); }

  void Open() {
    ++depth_;
    // Open and Close use the same limit: groups beyond it are counted in depth_ but have no frame,
    // so Close must not pop one for them.
    if (depth_ > kRtfMaxGroupDepth) return;  // followed for its braces only
    RtfFrame frame = frames_.empty() ? RtfFrame() : frames_.back();
    // The outermost frame has no parent to copy, so its fallback count comes from the header.
    if (frames_.empty()) frame.uc = headerSkipCount_;
    frame.fieldStartsHere = false;
    frame.starred = false;
    frame.first = true;
    frames_.push_back(frame);
  }

  void Close(std::size_t at) {
    if (depth_ > kRtfMaxGroupDepth) {
      --depth_;
      return;
    }
    --depth_;
    if (frames_.empty()) return;
    const RtfFrame frame = frames_.back();
    frames_.pop_back();
    if (!frame.fieldStartsHere || frame.skip) return;
    if (RtfIsDateField(frame.field)) {
      // The date stays as control words: {\creatim\yr2020\mo5\dy4} is stored as "yr2020\mo5\dy4",
      // the outer backslash being trimmed.
      const std::string raw = RtfTrimmed(text_.substr(frame.rawStart, at - frame.rawStart), "\\}");
      Store(frame.field, frame.fromUd, fileinfo_detail::SanitizeUtf8(raw));
    } else {
      // Fields nested in this one have closed already and taken their builders away, so the last
      // builder is this field's. It must be popped here, or the indices of later fields would be
      // off.
      Store(frame.field, frame.fromUd, RtfTrimmed(builders_.back().Take(), {}));
      builders_.pop_back();
    }
  }

  // A later text replaces an earlier one, except that a Unicode copy is never replaced by
  // a text from outside {\*\ud ...}.
  void Store(RtfField field, bool fromUd, std::string value) {
    // A zero character (\'00, \u0) is no text: U+FFFD, as the markup readers show it.
    if (value.find('\0') != std::string::npos) value = fileinfo_detail::ZerosAsReplacement(value);
    std::string* target = nullptr;
    bool* fromUdTarget = nullptr;
    switch (field) {
      case RtfField::Title:
        target = &facts_.Title;
        fromUdTarget = &udTitle_;
        break;
      case RtfField::Subject:
        target = &facts_.Subject;
        fromUdTarget = &udSubject_;
        break;
      case RtfField::Keywords:
        target = &facts_.Keywords;
        fromUdTarget = &udKeywords_;
        break;
      case RtfField::Description:
        target = &facts_.Description;
        fromUdTarget = &udDescription_;
        break;
      case RtfField::Author:
        target = &facts_.Author;
        fromUdTarget = &udAuthor_;
        break;
      case RtfField::Created:
        target = &facts_.Created;
        break;
      case RtfField::Modified:
        target = &facts_.Modified;
        break;
      case RtfField::Printed:
        target = &facts_.Printed;
        break;
      default:
        return;
    }
    if (fromUdTarget != nullptr) {
      if (*fromUdTarget && !fromUd) return;
      *fromUdTarget = fromUd;
    }
    *target = std::move(value);
  }

  // A control word or symbol at pos_ ("\").
  void ControlToken() {
    ++pos_;
    if (pos_ >= text_.size()) return;
    const char c = text_[pos_];
    const bool inFrame = depth_ <= kRtfMaxGroupDepth && !frames_.empty();
    if (!RtfIsLetter(c)) {
      ++pos_;
      if (c == '\'') {
        // \'hh: one byte of the code page.
        const int high = pos_ < text_.size() ? fileinfo_detail::HexDigitValue(text_[pos_]) : -1;
        const int low = pos_ + 1 < text_.size() ? fileinfo_detail::HexDigitValue(text_[pos_ + 1]) : -1;
        const int value = high >= 0 && low >= 0 ? high * 16 + low : -1;
        // Both digits are needed: \'e9 gives 14 * 16 + 9 = 233. Otherwise nothing is consumed and
        // the characters that follow are read as ordinary text.
        if (value >= 0) pos_ += 2;
        // The whole escape counts as one fallback character, which is why the digits are passed
        // over before this test.
        if (Skipping() || !inFrame) return;
        Top().first = false;
        if (value >= 0 && Collecting()) builders_[Top().builder].Byte(static_cast<char>(value));
        return;
      }
      if (c == '*') {
        // The first flag stays set, so the control word after \* is still looked up as the group's
        // destination.
        if (inFrame && Top().first) Top().starred = true;
        return;
      }
      if (Skipping() || !inFrame) return;
      Top().first = false;
      if (!Collecting()) return;
      switch (c) {
        case '\\':
        case '{':
        case '}':
          builders_[Top().builder].Byte(c);
          break;
        case '~':
          builders_[Top().builder].Unit(0x00A0);
          break;
        case '_':
          builders_[Top().builder].Unit(0x2011);
          break;
        default:
          break;  // \- (optional hyphen), line ends, other symbols
      }
      return;
    }
    // A control word: letters, an optional signed number, an optional blank.
    const std::size_t wordStart = pos_;
    while (pos_ < text_.size() && RtfIsLetter(text_[pos_]) && pos_ - wordStart < 32) ++pos_;
    const std::string_view word = text_.substr(wordStart, pos_ - wordStart);
    bool hasNumber = false;
    std::int64_t number = 0;
    const std::size_t numberStart = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const std::size_t digitsStart = pos_;
    while (pos_ < text_.size() && RtfIsDigit(text_[pos_])) {
      // Digits past the tenth are passed over but not added, so the number stays within 9999999999
      // and cannot overflow 64 bits.
      if (pos_ - digitsStart < 10) number = number * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (pos_ > digitsStart) {
      hasNumber = true;
      if (text_[numberStart] == '-') number = -number;
    } else {
      // A minus without digits is not part of the word: it is given back and read as text.
      pos_ = numberStart;
    }
    // One blank only ends the word and is dropped; a second blank is text.
    if (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    // Tested before the skip and depth checks, so that in ignored or too deep groups too, brace
    // bytes within the data are not counted as groups. A negative length passes over nothing.
    if (word == "bin" && hasNumber) {
      // Binary data follows: passed over whole.
      pos_ +=
          static_cast<std::size_t>(std::clamp<std::int64_t>(number, 0, static_cast<std::int64_t>(text_.size() - pos_)));
      return;
    }
    if (Skipping() || !inFrame) return;
    RtfFrame& frame = Top();
    if (frame.skip) return;
    if (frame.first) {
      frame.first = false;
      if (Destination(word)) return;
      if (frame.starred) {
        frame.skip = true;
        return;
      }
    }
    const auto clamp32 = [](std::int64_t value) {
      return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    };
    if (word == "uc" && hasNumber) {
      frame.uc = static_cast<std::int32_t>(std::clamp<std::int64_t>(number, 0, 16));
    } else if (word == "u" && hasNumber) {
      if (Collecting()) builders_[frame.builder].Unit(static_cast<std::uint16_t>(number & 0xFFFF));
      skipCount_ = frame.uc;
    } else if (hasNumber) {
      // A count is taken from its word in any followed group, such as {\nofpages12}. It stays
      // unset when the word is absent or has no number.
      std::optional<std::int32_t>* count = nullptr;
      if (word == "version")
        count = &facts_.Revision;
      else if (word == "nofwords")
        count = &facts_.Words;
      else if (word == "nofpages")
        count = &facts_.Pages;
      else if (word == "nofcharsws")
        count = &facts_.CharsWithSpaces;
      else if (word == "nofchars")
        count = &facts_.Chars;
      else if (word == "edmins")
        count = &facts_.EditMinutes;
      if (count != nullptr) *count = clamp32(number);
    } else if (Collecting()) {
      static constexpr std::pair<std::string_view, std::uint16_t> kSymbols[] = {
          {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
          {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}, {"tab", 0x0009}};
      for (const auto& [name, unit] : kSymbols)
        if (word == name) builders_[frame.builder].Unit(unit);
    }
  }

  // The first control word of a group names its destination; true when it is one this
  // reader follows.
  bool Destination(std::string_view word) {
    RtfFrame& frame = Top();
    // These groups hold no text of their own to collect; the fields are in their subgroups.
    if (word == "info" || word == "upr") return true;
    if (word == "ud") {
      frame.fromUd = true;
      return true;
    }
    const RtfField field = RtfFieldOfWord(word);
    if (field == RtfField::None) return false;
    frame.field = field;
    frame.fieldStartsHere = true;
    frame.rawStart = pos_;
    if (!RtfIsDateField(field)) {
      // The index of the builder added next. A field inside another field gets its own, and the
      // outer one goes on collecting once the inner group closes.
      frame.builder = builders_.size();
      builders_.emplace_back(codePage_);
    }
    return true;
  }

  // A view only: the text must outlive the walker, as must the record behind facts_.
  std::string_view text_;
  std::int32_t codePage_;
  std::int32_t headerSkipCount_;
  TRtfInfoFacts& facts_;
  std::size_t pos_ = 0;
  // Counts all open groups, while frames_ holds at most kRtfMaxGroupDepth of them.
  std::int32_t depth_ = 0;
  std::int32_t skipCount_ = 0;
  std::vector<RtfFrame> frames_;
  std::vector<RtfTextBuilder> builders_;
  bool udTitle_ = false, udSubject_ = false, udKeywords_ = false, udDescription_ = false, udAuthor_ = false;
};

}  // namespace

TRtfInfoFacts ReadRtfInfoGroup(std::string_view rtf) {
  TRtfInfoFacts facts;
  std::size_t info = rtf.find("{\\info");
  // Passes over longer words that merely begin with \info. The first exact match is used, and an
  // RTF text without one gives an empty record.
  while (info != std::string_view::npos && info + 6 < rtf.size() && RtfIsLetter(rtf[info + 6]))
    info = rtf.find("{\\info", info + 1);
  if (info == std::string_view::npos) return facts;
  const std::string_view header = rtf.substr(0, info);
  RtfInfoWalker walker(rtf, RtfHeaderCodePage(header), RtfHeaderSkipCount(header), facts);
  walker.Walk(info);
  return facts;
}

}  // namespace orv
