#include "documents/dom.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <optional>

#include "core/primitives.h"
#include "core/textshape.h"
#include "documents/detail/dom_walk.h"
#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/textio.h"
#include "documents/detail/xml_stream.h"
#include "documents/generated/xml_name_chars.inc"
#include "platform/utf8.h"
#include "textfiles/textfile.h"

namespace orv {

std::int32_t AppendNodeToArray(TDOMNodeArray& list, TDOMNode* node) {
  list.push_back(node);
  return static_cast<std::int32_t>(list.size() - 1);
}

namespace {

constexpr bool IsDomSpace(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads attribute text into pairs: names separated by XML whitespace (a stray "/" between
// them is passed over), "=" with whitespace around it, values in double or single quotes
// (to the closing quote) or unquoted (to the next whitespace); a name without "=" is an
// attribute without a value, whose name goes to valueless too.
void ReadDomAttributes(std::string_view text, TKeyValueArrayObj& list, TStrArray& valueless) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < n && IsDomSpace(text[i])) ++i;
  };
  while (i < n) {
    skipSpace();
    if (i < n && text[i] == '/') {
      ++i;
      continue;
    }
    const std::size_t nameStart = i;
    while (i < n && !IsDomSpace(text[i]) && text[i] != '=' && text[i] != '/') ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    skipSpace();
    if (i < n && text[i] == '=') {
      ++i;
      skipSpace();
      std::string_view value;
      if (i < n && (text[i] == '"' || text[i] == '\'')) {
        const std::size_t close = text.find(text[i], i + 1);
        const std::size_t end = close == std::string_view::npos ? n : close;
        value = text.substr(i + 1, end - i - 1);
        i = end == n ? n : end + 1;
      } else {
        const std::size_t start = i;
        while (i < n && !IsDomSpace(text[i])) ++i;
        value = text.substr(start, i - start);
      }
      if (!name.empty()) list.Add(name, value);
    } else if (!name.empty()) {
      list.Add(name, "");
      valueless.emplace_back(name);
    }
  }
}

}  // namespace

TDOMNode::TDOMNode(TDOMNode* parent, std::string_view tagName, TDOMNodeType nodeType, std::string_view attributes)
    : Parent(parent), NodeType(nodeType) {
  if (nodeType == dntText) {
    Text.assign(tagName);
  } else {
    TagName.assign(tagName);
  }
  if (attributes.empty()) return;
  ReadDomAttributes(attributes, Attributes, ValuelessAttributes);
  std::string value;
  if (Attributes.TryGetValueIgnoreCase("id", value, "")) id_ = value;
  if (Attributes.TryGetValueIgnoreCase("class", value, "")) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t space = value.find_first_of(" \t\r\n", start);
      const std::string_view piece =
          TrimBlanksView(std::string_view(value).substr(start, space == std::string::npos ? space : space - start));
      if (!piece.empty()) Classes.Items.emplace_back(piece);
      if (space == std::string::npos) break;
      start = space + 1;
    }
  }
}

TDOMNode::~TDOMNode() {
  ClearChildren();
}

