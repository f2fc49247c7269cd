/*
 * Builds XML text from a tree of nodes and cleans text of characters that XML cannot hold. Callers
 * grow the tree through the adding methods, which return pointers to nodes the parent owns, and
 * then ask the document or a node for its text. Output is one recursive walk that appends to a
 * single string, so the declaration has to be in place before the root is appended. The cleaning
 * functions share one idea of a forbidden character but differ in what they put in its place.
 */
#include "documents/xml_builder.h"

#include <utility>

#include "codepages/catalogue.h"
#include "documents/detail/spreadsheet_markup.h"
#include "platform/utf8.h"
#include "textproc/markup.h"

namespace orv {

std::string XmlEscapeContent(std::string_view text) { return spreadsheet_detail::XmlEscape(text); }

bool HoldsNonXmlCharacters(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') return true;
    // U+FFFE and U+FFFF are the bytes EF BF BE and EF BF BF. They are well-formed UTF-8, so the
    // validity test at the end would let them pass.
    if (byte == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
      return true;
  }
  return !utf8::IsValid(text);
}

std::string BlankNonXmlCharacters(std::string_view text) {
  // Broken UTF-8 is repaired first, so the loop can look at single bytes without meeting cut
  // sequences.
  std::string out = utf8::IsValid(text) ? std::string(text) : RepairBrokenUtf8(text);
  std::string result;
  result.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
      result += ' ';
    } else if (byte == 0xEF && i + 2 < out.size() && out[i + 1] == '\xBF' &&
               (out[i + 2] == '\xBE' || out[i + 2] == '\xBF')) {
      result += ' ';
      // Three bytes become one blank: two are skipped here and the third by the loop's own step.
      i += 2;
    } else {
      result += out[i];
    }
  }
  return result;
}

std::string ReplaceNonXmlCharacters(std::string_view text, std::string_view replacement, std::int64_t& replaced) {
  // Clean text returns early and leaves the counter as it was.
  if (!HoldsNonXmlCharacters(text)) return std::string(text);
  std::string fit;
  if (HoldsNonXmlCharacters(replacement)) {
    std::int64_t none = 0;
    // The recursion ends after one level because an empty replacement holds nothing to clean. Its
    // count goes to a throwaway variable, so the caller's total covers the text alone.
    fit = ReplaceNonXmlCharacters(replacement, "", none);
    // The view now points into fit, which therefore has to live until the loop is done.
    replacement = fit;
  }
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const utf8::CodePoint cp = utf8::Decode(text, i);
    if (!cp.wellFormed || !spreadsheet_detail::IsXmlChar(cp.value)) {
      out += replacement;
      ++replaced;
    } else {
      out.append(text, i, cp.size);
    }
    i += cp.size;
  }
  return out;
}

std::int32_t TXMLNode::AddChild(std::unique_ptr<TXMLNode> node) {
  Children.push_back(std::move(node));
  return static_cast<std::int32_t>(Children.size() - 1);
}

TXMLNode* TXMLNode::AddNode(std::string_view name, std::string_view content, bool escapeContent) {
  Children.push_back(std::make_unique<TXMLNode>(name, content, escapeContent));
  // The pointer stays valid when Children grows, since the vector moves the owning pointers and
  // not the nodes.
  return Children.back().get();
}

TXMLNode* TXMLNode::AddNodeWithAttributes(std::string_view name, std::string_view name1, std::string_view value1,
                                          std::string_view name2, std::string_view value2, std::string_view name3,
                                          std::string_view value3, std::string_view name4, std::string_view value4) {
  TXMLNode* node = AddNode(name);
  node->Attributes.Add(name1, value1);
  if (name2 != kXmlNoAttribute) node->Attributes.Add(name2, value2);
  if (name3 != kXmlNoAttribute) node->Attributes.Add(name3, value3);
  if (name4 != kXmlNoAttribute) node->Attributes.Add(name4, value4);
  return node;
}

TXMLNode* TXMLNode::AddTextNodeWithAttributes(std::string_view name, std::string_view content, std::string_view name1,
                                              std::string_view value1, std::string_view name2, std::string_view value2,
                                              std::string_view name3, std::string_view value3) {
  TXMLNode* node = AddNode(name, content, true);
  node->Attributes.Add(name1, value1);
  if (name2 != kXmlNoAttribute) node->Attributes.Add(name2, value2);
  if (name3 != kXmlNoAttribute) node->Attributes.Add(name3, value3);
  return node;
}

TXMLNode* TXMLNode::FindNode(std::string_view name) const {
  for (const auto& child : Children) {
    if (child->Name == name) return child.get();
  }
  return nullptr;
}

// Repeated calls with one name give the same child, so writers can fill a shared section from
// several places.
TXMLNode* TXMLNode::GetOrAddNode(std::string_view name) {
  TXMLNode* node = FindNode(name);
  return node != nullptr ? node : AddNode(name);
}

void TXMLNode::GetXML(std::string& out) const {
  out.clear();
  AppendXML(out);
}

void TXMLNode::AppendXML(std::string& out) const {
  const auto appendContent = [&] {
    if (Content.empty()) return;
    if (EscapeContent) {
      out += XmlEscapeContent(Content);
    } else {
      out += Content;
    }
  };
  if (Name.empty()) {
    appendContent();
    return;
  }
  out += '<';
  out += Name;
  if (Attributes.Count() > 0) {
    out += ' ';
    out += Attributes.ToAttributeText();
  }
  out += '>';
  appendContent();
  // Content comes before the children, so text between two children needs a nameless node of its
  // own.
  for (const auto& child : Children) child->AppendXML(out);
  out += "</";
  out += Name;
  out += '>';
}

void TDocXML::GetXMLDeclaration(std::string& out) const {
  out = "<?xml version=\"" + version_ + "\" encoding=\"" + GetCodePageDisplayName(XMLEncoding, false, false);
  out += XMLDeclarationStandalone ? "\" standalone=\"yes\"?>" : "\"?>";
}

void TDocXML::GetPlainText(std::string& out) const {
  out.clear();
  if (XMLDeclaration) {
    // This assigns to out instead of appending, so it has to come before anything else is written.
    GetXMLDeclaration(out);
    out += "\r\n";
  }
  // GetXML would clear out and lose the declaration.
  RootNode->AppendXML(out);
}

}  // namespace orv
