#include "documents/dom.h"

#include <algorithm>

#include "core/textshape.h"
#include "documents/detail/dom_walk.h"
#include "documents/detail/spreadsheet_markup.h"
#include "platform/utf8.h"
#include "textfiles/textfile.h"

namespace orv {

std::int32_t AppendNodeToArray(TDOMNodeArray& list, TDOMNode* node) {
  list.push_back(node);
  return static_cast<std::int32_t>(list.size() - 1);
}

TDOMNode::TDOMNode(TDOMNode* parent, std::string_view tagName, TDOMNodeType nodeType, std::string_view attributes)
    : Parent(parent), NodeType(nodeType) {
  if (nodeType == dntText) {
    Text.assign(tagName);
  } else {
    TagName.assign(tagName);
  }
  if (attributes.empty()) return;
  Attributes.LoadFromAttributeText(attributes);
  std::string value;
  if (Attributes.TryGetValueIgnoreCase("id", value, "")) id_ = value;
  if (Attributes.TryGetValueIgnoreCase("class", value, "")) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t space = value.find(' ', start);
      const std::string_view piece =
          TrimBlanksView(std::string_view(value).substr(start, space == std::string::npos ? space : space - start));
      if (!piece.empty()) Classes.Items.emplace_back(piece);
      if (space == std::string::npos) break;
      start = space + 1;
    }
  }
}

TDOMNode::~TDOMNode() { ClearChildren(); }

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

TDOMNode* TDOMNode::AddTextChild(std::string_view text) { return AddChild(text, dntText, ""); }