void TDOMNode::ClearChildren() noexcept {
  // Each node is destroyed only after its children were moved out, so no destructor
  // recurses, whatever the depth of the tree.
  TDOMNodeOwnedArray pending = std::move(children_);
  children_.clear();
  while (!pending.empty()) {
    std::unique_ptr<TDOMNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

TDOMNode* TDOMNode::AddChild(std::string_view tagName, TDOMNodeType nodeType, std::string_view attributes) {
  children_.push_back(std::make_unique<TDOMNode>(this, tagName, nodeType, attributes));
  return children_.back().get();
}

TDOMNode* TDOMNode::AddTextChild(std::string_view text) {
  return AddChild(text, dntText, "");
}

TDOMNode* TDOMNode::AddMarkupChild(std::string_view markup) {
  TDOMNode* node = AddChild(markup, dntText, "");
  node->RawMarkup = true;
  return node;
}

TDOMNode* TDOMNode::AddRawTextChild(std::string_view text) {
  TDOMNode* node = AddChild(text, dntText, "");
  node->RawText = true;
  return node;
}

bool TDOMNode::InsertChild(std::int32_t index, std::unique_ptr<TDOMNode>&& node) {
  if (!node) return false;
  index = std::clamp(index, 0, GetCount());
  node->Parent = this;
  children_.insert(children_.begin() + index, std::move(node));
  return true;
}

bool TDOMNode::InsertBefore(std::unique_ptr<TDOMNode>&& node) {
  if (Parent == nullptr) return false;
  return Parent->InsertChild(GetPosition(), std::move(node));
}

bool TDOMNode::InsertAfter(std::unique_ptr<TDOMNode>&& node) {
  if (Parent == nullptr) return false;
  return Parent->InsertChild(GetPosition() + 1, std::move(node));
}

void TDOMNode::DeleteChild(std::int32_t index) {
  std::unique_ptr<TDOMNode> child = ExtractChild(index);
  if (child) child->ClearChildren();
}

std::unique_ptr<TDOMNode> TDOMNode::ExtractChild(std::int32_t index) {
  if (index < 0 || index >= GetCount()) return nullptr;
  std::unique_ptr<TDOMNode> child = std::move(children_[static_cast<std::size_t>(index)]);
  children_.erase(children_.begin() + index);
  child->Parent = nullptr;
  return child;
}

void TDOMNode::DeleteFromParent() {
  if (Parent != nullptr) Parent->DeleteChild(GetPosition());
}

std::unique_ptr<TDOMNode> TDOMNode::ExtractFromParent() {
  if (Parent == nullptr) return nullptr;
  return Parent->ExtractChild(GetPosition());
}

TDOMNode* TDOMNode::Child(std::int32_t index) const noexcept {
  if (index < 0 || index >= GetCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

bool TDOMNode::HasSingleTextChild() const noexcept {
  return children_.size() == 1 && children_.front()->NodeType == dntText && !children_.front()->RawMarkup;
}

std::int32_t TDOMNode::GetPosition() const noexcept {
  if (Parent == nullptr) return -1;
  const auto& siblings = Parent->children_;
  for (std::size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == this) return static_cast<std::int32_t>(i);
  }
  return -1;
}

TDOMNode* TDOMNode::GetPreviousSibling(bool skipText) const noexcept {
  for (std::int32_t i = GetPosition() - 1; i >= 0; --i) {
    TDOMNode* sibling = Parent->Child(i);
    if (!skipText || sibling->NodeType != dntText) return sibling;
  }
  return nullptr;
}

void TDOMNode::SetCaseSensitive(bool value) {
  // A node whose flag already has the value is not descended into.
  std::vector<TDOMNode*> stack = {this};
  while (!stack.empty()) {
    TDOMNode* node = stack.back();
    stack.pop_back();
    if (node->caseSensitive_ == value) continue;
    node->caseSensitive_ = value;
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) stack.push_back(it->get());
  }
}

void TDOMNode::SetID(std::string_view value) {
  if (value == id_) return;
  id_.assign(value);
  Attributes.SetValueIgnoreCase("id", value);
}

bool TDOMNode::HasAttribute(std::string_view name) const noexcept {
  return Attributes.HasKey(name);
}

std::string TDOMNode::GetAttribute(std::string_view name) const {
  const std::int32_t index = caseSensitive_ ? Attributes.IndexOfKey(name) : Attributes.IndexOfKeyIgnoreCase(name);
  return Attributes.GetValueAt(index);
}

std::int32_t TDOMNode::GetAttributeInt(std::string_view name, std::int32_t def) const {
  std::int32_t value = 0;
  return dom_detail::TryDecimalInt32(TrimBlanksView(GetAttribute(name)), value) ? value : def;
}

void TDOMNode::SetAttribute(std::string_view name, std::string_view value) {
  Attributes.SetValue(name, value);
}

bool TDOMNode::IsValuelessAttribute(std::string_view name) const noexcept {
  for (const std::string& valueless : ValuelessAttributes)
    if (EqualsIgnoreAsciiCase(valueless, name)) return true;
  return false;
}

bool TDOMNode::HasClass(std::string_view name) const {
  if (name.empty()) return false;
  if (name.front() == '.') name.remove_prefix(1);
  return Classes.IndexOf(name, !caseSensitive_) >= 0;
}

std::string TDOMNode::EndTag() const {
  if (!endTagRead_.empty()) {
    const std::string_view read = std::string_view(endTagRead_).substr(2);
    const std::size_t nameEnd = std::min(read.find_first_of(" \t\r\n/>"), read.size());
    if (EqualsIgnoreAsciiCase(read.substr(0, nameEnd), TagName)) return endTagRead_;
  }
  return "</" + TagName + ">";
}

void TDOMNode::KeepEndTag(std::string_view markup) {
  if (markup.size() == TagName.size() + 3 && markup.substr(2, TagName.size()) == TagName) {
    endTagRead_.clear();
  } else {
    endTagRead_.assign(markup);
  }
}

namespace {

// The pairs as name="value" (quoted as AppendQuotedAttributeValue does), each after one
// space; an attribute read without a value is written without one while its value is empty.
void AppendStartTag(const TDOMNode& node, std::string& out) {
  out += '<';
  out += node.TagName;
  for (const TKeyValueArrayObjItem& item : node.Attributes.Items) {
    out += ' ';
    out += item.Key;
    if (item.Value.empty() && node.IsValuelessAttribute(item.Key)) continue;
    out += '=';
    AppendQuotedAttributeValue(out, item.Value);
  }
}

// Serialises a node (or only its children) without recursion.
void WriteMarkup(const TDOMNode& from, bool childrenOnly, std::string& out) {
  struct Frame {
    const TDOMNode* node;
    std::size_t next;  // index of the next child to write
    bool endTag;
  };
  std::vector<Frame> stack;
  auto enter = [&](const TDOMNode& node) {
    if (node.NodeType == dntText) {
      out += node.Text;
      return;
    }
    if (node.NodeType == dntRoot) {
      stack.push_back({&node, 0, false});
      return;
    }
    AppendStartTag(node, out);
    if (node.ClosingType != dncDefault && node.HasNoChildren()) {
      out += node.ClosingType == dncSelfClosing ? "/>" : ">";
      return;
    }
    out += '>';
    stack.push_back({&node, 0, node.ClosingType != dncNone});
  };
  if (childrenOnly) {
    stack.push_back({&from, 0, false});
  } else {
    enter(from);
  }
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.node->Children().size()) {
      enter(*top.node->Children()[top.next++]);
      continue;
    }
    if (top.endTag) out += top.node->EndTag();
    stack.pop_back();
  }
}

}  // namespace

std::string TDOMNode::GetOuterXML() const {
  std::string out;
  WriteMarkup(*this, false, out);
  return out;
}

std::string TDOMNode::GetInnerXML() const {
  if (NodeType == dntText) return Text;
  std::string out;
  WriteMarkup(*this, true, out);
  return out;
}

std::string TDOMNode::GetText(std::string_view separator) const {
  std::string out;
  bool any = false;
  dom_detail::WalkPreOrder(*this, [&](const TDOMNode& node) {
    if (!node.Text.empty() && !node.RawMarkup) {
      if (any) out += separator;
      out += node.Text;
      any = true;
    }
    return dom_detail::Walk::Continue;
  });
  return out;
}

TDocDOM::TDocDOM() : Document(std::make_unique<TDOMNode>(nullptr, "", dntRoot, "")) {}

