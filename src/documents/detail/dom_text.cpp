#include "documents/detail/dom_text.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>

#include "core/primitives.h"
#include "core/textshape.h"
#include "documents/detail/dom_walk.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/dom.h"
#include "platform/utf8.h"
#include "textproc/markup.h"

namespace orv::dom_detail {

namespace {

// References the edit must not change are held as these private-use characters meanwhile.
constexpr char32_t kDomTextHeldBase = 0x10F000;
constexpr std::size_t kDomTextHeldMax = 0xFF0;

constexpr bool DomTextBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string DomTextLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The value of name="..." (or '...') in the text of a declaration.
std::optional<std::string_view> DomTextPseudoAttribute(std::string_view text, std::string_view name) {
  const std::string lower = DomTextLower(text);
  for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + 1)) {
    std::size_t p = at + name.size();
    while (p < text.size() && DomTextBlank(text[p])) ++p;
    if (p >= text.size() || text[p] != '=') continue;
    ++p;
    while (p < text.size() && DomTextBlank(text[p])) ++p;
    if (p >= text.size() || (text[p] != '"' && text[p] != '\'')) continue;
    const std::size_t close = text.find(text[p], p + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return text.substr(p + 1, close - p - 1);
  }
  return std::nullopt;
}

// The page a meta element of an HTML page declares: its charset, or the charset of the
// content of an http-equiv="content-type".
std::optional<std::string> DomTextMetaCharset(const TDocDOM& doc) {
  std::optional<std::string> found;
  WalkPreOrder(*doc.Document, [&](const TDOMNode& node) {
    if (node.NodeType != dntNode || !EqualsIgnoreAsciiCase(node.TagName, "meta")) return Walk::Continue;
    std::string value;
    if (node.Attributes.TryGetValueIgnoreCase("charset", value, "")) {
      found = TrimBlanksView(value);
      return Walk::Stop;
    }
    if (node.Attributes.TryGetValueIgnoreCase("http-equiv", value, "") &&
        EqualsIgnoreAsciiCase(TrimBlanksView(value), "content-type") &&
        node.Attributes.TryGetValueIgnoreCase("content", value, "")) {
      const std::string lower = DomTextLower(value);
      const std::size_t at = lower.find("charset=");
      if (at != std::string::npos) {
        const std::size_t start = at + 8;
        const std::size_t end = std::min(lower.size(), lower.find_first_of(" ;\"'", start));
        found = lower.substr(start, end - start);
        return Walk::Stop;
      }
    }
    return Walk::Continue;
  });
  return found;
}

bool DomTextUnicodePage(std::string_view name) {
  const std::string lower = DomTextLower(TrimBlanksView(name));
  return lower.starts_with("utf") || lower.starts_with("ucs") || lower.find("10646") != std::string::npos ||
         lower == "unicode" || lower == "unicode-1-1-utf-8";
}

// The general entities of the document type's internal subset whose value is plain text.
void DomTextPlainEntities(std::string_view prolog, TextReading& reading) {
  const std::size_t doctype = prolog.find("<!DOCTYPE");
  if (doctype == std::string_view::npos) return;
  constexpr std::string_view kEntity = "<!ENTITY";
  std::set<std::string, std::less<>> seen;
  for (std::size_t at = prolog.find(kEntity, doctype); at != std::string_view::npos && seen.size() < 4096;
       at = prolog.find(kEntity, at + kEntity.size())) {
    std::size_t p = at + kEntity.size();
    if (p >= prolog.size() || !DomTextBlank(prolog[p])) continue;
    while (p < prolog.size() && DomTextBlank(prolog[p])) ++p;
    if (p >= prolog.size() || prolog[p] == '%') continue;  // a parameter entity
    const std::size_t nameEnd = std::min(prolog.size(), prolog.find_first_of(" \t\r\n>", p));
    const std::string name(prolog.substr(p, nameEnd - p));
    // The first declaration of a name counts.
    if (name.empty() || !seen.insert(name).second) continue;
    p = nameEnd;
    while (p < prolog.size() && DomTextBlank(prolog[p])) ++p;
    if (p >= prolog.size() || (prolog[p] != '"' && prolog[p] != '\'')) continue;  // an outside one
    const std::size_t close = prolog.find(prolog[p], p + 1);
    if (close == std::string_view::npos) return;
    // A value holding markup or references is left unread.
    const std::string_view value = prolog.substr(p + 1, close - p - 1);
    if (value.find_first_of("&<%") == std::string_view::npos) reading.entities.emplace(name, value);
  }
}

// The reference at i (a "&"): its length, 0 when none stands there. known tells whether its
// characters were appended to out; an unknown one is a reference kept as written.
std::size_t DomTextReference(std::string_view markup, std::size_t i, const TextReading& reading, std::string& out,
                             bool& known) {
  known = false;
  std::size_t p = i + 1;
  while (p < markup.size() && p - i <= 64 && markup[p] != ';' && !DomTextBlank(markup[p]) && markup[p] != '&' &&
         markup[p] != '<')
    ++p;
  if (p >= markup.size() || markup[p] != ';' || p == i + 1) return 0;
  const std::string_view name = markup.substr(i + 1, p - i - 1);
  if (reading.html) {
    known = AppendBrowserReference(out, name);
    return p + 1 - i;
  }
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const auto& [named, c] : kNamed) {
    if (name == named) {
      out += c;
      known = true;
      return p + 1 - i;
    }
  }
  if (name[0] == '#') {
    const bool hex = name.size() > 1 && name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t value = 0;
    bool valid = !digits.empty() && digits.size() <= 8;
    for (const char c : digits) {
      const bool digit = c >= '0' && c <= '9';
      const bool letter = hex && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
      if (!digit && !letter) {
        valid = false;
        break;
      }
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (valid && spreadsheet_detail::IsXmlChar(value)) {
      utf8::Append(out, static_cast<char32_t>(value));
      known = true;
    }
    return p + 1 - i;
  }
  if (const auto entity = reading.entities.find(name); entity != reading.entities.end()) {
    out += entity->second;
    known = true;
  }
  return p + 1 - i;
}

// What its readers read at i: a reference (DomTextReference), or a line break or, in an XML
// value, whitespace that they normalise (known, its characters appended); 0 for a byte read
// as it stands.
std::size_t DomTextReadAt(std::string_view markup, std::size_t i, bool attribute, const TextReading& reading,
                          std::string& out, bool& known) {
  const char c = markup[i];
  if (c == '&') return DomTextReference(markup, i, reading, out, known);
  known = true;
  const bool blank = attribute && !reading.html;
  if (c == '\r') {
    out += blank ? ' ' : '\n';
    return i + 1 < markup.size() && markup[i + 1] == '\n' ? 2 : 1;
  }
  if (blank && (c == '\t' || c == '\n')) {
    out += ' ';
    return 1;
  }
  known = false;
  return 0;
}

// The bytes DomTextReadAt may read as other characters.
std::string_view DomTextSpecial(bool attribute, const TextReading& reading) {
  return attribute && !reading.html ? std::string_view("&\r\t\n") : std::string_view("&\r");
}

// Characters appended as markup; a held character (below heldCount) as the reference it holds.
void DomTextAppendEncoded(std::string& out, std::string_view text, bool attribute, const TextReading& reading,
                          const std::vector<std::string>& held) {
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      if (c == '&') {
        out += "&amp;";
      } else if (c == '<') {
        out += "&lt;";
      } else if (c == '>') {
        out += out.ends_with("]]") ? "&gt;" : ">";
      } else if (c == '\r') {
        out += "&#13;";
      } else if (attribute && c == '\t') {
        out += "&#9;";
      } else if (c == '\n' && (attribute || out.ends_with('\r'))) {
        out += "&#10;";  // after a CR kept as written, a LF would join it into one line break
      } else {
        out += c;
      }
      ++i;
      continue;
    }
    // Bytes beyond ASCII are copied unless a character they begin is written otherwise.
    if (!reading.asciiOnly && !(reading.html && byte == 0xC2) && !(byte == 0xF4 && !held.empty())) {
      out += c;
      ++i;
      continue;
    }
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (!cp.wellFormed) {
      out += c;
    } else if (cp.value >= kDomTextHeldBase && cp.value - kDomTextHeldBase < held.size()) {
      out += held[cp.value - kDomTextHeldBase];
    } else if (cp.value == 0xA0 && reading.html) {
      out += "&nbsp;";  // seen where a reader looks for it
    } else if (cp.value >= 0x80 && reading.asciiOnly) {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(cp.value));
      out += reference;
    } else {
      out.append(text, i, cp.size);
    }
    i += cp.size;
  }
}

