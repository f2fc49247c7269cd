// Selector matching and the find and collect queries of the document tree.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "core/primitives.h"
#include "core/textshape.h"
#include "documents/detail/dom_text.h"
#include "documents/detail/dom_walk.h"
#include "documents/dom.h"
#include "platform/utf8.h"

namespace orv {

using dom_detail::Walk;
using dom_detail::WalkPreOrder;

namespace dom_detail {

// Without case sensitivity, two pure ASCII names take the short comparison; one byte of 0x80 or
// above in either sends both through UTF-8 lower-casing.
bool SameName(std::string_view a, std::string_view b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  const auto ascii = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  if (ascii(a) && ascii(b)) return EqualsIgnoreAsciiCase(a, b);
  return utf8::LowerCase(a) == utf8::LowerCase(b);
}

}  // namespace dom_detail

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A tilde right before an equals sign belongs to the attribute operator: in "[class~=big]" index 6
// is no combinator, in "h1~p" index 2 is one. i must be below s.size().
bool IsCombinatorAt(std::string_view s, std::size_t i) noexcept {
  const char c = s[i];
  if (c == ' ' || c == '>' || c == '+') return true;
  return c == '~' && !(i + 1 < s.size() && s[i + 1] == '=');
}

// The value of the first attribute named exactly name, or the empty text.
std::string_view AttributeValue(const TDOMNode& node, std::string_view name) {
  const std::int32_t index = node.Attributes.IndexOfKey(name);
  if (index < 0) return {};
  return node.Attributes.Items[static_cast<std::size_t>(index)].Value;
}

// e is the text between the brackets. The two-byte operators come first because both contain '=':
// otherwise "class~=big" would split into the name "class~" and the value "big". Names are
// trimmed, values are taken as written.
bool MatchesAttributeExpression(const TDOMNode& node, std::string_view e) {
  if (const std::size_t at = e.find("~="); at != npos) {
    // The value as words between blanks, colons or semicolons, framed by blanks.
    std::string value = " ";
    value.append(AttributeValue(node, TrimBlanksView(e.substr(0, at))));
    value.push_back(' ');
    std::replace(value.begin(), value.end(), ':', ' ');
    std::replace(value.begin(), value.end(), ';', ' ');
    std::string word = " ";
    word.append(e.substr(at + 2));
    word.push_back(' ');
    // The frames make this a whole-word test: "nav:big;x" becomes " nav big x " and holds " big ",
    // while " bigger " does not.
    return value.find(word) != std::string::npos;
  }
  if (const std::size_t at = e.find("*="); at != npos) {
    const std::string_view text = e.substr(at + 2);
    // An empty text is found in any string, so without the first test "[a*=]" would match nodes
    // that lack the attribute.
    return !text.empty() && AttributeValue(node, TrimBlanksView(e.substr(0, at))).find(text) != npos;
  }
  if (const std::size_t at = e.find('='); at != npos) {
    return node.Attributes.HasPair(TrimBlanksView(e.substr(0, at)), e.substr(at + 1));
  }
  return node.Attributes.HasKey(e);
}

// Tests nodes against one selector. Results of the parts of a chain are remembered for the
// life of the matcher (one query), so that combinators cost linear work in the tree rather
// than one test per ancestor or sibling for every candidate, which multiplies with each
// further combinator. (In dom_detail, not file-local: NodeSelector::Impl holds one.)
}  // namespace

namespace dom_detail {

class SelectorMatcher {
 public:
  // Only a view is kept, and the remembered keys point into its bytes, so the selector text must
  // outlive the matcher unchanged.
  explicit SelectorMatcher(std::string_view selector) : selector_(selector) {}
  bool Test(const TDOMNode& node) { return Matches(node, selector_, 0); }

 private:
  // A selector nested deeper than this (chains of chains) matches nothing.
  static constexpr int kMaxDepth = 256;