TDocDOM::~TDocDOM() = default;

void TDocDOM::Clear() {
  Document->ClearChildren();
  Prolog.clear();
  kind_ = dkHtml;
}

namespace {

// Where the closers of comments, processing instructions and quoted literals, and ">",
// stand last in the text: a search that would start beyond fails at once, so that many
// declarations that never end cost no more than one pass each.
struct DomLastClosers {
  explicit DomLastClosers(std::string_view text)
      : comment(text.rfind("-->")),
        pi(text.rfind("?>")),
        doubleQuote(text.rfind('"')),
        singleQuote(text.rfind('\'')),
        gt(text.rfind('>')) {}
  std::size_t comment, pi, doubleQuote, singleQuote, gt;  // npos when absent
};

// The end (one past) of a document type or other declaration ("<!" and a letter) that
// starts at i: its ">" outside quoted literals and outside its internal subset in brackets,
// where comments, processing instructions and the declarations of the subset are passed
// over too. Anything else (a "<" outside the subset, a "[" or a tag inside it, a literal,
// comment or processing instruction that never closes) makes it no document type as XML
// writes one: it ends at the first ">" then. npos when no ">" follows.
std::size_t DomDeclarationEnd(std::string_view text, std::size_t i, const DomLastClosers& last) {
  constexpr std::size_t none = std::string_view::npos;
  const std::size_t n = text.size();
  const auto closeAfter = [&](std::size_t from, std::string_view close, std::size_t lastAt) {
    return lastAt == none || lastAt < from ? none : text.find(close, from);
  };
  bool inSubset = false;
  for (std::size_t p = i + 2; p < n; ++p) {
    const char c = text[p];
    std::size_t skipTo = none;
    if (c == '"' || c == '\'') {
      const std::size_t close =
          closeAfter(p + 1, std::string_view(&text[p], 1), c == '"' ? last.doubleQuote : last.singleQuote);
      if (close == none) break;
      skipTo = close;
    } else if (c == '<') {
      if (!inSubset) break;
      if (text.substr(p, 4) == "<!--") {
        const std::size_t close = closeAfter(p + 4, "-->", last.comment);
        if (close == none) break;
        skipTo = close + 2;
      } else if (text.substr(p, 2) == "<?") {
        const std::size_t close = closeAfter(p + 2, "?>", last.pi);
        if (close == none) break;
        skipTo = close + 1;
      } else if (text.substr(p, 2) != "<!") {
        break;  // a declaration of the subset runs on to its ">"
      }
    }
    if (skipTo != none) {
      p = skipTo;
    } else if (c == '[') {
      if (inSubset) break;
      inSubset = true;
    } else if (c == ']') {
      inSubset = false;
    } else if (c == '>' && !inSubset) {
      return p + 1;
    }
  }
  return last.gt == none || last.gt < i + 2 ? none : text.find('>', i + 2) + 1;
}

// The end (one past) of the comment, CDATA section, processing instruction or declaration
// that starts at i (the text's end when a comment, CDATA section or processing instruction
// never ends); npos when none starts there.
std::size_t DomMarkupEnd(std::string_view text, std::size_t i, const DomLastClosers& last) {
  constexpr std::size_t none = std::string_view::npos;
  const std::string_view rest = text.substr(i);
  const auto after = [&](std::size_t from, std::string_view close) {
    const std::size_t at = text.find(close, i + from);
    return at == none ? text.size() : at + close.size();  // unclosed: kept to the end
  };
  if (rest.starts_with("<!--")) return after(4, "-->");
  if (rest.starts_with("<![CDATA[")) return after(9, "]]>");
  if (rest.starts_with("<?")) return after(2, "?>");
  if (rest.starts_with("<!") && rest.size() > 2 && ((rest[2] | 0x20) >= 'a' && (rest[2] | 0x20) <= 'z')) {
    return DomDeclarationEnd(text, i, last);
  }
  return none;
}

}  // namespace

