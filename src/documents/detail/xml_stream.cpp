/*
 * Splits XML that arrives in pieces into start, end and text events without building a tree.
 * ScanZipEntry drives it: a piece of a ZIP entry goes to Feed, Next is called until it asks for
 * more, and after the last piece Finish lets Next judge the remaining text as the end. Next keeps
 * its place in pos_ and its nesting in depth_; a token without its end stays unread and is looked
 * at again later. Strict scanning adds the Check methods, which report through Broken, after which
 * Next returns errors. AppendText and the attribute functions decode what the events carry raw.
 */
#include "documents/detail/xml_stream.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>

#include "documents/detail/dom_walk.h"
#include "documents/detail/spreadsheet_markup.h"
#include "platform/utf8.h"

namespace orv::xml_stream {

namespace {

bool IsXmlStreamBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Appends raw text with CR LF and CR read as LF.
void AppendXmlStreamLineEnds(std::string& out, std::string_view raw) {
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\r') {
      out += raw[i];
      continue;
    }
    out += '\n';
    // The LF of a CR LF pair is skipped, which works only within one raw text; TextPiece therefore
    // ends a piece before a CR rather than after it.
    if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
  }
}

}  // namespace

namespace {

// The position and reason of the first character XML cannot hold in text: bytes that are not
// strict UTF-8, control characters other than tab, LF and CR, U+FFFE and U+FFFF.
std::size_t XmlStreamBadChar(std::string_view text, std::string& reason) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 && b != '\t' && b != '\n' && b != '\r') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", b);
        reason = std::string("the control character 0x") + hex + ", which XML cannot hold";
        return i;
      }
      ++i;
      continue;
    }
    // The lead byte gives the length: 0xE2 means 3 bytes. A continuation byte in lead place gives
    // 1 and is refused, as is a character running past the end of text, so callers must pass texts
    // that end on character boundaries.
    const std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (n == 1 || i + n > text.size() || !utf8::IsValid(text.substr(i, n))) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%02X", b);
      reason = std::string("the byte 0x") + hex + ", which is no UTF-8";
      return i;
    }
    const char32_t cp = utf8::Decode(text, i).value;
    if (cp == 0xFFFE || cp == 0xFFFF) {
      reason =
          cp == 0xFFFE ? "the character U+FFFE, which XML cannot hold" : "the character U+FFFF, which XML cannot hold";
      return i;
    }
    i += n;
  }
  return std::string_view::npos;
}

// The position and reason of the first "&" that begins no reference XML reads: one of its
// five entities, or a character reference to a character it can hold. An entity the
// document type declares (declared) is not read either, and is named so.
std::size_t XmlStreamBadReference(std::string_view text, std::string& reason, const TStrArray& declared) {
  static constexpr std::string_view kOwn[] = {"lt", "gt", "amp", "apos", "quot"};
  for (std::size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
    // A name is followed for at most 64 characters, which bounds the work on a text full of stray
    // "&". If the walk does not stop at a ";", name is empty and the "&" is refused. TextPiece
    // looks back up to 72 bytes, more than a reference accepted here can take.
    std::size_t end = i + 1;
    while (end < text.size() && end - i <= 64 && text[end] != ';' && text[end] != '&' && text[end] != '<' &&
           !IsXmlStreamBlank(text[end]))
      ++end;
    const std::string_view name = end < text.size() && text[end] == ';' ? text.substr(i + 1, end - i - 1) : "";
    if (name.empty()) {
      reason = "an \"&\" that begins no reference";
      return i;
    }
    if (name.front() == '#') {
      // Only the lower-case "x" starts a hexadecimal reference: "&#x41;" gives the digits "41" and
      // the value 65, while "&#X41;" is read as decimal and fails at the X. from_chars reports
      // overflow, so a huge number is refused, not wrapped.
      const bool hex = name.size() > 1 && name[1] == 'x';
      const std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t cp = 0;
      const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
      if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() ||
          !spreadsheet_detail::IsXmlChar(cp)) {
        reason = "the character reference &" + std::string(name) + "; to no character XML can hold";
        return i;
      }
      continue;
    }
    if (std::find(std::begin(kOwn), std::end(kOwn), name) != std::end(kOwn)) continue;
    if (std::find(declared.begin(), declared.end(), name) != declared.end()) {
      reason = "the reference &" + std::string(name) + "; to an entity the document type defines (not read)";
    } else {
      reason = dom_detail::IsXmlName(name) ? "the undefined entity &" + std::string(name) + ";"
                                           : std::string("an \"&\" that begins no reference");
    }
    return i;
  }
  return std::string_view::npos;
}

}  // namespace