  enum class Kind : std::uint8_t {
    Self,             // the node matches the part
    SelfOrAncestor,   // the node or one of its ancestors matches
    EarlierSibling,   // a sibling before the node (text nodes included) matches
    PreviousElement,  // the nearest earlier sibling that is no text node matches
  };
  // A part is identified by its address and length within the selector, not by its characters.
  // Equal text at two places in the selector therefore has separate entries.
  struct Key {
    const TDOMNode* node;
    const char* part;
    std::size_t size;
    Kind kind;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept {
      std::size_t h = std::hash<const void*>()(k.node);
      h = h * 1000003u ^ std::hash<const void*>()(k.part);
      h = h * 1000003u ^ k.size;
      return h * 31u + static_cast<std::size_t>(k.kind);
    }
  };

  bool Remembered(const TDOMNode& node, std::string_view part, Kind kind, bool& value) const {
    const auto it = memo_.find(Key{&node, part.data(), part.size(), kind});
    if (it == memo_.end()) return false;
    value = it->second;
    return true;
  }
  void Remember(const TDOMNode& node, std::string_view part, Kind kind, bool value) {
    memo_[Key{&node, part.data(), part.size(), kind}] = value;
  }

  // Matches may come back here for shorter parts and add entries, so no iterator into memo_ is
  // held across the call.
  bool Self(const TDOMNode& node, std::string_view part, int depth) {
    bool value;
    if (Remembered(node, part, Kind::Self, value)) return value;
    value = Matches(node, part, depth);
    Remember(node, part, Kind::Self, value);
    return value;
  }

  // The node or an ancestor matches: filled from the highest ancestor not yet known down.
  bool SelfOrAncestor(const TDOMNode* node, std::string_view part, int depth) {
    std::vector<const TDOMNode*> chain;
    bool above = false;
    // Climbs to the root or to the first node with a known answer. For a second candidate under
    // the same parent that is the parent itself, so nothing is tested again. A null node gives
    // false.
    for (const TDOMNode* n = node; n != nullptr; n = n->Parent) {
      if (Remembered(*n, part, Kind::SelfOrAncestor, above)) break;
      chain.push_back(n);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      // After the first match, the nodes below it inherit true without a test.
      above = above || Self(**it, part, depth);
      Remember(**it, part, Kind::SelfOrAncestor, above);
    }
    return above;
  }

  // Fills EarlierSibling and PreviousElement for the children of the node's parent up to the
  // node, going on from where an earlier test of the same parent stopped. Only siblings
  // before the node are tested, so an edit walk in document order that changes each node
  // after its test sees the earlier siblings as edited.
  bool SiblingTest(const TDOMNode& node, std::string_view part, Kind kind, int depth) {
    bool value;
    if (Remembered(node, part, kind, value)) return value;
    // One record serves both sibling kinds. The reference survives records added by nested sibling
    // tests, because unordered_map does not move its elements when it grows.
    SiblingFill& fill = fills_[Key{node.Parent, part.data(), part.size(), Kind::EarlierSibling}];
    const auto& children = node.Parent->Children();
    while (fill.next < children.size()) {
      const TDOMNode& child = *children[fill.next];
      // The two answers describe the siblings before child, so they are stored before child itself
      // enters the record. For "h1+p" over h1, text, p, both the text and the p get true, since a
      // text node does not replace previousElement.
      Remember(child, part, Kind::EarlierSibling, fill.earlier);
      Remember(child, part, Kind::PreviousElement,
               fill.previousElement != nullptr && Self(*fill.previousElement, part, depth));
      // Leaving before next moves on lets a later call resume at this child, store the same
      // answers again and then take it in.
      if (&child == &node) break;  // the node itself is tested when a later sibling asks
      ++fill.next;
      if (!fill.earlier) fill.earlier = Self(child, part, depth);
      if (child.NodeType != dntText) fill.previousElement = &child;
    }
    return Remembered(node, part, kind, value) && value;
  }