namespace {

// Whether the "<" at i opens a tag: a name's first byte (any byte above 127 may be one) or
// "/" follows. Any other "<" is a character of the text.
bool DomOpensTag(std::string_view text, std::size_t i) noexcept {
  if (i + 1 >= text.size()) return false;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  return (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '_' || next == ':' || next == '/' ||
         next >= 0x80;
}

// The ">" that ends the tag whose name ends before from, its attributes read as
// ReadDomAttributes reads them: a quoted value (after "=") runs to its closing quote, so a
// ">" or "<" inside it ends nothing; names end at whitespace, "/", "=", ">" or "<", unquoted
// values at whitespace, ">" or "<" (a "/" is theirs, as HTML reads <a href=/docs/>). npos
// when a "<" outside a quoted value comes first, a quote is never closed, or the text ends:
// the "<" opened no tag. selfClosing: a "/" between attributes stands just before the ">".
std::size_t DomTagEnd(std::string_view text, std::size_t from, bool& selfClosing) noexcept {
  constexpr std::size_t none = std::string_view::npos;
  const std::size_t n = text.size();
  const auto endsWord = [&](std::size_t p) { return IsDomSpace(text[p]) || text[p] == '>' || text[p] == '<'; };
  bool slash = false;
  std::size_t p = from;
  while (p < n) {
    if (text[p] == '>') {
      selfClosing = slash;
      return p;
    }
    if (text[p] == '<') return none;
    if (IsDomSpace(text[p]) || text[p] == '/') {
      slash = text[p] == '/';
      ++p;
      continue;
    }
    slash = false;
    while (p < n && !endsWord(p) && text[p] != '=' && text[p] != '/') ++p;  // the name
    std::size_t q = p;
    while (q < n && IsDomSpace(text[q])) ++q;
    if (q >= n || text[q] != '=') {
      p = q;  // a name without a value
      continue;
    }
    for (p = q + 1; p < n && IsDomSpace(text[p]);) ++p;
    if (p < n && (text[p] == '"' || text[p] == '\'')) {
      const std::size_t close = text.find(text[p], p + 1);
      if (close == none) return none;
      p = close + 1;
    } else {
      while (p < n && !endsWord(p)) ++p;
    }
  }
  return none;
}

// The open element that an end tag named name closes: the current node or its nearest
// ancestor of that name, byte for byte, else ignoring ASCII case (HTML's names have no
// case); null when none (the root never closes).
TDOMNode* DomElementToClose(TDOMNode* current, std::string_view name) {
  for (const bool exact : {true, false}) {
    for (TDOMNode* open = current; open != nullptr && open->Parent != nullptr; open = open->Parent) {
      if (exact ? open->TagName == name : EqualsIgnoreAsciiCase(open->TagName, name)) return open;
    }
  }
  return nullptr;
}

// How HTML reads the content of an element: as elements and text, as raw text (character
// data to its end tag), as escapable raw text (text with references, to its end tag), or
// as raw text to the end of the document (plaintext). Noscript holds elements, as HTML
// reads it where scripts do not run.
enum class DomContent { Elements, RawText, EscapableText, RawToEnd };

DomContent DomContentOf(std::string_view name) noexcept {
  static constexpr std::string_view kRaw[] = {"script", "style", "xmp", "iframe", "noembed", "noframes"};
  for (const std::string_view raw : kRaw)
    if (EqualsIgnoreAsciiCase(name, raw)) return DomContent::RawText;
  if (EqualsIgnoreAsciiCase(name, "title") || EqualsIgnoreAsciiCase(name, "textarea")) return DomContent::EscapableText;
  if (EqualsIgnoreAsciiCase(name, "plaintext")) return DomContent::RawToEnd;
  return DomContent::Elements;
}

// Whether "<" at i begins "<" + (with slash "/") + name in any case, followed by what ends
// a tag name in HTML (whitespace, "/" or ">").
bool DomTagNameAt(std::string_view text, std::size_t i, bool slash, std::string_view name) noexcept {
  const std::size_t at = i + (slash ? 2 : 1);
  const std::size_t after = at + name.size();
  if (after >= text.size() || (slash && text[i + 1] != '/')) return false;
  const char c = text[after];
  return EqualsIgnoreAsciiCase(text.substr(at, name.size()), name) &&
         (IsDomSpace(c) || c == '\f' || c == '/' || c == '>');
}

// The start of the end tag that ends the content of a raw text element named name, the
// content starting at from; npos when none does. Style's content (and any other raw or
// escapable raw text) ends at the first "</" and its name; plaintext's never ends. A
// script's follows HTML's script data states: after "<!--" the text is escaped, where
// "<script" begins a double escaped part in which "</script" ends nothing (it returns to
// the escaped part), and "-->" returns to plain script data.
std::size_t DomRawTextEnd(std::string_view text, std::size_t from, std::string_view name) {
  constexpr std::size_t none = std::string_view::npos;
  if (DomContentOf(name) == DomContent::RawToEnd) return none;
  if (!EqualsIgnoreAsciiCase(name, "script")) {
    for (std::size_t at = text.find("</", from); at != none; at = text.find("</", at + 2))
      if (DomTagNameAt(text, at, true, name)) return at;
    return none;
  }
  enum class State { Data, Escaped, DoubleEscaped } state = State::Data;
  int dashes = 0;  // "-" just before, up to two, in the escaped states
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (state == State::Data) {
      if (c != '<') continue;
      if (DomTagNameAt(text, i, true, name)) return i;
      if (text.substr(i, 4) == "<!--") {
        state = State::Escaped;
        dashes = 2;
        i += 3;
      }
      continue;
    }
    if (c == '-') {
      dashes = std::min(dashes + 1, 2);
      continue;
    }
    const int before = dashes;
    dashes = 0;
    if (c == '>' && before == 2) {
      state = State::Data;
    } else if (c == '<' && state == State::Escaped) {
      if (DomTagNameAt(text, i, true, name)) return i;
      if (DomTagNameAt(text, i, false, "script")) state = State::DoubleEscaped;
    } else if (c == '<' && DomTagNameAt(text, i, true, "script")) {
      state = State::Escaped;
      i += 7;  // the name: its end is read in the escaped state
    }
  }
  return none;
}

// Whether an element under parent is in HTML's foreign content (svg or math, outside their
// integration points), where script and style are elements like any other.
bool DomInForeignContent(const TDOMNode* parent) noexcept {
  static constexpr std::string_view kHtmlInside[] = {
      "foreignObject", "desc", "title", "annotation-xml", "mi", "mo", "mn", "ms", "mtext"};
  for (const TDOMNode* node = parent; node != nullptr && node->Parent != nullptr; node = node->Parent) {
    if (EqualsIgnoreAsciiCase(node->TagName, "svg") || EqualsIgnoreAsciiCase(node->TagName, "math")) return true;
    for (const std::string_view name : kHtmlInside)
      if (EqualsIgnoreAsciiCase(node->TagName, name)) return false;
  }
  return false;
}

// Whether the text begins with an XML declaration (after a byte order mark and whitespace).
bool DomDeclaresXml(std::string_view text) noexcept {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && IsDomSpace(text.front())) text.remove_prefix(1);
  return text.size() > 5 && text.starts_with("<?xml") && IsDomSpace(text[5]);
}