Event Scanner::Stopped() const {
  Event event;
  event.Kind = EventKind::Error;
  return event;
}

Event Scanner::Broken(std::string_view reason, std::size_t at) {
  failed_ = true;
  std::uint64_t line = lineBase_ + 1;
  at = std::min(at, text_.size());
  for (std::size_t i = 0; i < at; ++i) line += text_[i] == '\n';
  error_ = std::string(reason) + " (line " + std::to_string(line) + ")";
  return Stopped();
}

// On false, Broken has already set the message, so the caller just returns Stopped(). references
// is false where "&" is plain text, as in CDATA sections, comments and processing instructions.
// Characters are checked first, so a bad character is the one reported even when a bad reference
// stands before it.
bool Scanner::CheckText(std::string_view text, std::size_t at, bool references) {
  std::string reason;
  std::size_t bad = XmlStreamBadChar(text, reason);
  if (bad == std::string_view::npos && references) bad = XmlStreamBadReference(text, reason, declaredEntities_);
  if (bad == std::string_view::npos) return true;
  Broken(reason, at + bad);
  return false;
}

// Reads what stands between the tag name and ">" in rounds of blank, name, "=" and quoted value. A
// round must begin with a blank, so a="1"b="2" fails at the b. at is the offset of attributes in
// text_ and places the errors. Names are compared as written, prefix included: x:id and y:id can
// stand together.
bool Scanner::CheckStartTag(std::string_view attributes, std::size_t at) {
  if (!CheckText(attributes, at, false)) return false;
  std::vector<std::string_view> names;
  std::size_t p = 0;
  const std::size_t n = attributes.size();
  while (p < n) {
    if (attributes[p] == '/') {
      if (p + 1 == n) return true;  // the "/" of an empty element
      Broken("a \"/\" inside a tag", at + p);
      return false;
    }
    if (!IsXmlStreamBlank(attributes[p])) {
      Broken("attributes not apart by whitespace", at + p);
      return false;
    }
    while (p < n && IsXmlStreamBlank(attributes[p])) ++p;
    if (p == n || attributes[p] == '/') continue;
    const std::size_t nameStart = p;
    while (p < n && !IsXmlStreamBlank(attributes[p]) && attributes[p] != '=' && attributes[p] != '/') ++p;
    const std::string_view name = attributes.substr(nameStart, p - nameStart);
    if (!dom_detail::IsXmlName(name)) {
      Broken("the attribute name \"" + std::string(name) + "\", which is no XML name", at + nameStart);
      return false;
    }
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      Broken("the attribute " + std::string(name) + " given twice", at + nameStart);
      return false;
    }
    names.push_back(name);
    while (p < n && IsXmlStreamBlank(attributes[p])) ++p;
    if (p == n || attributes[p] != '=') {
      Broken("the attribute " + std::string(name) + " without a value", at + p);
      return false;
    }
    ++p;
    while (p < n && IsXmlStreamBlank(attributes[p])) ++p;
    if (p == n || (attributes[p] != '"' && attributes[p] != '\'')) {
      Broken("the value of the attribute " + std::string(name) + " without quotes", at + p);
      return false;
    }
    const std::size_t close = attributes.find(attributes[p], p + 1);
    if (close == std::string_view::npos) {
      Broken("the value of the attribute " + std::string(name) + " is never closed", at + p);
      return false;
    }
    const std::string_view value = attributes.substr(p + 1, close - p - 1);
    const std::size_t lt = value.find('<');
    if (lt != std::string_view::npos) {
      Broken("a \"<\" in the value of the attribute " + std::string(name), at + p + 1 + lt);
      return false;
    }
    if (!CheckText(value, at + p + 1, true)) return false;
    p = close + 1;
  }
  return true;
}

