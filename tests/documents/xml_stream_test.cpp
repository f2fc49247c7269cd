#include "documents/detail/xml_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace xml_stream_test {

// The events as text: kind, depth, name, attributes and the decoded text.
std::string Describe(xml_stream::Scanner& scan, const xml_stream::Event& e) {
  using xml_stream::EventKind;
  switch (e.Kind) {
    case EventKind::Start: return "S" + std::to_string(scan.Depth()) + std::string(e.Name) + "[" + std::string(e.Attributes) + "]";
    case EventKind::End: return "E" + std::to_string(scan.Depth()) + std::string(e.Name);
    case EventKind::Text: {
      std::string text;
      xml_stream::AppendText(text, e);
      return "T" + text;
    }
    case EventKind::Done: return "D";
    case EventKind::Error: return "X";
    case EventKind::NeedMore: return "?";
  }
  return "";
}

std::string ScanWhole(std::string_view text, xml_stream::Check check = xml_stream::Check::Lenient) {
  xml_stream::Scanner scan(text, check);
  std::string out;
  for (;;) {
    const xml_stream::Event e = scan.Next();
    out += Describe(scan, e) + "|";
    if (e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error) return out;
  }
}

// Fed in pieces of the given size; text events cut by a piece end are joined.
std::string ScanInPieces(std::string_view text, std::size_t piece, xml_stream::Check check) {
  xml_stream::Scanner scan(check);
  std::string out;
  const auto drain = [&]() -> bool {
    for (;;) {
      const xml_stream::Event e = scan.Next();
      if (e.Kind == xml_stream::EventKind::NeedMore) return true;
      out += Describe(scan, e) + "|";
      if (e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error) return false;
    }
  };
  for (std::size_t at = 0; at < text.size(); at += piece) {
    scan.Feed(text.substr(at, piece));
    if (!drain()) return out;
  }
  scan.Finish();
  drain();
  return out;
}

TEST(XmlStream, PiecesGiveTheEventsOfTheWholeText) {
  const std::string texts[] = {
      "<?xml version=\"1.0\"?>\r\n<!DOCTYPE r [<!ENTITY e \"v\">]><x:r a='1 > 0' b=\"&amp;\"><!-- c <x> -->"
      "<c r=\"A1\"><v>1.5</v></c><c/><t xml:space=\"preserve\"> a &lt;b&gt;\r\nc </t><![CDATA[<raw>]]></x:r>",
      "<a><b>text without end",
      "<a><!-- never closed",
      "<a b=\"unclosed><c/></a>",
      "<a></a></b><c>never read</c>",
      "<a><b></c></a>",
      "<a/><b/>",
  };
  for (const xml_stream::Check check : {xml_stream::Check::Lenient, xml_stream::Check::WellFormed}) {
    for (const std::string& text : texts) {
      const std::string whole = ScanWhole(text, check);
      for (std::size_t piece : {1u, 2u, 3u, 7u, 64u})
        EXPECT_EQ(ScanInPieces(text, piece, check), whole) << text << " / " << piece;
    }
  }
  // Checking well-formedness: end tags name the element open last, one root element, every
  // element closed. Without it, end tags are only counted.
  const struct {
    const char* text;
    const char* lenient;
    const char* wellFormed;
  } checks[] = {
      {"<a><b></c></a>", "S1a[]|S2b[]|E1c|E0a|D|", "S1a[]|S2b[]|X|"},
      {"<a/><b/>", "S1a[]|E0a|S1b[]|E0b|D|", "S1a[]|E0a|X|"},
      {"<a><b>t", "S1a[]|S2b[]|Tt|D|", "S1a[]|S2b[]|Tt|X|"},
      {"<a:x><b/></a:x >\n", "S1a:x[]|S2b[]|E1b|E0a:x|T\n|D|", "S1a:x[]|S2b[]|E1b|E0a:x|T\n|D|"},
  };
  for (const auto& c : checks) {
    EXPECT_EQ(ScanWhole(c.text), c.lenient) << c.text;
    EXPECT_EQ(ScanWhole(c.text, xml_stream::Check::WellFormed), c.wellFormed) << c.text;
  }
  EXPECT_EQ(ScanWhole("<x:r a='1'><c/>t&amp;</x:r>"), "S1x:r[ a='1']|S2c[]|E1c|Tt&|E0x:r|D|");
  // An end tag with no element open is broken markup: the depth never goes below 0.
  EXPECT_EQ(ScanWhole("<a></a></b><c/>"), "S1a[]|E0a|X|");
  EXPECT_EQ(ScanWhole("</b>"), "X|");
}

TEST(XmlStream, AttributesByLocalName) {
  std::string value;
  EXPECT_TRUE(xml_stream::FindAttribute(" x:r=\"B2\" t = 's'", "t", value));
  EXPECT_EQ(value, "s");
  EXPECT_TRUE(xml_stream::FindAttribute(" table:number-columns-repeated=\"3\"", "number-columns-repeated", value));
  EXPECT_EQ(value, "3");
  EXPECT_TRUE(xml_stream::FindAttribute(" v=\"a&lt;&#65;\"", "v", value));
  EXPECT_EQ(value, "a<A");
  EXPECT_FALSE(xml_stream::FindAttribute(" rr=\"1\"", "r", value));
  EXPECT_FALSE(xml_stream::FindAttribute(" broken", "broken", value));
}

}  // namespace xml_stream_test
}  // namespace orv
