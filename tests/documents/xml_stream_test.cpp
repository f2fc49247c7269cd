#include "documents/detail/xml_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace orv {
namespace xml_stream_test {

// The events as text: kind, depth, name, attributes and the decoded text.
std::string Describe(xml_stream::Scanner& scan, const xml_stream::Event& e) {
  using xml_stream::EventKind;
  switch (e.Kind) {
    case EventKind::Start:
      return "S" + std::to_string(scan.Depth()) + std::string(e.Name) + "[" + std::string(e.Attributes) + "]";
    case EventKind::End:
      return "E" + std::to_string(scan.Depth()) + std::string(e.Name);
    case EventKind::Text: {
      std::string text;
      xml_stream::AppendText(text, e);
      return "T" + text;
    }
    case EventKind::Done:
      return "D";
    case EventKind::Error:
      return "X";
    case EventKind::NeedMore:
      return "?";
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

// What the well-formed check refuses, with its reason and line, whether the text comes whole
// or in pieces; the lenient scan reads the same texts.
TEST(XmlStream, WellFormedCheckGivesTheReason) {
  const struct {
    const char* text;
    const char* reason;  // "" for a text that is read
  } cases[] = {
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE r>\n<r a=\"&lt;&#x10FFFF;\" b='\"'>"
       "&amp;&#65;<![CDATA[&<]]><!-- - --><?pi?></r>\n<!-- after -->\n",
       ""},
      {"<r>a &foo; b</r>", "the undefined entity &foo; (line 1)"},
      // An entity of the internal subset is not read; a parameter entity's name is no entity's.
      {"<!DOCTYPE r [\n<!ENTITY e \"v\">\n<!ENTITY % p \"q\">\n]>\n<r a=\"&e;\">&e;</r>",
       "the reference &e; to an entity the document type defines (not read) (line 5)"},
      {"<!DOCTYPE r [<!ENTITY % p \"q\">]><r>&p;</r>", "the undefined entity &p; (line 1)"},
      {"<r>\n\na & b</r>", "an \"&\" that begins no reference (line 3)"},
      {"<r>&#xD800;</r>", "the character reference &#xD800; to no character XML can hold (line 1)"},
      {"<r>&#;</r>", "the character reference &#; to no character XML can hold (line 1)"},
      {"<r a=\"1\" a=\"2\"/>", "the attribute a given twice (line 1)"},
      {"<r a=1/>", "the value of the attribute a without quotes (line 1)"},
      {"<r a/>", "the attribute a without a value (line 1)"},
      {"<r a=\"<\"/>", "a \"<\" in an attribute value (line 1)"},
      {"<r a='&x'/>", "an \"&\" that begins no reference (line 1)"},
      {"<r/ >", "a \"/\" inside a tag (line 1)"},
      {"<r>\x01</r>", "the control character 0x01, which XML cannot hold (line 1)"},
      {"<r>\xC3</r>", "the byte 0xC3, which is no UTF-8 (line 1)"},
      {"<r>\xED\xA0\x80</r>", "the byte 0xED, which is no UTF-8 (line 1)"},  // a surrogate
      {"<r>\xEF\xBF\xBE</r>", "the character U+FFFE, which XML cannot hold (line 1)"},
      {"\xFE\xFF<r/>", "the byte order mark of UTF-16 (the part is read as UTF-8) (line 1)"},
      {"<r/>\nx", "text after the root element (line 2)"},
      {"x<r/>", "text before the root element (line 1)"},
      {"<r>]]></r>", "\"]]>\" in text (line 1)"},
      {"<r><!-- a--b --></r>", "a comment holding \"--\" (line 1)"},
      {"<r><!-- a ---></r>", "a comment holding \"--\" (line 1)"},
      {"\n<?xml version=\"1.0\"?><r/>", "an XML declaration that does not begin the part (line 2)"},
      {"<?xml version=\"1.0\" encoding=\"latin1\"?><r/>",
       "the declared encoding latin1 (the part is read as UTF-8) (line 1)"},
      {"<r><?xml x?></r>", "an XML declaration that does not begin the part (line 1)"},
      {"<![CDATA[x]]><r/>", "a CDATA section outside the root element (line 1)"},
      {"<r/><!DOCTYPE r>", "a document type that does not stand before the root (line 1)"},
      {"<!ELEMENT r ANY><r/>", "a declaration outside a document type (line 1)"},
      {"<1r/>", "the tag name \"1r\", which is no XML name (line 1)"},
      {"<r></r x>", "an end tag holding more than its name (line 1)"},
      {"<r>< r/></r>", "a \"<\" that begins no tag (line 1)"},
      {"<r><a></b></r>", "the end tag </b> where <a> is open (line 1)"},
      {"<r><a>", "the element <a> never closed (line 1)"},
      {" \n", "no root element (line 2)"},
  };
  for (const auto& c : cases) {
    const std::string whole = ScanWhole(c.text, xml_stream::Check::WellFormed);
    for (std::size_t piece : {1u, 2u, 3u, 7u}) {
      xml_stream::Scanner scan(xml_stream::Check::WellFormed);
      std::string_view text = c.text;
      std::string events;
      bool done = false;
      const auto drain = [&] {
        for (xml_stream::Event e; !done && (e = scan.Next()).Kind != xml_stream::EventKind::NeedMore;) {
          events += Describe(scan, e) + "|";
          done = e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error;
        }
      };
      for (std::size_t at = 0; at < text.size() && !done; at += piece) {
        scan.Feed(text.substr(at, piece));
        drain();
      }
      scan.Finish();
      drain();
      EXPECT_EQ(events, whole) << c.text << " / " << piece;
      EXPECT_EQ(scan.ErrorReason(), c.reason) << c.text << " / " << piece;
    }
    EXPECT_EQ(whole.ends_with("X|"), *c.reason != '\0') << c.text << ": " << whole;
  }
}

// A token fed in small pieces is looked at again only as the text after its start doubles:
// a long text, value, comment or declaration costs work linear in its size, not in its size
// times the number of pieces. The same holds with long texts handed out in pieces.
TEST(XmlStream, LongTokensFedInSmallPiecesAreScannedInLinearTime) {
  const std::string big(std::size_t{4} << 20, 'x');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"text", "<r>" + big + "</r>"},
      {"attribute value", "<r a=\"" + big + "\"/>"},
      {"comment", "<r><!--" + big + "--></r>"},
      {"CDATA", "<r><![CDATA[" + big + "]]></r>"},
      {"processing instruction", "<r><?pi " + big + "?></r>"},
      {"document type", "<!DOCTYPE r [<!ENTITY e \"" + big + "\">]><r/>"},
  };
  for (const auto& c : cases) {
    for (const bool split : {false, true}) {
      xml_stream::Scanner scan(xml_stream::Check::WellFormed);
      scan.SplitLongTexts = split;
      std::size_t textBytes = 0;
      bool done = false, failed = false;
      const auto drain = [&] {
        while (!done) {
          const xml_stream::Event e = scan.Next();
          if (e.Kind == xml_stream::EventKind::NeedMore) return;
          if (e.Kind == xml_stream::EventKind::Text) textBytes += e.Text.size();
          failed = e.Kind == xml_stream::EventKind::Error;
          done = e.Kind == xml_stream::EventKind::Done || failed;
        }
      };
      for (std::size_t at = 0; at < c.text.size(); at += 1024) {
        scan.Feed(std::string_view(c.text).substr(at, 1024));
        drain();
      }
      scan.Finish();
      drain();
      EXPECT_FALSE(failed) << c.what << ": " << scan.ErrorReason();
      const std::string what = c.what;
      EXPECT_EQ(textBytes, what == "text" || what == "CDATA" ? big.size() : 0u) << c.what;
      // Each piece looked at anew would be about size * size / (2 * 1024) bytes.
      EXPECT_LE(scan.RescannedBytes(), 4 * c.text.size()) << c.what << (split ? " (split)" : "");
    }
  }
}