// Every element name of HTML, the obsolete ones its readers still know included, in lower
// case. svg and math are none: their content is no HTML.
// clang-format off
constexpr std::string_view kDomHtmlNames[] = {
    "a", "abbr", "acronym", "address", "applet", "area", "article", "aside", "audio", "b", "base", "basefont",
    "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br", "button", "canvas", "caption", "center",
    "cite", "code", "col", "colgroup", "data", "datalist", "dd", "del", "details", "dfn", "dialog", "dir",
    "div", "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font", "footer", "form", "frame",
    "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html",
    "i", "iframe", "image", "img", "input", "ins", "isindex", "kbd", "keygen", "label", "legend", "li",
    "link", "listing", "main", "map", "mark", "marquee", "menu", "menuitem", "meta", "meter", "multicol", "nav",
    "nextid", "nobr", "noembed", "noframes", "noscript", "object", "ol", "optgroup", "option", "output", "p", "param",
    "picture", "plaintext", "pre", "progress", "q", "rb", "rp", "rt", "rtc", "ruby", "s", "samp",
    "script", "search", "section", "select", "slot", "small", "source", "spacer", "span", "strike", "strong", "style",
    "sub", "summary", "sup", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time",
    "title", "tr", "track", "tt", "u", "ul", "var", "video", "wbr", "xmp",
};

// The names among them that show HTML at the top of a text: a page's frame, and elements of
// text and layout that the common XML vocabularies do not use. The others (title, table,
// link, section, article, script, style ...) are theirs as well.
constexpr std::string_view kDomHtmlOnlyNames[] = {
    "b", "big", "blink", "blockquote", "body", "br", "center", "dd", "div", "dl", "dt", "em",
    "font", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr",
    "html", "i", "iframe", "img", "li", "marquee", "nobr", "noembed", "noframes", "noscript", "ol", "p",
    "plaintext", "pre", "small", "span", "strike", "strong", "tbody", "td", "textarea", "tfoot", "th", "thead",
    "tr", "tt", "u", "ul", "xmp",
};

// The void elements of HTML: a start tag without "/" is the whole element.
constexpr std::string_view kDomVoidNames[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img", "input",
    "keygen", "link", "meta", "param", "source", "track", "wbr",
};
// clang-format on

constexpr bool DomNamesSorted(const std::string_view* names, std::size_t count) {
  for (std::size_t i = 1; i < count; ++i)
    if (!(names[i - 1] < names[i])) return false;
  return true;
}
static_assert(DomNamesSorted(kDomHtmlNames, std::size(kDomHtmlNames)), "binary-searched");
static_assert(DomNamesSorted(kDomHtmlOnlyNames, std::size(kDomHtmlOnlyNames)), "binary-searched");
static_assert(DomNamesSorted(kDomVoidNames, std::size(kDomVoidNames)), "binary-searched");

// Whether the next tag after from (past text) is the end tag of name, in any case: an XML
// element of a name HTML keeps void (a feed's link) holds its text.
bool DomEndTagFollows(std::string_view text, std::size_t from, std::string_view name) {
  const std::size_t lt = text.find('<', from);
  if (lt == std::string_view::npos || text.substr(lt, 2) != "</") return false;
  const std::string_view rest = text.substr(lt + 2);
  if (rest.size() < name.size() || !EqualsIgnoreAsciiCase(rest.substr(0, name.size()), name)) return false;
  return rest.size() == name.size() || IsDomSpace(rest[name.size()]) || rest[name.size()] == '>';
}

// Whether the name, in any case, is one of the sorted lower-case names.
template <std::size_t N>
bool DomNameAmong(std::string_view name, const std::string_view (&names)[N]) {
  if (name.empty() || name.size() > 12) return false;
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return std::binary_search(std::begin(names), std::end(names), std::string_view(lower));
}

// What the markup before the first element says: a processing instruction of XML's own
// (its target begins with "xml", in any case, as xml-stylesheet's does) or a document type
// of another name than html means XML, a document type named html HTML; nothing (comments,
// other processing instructions such as a template's) leaves it open.
std::optional<TDocDOMKind> DomKindOfProlog(std::string_view before) {
  for (std::size_t p = 0; p + 1 < before.size(); ++p) {
    if (before[p] != '<') continue;
    const std::string_view rest = before.substr(p);
    std::string_view close;
    if (rest.starts_with("<!--")) {
      close = "-->";
    } else if (rest.starts_with("<?")) {
      if (rest.size() >= 5 && EqualsIgnoreAsciiCase(rest.substr(2, 3), "xml")) return dkXml;
      close = "?>";
    } else if (rest.size() > 9 && EqualsIgnoreAsciiCase(rest.substr(0, 9), "<!doctype") && IsDomSpace(rest[9])) {
      std::size_t n = 9;
      while (n < rest.size() && IsDomSpace(rest[n])) ++n;
      std::size_t end = n;
      while (end < rest.size() && !IsDomSpace(rest[end]) && rest[end] != '>' && rest[end] != '[') ++end;
      return EqualsIgnoreAsciiCase(rest.substr(n, end - n), "html") ? dkHtml : dkXml;
    } else {
      continue;
    }
    const std::size_t at = before.find(close, p + 2);
    if (at == std::string_view::npos) break;
    p = at;
  }
  return std::nullopt;
}

// How a text whose first element is first (the markup before it is before) is read, as the
// head of dom.h says.
TDocDOMKind DomKindOf(std::string_view before, const TDOMNode& first) {
  if (DomDeclaresXml(before)) return dkXml;
  if (const std::optional<TDocDOMKind> kind = DomKindOfProlog(before)) return *kind;
  bool prefixes = false, namespaces = false;
  for (const TKeyValueArrayObjItem& item : first.Attributes.Items) {
    prefixes = prefixes || item.Key.starts_with("xmlns:");
    namespaces = namespaces || item.Key == "xmlns" || item.Key.starts_with("xmlns:");
  }
  // An XHTML page declares the default namespace; one that binds prefixes may be a style
  // sheet or template that writes HTML.
  if (EqualsIgnoreAsciiCase(first.TagName, "html")) return prefixes ? dkUndecided : dkHtml;
  if (namespaces || !DomNameAmong(first.TagName, kDomHtmlNames)) return dkXml;
  return DomNameAmong(first.TagName, kDomHtmlOnlyNames) ? dkHtml : dkUndecided;
}