// A reference of the markup and the characters it stands for in the decoded text.
struct DomTextPiece {
  std::size_t markupStart, markupEnd, textStart, textEnd;
};

// The offset in the markup of a place in the decoded text that lies in no reference.
std::size_t DomTextMarkupOffset(const std::vector<DomTextPiece>& pieces, std::size_t at) {
  const auto after = std::upper_bound(pieces.begin(), pieces.end(), at,
                                      [](std::size_t a, const DomTextPiece& r) { return a < r.textEnd; });
  if (after == pieces.begin()) return at;
  const DomTextPiece& last = *(after - 1);
  return last.markupEnd + (at - last.textEnd);
}

// The piece whose characters hold the place strictly inside them, if any.
const DomTextPiece* DomTextPieceAround(const std::vector<DomTextPiece>& pieces, std::size_t at) {
  const auto after = std::upper_bound(pieces.begin(), pieces.end(), at,
                                      [](std::size_t a, const DomTextPiece& r) { return a < r.textStart; });
  if (after == pieces.begin()) return nullptr;
  const DomTextPiece& piece = *(after - 1);
  return piece.textStart < at && at < piece.textEnd ? &piece : nullptr;
}

// A run of bytes the old and the edited text share.
struct DomTextRun {
  std::size_t oldAt, newAt, length;
};