  // Rule 4: a chain read from the right; s holds at least one combinator byte.
  bool MatchesChain(const TDOMNode& node, std::string_view s, int depth) {
    // k becomes the last combinator byte, j the last byte before its run. In "ul > li" they are 4
    // and 1, which gives "ul", ">" and "li".
    std::size_t k = s.size();
    while (k-- > 0 && !IsCombinatorAt(s, k)) {
    }
    std::size_t j = k;
    while (j-- > 0 && IsCombinatorAt(s, j)) {
    }
    if (j == npos) return false;  // the selector begins with its combinator run
    const std::string_view left = s.substr(0, j + 1);
    const std::string_view combinator = TrimBlanksView(s.substr(j + 1, k - j));
    const std::string_view right = s.substr(k + 1);
    // The right part concerns the node alone, so a failure here saves the look at parents and
    // siblings. After a trailing combinator it is empty and fails.
    if (!Matches(node, right, depth)) return false;
    if (combinator == "~") return node.Parent != nullptr && SiblingTest(node, left, Kind::EarlierSibling, depth);
    if (combinator == ">") return node.Parent != nullptr && Self(*node.Parent, left, depth);
    if (combinator == "+") return node.Parent != nullptr && SiblingTest(node, left, Kind::PreviousElement, depth);
    // A run of blanks trims to nothing and means any ancestor. A mixed run such as "> +" equals
    // none of the forms and matches nothing.
    if (combinator.empty()) return SelfOrAncestor(node.Parent, left, depth);
    return false;
  }

  // Cuts s by binding strength: commas first, then combinators, then the bracket, dot or colon of
  // a single part. Each recursive call gets a shorter text, and an empty one matches nothing.
  bool Matches(const TDOMNode& node, std::string_view s, int depth) {
    if (s.empty() || ++depth > kMaxDepth) return false;
    if (s == "*") return true;
    const bool caseSensitive = node.CaseSensitive();
    if (s.find(',') != npos) {
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = s.find(',', start);
        // Without the trim, the second piece of "h1, h2" would begin with a blank, count as a
        // chain without a left side and match nothing.
        if (Matches(node, TrimBlanksView(s.substr(start, comma == npos ? npos : comma - start)), depth)) return true;
        if (comma == npos) return false;
        start = comma + 1;
      }
    }
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (IsCombinatorAt(s, i)) return MatchesChain(node, s, depth);
    }
    if (const std::size_t bracket = s.find('['); bracket != npos && s.back() == ']') {
      // In "a[href]" bracket is 1, so "a" is tested first and substr(2, 4) then yields "href". At
      // 0 the expression alone decides.
      if (bracket > 0 && !Matches(node, s.substr(0, bracket), depth)) return false;
      return MatchesAttributeExpression(node, s.substr(bracket + 1, s.size() - bracket - 2));
    }
    if (const std::size_t dot = s.find('.'); dot != npos && dot >= 1) {
      return dom_detail::SameName(node.TagName, TrimBlanksView(s.substr(0, dot)), caseSensitive) &&
             node.HasClass(TrimBlanksView(s.substr(dot + 1)));
    }
    // The text from the colon on is dropped untested, so "li:hover" is tested as "li". A leading
    // colon goes on to the switch.
    if (const std::size_t colon = s.find(':'); colon != npos && colon >= 2) {
      return Matches(node, TrimBlanksView(s.substr(0, colon)), depth);
    }
    switch (s.front()) {
      case '#': return dom_detail::SameName("#" + node.ID(), s, caseSensitive);
      case '.': return node.HasClass(s);
      case ':': return s == ":empty" && node.HasNoChildren();
      default: return dom_detail::SameName(node.TagName, s, caseSensitive);
    }
  }

  // How far the sibling tests of one parent and part have gone.
  struct SiblingFill {
    std::size_t next = 0;  // the first child not yet filled
    bool earlier = false;  // a child before next matches
    const TDOMNode* previousElement = nullptr;
  };

  std::string_view selector_;
  // A stored answer is reused even if its node changes afterwards, so a matcher should not outlive
  // the query it serves.
  std::unordered_map<Key, bool, KeyHash> memo_;
  std::unordered_map<Key, SiblingFill, KeyHash> fills_;
};

struct NodeSelector::Impl {
  SelectorMatcher matcher;
};

// The matcher views selector_, not the argument, so selector_ has to be initialised before impl_
// and stay unchanged.
NodeSelector::NodeSelector(std::string_view selector)
    : selector_(selector), impl_(std::make_unique<Impl>(Impl{SelectorMatcher(selector_)})) {}
NodeSelector::~NodeSelector() = default;
bool NodeSelector::Matches(const TDOMNode& node) { return impl_->matcher.Test(node); }

}  // namespace dom_detail

