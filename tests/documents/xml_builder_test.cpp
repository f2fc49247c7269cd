/*
 * Checks the XML text that nodes and a document write, by comparing whole output strings, so
 * order, spacing and the form of empty elements count too. Text renders a single node, while the
 * document test reads PlainText, which puts the optional declaration before the root.
 */
#include "documents/xml_builder.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace xml_builder_test {

std::string Text(const TXMLNode& node) {
  std::string out;
  node.GetXML(out);
  return out;
}

TEST(XmlBuilder, DeclarationAndEmptyRoot) {
  TDocXML doc("a");
  EXPECT_EQ(doc.PlainText(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a></a>");
  // The standalone setting shows only inside the declaration: it is still true in the last check,
  // yet switching the declaration off leaves just the root.
  doc.XMLDeclarationStandalone = true;
  EXPECT_EQ(doc.PlainText(), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<a></a>");
  doc.XMLDeclaration = false;
  EXPECT_EQ(doc.PlainText(), "<a></a>");
}

TEST(XmlBuilder, ContentEscaping) {
  struct Case {
    const char* why;
    std::string content;
    std::string written;
  };
  // One space replaces each character XML cannot hold, not each byte: the two three-byte sequences
  // of the non-characters case give two spaces.
  const Case cases[] = {
      {"markup", "x & y <z>", "x &amp; y &lt;z&gt;"},
      {"quotes", "'\"", "&apos;&quot;"},
      {"no double escaping", "&amp;", "&amp;amp;"},
      {"broken UTF-8", std::string("\xC0") + "A", " A"},
      {"NUL and what follows", std::string("a\0b<", 4), "a b&lt;"},
      {"control characters", "a\x01\x1F\tb\n", "a  \tb\n"},
      {"CR kept as reference", "a\r\nb", "a&#13;\nb"},
      {"non-characters", "a\xEF\xBF\xBE\xEF\xBF\xBF", "a  "},
      {"valid UTF-8 unchanged", "\xE6\x97\xA5 \xF0\x9F\x98\x80", "\xE6\x97\xA5 \xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    TXMLNode node("t", c.content, true);
    EXPECT_EQ(Text(node), "<t>" + c.written + "</t>") << c.why;
  }
  TXMLNode raw("t", "x & y <z>", false);
  EXPECT_EQ(Text(raw), "<t>x & y <z></t>");
  EXPECT_EQ(raw.Content, "x & y <z>");
}

TEST(XmlBuilder, AttributesChildrenAndTextNodes) {
  TXMLNode root("r");
  root.Attributes.Add("k", "1");
  root.Attributes.Add("k", "2");
  root.AddNodeWithAttributes("a", "x", "1", "", "v");
  root.AddNodeWithAttributes("b", "x", "1", kXmlNoAttribute, "v", "y", "2");
  root.AddNode("", "abc", true);
  root.AddTextNodeWithAttributes("c", "<", "n", "m");
  EXPECT_EQ(Text(root), "<r k=\"1\" k=\"2\"><a x=\"1\" =\"v\"></a><b x=\"1\" y=\"2\"></b>abc<c n=\"m\">&lt;</c></r>");

  TXMLNode* first = root.GetOrAddNode("d");
  EXPECT_EQ(root.GetOrAddNode("d"), first);
  EXPECT_EQ(root.FindNode("a"), root.Children[0].get());
  EXPECT_EQ(root.FindNode("A"), nullptr);
  // The index of the new child: a, b, the text node, c and d hold 0 to 4, since the second
  // GetOrAddNode added nothing.
  EXPECT_EQ(root.AddChild(std::make_unique<TXMLNode>("e")), 5);
}

}  // namespace xml_builder_test
}  // namespace orv