// Whether the content of an element HTML reads as text (named name, starting at from) is
// read as elements in a text not told from XML: the content up to the element's end tag
// (the first "</" and the name as written, then whitespace or ">") is well-formed XML, and
// it holds an element or a CDATA section, or HTML would read on past that end tag (a
// plaintext element, a script whose escapes hide it).
bool DomTextElementHoldsXml(std::string_view text, std::size_t from, std::string_view name) {
  constexpr std::size_t none = std::string_view::npos;
  std::size_t xmlEnd = none;
  const std::string endTag = "</" + std::string(name);
  for (std::size_t at = text.find(endTag, from); at != none; at = text.find(endTag, at + 1)) {
    const std::size_t after = at + endTag.size();
    if (after < text.size() && (IsDomSpace(text[after]) || text[after] == '>')) {
      xmlEnd = at;
      break;
    }
  }
  if (xmlEnd == none) return false;
  std::string wrapped = "<_>";
  wrapped.append(text.substr(from, xmlEnd - from));
  wrapped += "</_>";
  xml_stream::Scanner scan(wrapped, xml_stream::Check::WellFormed);
  bool markup = false;
  for (;;) {
    const xml_stream::Event e = scan.Next();
    if (e.Kind == xml_stream::EventKind::Error) return false;
    if (e.Kind == xml_stream::EventKind::Done) break;
    if ((e.Kind == xml_stream::EventKind::Start && scan.Depth() > 1) || (e.Kind == xml_stream::EventKind::Text && e.Cdata))
      markup = true;
  }
  return markup || DomRawTextEnd(text, from, name) != xmlEnd;
}

}  // namespace

bool IsHtmlTextOnlyElement(std::string_view name) noexcept {
  return DomContentOf(name) != DomContent::Elements;
}

std::size_t HtmlTextOnlyContentEnd(std::string_view text, std::size_t from, std::string_view name) {
  return DomRawTextEnd(text, from, name);
}

bool TDOMNode::HoldsAsRawText(std::string_view text) const {
  if (DomContentOf(TagName) == DomContent::RawToEnd) return true;
  std::string written(text);
  written += "</";
  written += TagName;
  written += '>';
  return DomRawTextEnd(written, 0, TagName) == text.size();
}

namespace {

std::atomic<std::uint64_t> domTreeMemoryBoundSet{0};

}  // namespace

std::uint64_t DocumentTreeMemoryBound() {
  const std::uint64_t set = domTreeMemoryBoundSet.load(std::memory_order_relaxed);
  if (set > 0) return set;
  return docio::UsableMemory() / 4;
}

void SetDocumentTreeMemoryBound(std::uint64_t bytes) {
  domTreeMemoryBoundSet.store(bytes, std::memory_order_relaxed);
}

std::uint64_t DocumentTreeMemoryEstimate(std::string_view text) {
  // A node begins at a "<" that may open a tag or markup (an element, or markup kept), or is
  // the text before one (where the byte before it is no ">" that ended a tag); each word
  // inside a tag may be an attribute or a class; texts, names and values are copies of the
  // text's bytes. The costs are those of the objects with their allocations, measured.
  constexpr std::uint64_t kPerNode = 288, kPerWord = 112, kPerByte = 2;
  std::uint64_t nodes = 2, words = 0;
  bool inTag = false, blank = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && (DomOpensTag(text, i) || (i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')))) {
      nodes += i > 0 && text[i - 1] == '>' ? 1 : 2;
      inTag = true;
    } else if (c == '>') {
      inTag = false;
    } else if (inTag) {
      const bool isBlank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      words += blank && !isBlank;
      blank = isBlank;
    }
  }
  return nodes * kPerNode + words * kPerWord + kPerByte * text.size();
}

bool TDocDOM::LoadFromText(std::string_view text) {
  LoadFailure.clear();
  const std::uint64_t need = DocumentTreeMemoryEstimate(text);
  const std::uint64_t bound = DocumentTreeMemoryBound();
  if (need > bound) {
    // Refused before anything is built: the tree would not fit the memory.
    Clear();
    const auto mib = [](std::uint64_t bytes) {
      constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
      return std::to_string(std::max<std::uint64_t>((bytes + kMiB / 2) / kMiB, 1)) + " MiB";
    };
    LoadFailure = "the document (" + mib(text.size()) + ") is too large for its tree, which would take about " +
                  mib(need) + " of memory; at most " + mib(bound) + " are allowed" +
                  (domTreeMemoryBoundSet.load(std::memory_order_relaxed) > 0 ? "" : " (a quarter of the memory)");
    return false;
  }
  const bool readAsXml = Parse(text, dkHtml, false);
  // A text whose first element told nothing shows HTML by a later element at the top: it is
  // read again as HTML where it was not read so already.
  if (kind_ == dkUndecided) {
    bool first = true;
    for (const auto& child : Document->Children()) {
      if (child->NodeType != dntNode) continue;
      if (!first && DomNameAmong(child->TagName, kDomHtmlOnlyNames)) {
        if (readAsXml)
          (void)Parse(text, dkHtml, true);
        else
          kind_ = dkHtml;
        break;
      }
      first = false;
    }
  }
  return true;
}