using dom_detail::SelectorMatcher;

// Nothing is remembered between calls. For many nodes and one selector, a shared matcher avoids
// testing the same ancestors and siblings again.
bool TDOMNode::MatchesSelector(std::string_view selector) const { return SelectorMatcher(selector).Test(*this); }

// Names are compared byte for byte here, whatever the node's CaseSensitive says, unlike in
// selector matching.
TDOMNode* TDOMNode::FindByTagName(std::string_view name) {
  TDOMNode* found = nullptr;
  WalkPreOrder(*this, [&](TDOMNode& node) {
    if (node.TagName != name) return Walk::Continue;
    found = &node;
    return Walk::Stop;
  });
  return found;
}

TDOMNode* TDOMNode::FindFirstMatching(std::string_view selector) {
  SelectorMatcher matcher(selector);
  TDOMNode* found = nullptr;
  WalkPreOrder(*this, [&](TDOMNode& node) {
    if (!matcher.Test(node)) return Walk::Continue;
    found = &node;
    return Walk::Stop;
  });
  return found;
}

void TDOMNode::FindAllByTagName(std::string_view name, TDOMNodeArray& list) {
  list.clear();
  WalkPreOrder(*this, [&](TDOMNode& node) {
    if (node.TagName == name) list.push_back(&node);
    return Walk::Continue;
  });
}

TDOMNode* TDOMNode::FindAncestorByTagName(std::string_view name) const {
  for (TDOMNode* ancestor = Parent; ancestor != nullptr; ancestor = ancestor->Parent) {
    if (ancestor->TagName == name) return ancestor;
  }
  return nullptr;
}

TDOMNode* TDOMNode::FindChildByTagName(std::string_view name) const {
  for (const auto& child : children_) {
    if (child->TagName == name) return child.get();
  }
  return nullptr;
}

std::string TDOMNode::GetInnerXMLOfFirstMatch(std::string_view selector) {
  const TDOMNode* found = FindFirstMatching(selector);
  return found != nullptr ? found->GetInnerXML() : std::string();
}

// Appends to list without clearing it. A null reading selects the default-constructed one, and
// text marked RawText is not decoded.
void TDOMNode::CollectInnerTexts(std::string_view selector, bool trim, bool skipEmpty, TStrArray& list, bool decoded,
                                 const dom_detail::TextReading* reading) const {
  const dom_detail::TextReading xml;
  SelectorMatcher matcher(selector);
  std::string characters;
  WalkPreOrder(*this, [&](const TDOMNode& node) {
    // The first condition guarantees the child dereferenced below; elements with mixed or no
    // content are passed over.
    if (node.HasSingleTextChild() && matcher.Test(node)) {
      const TDOMNode& child = *node.GetFirstChild();
      const bool decode = decoded && !child.RawText;
      if (decode) characters = dom_detail::DecodeMarkupText(child.Text, false, reading != nullptr ? *reading : xml);
      const std::string& text = decode ? characters : child.Text;
      // Needed even when trim is false, because skipEmpty judges by it: a text of blanks is
      // skipped, while " a " is added with its blanks.
      const std::string_view trimmed = TrimBlanksView(text);
      if (!(skipEmpty && trimmed.empty())) list.emplace_back(trim ? trimmed : std::string_view(text));
    }
    return Walk::Continue;
  });
}

void TDOMNode::CollectAttributeValues(std::string_view selector, std::string_view attrName, bool trim, TStrArray& list,
                                      bool decoded, const dom_detail::TextReading* reading) const {
  const dom_detail::TextReading xml;
  SelectorMatcher matcher(selector);
  std::string characters;
  WalkPreOrder(*this, [&](const TDOMNode& node) {
    // A node without the attribute is passed over before any selector work. A present but empty
    // value is still added to the list.
    const std::int32_t index = node.Attributes.IndexOfKey(attrName);
    if (index >= 0 && matcher.Test(node)) {
      std::string_view value = node.Attributes.Items[static_cast<std::size_t>(index)].Value;
      if (decoded) {
        characters = dom_detail::DecodeMarkupText(value, true, reading != nullptr ? *reading : xml);
        value = characters;
      }
      list.emplace_back(trim ? TrimBlanksView(value) : value);
    }
    return Walk::Continue;
  });
}