// The runs a and b share along their shortest edit script (Myers' greedy walk), appended to
// runs in order with the offsets added; nothing when the script needs more edits than the
// bound, which keeps the work near a few million steps.
void DomTextEqualRuns(std::string_view a, std::string_view b, std::size_t oldOffset, std::size_t newOffset,
                      std::vector<DomTextRun>& runs) {
  if (a.empty() || b.empty()) return;
  const std::size_t total = a.size() + b.size();
  const std::ptrdiff_t maxD = static_cast<std::ptrdiff_t>(std::min<std::size_t>(64, (std::size_t{1} << 22) / total));
  if (maxD < 1) return;
  const std::ptrdiff_t mid = maxD + 1;
  const auto N = static_cast<std::ptrdiff_t>(a.size()), M = static_cast<std::ptrdiff_t>(b.size());
  std::vector<std::ptrdiff_t> v(static_cast<std::size_t>(2 * maxD + 3), 0);
  // The furthest x of every diagonal after each step d, as bands of 2d + 1 from d * d on.
  std::vector<std::ptrdiff_t> history;
  const auto before = [&](std::ptrdiff_t d, std::ptrdiff_t k) {
    return history[static_cast<std::size_t>(d * d + k + d)];
  };
  std::ptrdiff_t found = -1;
  for (std::ptrdiff_t d = 0; d <= maxD && found < 0; ++d) {
    for (std::ptrdiff_t k = -d; k <= d; k += 2) {
      std::ptrdiff_t x = k == -d || (k != d && v[mid + k - 1] < v[mid + k + 1]) ? v[mid + k + 1] : v[mid + k - 1] + 1;
      std::ptrdiff_t y = x - k;
      while (x < N && y < M && a[x] == b[y]) ++x, ++y;
      v[mid + k] = x;
      if (x >= N && y >= M) {
        found = d;
        break;
      }
    }
    if (found < 0) history.insert(history.end(), v.begin() + (mid - d), v.begin() + (mid + d + 1));
  }
  if (found < 0) return;
  const std::size_t first = runs.size();
  std::ptrdiff_t x = N, y = M;
  for (std::ptrdiff_t d = found; d >= 0 && (x > 0 || y > 0); --d) {
    std::ptrdiff_t prevX = 0, prevY = 0;
    if (d > 0) {
      const std::ptrdiff_t k = x - y;
      const std::ptrdiff_t prevK = k == -d || (k != d && before(d - 1, k - 1) < before(d - 1, k + 1)) ? k + 1 : k - 1;
      prevX = before(d - 1, prevK);
      prevY = prevX - prevK;
    }
    const std::ptrdiff_t snake = std::min(x - prevX, y - prevY);
    if (snake > 0)
      runs.push_back({oldOffset + static_cast<std::size_t>(x - snake), newOffset + static_cast<std::size_t>(y - snake),
                      static_cast<std::size_t>(snake)});
    x = prevX;
    y = prevY;
  }
  std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.end());
}

}  // namespace

TextReading ReadingOf(const TDocDOM& doc) {
  TextReading reading;
  reading.html = doc.IsHtml();
  std::string_view prolog = doc.Prolog;
  if (prolog.starts_with("\xEF\xBB\xBF")) prolog.remove_prefix(3);
  std::optional<std::string> page;
  const std::size_t start = prolog.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && prolog.substr(start).starts_with("<?xml")) {
    const std::size_t end = prolog.find("?>", start);
    if (end != std::string_view::npos) {
      if (const auto encoding = DomTextPseudoAttribute(prolog.substr(start, end - start), "encoding")) page = *encoding;
    }
  } else if (reading.html) {
    page = DomTextMetaCharset(doc);
  }
  reading.asciiOnly = page && !DomTextUnicodePage(*page);
  if (!reading.html) DomTextPlainEntities(prolog, reading);
  return reading;
}

std::string DecodeMarkupText(std::string_view markup, bool attribute, const TextReading& reading) {
  if (markup.find_first_of(DomTextSpecial(attribute, reading)) == std::string_view::npos) return std::string(markup);
  std::string out;
  out.reserve(markup.size());
  for (std::size_t i = 0; i < markup.size();) {
    bool known = false;
    const std::size_t length = DomTextReadAt(markup, i, attribute, reading, out, known);
    if (length == 0) {
      out += markup[i++];
    } else {
      if (!known) out.append(markup, i, length);
      i += length;
    }
  }
  return out;
}