// Records names so that XmlStreamBadReference can tell a declared entity from an undefined one;
// the replacement texts are not taken. At most 4096 names are kept, which bounds the list and the
// searches in it. From a declaration of co as "x" the name "co" is recorded.
void Scanner::NoteDeclaredEntities(std::string_view doctype) {
  constexpr std::string_view kEntity = "<!ENTITY";
  for (std::size_t at = doctype.find(kEntity); at != std::string_view::npos && declaredEntities_.size() < 4096;
       at = doctype.find(kEntity, at + kEntity.size())) {
    std::size_t p = at + kEntity.size();
    if (p >= doctype.size() || !IsXmlStreamBlank(doctype[p])) continue;
    while (p < doctype.size() && IsXmlStreamBlank(doctype[p])) ++p;
    if (p < doctype.size() && doctype[p] == '%') continue;  // a parameter entity
    const std::size_t end = std::min(doctype.size(), doctype.find_first_of(" \t\r\n>", p));
    if (end > p) declaredEntities_.emplace_back(doctype.substr(p, end - p));
  }
}

bool Scanner::CheckProcessingInstruction(std::string_view body, std::size_t at) {
  if (!CheckText(body, at, false)) return false;
  std::size_t end = 0;
  while (end < body.size() && !IsXmlStreamBlank(body[end])) ++end;
  const std::string_view target = body.substr(0, end);
  if (!dom_detail::IsXmlName(target)) {
    Broken("a processing instruction without a name", at);
    return false;
  }
  // Setting bit 0x20 lowers ASCII letters, so "XML" and "Xml" are caught too, then refused for not
  // being exactly "xml".
  const bool xml =
      target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
  if (!xml) return true;
  // at points behind "<?", hence the 2, and offset_ counts the bytes Feed has dropped, so the sum
  // is a position in the whole part. It must match declarationAt_, which is 3 after a byte order
  // mark.
  if (target != "xml" || offset_ + at - 2 != declarationAt_) {
    Broken("an XML declaration that does not begin the part", at);
    return false;
  }
  // The text is read as UTF-8 (of which US-ASCII is a part): another encoding would be
  // read as other characters.
  const std::size_t key = body.find("encoding");
  if (key == std::string_view::npos) return true;
  std::size_t p = key + 8;
  while (p < body.size() && (IsXmlStreamBlank(body[p]) || body[p] == '=')) ++p;
  if (p >= body.size() || (body[p] != '"' && body[p] != '\'')) return true;
  const std::size_t close = body.find(body[p], p + 1);
  std::string name(body.substr(p + 1, close == std::string_view::npos ? 0 : close - p - 1));
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii") return true;
  Broken("the declared encoding " + std::string(body.substr(p + 1, name.size())) + " (the part is read as UTF-8)",
         at + p);
  return false;
}

// Outside the root element only blanks are allowed, and the message depends on whether the root
// was seen. Inside, a raw "]]>" is refused, as XML demands; it must lie within one text to be
// found, which is why TextPiece gives up trailing "]" characters.
bool Scanner::CheckCharacterData(std::string_view text, std::size_t at) {
  if (depth_ == 0) {
    const auto blank = std::find_if_not(text.begin(), text.end(), IsXmlStreamBlank);
    if (blank == text.end()) return true;
    Broken(rootSeen_ ? "text after the root element" : "text before the root element",
           at + static_cast<std::size_t>(blank - text.begin()));
    return false;
  }
  if (!CheckText(text, at, true)) return false;
  const std::size_t close = text.find("]]>");
  if (close == std::string_view::npos) return true;
  Broken("\"]]>\" in text", at + close);
  return false;
}

