// Helpers of the document tree: the iterative pre-order walk that every query uses, and
// small text routines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "documents/dom.h"

namespace orv::dom_detail {

enum class Walk {
  Continue,      // go on into the node's children
  SkipChildren,  // go on with the node after the node's subtree
  Stop,          // end the walk
};

// Visits the subtree of root in document order (a node, then its children's subtrees in
// order) with an explicit stack; visit(node) returns a Walk.
template <typename Node, typename Visit>
void WalkPreOrder(Node& root, Visit&& visit) {
  std::vector<Node*> stack = {&root};
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    const Walk next = visit(*node);
    if (next == Walk::Stop) return;
    if (next == Walk::SkipChildren) continue;
    const auto& children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
  }
}

// An optional "-" or "+" and decimal digits forming a 32-bit signed value.
inline bool TryDecimalInt32(std::string_view text, std::int32_t& value) noexcept {
  value = 0;
  std::size_t i = 0;
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) i = 1;
  if (i >= text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    if (v > (std::int64_t{1} << 31)) return false;
  }
  if (negative) v = -v;
  if (v > INT32_MAX || v < INT32_MIN) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Tag names, ids and classes as the selectors compare them: byte for byte when
// caseSensitive, else by their simple UTF-8 lower-case forms.
bool SameName(std::string_view a, std::string_view b, bool caseSensitive);

// A selector read once and tested on many nodes. Results are remembered between tests, and
// a test looks only at the node, its ancestors and its earlier siblings (with their
// ancestors): nodes tested in pre-order may each be changed right after their own test, and
// every later test sees them changed. No other change is allowed while it is in use.
class NodeSelector {
 public:
  explicit NodeSelector(std::string_view selector);
  ~NodeSelector();
  NodeSelector(const NodeSelector&) = delete;
  NodeSelector& operator=(const NodeSelector&) = delete;
  bool Matches(const TDOMNode& node);

 private:
  struct Impl;
  std::string selector_;
  std::unique_ptr<Impl> impl_;
};

// Whether the text is an XML name (the colon allowed).
bool IsXmlName(std::string_view text);
// An XML name made of the text: characters a name cannot hold in both editions of XML 1.0
// in use (the colon too) become "_", and "_" goes before a character that may not start a
// name; the empty text gives "_".
std::string ValidXmlName(std::string_view text);

}  // namespace orv::dom_detail