TDOMNode* TDOMNode::AddMarkupChild(std::string_view markup) {
  TDOMNode* node = AddChild(markup, dntText, "");
  node->RawMarkup = true;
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

bool TDOMNode::HasAttribute(std::string_view name) const noexcept { return Attributes.HasKey(name); }

std::string TDOMNode::GetAttribute(std::string_view name) const {
  const std::int32_t index = caseSensitive_ ? Attributes.IndexOfKey(name) : Attributes.IndexOfKeyIgnoreCase(name);
  return Attributes.GetValueAt(index);
}

std::int32_t TDOMNode::GetAttributeInt(std::string_view name, std::int32_t def) const {
  std::int32_t value = 0;
  return dom_detail::TryDecimalInt32(TrimBlanksView(GetAttribute(name)), value) ? value : def;
}

void TDOMNode::SetAttribute(std::string_view name, std::string_view value) { Attributes.SetValue(name, value); }

bool TDOMNode::HasClass(std::string_view name) const {
  if (name.empty()) return false;
  if (name.front() == '.') name.remove_prefix(1);
  return Classes.IndexOf(name, !caseSensitive_) >= 0;
}

namespace {

void AppendStartTag(const TDOMNode& node, std::string& out) {
  out += '<';
  out += node.TagName;
  if (node.Attributes.Count() > 0) {
    out += ' ';
    out += node.Attributes.ToAttributeText();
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
    if (top.endTag) {
      out += "</";
      out += top.node->TagName;
      out += '>';
    }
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
}

namespace {

// The end (one past) of the comment, CDATA section, processing instruction or document
// type that starts at i (the text's end when it never ends); npos when none starts there.
std::size_t DomMarkupEnd(std::string_view text, std::size_t i) {
  constexpr std::size_t none = std::string_view::npos;
  const std::string_view rest = text.substr(i);
  const auto after = [&](std::size_t from, std::string_view close) {
    const std::size_t at = text.find(close, i + from);
    return at == none ? text.size() : at + close.size();  // unclosed: kept to the end
  };
  if (rest.starts_with("<!--")) return after(4, "-->");
  if (rest.starts_with("<![CDATA[")) return after(9, "]]>");
  if (rest.starts_with("<?")) return after(2, "?>");
  if (rest.starts_with("<!") && rest.size() > 2 && rest[2] >= 'A' && rest[2] <= 'Z') {
    std::int32_t brackets = 0;
    for (std::size_t p = i + 2; p < text.size(); ++p) {
      if (text[p] == '[') ++brackets;
      if (text[p] == ']') --brackets;
      if (text[p] == '>' && brackets <= 0) return p + 1;
    }
  }
  return none;
}

}  // namespace

bool TDocDOM::LoadFromText(std::string_view text) {
  Document->ClearChildren();
  constexpr std::size_t unset = std::string_view::npos;
  const std::size_t length = text.size();

  // Prolog: with "<!" or "<?" in the text, everything before the first "<" that is followed
  // by another byte is kept aside and the scan starts there.
  std::size_t start = 0;
  if (text.find("<!") != unset || text.find("<?") != unset) {
    for (std::size_t p = 0; p + 1 < length; ++p) {
      if (text[p] == '<' && text[p + 1] != '!' && text[p + 1] != '?') {
        Prolog.assign(text.substr(0, p));
        start = p;
        break;
      }
    }
  }

  TDOMNode* current = Document.get();
  bool inTag = false;
  std::size_t tagStart = unset;   // first byte of the tag's name
  std::size_t nameEnd = unset;    // last byte of the name
  std::size_t textStart = unset;  // first byte of a text run
  for (std::size_t i = start; i < length; ++i) {
    const char c = text[i];
    if (c == '<') {
      if (textStart != unset) {
        current->AddTextChild(text.substr(textStart, i - textStart));
        textStart = unset;
      }
      // Comments, CDATA sections, processing instructions and document types are kept as
      // they stand, wherever they are.
      if (!inTag) {
        const std::size_t end = DomMarkupEnd(text, i);
        if (end != unset) {
          current->AddMarkupChild(text.substr(i, end - i));
          i = end - 1;
          continue;
        }
      }
      inTag = true;
      tagStart = i + 1;
      continue;
    }
    if (c == '>') {
      if (inTag && tagStart != unset) {
        if (nameEnd == unset) nameEnd = i - 1;
        // nameEnd + 1 < tagStart means an empty name (also when nameEnd is below tagStart).
        std::string_view name;
        if (nameEnd + 1 > tagStart) name = text.substr(tagStart, nameEnd + 1 - tagStart);
        std::string_view attributes;
        if (nameEnd + 1 < i) {
          attributes = text.substr(nameEnd + 1, i - nameEnd - 1);
          while (!attributes.empty() && attributes.back() == '/') attributes.remove_suffix(1);
          attributes = TrimBlanksView(attributes);
        }
        if (!name.empty()) {
          if (name.front() == '/') {
            name.remove_prefix(1);
            if (name == current->TagName) {
              current = current->Parent;
            } else {
              TDOMNode* ancestor = current->Parent;
              while (ancestor != nullptr && ancestor->TagName != name) ancestor = ancestor->Parent;
              if (ancestor != nullptr && ancestor->Parent != nullptr) {
                for (TDOMNode* open = current; open != ancestor; open = open->Parent) open->ClosingType = dncNone;
                current = ancestor->Parent;
              }
            }
            if (current == nullptr) current = Document.get();
          } else if (i > 1 && text[i - 1] == '/') {
            std::string plain(name);
            plain.erase(std::remove(plain.begin(), plain.end(), '/'), plain.end());
            current->AddChild(plain, dntNode, attributes)->ClosingType = dncSelfClosing;
          } else {
            current = current->AddChild(name, dntNode, attributes);
          }
        }
      }
      inTag = false;
      tagStart = unset;
      nameEnd = unset;
      continue;
    }
    if (inTag) {
      if (c == ' ' && nameEnd == unset) nameEnd = i - 1;  // i >= tagStart >= 1 here
    } else if (textStart == unset) {
      textStart = i;
    }
  }
  // Text after the last tag (after the root element, say) is kept too.
  if (textStart != unset && !inTag && Document->Count() > 0) current->AddTextChild(text.substr(textStart));
  return true;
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

std::string TDocDOM::GetAsText() const { return Prolog + Document->GetOuterXML(); }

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

}  // namespace

std::string dom_detail::ValidXmlName(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (cp.wellFormed && IsNameChar(cp.value)) {
      if (out.empty() && !IsNameStartChar(cp.value)) out += '_';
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

bool TDocDOM::SaveToXML(std::string_view rootTag, std::string_view rowTag, const TStrArray2D& table,
                        bool asAttributes, std::string_view lineBreak) {
  Document->ClearChildren();
  Prolog = "<?xml version=\"1.0\"?>";
  Prolog += lineBreak.empty() ? std::string_view("\r\n") : lineBreak;
  // The tree holds markup as it is written: names are made valid, texts and values escaped.
  TDOMNode* root = Document->AddChild(dom_detail::ValidXmlName(rootTag), dntNode, "");
  if (table.size() < 2) return false;
  // Names from the header: valid, never reserved ("xml" in any case starts the names of XML
  // itself and of namespace declarations), and unique within a row, as attributes or as
  // elements (two columns "a b" and "a:b" are not one field).
  TStrArray header;
  for (const std::string& text : table.front()) {
    std::string name = dom_detail::ValidXmlName(text);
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
  const std::string rowName = dom_detail::ValidXmlName(rowTag);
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
      for (std::size_t c = 0; c < columns; ++c) rowNode->SetAttribute(header[c], spreadsheet_detail::XmlAttrEscape(row[c]));
    } else {
      if (indent) rowNode->AddTextChild(indent2);
      for (std::size_t c = 0; c < columns; ++c) {
        rowNode->AddChild(header[c], dntNode, "")->AddTextChild(spreadsheet_detail::XmlEscape(row[c]));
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