// Hands out part of a long text whose end has not arrived. An event left as constructed means no
// piece, which Next recognises by its Done kind; an Error event means a strict check failed. On
// success pos_ moves to the cut, so the remainder comes in later events, and More marks that it
// follows.
Event Scanner::TextPiece(std::size_t from, bool cdata) {
  Event event;
  if (!SplitLongTexts || finished_ || text_.size() - from < kTextPiece) return event;
  // Room at the end for a line end, "]]>" or the bytes of one character, which a piece never
  // cuts; nor a reference begun and not ended before the cut.
  std::size_t cut = text_.size() - 8;
  if (!cdata) {
    // With the cut at 1000, an "&" at 990 and its ";" at 1003, the cut moves back to 990, so the
    // next piece starts with the whole reference. With the ";" at 995 the cut stays.
    const std::size_t amp = text_.rfind('&', cut - 1);
    if (amp != std::string_view::npos && amp >= from && cut - amp <= 72 && text_.find(';', amp) >= cut) cut = amp;
  }
  while (cut > from && (static_cast<unsigned char>(text_[cut]) & 0xC0) == 0x80) --cut;
  if (cut > from && text_[cut - 1] == '\r') --cut;
  // Two steps back are enough: of a "]]>" split at the cut, at most "]]" lies before it.
  for (int k = 0; k < 2 && cut > from && text_[cut - 1] == ']'; ++k) --cut;
  if (cut <= from) return event;
  // (A section's later pieces come only after its first, inside the root.)
  if (cdata && strict_ && depth_ == 0) return Broken("a CDATA section outside the root element", from - 9);
  event.Kind = EventKind::Text;
  event.Cdata = cdata;
  event.More = true;
  event.Text = text_.substr(from, cut - from);
  if (strict_ && !(cdata ? CheckText(event.Text, from, false) : CheckCharacterData(event.Text, from))) return Stopped();
  pos_ = cut;
  return event;
}

