// TXMLNode and TDocXML: a write-only builder of XML text for the office document writers.
// Parts are assembled as a tree of elements and read once as text: one line without
// indentation, optionally after the declaration and CR LF.
//
// Element names and attribute values are written as given (callers escape attribute values
// that come from user data); element content is escaped unless the node says otherwise.
// Escaped content never changes the structure: markup characters become references, broken
// UTF-8 and characters XML cannot hold (NUL and other control characters, U+FFFE, U+FFFF)
// become blanks, and CR is written as "&#13;" so that readers keep it.
//
// A tree is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyvalue.h"

namespace orv {

// Marks an optional attribute pair of the adding operations as not given. The empty name is
// a name like any other and adds a pair.
inline constexpr std::string_view kXmlNoAttribute{"\0", 1};

// Element content as the builder escapes it (see above).
std::string XmlEscapeContent(std::string_view text);

// The text with every character that XML cannot hold as a blank: bytes of broken UTF-8,
// control characters other than tab, LF and CR (NUL among them), U+FFFE and U+FFFF.
// Escaping the result blanks nothing more, so writers that keep blanks decide on it.
std::string BlankNonXmlCharacters(std::string_view text);
// True when BlankNonXmlCharacters would change the text.
bool HoldsNonXmlCharacters(std::string_view text) noexcept;
// The text with every character XML cannot hold (as BlankNonXmlCharacters finds them)
// replaced by replacement, whose own such characters are left out; replaced grows by the
// number of characters replaced. For writers of formats that have no escape for them.
std::string ReplaceNonXmlCharacters(std::string_view text, std::string_view replacement, std::int64_t& replaced);

class TXMLNode {
 public:
  explicit TXMLNode(std::string_view name) : Name(name) {}
  TXMLNode(std::string_view name, std::string_view content, bool escapeContent)
      : Name(name), Content(content), EscapeContent(escapeContent) {}
  TXMLNode(const TXMLNode&) = delete;
  TXMLNode& operator=(const TXMLNode&) = delete;

  // Takes ownership of the node; its index among the children.
  std::int32_t AddChild(std::unique_ptr<TXMLNode> node);
  TXMLNode* AddNode(std::string_view name, std::string_view content = {}, bool escapeContent = true);
  // A child without content with pair 1 and each further pair whose name is not
  // kXmlNoAttribute.
  TXMLNode* AddNodeWithAttributes(std::string_view name, std::string_view name1, std::string_view value1,
                                  std::string_view name2 = kXmlNoAttribute, std::string_view value2 = {},
                                  std::string_view name3 = kXmlNoAttribute, std::string_view value3 = {},
                                  std::string_view name4 = kXmlNoAttribute, std::string_view value4 = {});
  TXMLNode* AddTextNodeWithAttributes(std::string_view name, std::string_view content, std::string_view name1,
                                      std::string_view value1, std::string_view name2 = kXmlNoAttribute,
                                      std::string_view value2 = {}, std::string_view name3 = kXmlNoAttribute,
                                      std::string_view value3 = {});
  // First direct child of exactly this name; nullptr when none.
  TXMLNode* FindNode(std::string_view name) const;
  TXMLNode* GetOrAddNode(std::string_view name);

  // The node and its subtree. A node without name gives its content only.
  void GetXML(std::string& out) const;
  // GetXML appended to out (linear in the size of the tree).
  void AppendXML(std::string& out) const;

  std::string Name;
  std::string Content;
  std::vector<std::unique_ptr<TXMLNode>> Children;
  TKeyValueArrayObj Attributes;
  bool EscapeContent = true;
};

class TDocXML {
 public:
  explicit TDocXML(std::string_view rootName) : RootNode(std::make_unique<TXMLNode>(rootName)) {}

  // <?xml version="1.0" encoding="UTF-8"?>, with standalone="yes" when asked; no line break.
  void GetXMLDeclaration(std::string& out) const;
  // The declaration and CR LF when XMLDeclaration, then the root's text.
  void GetPlainText(std::string& out) const;
  std::string PlainText() const {
    std::string out;
    GetPlainText(out);
    return out;
  }
  const std::string& XMLVersion() const noexcept { return version_; }

  std::unique_ptr<TXMLNode> RootNode;
  bool XMLDeclaration = true;
  bool XMLDeclarationStandalone = false;
  std::int32_t XMLEncoding = 65001;

 private:
  std::string version_ = "1.0";
};

}  // namespace orv