std::string EncodeMarkupText(std::string_view text, bool attribute, const TextReading& reading) {
  std::string out;
  out.reserve(text.size());
  DomTextAppendEncoded(out, text, attribute, reading, {});
  return out;
}

void EditMarkupText(std::string& markup, bool attribute, const TextReading& reading,
                    const std::function<void(std::string&)>& apply) {
  // The text as characters, with where each reference stands in both.
  std::string decoded;
  std::vector<DomTextPiece> pieces;
  std::vector<std::string> held;
  const bool mayHold = markup.find("\xF4\x8F") == std::string::npos;
  const bool plain = markup.find_first_of(DomTextSpecial(attribute, reading)) == std::string::npos;
  if (!plain) {
    std::string& text = decoded;
    text.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size();) {
      const std::size_t textStart = text.size();
      bool known = false;
      const std::size_t length = DomTextReadAt(markup, i, attribute, reading, text, known);
      if (length == 0) {
        text += markup[i++];
        continue;
      }
      if (!known) {
        // A reference no reading resolves cannot be told from other text without holding it.
        if (!mayHold || held.size() >= kDomTextHeldMax) return;
        const std::string reference = markup.substr(i, length);
        const std::size_t index =
            static_cast<std::size_t>(std::find(held.begin(), held.end(), reference) - held.begin());
        if (index == held.size()) held.push_back(reference);
        utf8::Append(text, static_cast<char32_t>(kDomTextHeldBase + index));
      }
      pieces.push_back({i, i + length, textStart, text.size()});
      i += length;
    }
  }
  const std::string_view text = plain ? std::string_view(markup) : std::string_view(decoded);
  std::string edited(text);
  apply(edited);
  if (edited == text) return;

  // What the edit kept: the common start and end, and between them the runs a short edit
  // script leaves alone.
  const std::size_t n = text.size(), e = edited.size();
  std::size_t p = 0;
  while (p < n && p < e && text[p] == edited[p]) ++p;
  std::size_t s = 0;
  while (s < std::min(n, e) - p && text[n - 1 - s] == edited[e - 1 - s]) ++s;
  // Between them runs are looked for only where the old text holds what would be written
  // otherwise: a reference, normalised whitespace, or beyond ASCII under a page that is no
  // Unicode one.
  std::vector<DomTextRun> between;
  const bool piecesBetween = std::any_of(pieces.begin(), pieces.end(), [&](const DomTextPiece& piece) {
    return piece.textEnd > p && piece.textStart < n - s;
  });
  const std::string_view oldBetween = text.substr(p, n - s - p);
  if (piecesBetween ||
      (reading.asciiOnly && std::any_of(oldBetween.begin(), oldBetween.end(), [](char c) { return c & 0x80; })))
    DomTextEqualRuns(oldBetween, std::string_view(edited).substr(p, e - s - p), p, p, between);

  // Kept runs in whole characters and references are written as they stand, the rest as
  // characters put in.
  std::string out;
  out.reserve(markup.size() + 16);
  std::size_t written = 0;  // in edited
  const auto keep = [&](std::string_view part) {
    if (part.starts_with('>') && out.ends_with("]]")) {
      out += "&gt;";
      part.remove_prefix(1);
    } else if (part.starts_with('\n') && out.ends_with('\r')) {
      out += attribute && !reading.html ? " " : "&#10;";  // what the LF read as on its own
      part.remove_prefix(1);
    }
    out += part;
  };
  const auto emit = [&](const DomTextRun& run) {
    std::size_t from = run.oldAt, to = run.oldAt + run.length;
    while (from < to && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    if (const DomTextPiece* piece = DomTextPieceAround(pieces, from)) from = piece->textEnd;
    while (to > from && to < n && (static_cast<unsigned char>(text[to]) & 0xC0) == 0x80) --to;
    if (const DomTextPiece* piece = DomTextPieceAround(pieces, to)) to = std::max(from, piece->textStart);
    if (from >= to) return;
    const std::size_t newFrom = run.newAt + (from - run.oldAt);
    DomTextAppendEncoded(out, std::string_view(edited).substr(written, newFrom - written), attribute, reading, held);
    keep(std::string_view(markup).substr(DomTextMarkupOffset(pieces, from),
                                         DomTextMarkupOffset(pieces, to) - DomTextMarkupOffset(pieces, from)));
    written = newFrom + (to - from);
  };
  emit({0, 0, p});
  for (const DomTextRun& run : between) emit(run);
  emit({n - s, e - s, s});
  DomTextAppendEncoded(out, std::string_view(edited).substr(written), attribute, reading, held);
  markup = std::move(out);
}

}  // namespace orv::dom_detail