// The order of the tests matters: a failure comes first, then the End owed for an empty element,
// then the wait, then an open CDATA section. NeedMore leaves pos_ at the start of the unfinished
// token, so the next call reads it afresh.
Event Scanner::Next() {
  Event event;
  if (failed_) {
    event.Kind = EventKind::Error;
    return event;
  }
  if (pendingEnd_) {
    pendingEnd_ = false;
    --depth_;
    rootClosed_ = depth_ == 0;
    event.Kind = EventKind::End;
    event.Name = pendingName_;
    return event;
  }
  // A token that had not ended is looked at again only once the text after its start has
  // doubled: fed in small pieces, a long token would otherwise be scanned again for each.
  if (!finished_ && text_.size() - pos_ < waitFor_) {
    event.Kind = EventKind::NeedMore;
    return event;
  }
  waitFor_ = 0;
  // A token without its end: more text may come, or the text is broken.
  const auto fail = [&] {
    event = Event();
    if (!finished_) {
      rescanned_ += text_.size() - pos_;
      // An unfinished token of 1000 bytes is tried again at 2000 or more, then at 4000, which
      // keeps the total scanned in proportion to its length. Once finished_ is set the wait no
      // longer counts.
      waitFor_ = 2 * (text_.size() - pos_);
      event.Kind = EventKind::NeedMore;
      return event;
    }
    return Broken("the text ends inside markup", pos_);
  };
  if (inCdata_) {
    // The rest of a CDATA section whose first pieces were handed out.
    const std::size_t end = text_.find("]]>", pos_);
    if (end == std::string_view::npos) {
      const Event piece = TextPiece(pos_, true);
      return piece.Kind == EventKind::Done ? fail() : piece;
    }
    inCdata_ = false;
    event.Kind = EventKind::Text;
    event.Cdata = true;
    event.Text = text_.substr(pos_, end - pos_);
    if (strict_ && !CheckText(event.Text, pos_, false)) return Stopped();
    pos_ = end + 3;
    return event;
  }
  if (strict_ && !startChecked_) {
    // Three bytes are needed to tell the byte order mark of UTF-8. This step is done once per
    // scan, before the first token, so such bytes further on are not skipped.
    if (!finished_ && text_.size() - pos_ < 3) return fail();
    startChecked_ = true;
    const std::string_view head = text_.substr(pos_, 3);
    if (head == "\xEF\xBB\xBF") {
      pos_ += 3;  // the byte order mark of UTF-8
      declarationAt_ = 3;
    } else if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
      return Broken("the byte order mark of UTF-16 (the part is read as UTF-8)", pos_);
    }
  }
  while (pos_ < text_.size()) {
    if (text_[pos_] != '<') {
      const std::size_t end = text_.find('<', pos_);
      if (end == std::string_view::npos && !finished_) {
        // The text may go on: a long one is handed out in pieces.
        const Event piece = TextPiece(pos_, false);
        return piece.Kind == EventKind::Done ? fail() : piece;
      }
      const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
      event.Kind = EventKind::Text;
      event.Text = text_.substr(pos_, stop - pos_);
      if (strict_ && !CheckCharacterData(event.Text, pos_)) return Stopped();
      pos_ = stop;
      return event;
    }
    const std::string_view rest = text_.substr(pos_);
    if (!finished_ && rest.size() < 9) return fail();  // "<![CDATA[" and "<!--" need their start
    if (rest.substr(0, 4) == "<!--") {
      const std::size_t end = text_.find("-->", pos_ + 4);
      if (end == std::string_view::npos) return fail();
      if (strict_) {
        const std::string_view body = text_.substr(pos_ + 4, end - pos_ - 4);
        const std::size_t dashes = body.find("--");
        // XML bars "--" inside a comment, and a body ending in "-" would form it with the closing
        // mark, as in "--->".
        if (dashes != std::string_view::npos || body.ends_with('-'))
          return Broken("a comment holding \"--\"",
                        pos_ + 4 + (dashes != std::string_view::npos ? dashes : body.size()));
        if (!CheckText(body, pos_ + 4, false)) return Stopped();
      }
      pos_ = end + 3;
      continue;
    }
    if (rest.substr(0, 9) == "<![CDATA[") {
      const std::size_t end = text_.find("]]>", pos_ + 9);
      if (end == std::string_view::npos) {
        const Event piece = TextPiece(pos_ + 9, true);
        if (piece.Kind == EventKind::Done) return fail();
        inCdata_ = piece.Kind == EventKind::Text;
        return piece;
      }
      event.Kind = EventKind::Text;
      event.Cdata = true;
      event.Text = text_.substr(pos_ + 9, end - pos_ - 9);
      if (strict_) {
        if (depth_ == 0) return Broken("a CDATA section outside the root element", pos_);
        if (!CheckText(event.Text, pos_ + 9, false)) return Stopped();
      }
      pos_ = end + 3;
      return event;
    }
    if (rest.substr(0, 2) == "<?") {
      const std::size_t end = text_.find("?>", pos_ + 2);
      if (end == std::string_view::npos) return fail();
      if (strict_ && !CheckProcessingInstruction(text_.substr(pos_ + 2, end - pos_ - 2), pos_ + 2)) return Stopped();
      pos_ = end + 2;
      continue;
    }
    if (rest.substr(0, 2) == "<!") {
      // Document type, with an internal subset in brackets.
      std::int32_t brackets = 0;
      std::size_t i = pos_ + 2;
      // A ">" inside the brackets does not end the declaration, so the entity declarations of an
      // internal subset are passed over and the ">" after the last "]" counts.
      for (; i < text_.size(); ++i) {
        if (text_[i] == '[') ++brackets;
        if (text_[i] == ']') --brackets;
        if (text_[i] == '>' && brackets <= 0) break;
      }
      if (i >= text_.size()) return fail();
      if (strict_) {
        if (rest.substr(0, 10) != "<!DOCTYPE " && rest.substr(0, 10) != "<!DOCTYPE\t" &&
            rest.substr(0, 10) != "<!DOCTYPE\n" && rest.substr(0, 10) != "<!DOCTYPE\r")
          return Broken("a declaration outside a document type", pos_);
        if (rootSeen_ || doctypeSeen_) return Broken("a document type that does not stand before the root", pos_);
        doctypeSeen_ = true;
        if (!CheckText(text_.substr(pos_, i - pos_), pos_, false)) return Stopped();
        NoteDeclaredEntities(text_.substr(pos_, i - pos_));
      }
      pos_ = i + 1;
      continue;
    }
    const bool closing = rest.size() > 1 && rest[1] == '/';
    std::size_t i = pos_ + (closing ? 2 : 1);
    const std::size_t nameStart = i;
    while (i < text_.size() && !IsXmlStreamBlank(text_[i]) && text_[i] != '/' && text_[i] != '>') ++i;
    const std::string_view name = text_.substr(nameStart, i - nameStart);
    // "<" and a blank, "/" or ">" opens no tag: that is clear as soon as the byte is there.
    if (name.empty()) return i < text_.size() ? Broken("a \"<\" that begins no tag", pos_) : fail();
    const std::size_t attrStart = i;
    // A ">" inside a quoted value belongs to it, so in <a b="x>y"> the tag ends at the second one.
    // The opening quote is remembered, and the other kind of quote means nothing until it is
    // closed.
    char quote = 0;
    for (; i < text_.size(); ++i) {
      const char c = text_[i];
      if (quote != 0) {
        if (c == quote) quote = 0;
        if (c == '<' && strict_) return Broken("a \"<\" in an attribute value", i);
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (i >= text_.size()) return fail();
    // The "/" of <c r="A1"/> is the last byte before ">". CheckStartTag still sees it, while the
    // event's Attributes leave it out.
    const bool empty = !closing && i > attrStart && text_[i - 1] == '/';
    const std::size_t tagAt = pos_;
    event.Name = name;
    pos_ = i + 1;
    if (strict_) {
      if (!CheckText(name, nameStart, false)) return Stopped();
      if (!dom_detail::IsXmlName(name))
        return Broken("the tag name \"" + std::string(name) + "\", which is no XML name", nameStart);
    }
    if (closing) {
      // The end tag must name the element open last.
      if (depth_ == 0) return Broken("an end tag with no element open", tagAt);
      if (strict_) {
        const std::string_view after = text_.substr(attrStart, i - attrStart);
        if (std::find_if_not(after.begin(), after.end(), IsXmlStreamBlank) != after.end())
          return Broken("an end tag holding more than its name", attrStart);
        // The open names stand end to end in openNames_, and openEnds_ holds where each one ends.
        // With row and c open these are "rowc" and 3, 4: the last name starts at 3, and closing it
        // cuts the string back to "row". Empty elements are not entered, as their End comes
        // through pendingEnd_.
        const std::size_t from = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
        const std::string_view open = std::string_view(openNames_).substr(from);
        if (open != name)
          return Broken("the end tag </" + std::string(name) + "> where <" + std::string(open) + "> is open", tagAt);
        openNames_.resize(from);
        openEnds_.pop_back();
      }
      --depth_;
      rootClosed_ = depth_ == 0;
      event.Kind = EventKind::End;
      return event;
    }
    if (strict_) {
      if (rootClosed_) return Broken("an element after the root element", tagAt);
      if (!CheckStartTag(text_.substr(attrStart, i - attrStart), attrStart)) return Stopped();
    }
    rootSeen_ = true;
    event.Kind = EventKind::Start;
    event.Attributes = text_.substr(attrStart, i - attrStart - (empty ? 1 : 0));
    ++depth_;
    // An empty element yields two events: this Start, and an End with the same name from the next
    // call. depth_ counts it in between, so an empty root sets rootClosed_ when that End is given.
    if (empty) {
      pendingEnd_ = true;
      pendingName_ = name;
    } else if (strict_) {
      openNames_ += name;
      openEnds_.push_back(openNames_.size());
    }
    return event;
  }
  if (strict_ && finished_ && depth_ > 0) {
    const std::size_t from = openEnds_.size() > 1 ? openEnds_[openEnds_.size() - 2] : 0;
    return Broken("the element <" + openNames_.substr(from) + "> never closed", pos_);
  }
  if (strict_ && finished_ && !rootSeen_) return Broken("no root element", pos_);
  event.Kind = finished_ ? EventKind::Done : EventKind::NeedMore;
  return event;
}

// Drops what has been read before adding the piece, so the buffer holds unread text and not the
// whole part. Line feeds and bytes must be counted before the erase, or error lines and the place
// of the XML declaration would come out wrong. text_ is set again because the append can move
// buffer_; offsets into text_ from before the call no longer hold.
void Scanner::Feed(std::string_view piece) {
  for (std::size_t i = 0; i < pos_; ++i) lineBase_ += buffer_[i] == '\n';
  offset_ += pos_;
  buffer_.erase(0, pos_);
  buffer_.append(piece);
  pos_ = 0;
  text_ = buffer_;
}

// handle sees the events other than NeedMore, Done and Error included, and ends the scan by
// returning false. The sink cannot stop the extraction, so later pieces are then merely ignored.
// An entry of no bytes leaves empty true and gives no event at all. When extraction fails, no Done
// is sent, so callers must look at the status as well.
ZipReadStatus ScanZipEntry(const TZipFileExtractor& zip, std::string_view entryName,
                           const std::function<bool(const Scanner&, const Event&)>& handle, bool& empty, Check check,
                           bool splitLongTexts) {
  Scanner scan(check);
  scan.SplitLongTexts = splitLongTexts;
  bool stopped = false;
  empty = true;
  const auto drain = [&] {
    while (!stopped) {
      const Event e = scan.Next();
      if (e.Kind == EventKind::NeedMore) return;
      if (!handle(scan, e) || e.Kind == EventKind::Done || e.Kind == EventKind::Error) stopped = true;
    }
  };
  const ZipReadStatus status = zip.ExtractToSink(entryName, [&](std::string_view piece) {
    if (!piece.empty()) empty = false;
    if (stopped) return;
    scan.Feed(piece);
    drain();
  });
  if (status == ZipReadStatus::Ok && !stopped && !empty) {
    scan.Finish();
    drain();
  }
  return status;
}

// "table:style-name" gives "style-name"; a name without a colon is returned whole.
std::string_view LocalName(std::string_view qualifiedName) noexcept {
  const std::size_t colon = qualifiedName.find(':');
  return colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
}

namespace {

// The attributes in order, each as its name and its raw value, up to the first that is not
// written name="value"; visit returns false to stop.
template <typename Visit>
void ForEachRawAttribute(std::string_view attributes, Visit&& visit) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    const std::size_t nameStart = i;
    while (i < attributes.size() && attributes[i] != '=' && !IsXmlStreamBlank(attributes[i])) ++i;
    const std::string_view name = attributes.substr(nameStart, i - nameStart);
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    if (i >= attributes.size() || attributes[i] != '=') return;
    ++i;
    while (i < attributes.size() && IsXmlStreamBlank(attributes[i])) ++i;
    if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) return;
    const char quote = attributes[i++];
    const std::size_t end = attributes.find(quote, i);
    if (end == std::string_view::npos) return;
    if (!name.empty() && !visit(name, attributes.substr(i, end - i))) return;
    i = end + 1;
  }
}

}  // namespace