bool TDocDOM::Parse(std::string_view text, TDocDOMKind kind, bool forced) {
  Document->ClearChildren();
  constexpr std::size_t unset = std::string_view::npos;
  const std::size_t length = text.size();

  // Prolog: with "<!" or "<?" in the text, everything before the first "<" that begins no
  // comment, processing instruction, CDATA section or declaration is kept aside, and the
  // scan starts there. Those are passed over whole, so a "<" inside them splits nothing.
  const DomLastClosers last(text);
  std::size_t start = 0;
  if (text.find("<!") != unset || text.find("<?") != unset) {
    for (std::size_t p = 0; p + 1 < length; ++p) {
      if (text[p] != '<') continue;
      if (text[p + 1] != '!' && text[p + 1] != '?') {
        Prolog.assign(text.substr(0, p));
        start = p;
        break;
      }
      const std::size_t end = DomMarkupEnd(text, p, last);
      if (end != unset) p = end - 1;
    }
  }

  // Everything the scan reads is kept: markup that gives no element (a stray end tag) as it
  // stands, and a "<" that opens no tag as text, so that a document written back unchanged
  // reads as it did.
  TDOMNode* current = Document.get();
  bool kindKnown = forced;
  kind_ = kind;
  bool readAsXml = false;  // an element HTML reads as text held elements
  std::size_t textStart = unset;  // first byte of a text run
  const auto endText = [&](std::size_t at) {
    if (textStart == unset) return;
    current->AddTextChild(text.substr(textStart, at - textStart));
    textStart = unset;
  };
  for (std::size_t i = start; i < length; ++i) {
    if (text[i] != '<') {
      if (textStart == unset) textStart = i;
      continue;
    }
    // Comments, CDATA sections, processing instructions and document types are kept as
    // they stand, wherever they are.
    const std::size_t markupEnd = DomMarkupEnd(text, i, last);
    if (markupEnd != unset) {
      endText(i);
      current->AddMarkupChild(text.substr(i, markupEnd - i));
      i = markupEnd - 1;
      continue;
    }
    // A name ends at whitespace, "/", ">" or "<" (an end tag's after its own "/"), as HTML
    // and XML read it.
    std::size_t nameEnd = i + 1 + (i + 1 < length && text[i + 1] == '/' ? 1 : 0);
    while (nameEnd < length && !IsDomSpace(text[nameEnd]) && text[nameEnd] != '>' && text[nameEnd] != '<' &&
           text[nameEnd] != '/')
      ++nameEnd;
    bool selfClosing = false;
    const std::size_t close = DomOpensTag(text, i) ? DomTagEnd(text, nameEnd, selfClosing) : unset;
    if (close == unset) {
      if (textStart == unset) textStart = i;
      continue;
    }
    endText(i);
    std::string_view name = text.substr(i + 1, nameEnd - i - 1);
    // Whitespace and stray "/" around them are passed over when they are read; other
    // control bytes belong to names and values as they do when the tag is written back.
    const std::string_view attributes = text.substr(nameEnd, close - nameEnd);
    const std::size_t next = close + 1;
    if (name.front() == '/') {
      name.remove_prefix(1);
      TDOMNode* closed = name.empty() ? nullptr : DomElementToClose(current, name);
      if (closed == nullptr) {
        current->AddMarkupChild(text.substr(i, next - i));  // an end tag of nothing open
      } else {
        // The elements between stay without an end tag of their own.
        for (TDOMNode* open = current; open != closed; open = open->Parent) open->ClosingType = dncNone;
        closed->KeepEndTag(text.substr(i, next - i));
        current = closed->Parent;
      }
    } else {
      TDOMNode* element = current->AddChild(name, dntNode, attributes);
      if (!kindKnown) {
        kind_ = DomKindOf(text.substr(0, i), *element);
        kindKnown = true;
      }
      DomContent content = selfClosing || kind_ == dkXml ? DomContent::Elements : DomContentOf(name);
      if (content != DomContent::Elements && DomInForeignContent(current)) content = DomContent::Elements;
      // Where the text is not told from XML, elements inside stay elements.
      if (content != DomContent::Elements && kind_ == dkUndecided && DomTextElementHoldsXml(text, next, name)) {
        content = DomContent::Elements;
        readAsXml = true;
      }
      if (selfClosing) {
        element->ClosingType = dncSelfClosing;
      } else if (kind_ != dkXml && DomNameAmong(name, kDomVoidNames) && !DomInForeignContent(current) &&
                 (kind_ == dkHtml || !DomEndTagFollows(text, next, name))) {
        // An HTML void element holds nothing: what follows is its parent's.
        element->ClosingType = dncNone;
      } else if (content != DomContent::Elements) {
        // The content of an HTML raw text element (script, style, ...) is text that may
        // hold "<" and "&" as they are; that of title and textarea holds "<" as it is and
        // references. Either is kept as read, up to its end tag or the end of the text, as
        // the element's one text.
        current = element;
        const std::size_t rawEnd = std::min(DomRawTextEnd(text, next, name), length);
        if (rawEnd > next) {
          const std::string_view inner = text.substr(next, rawEnd - next);
          if (content == DomContent::EscapableText)
            current->AddTextChild(inner);
          else
            current->AddRawTextChild(inner);
        }
        i = rawEnd - 1;
        continue;
      } else {
        current = element;
      }
    }
    i = close;
  }
  if (!kindKnown) kind_ = DomDeclaresXml(text) ? dkXml : DomKindOfProlog(text).value_or(dkHtml);
  // Text after the last tag (after the root element, say) is kept too; so is text after a
  // prolog, which reads the same way again.
  if (textStart != unset && (Document->Count() > 0 || start > 0)) current->AddTextChild(text.substr(textStart));
  // Elements still open at the end were written without an end tag.
  for (TDOMNode* open = current; open != nullptr && open->Parent != nullptr; open = open->Parent)
    open->ClosingType = dncNone;
  return readAsXml;
}