// Long texts handed out in pieces join to the text read whole: no piece ends inside a
// character, a reference, a CR LF or a "]]>", and a fault across a piece's end is found with
// its line as in the whole text.
TEST(XmlStream, LongTextsComeInPiecesThatJoinToTheWholeText) {
  constexpr std::size_t kAt = xml_stream::Scanner::kTextPiece + 100;  // where the marked run stands
  const struct {
    const char* run;
    const char* reason;  // "" when the text is read
  } runs[] = {
      {"&amp;", ""},
      {"&#x10FFFF;", ""},
      {"\r\n", ""},
      {"\xE2\x82\xAC", ""},
      {"\xF0\x9F\x98\x80", ""},
      {"]]]x", ""},
      {"\n]]>", "\"]]>\" in text (line 2)"},
      {"\n&nope;", "the undefined entity &nope; (line 2)"},
      {"\n\xC3(", "the byte 0xC3, which is no UTF-8 (line 2)"},
  };
  for (const bool cdata : {false, true}) {
    for (const auto& run : runs) {
      if (cdata && std::string_view(run.run).find_first_of("&]") != std::string_view::npos) continue;
      std::string text = cdata ? "<r><![CDATA[" : "<r>";
      text += std::string(kAt - text.size(), 'a') + run.run + std::string(200, 'b') + (cdata ? "]]></r>" : "</r>");
      xml_stream::Scanner whole(text, xml_stream::Check::WellFormed);
      std::string expected;
      for (xml_stream::Event e;
           (e = whole.Next()).Kind != xml_stream::EventKind::Done && e.Kind != xml_stream::EventKind::Error;)
        if (e.Kind == xml_stream::EventKind::Text) xml_stream::AppendText(expected, e);
      EXPECT_EQ(whole.ErrorReason(), run.reason) << run.run;
      // The first piece fed ends at every place around the run, so that the cut falls there.
      for (std::size_t first = kAt - 12; first < kAt + 20; ++first) {
        xml_stream::Scanner scan(xml_stream::Check::WellFormed);
        scan.SplitLongTexts = true;
        std::string joined;
        std::size_t pieces = 0;
        bool more = false, done = false;
        const auto drain = [&] {
          for (xml_stream::Event e; !done && (e = scan.Next()).Kind != xml_stream::EventKind::NeedMore;) {
            done = e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error;
            if (e.Kind != xml_stream::EventKind::Text) continue;
            ++pieces;
            more = e.More;
            xml_stream::AppendText(joined, e);
          }
        };
        scan.Feed(std::string_view(text).substr(0, first));
        drain();
        scan.Feed(std::string_view(text).substr(first));
        drain();
        scan.Finish();
        drain();
        const std::string where = std::string(run.run) + " / " + std::to_string(first) + (cdata ? " (CDATA)" : "");
        EXPECT_EQ(scan.ErrorReason(), run.reason) << where;
        if (*run.reason != '\0') continue;
        EXPECT_EQ(joined, expected) << where;
        EXPECT_EQ(pieces, 2u) << where;
        EXPECT_FALSE(more) << where;
      }
    }
  }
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