// The first attribute whose local name fits wins, whatever its prefix: "id" finds r:id. Without a
// match value keeps what it held, so test the result.
bool FindAttribute(std::string_view attributes, std::string_view localName, std::string& value) {
  bool found = false;
  ForEachRawAttribute(attributes, [&](std::string_view name, std::string_view raw) {
    if (LocalName(name) != localName) return true;
    value = spreadsheet_detail::XmlDecodeText(raw);
    found = true;
    return false;
  });
  return found;
}

void ForEachAttribute(std::string_view attributes,
                      const std::function<void(std::string_view, const std::string&)>& visit) {
  ForEachRawAttribute(attributes, [&](std::string_view name, std::string_view raw) {
    // The decoded value is a temporary, so visit must copy what it wants to keep.
    visit(name, spreadsheet_detail::XmlDecodeText(raw));
    return true;
  });
}

void AppendText(std::string& out, const Event& text) {
  // References mean nothing in a CDATA section, so its "&amp;" stays five characters.
  if (text.Cdata || text.Text.find('&') == std::string_view::npos) {
    if (text.Text.find('\r') == std::string_view::npos) {
      out += text.Text;
    } else {
      AppendXmlStreamLineEnds(out, text.Text);
    }
    return;
  }
  if (text.Text.find('\r') == std::string_view::npos) {
    out += spreadsheet_detail::XmlDecodeText(text.Text);
    return;
  }
  // Literal line ends are read as LF before references are resolved (a &#13; stays CR).
  std::string lines;
  // For "a&#13;" followed by a raw CR LF and "b", this step leaves "a&#13;", LF, "b", and decoding
  // then puts CR LF between a and b. Done the other way round, the CR from the reference would be
  // lost.
  AppendXmlStreamLineEnds(lines, text.Text);
  out += spreadsheet_detail::XmlDecodeText(lines);
}

}  // namespace orv::xml_stream