bool TDocDOM::LoadFromFile(std::string_view fileName) {
  std::string text;
  const TextFileStatus status = LoadTextFile(fileName, text);
  if (status != TextFileStatus::Ok && status != TextFileStatus::NotFound) {
    Document->ClearChildren();
    return false;
  }
  return LoadFromText(text);
}

std::string TDocDOM::GetAsText() const {
  return Prolog + Document->GetOuterXML();
}

namespace {

bool IsNameStartChar(char32_t c) noexcept {
  return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(char32_t c) noexcept {
  return IsNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Whether c lies in one of the sorted ranges.
template <std::size_t N>
bool DomInRanges(char32_t c, const char32_t (&ranges)[N][2]) noexcept {
  const auto* after = std::upper_bound(std::begin(ranges), std::end(ranges), c,
                                       [](char32_t value, const char32_t(&range)[2]) { return value < range[0]; });
  return after != std::begin(ranges) && c <= (*(after - 1))[1];
}

// Name characters both editions of XML 1.0 in use allow (the fourth's classes within the
// fifth's ranges): a name made of them reads in every XML reader.
bool IsPortableNameStartChar(char32_t c) noexcept {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  return DomInRanges(c, dom_detail::kXmlNameStartRanges);
}

bool IsPortableNameChar(char32_t c) noexcept {
  if (c < 0x80) return IsPortableNameStartChar(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  return DomInRanges(c, dom_detail::kXmlNameStartRanges) || DomInRanges(c, dom_detail::kXmlNameOnlyRanges);
}

}  // namespace

std::string dom_detail::ValidXmlName(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (cp.wellFormed && IsPortableNameChar(cp.value)) {
      if (out.empty() && !IsPortableNameStartChar(cp.value)) out += '_';
      out.append(text.substr(i, cp.size));
    } else {
      out += '_';
    }
    i += cp.size;
  }
  return out.empty() ? std::string("_") : out;
}

bool dom_detail::IsXmlName(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (!cp.wellFormed) return false;
    if (cp.value != ':' && !(i == 0 ? IsNameStartChar(cp.value) : IsNameChar(cp.value))) return false;
    i += cp.size;
  }
  return true;
}

namespace {

// The characters of an escaped text that writable refuses as character references, of a
// name as "_".
std::string DomWritable(std::string text, const std::function<bool(char32_t)>& writable, bool name) {
  if (!writable) return text;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (!cp.wellFormed || writable(cp.value)) {
      out.append(text, i, cp.size);
    } else if (name) {
      out += '_';
    } else {
      char reference[16];
      std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(cp.value));
      out += reference;
    }
    i += cp.size;
  }
  return out;
}

}  // namespace

bool TDocDOM::SaveToXML(std::string_view rootTag, std::string_view rowTag, const TStrArray2D& table, bool asAttributes,
                        std::string_view lineBreak, const std::function<bool(char32_t)>& writable) {
  Document->ClearChildren();
  kind_ = dkXml;
  Prolog = "<?xml version=\"1.0\"?>";
  Prolog += lineBreak.empty() ? std::string_view("\r\n") : lineBreak;
  // The tree holds markup as it is written: names are made valid, texts and values escaped.
  TDOMNode* root = Document->AddChild(DomWritable(dom_detail::ValidXmlName(rootTag), writable, true), dntNode, "");
  if (table.size() < 2) return false;
  // Names from the header: valid, never reserved ("xml" in any case starts the names of XML
  // itself and of namespace declarations), and unique within a row, as attributes or as
  // elements (two columns "a b" and "a:b" are not one field).
  TStrArray header;
  for (const std::string& text : table.front()) {
    std::string name = DomWritable(dom_detail::ValidXmlName(text), writable, true);
    if (name.size() >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm' && (name[2] | 0x20) == 'l') {
      name.insert(0, 1, '_');
    }
    if (std::find(header.begin(), header.end(), name) != header.end()) {
      std::string unique;
      for (std::size_t n = 2;; ++n) {
        unique = name + "_" + std::to_string(n);
        if (std::find(header.begin(), header.end(), unique) == header.end()) break;
      }
      name = std::move(unique);
    }
    header.push_back(std::move(name));
  }
  const std::string rowName = DomWritable(dom_detail::ValidXmlName(rowTag), writable, true);
  const bool indent = !lineBreak.empty();
  const std::string indent1 = std::string(lineBreak) + "  ";
  const std::string indent2 = std::string(lineBreak) + "    ";
  if (indent) root->AddTextChild(indent1);
  for (std::size_t r = 1; r < table.size(); ++r) {
    const TStrArray& row = table[r];
    const bool lastRow = r + 1 == table.size();
    TDOMNode* rowNode = root->AddChild(rowName, dntNode, "");
    const std::size_t columns = std::min(header.size(), row.size());
    if (asAttributes) {
      for (std::size_t c = 0; c < columns; ++c)
        rowNode->SetAttribute(header[c], DomWritable(spreadsheet_detail::XmlAttrEscape(row[c]), writable, false));
    } else {
      if (indent) rowNode->AddTextChild(indent2);
      for (std::size_t c = 0; c < columns; ++c) {
        rowNode->AddChild(header[c], dntNode, "")
            ->AddTextChild(DomWritable(spreadsheet_detail::XmlEscape(row[c]), writable, false));
        if (indent) rowNode->AddTextChild(c + 1 == header.size() ? indent1 : indent2);
      }
    }
    if (indent) root->AddTextChild(lastRow ? std::string(lineBreak) : indent1);
  }
  return true;
}

void TDocDOM::SetCaseSensitive(bool value) {
  if (value == caseSensitive_) return;
  caseSensitive_ = value;
  Document->SetCaseSensitive(value);
}

}  // namespace orv