void TDocDOM::FindAllByTagName(std::string_view name, bool nested, TDOMNodeArray& list) {
  list.clear();
  WalkPreOrder(*Document, [&](TDOMNode& node) {
    if (node.TagName != name) return Walk::Continue;
    list.push_back(&node);
    // With nested false the walk does not enter a match, so of a div inside a div only the outer
    // one is listed.
    return nested ? Walk::Continue : Walk::SkipChildren;
  });
}

TDOMNode* TDocDOM::FindFirstMatching(std::string_view selector) {
  SelectorMatcher matcher(selector);
  TDOMNode* found = nullptr;
  WalkPreOrder(*Document, [&](TDOMNode& node) {
    if (!matcher.Test(node)) return Walk::Continue;
    found = &node;
    return Walk::SkipChildren;
  });
  return found;
}

// Takes the first child of each name and does not go back to a later one if the rest fails. Blank
// pieces are skipped, so "/a//b/" equals "a/b"; a path with no other pieces gives null, not the
// document node.
TDOMNode* TDocDOM::FindByPath(std::string_view path) {
  TDOMNode* node = Document.get();
  bool any = false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view piece = path.substr(start, slash == npos ? npos : slash - start);
    if (!TrimBlanksView(piece).empty()) {
      node = node->FindChildByTagName(piece);
      if (node == nullptr) return nullptr;
      any = true;
    }
    if (slash == npos) break;
    start = slash + 1;
  }
  return any ? node : nullptr;
}

std::string TDocDOM::GetContentOfTag(std::string_view name, bool trim, std::string_view def) {
  const TDOMNode* node = FindByTagName(name);
  if (node == nullptr) return std::string(def);
  const std::string inner = node->GetInnerXML();
  return std::string(trim ? TrimBlanksView(inner) : std::string_view(inner));
}

// The blank default sends a missing tag through the same parse as a real text; whatever does not
// parse gives def.
std::int32_t TDocDOM::GetIntOfTag(std::string_view name, std::int32_t def) {
  std::int32_t value = 0;
  return dom_detail::TryDecimalInt32(GetContentOfTag(name, true, " "), value) ? value : def;
}

std::string TDocDOM::GetContentOfFirstMatch(std::string_view selector, bool trim, std::string_view def) {
  const TDOMNode* node = FindFirstMatching(selector);
  if (node == nullptr) return std::string(def);
  const std::string inner = node->GetInnerXML();
  return std::string(trim ? TrimBlanksView(inner) : std::string_view(inner));
}

std::string TDocDOM::GetAttributeOfFirstMatch(std::string_view selector, std::string_view attrName, bool trim,
                                              std::string_view def) {
  const TDOMNode* node = FindFirstMatching(selector);
  if (node == nullptr) return std::string(def);
  const std::int32_t index = node->Attributes.IndexOfKey(attrName);
  // When the node lacks the attribute, def goes through the trim below; without a matching node it
  // is returned as given.
  const std::string_view value = index >= 0 ? std::string_view(node->Attributes.Items[static_cast<std::size_t>(index)].Value) : def;
  return std::string(trim ? TrimBlanksView(value) : value);
}

void TDocDOM::CollectInnerTexts(std::string_view selector, bool trim, bool skipEmpty, TStrArray& list,
                                bool decoded) const {
  // Cleared here because the node's method only appends.
  list.clear();
  const dom_detail::TextReading reading = decoded ? dom_detail::ReadingOf(*this) : dom_detail::TextReading{};
  Document->CollectInnerTexts(selector, trim, skipEmpty, list, decoded, &reading);
}

void TDocDOM::CollectAttributeValues(std::string_view selector, std::string_view attrName, bool trim,
                                     TStrArray& list, bool decoded) const {
  list.clear();
  const dom_detail::TextReading reading = decoded ? dom_detail::ReadingOf(*this) : dom_detail::TextReading{};
  Document->CollectAttributeValues(selector, attrName, trim, list, decoded, &reading);
}

}  // namespace orv
