#include "documents/dom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "documents/python_reader.h"
#include "documents/temp_folder.h"
#include "documents/zip_builder.h"

namespace orv {
namespace dom_test {

std::string RoundTrip(const std::string& markup) {
  TDocDOM doc;
  EXPECT_TRUE(doc.LoadFromText(markup));
  return doc.GetAsText();
}

TEST(DomParser, MarkupIsWrittenBackAsTheScannerReadsIt) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"", ""},
      {"no markup at all", ""},
      {"x<a>y</a>z", "x<a>y</a>z"},  // text after the last element kept
      {"<a><b></a>", "<a><b></a>"},
      {"<A></a>tail<b/>", "<A></a>tail<b/>"},  // HTML's names have no case: a closes A
      {"<br/>", "<br/>"},
      {"<br />", "<br/>"},
      {"<img src=\"x\"/>", "<img src=\"x\"/>"},
      {"<a title='x'>", "<a title=\"x\">"},  // open at the end: no end tag is added
      {"<input hidden>", "<input hidden>"},
      // Comments, CDATA, processing instructions and document types are kept as read.
      {"<r><!-- c --></r>", "<r><!-- c --></r>"},
      {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>"},
      {"<r><![CDATA[<a>]]><!-- <b> --></r>\n<!-- after -->\n", "<r><![CDATA[<a>]]><!-- <b> --></r>\n<!-- after -->\n"},
      {"<r><!DOCTYPE x [<!ENTITY e \"v\">]><a/></r>", "<r><!DOCTYPE x [<!ENTITY e \"v\">]><a/></r>"},
      {"<r><!-- never closed</r>", "<r><!-- never closed</r>"},  // kept to the end
      {"<?xml version=\"1.0\"?>\r\n<r a = \"1\"  b='2'/>", "<?xml version=\"1.0\"?>\r\n<r a=\"1\" b=\"2\"/>"},
      {"<p>a<br>b</p>", "<p>a<br>b</p>"},  // br closed by its parent's end tag
      {"<a>1 > 0</a>", "<a>1 > 0</a>"},
      {"<a>>x</a>", "<a>>x</a>"},                // a ">" outside a tag is text
      {"<a x=\">\">t</a>", "<a x=\">\">t</a>"},  // a quoted value runs to its closing quote
      {"<a>&amp;&lt;</a>", "<a>&amp;&lt;</a>"},
      {"<a><b><c></a>", "<a><b><c></a>"},
      {"</x><a/>", "</x><a/>"},  // an end tag of nothing open stays as written
      {"<>< >< a>", ""},
      {"<a\nb=\"1\">", "<a b=\"1\">"},  // any XML whitespace ends the name
      {"<ul><li>one<li>two</ul>", "<ul><li>one<li>two</ul>"},
      {"<a>unterminated <b", "<a>unterminated <b"},  // a "<" that opens no tag is text
      {"<a x=\"1\" x=\"2\">", "<a x=\"1\" x=\"2\">"},
      // Whitespace of the XML set wherever the syntax allows it.
      {"<a\n   href=\"x\">one</a><b\tk=\"v\">u</b >", "<a href=\"x\">one</a><b k=\"v\">u</b >"},
      {"<r\r\n a\t=\n'1'\n\tb=\"2\"\n/><s></s\n>", "<r a=\"1\" b=\"2\"/><s></s\n>"},
      // Quoted values run to their closing quote, whatever they hold.
      {"<a title='<b>\"x\"</b>'>t</a>", "<a title='<b>\"x\"</b>'>t</a>"},
      {"<a t=\"x>y\" u='1/'>t</a>", "<a t=\"x>y\" u=\"1/\">t</a>"},
      // HTML: unquoted values and attributes without a value.
      {"<input type=checkbox checked><option selected value=2>",
       "<input type=\"checkbox\" checked><option selected value=\"2\">"},
      {"<td width=50 nowrap>c</td>", "<td width=\"50\" nowrap>c</td>"},
      {"<a href=it's>x</a>", "<a href=\"it's\">x</a>"},  // a quote inside an unquoted value
      // The content of script and style is kept as read, up to its own end tag.
      {"<script>if (a<b && c>d) x(\"</p>\");</script>", "<script>if (a<b && c>d) x(\"</p>\");</script>"},
      {"<STYLE type=text/css>p > a { x: '<' }</style\n>", "<STYLE type=\"text/css\">p > a { x: '<' }</style\n>"},
      {"<script><!-- x --></script><script></script>", "<script><!-- x --></script><script></script>"},
      // A "<" that opens no tag is text.
      {"<p>1 < 2 <= 3 <3</p>", "<p>1 < 2 <= 3 <3</p>"},
      {"<p>a <b c</p>", "<p>a <b c</p>"},
      // End tags as written, whatever their case and blanks.
      {"<p>x</P ><P>y</p>", "<p>x</P ><P>y</p>"},
      {"<P>x</p><div>y</DIV>", "<P>x</p><div>y</DIV>"},
      // HTML's unquoted values hold their "/"; a "/" is self-closing only between attributes
      // and right before the ">". A name ends at "/".
      {"<a href=/docs/>Docs</a>", "<a href=\"/docs/\">Docs</a>"},
      {"<img src=a.png/><br class=x/>", "<img src=\"a.png/\"><br class=\"x/\">"},
      {"<br class=x /><input checked/><a b=/>", "<br class=\"x\"/><input checked/><a b=\"/\">"},
      {"t<td//  >x", "t<td>x"},
      {"<a/b>t</a>", "<a b>t</a>"},
      // Whatever stands before the first element is kept byte for byte: comments, processing
      // instructions and declarations with tag-like text inside.
      {"<?xml version=\"1.0\"?><!-- see <http://x/y/> --><r>a</r>",
       "<?xml version=\"1.0\"?><!-- see <http://x/y/> --><r>a</r>"},
      {"<!DOCTYPE r [\n <!ENTITY e \"<a/b c=d/>\">\n <!-- ]> <x/y> -->\n <?pi <p/q> ?>\n]>\n<r>a</r>",
       "<!DOCTYPE r [\n <!ENTITY e \"<a/b c=d/>\">\n <!-- ]> <x/y> -->\n <?pi <p/q> ?>\n]>\n<r>a</r>"},
      {"<!doctype html><!-- <a href=x/> --><?php <b/> ?>\n<html><body>x</body></html>",
       "<!doctype html><!-- <a href=x/> --><?php <b/> ?>\n<html><body>x</body></html>"},
      {"<!DOCTYPE x SYSTEM \"a>b\"><r/>", "<!DOCTYPE x SYSTEM \"a>b\"><r/>"},
      {"<!DOCTYPE x SYSTEM \"never closed><r/>", "<!DOCTYPE x SYSTEM \"never closed><r/>"},
      // Namespace prefixes as written.
      {"<r xmlns:p=\"urn:p\"><p:a p:x=\"1\"/></r>", "<r xmlns:p=\"urn:p\"><p:a p:x=\"1\"/></r>"},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(c.input), c.output) << c.input;
}

TEST(DomParser, TreeShapeIdsClassesAndClosingTypes) {
  TDocDOM doc;
  doc.LoadFromText("x<a>y</a>z");
  ASSERT_EQ(doc.Document->Count(), 3);
  EXPECT_EQ(doc.Document->Child(0)->NodeType, dntText);
  EXPECT_EQ(doc.Document->Child(0)->Text, "x");
  EXPECT_EQ(doc.Document->Child(1)->TagName, "a");
  EXPECT_TRUE(doc.Document->Child(1)->HasSingleTextChild());
  EXPECT_EQ(doc.Document->Child(1)->GetFirstChild()->Text, "y");

  doc.LoadFromText("<div ID='Main' Class=' one  two\tthree '><a><b></div>");
  TDOMNode* div = doc.Document->Child(0);
  EXPECT_EQ(div->ID(), "Main");
  EXPECT_EQ(div->Classes.Items, (TStrArray{"one", "two", "three"}));
  TDOMNode* b = div->FindByTagName("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ClosingType, dncNone);
  EXPECT_EQ(b->Parent->ClosingType, dncNone);
  EXPECT_EQ(div->ClosingType, dncDefault);

  // A text with "<?" but no other tag keeps the old prolog.
  doc.Prolog = "kept";
  doc.LoadFromText("<?xml version=\"1.0\"?>");
  EXPECT_EQ(doc.Prolog, "kept");
  EXPECT_EQ(doc.Document->Child(0)->NodeType, dntText);
  EXPECT_TRUE(doc.Document->Child(0)->RawMarkup);
  EXPECT_EQ(doc.Document->Child(0)->Text, "<?xml version=\"1.0\"?>");
  // Tag-like text in a comment or the document type's internal subset splits no prolog.
  doc.LoadFromText(
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ATTLIST r a CDATA \"<x/>\">]>\n<!-- <http://x/y/> -->\n<r/>");
  EXPECT_EQ(doc.Prolog,
            "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ATTLIST r a CDATA \"<x/>\">]>\n<!-- <http://x/y/> -->\n");
  ASSERT_EQ(doc.Document->Count(), 1);
  EXPECT_EQ(doc.Document->Child(0)->TagName, "r");
  doc.Prolog = "kept";
  // An element holding only a comment holds no inner text.
  TDocDOM other;
  other.LoadFromText("<a><!-- c --></a><b>t</b>");
  EXPECT_FALSE(other.Document->Child(0)->HasSingleTextChild());
  EXPECT_EQ(other.Document->GetText("|"), "t");
  doc.LoadFromText("");
  EXPECT_EQ(doc.Prolog, "kept");
  EXPECT_EQ(doc.Document->Count(), 0);
  doc.Clear();
  EXPECT_EQ(doc.Prolog, "");
}

TEST(DomParser, HtmlAttributesAndRawTextInTheTree) {
  TDocDOM doc;
  doc.LoadFromText(
      "<form id=f><input type=checkbox checked class=\"a\tb\"><script>if (a<b) x();</script>"
      "<style>p>a{}</style><p>t</p></form>");
  TDOMNode* input = doc.FindByTagName("input");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetAttribute("type"), "checkbox");
  EXPECT_TRUE(input->HasAttribute("checked"));
  EXPECT_EQ(input->GetAttribute("checked"), "");
  EXPECT_TRUE(input->IsValuelessAttribute("CHECKED"));
  EXPECT_FALSE(input->IsValuelessAttribute("type"));
  EXPECT_TRUE(input->HasClass("b"));
  EXPECT_EQ(doc.FindByTagName("form")->ID(), "f");
  // Script and style hold their content as raw text: no element, and it is their one text.
  TDOMNode* script = doc.FindByTagName("script");
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->Count(), 1);
  EXPECT_TRUE(script->GetFirstChild()->RawText);
  EXPECT_FALSE(script->GetFirstChild()->RawMarkup);
  EXPECT_TRUE(script->HasSingleTextChild());
  EXPECT_EQ(script->GetInnerXML(), "if (a<b) x();");
  EXPECT_EQ(doc.FindByTagName("b"), nullptr);
  TStrArray texts;
  doc.CollectInnerTexts("*", false, true, texts);
  EXPECT_EQ(texts, (TStrArray{"if (a<b) x();", "p>a{}", "t"}));
  EXPECT_EQ(doc.Document->GetText("|"), "if (a<b) x();|p>a{}|t");
}

// Script and style are raw text elements only in HTML: XML documents (a declaration, a
// document type of another root, a first element that is no HTML element or declares a
// namespace) hold elements in them; in HTML, svg and math hold them as elements too,
// outside their integration points.
TEST(DomParser, ScriptAndStyleAreRawTextOnlyInHtml) {
  struct Case {
    const char* markup;
    bool html;
    bool element;     // b is an element of the tree
    TStrArray texts;  // inner texts of script and style
  } cases[] = {
      {"<?xml version=\"1.0\"?>\n<interface><object><style><b name=\"x\"/></style></object></interface>",
       false,
       true,
       {}},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><t><script>x<b>y</b></script></t>", false, true, {}},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\"><style>a<b/></style></svg>", false, true, {}},
      {"<xsl:stylesheet version=\"1.0\"><style>p<b/></style></xsl:stylesheet>", false, true, {}},
      {"<!DOCTYPE svg><svg><script>a<b>c</b></script></svg>", false, true, {}},
      {"<?xml version=\"1.0\"?><t><style>x</style></t>", false, false, {"x"}},  // XML's text holder
      {"<!DOCTYPE html><script>if (a<b) x();</script>", true, false, {"if (a<b) x();"}},
      // A declaration makes even an html element XML's (its "<b{" opens no tag either way).
      {"<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><style>p<b{}</style></html>",
       false,
       false,
       {"p<b{}"}},
      {"<!-- <!DOCTYPE svg> --><div><style>x<b>y</style></div>", true, false, {"x<b>y"}},
      {"<p>fragment</p><script>a<b</script>", true, false, {"a<b"}},
      {"<html><body><svg><style>a<b>c</b></style></svg><style>d<b></style></body></html>", true, true, {"d<b>"}},
      {"<div><svg><foreignObject><style>a<b</style></foreignObject></svg></div>", true, false, {"a<b"}},
      {"<p><math><mi><script>a<b</script></mi></math></p>", true, false, {"a<b"}},
      {"<svg><foreignObject><style>a<b/></style></foreignObject></svg>", false, true, {}},
  };
  for (const Case& c : cases) {
    TDocDOM doc;
    doc.LoadFromText(c.markup);
    EXPECT_EQ(doc.IsHtml(), c.html) << c.markup;
    EXPECT_EQ(doc.FindByTagName("b") != nullptr, c.element) << c.markup;
    TStrArray texts;
    doc.CollectInnerTexts("script, style", false, false, texts);
    EXPECT_EQ(texts, c.texts) << c.markup;
    EXPECT_EQ(doc.GetAsText(), c.markup);
  }
  TDocDOM doc;
  doc.LoadFromText("<?xml version=\"1.0\"?>");
  EXPECT_FALSE(doc.IsHtml());
  doc.Clear();
  EXPECT_TRUE(doc.IsHtml());
}

// HTML only where the text shows it; XML where a declaration, a processing instruction of
// XML's own, a document type of another name or a first element that is no HTML element
// says so. Where it cannot be told, elements inside HTML's text elements stay elements when
// their content is well-formed XML holding one (or HTML would read past their end tag).
TEST(DomParser, HtmlOnlyWhereTheTextShowsIt) {
  struct Case {
    std::string markup;
    TDocDOMKind kind;
    const char* element;  // an element name inside a text element of HTML
    bool isElement;       // whether the tree holds it as an element
  } cases[] = {
      // XML without a declaration.
      {"<article><title>The <command>ls</command> tool</title></article>", dkUndecided, "command", true},
      {"<rss version=\"2.0\"><channel><title><![CDATA[a <b> c]]></title><b/></channel></rss>", dkXml, "b", true},
      {"<interface><object class=\"GtkBox\"><style><class name=\"x\"/></style></object></interface>", dkXml, "class",
       true},
      {"<config><title>T <b>x</b></title><script>a <b/></script><textarea><b/></textarea></config>", dkXml, "b", true},
      {"<mail><plaintext>hello</plaintext><to>bob</to></mail>", dkXml, "to", true},
      {"<svg><style>a<b/></style></svg>", dkXml, "b", true},
      {"<table xmlns=\"urn:x\"><title><b/></title></table>", dkXml, "b", true},
      {"<?xml-stylesheet href=\"s.css\"?>\n<title>x <b/></title>", dkXml, "b", true},
      {"<!DOCTYPE svg><svg><script><b/></script></svg>", dkXml, "b", true},
      {"<?xml version=\"1.0\"?><html><head><title><xsl:value-of select=\"x\"/></title></head></html>", dkXml,
       "xsl:value-of", true},
      // An html element binding namespace prefixes: a style sheet that writes HTML, or a page.
      {"<html xsl:version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><head><title><xsl:value-of "
       "select=\"t\"/></title><script>var a = 1;</script></head></html>",
       dkUndecided, "xsl:value-of", true},
      {"<html xmlns:og=\"http://ogp.me/ns#\"><title>a <b> c</title></html>", dkUndecided, "b", false},
      // Not told: elements stay elements only where the content is well-formed XML.
      {"<section><textarea><b>x</b></textarea></section>", dkUndecided, "b", true},
      {"<section><script>if (a < b) x(\"<b>\");</script></section>", dkUndecided, "b", false},
      {"<title>a <b> c</title>", dkUndecided, "b", false},
      {"<title>a &nbsp; <b>c</b></title>", dkUndecided, "b", false},  // an entity XML does not know
      {"<article><plaintext>hello</plaintext><to>bob</to></article>", dkUndecided, "to", true},
      {"<section><script><!--<b>--></script></section>", dkUndecided, "b", false},
      // HTML.
      {"<!DOCTYPE html><title>a<b>c</b></title>", dkHtml, "b", false},
      {"<!doctype HTML><html><title><b/></title></html>", dkHtml, "b", false},
      {"<html><title><b>x</b></title></html>", dkHtml, "b", false},
      {"<HTML xmlns=\"http://www.w3.org/1999/xhtml\"><title><b>x</b></title></HTML>", dkHtml, "b", false},
      {"<?php echo 1; ?><p><textarea><b>x</b></textarea></p>", dkHtml, "b", false},
      {"<div><textarea><b>x</b></textarea></div>", dkHtml, "b", false},
      {"<head><title><b>x</b></title></head>", dkHtml, "b", false},
      {"<title>x <b>y</b></title><p>z</p>", dkHtml, "b", false},  // a later element shows HTML
      {"<!-- c --><body><xmp><b/></xmp></body>", dkHtml, "b", false},
  };
  for (const Case& c : cases) {
    TDocDOM doc;
    doc.LoadFromText(c.markup);
    EXPECT_EQ(doc.Kind(), c.kind) << c.markup;
    EXPECT_EQ(doc.IsHtml(), c.kind != dkXml) << c.markup;
    EXPECT_EQ(doc.FindByTagName(c.element) != nullptr, c.isElement) << c.markup;
    EXPECT_EQ(doc.GetAsText(), c.markup);
  }
  // Texts without an element.
  for (const auto& [markup, kind] : std::vector<std::pair<std::string, TDocDOMKind>>{
           {"<?xml version=\"1.0\"?>", dkXml}, {"<?xml-model href=\"m\"?>", dkXml}, {"a < b", dkHtml}, {"", dkHtml}}) {
    TDocDOM doc;
    doc.LoadFromText(markup);
    EXPECT_EQ(doc.Kind(), kind) << markup;
  }
}

// The text of the first element of each markup, read by html5lib as a fragment, each
// followed by \x1F; nullopt when html5lib is not installed.
std::optional<std::string> Html5libFirstTexts(const std::vector<std::string>& markups) {
  const std::string python = test::PythonWithModule("html5lib");
  if (python.empty()) return std::nullopt;
  test::TempFolder dir;
  EXPECT_TRUE(dir.ok());
  std::string input;
  for (const std::string& markup : markups) input += markup + "\x1E";
  test::WriteBytes(dir / "cases", input);
  constexpr std::string_view kReader = R"PY(import sys, html5lib
out = ''
for markup in open(sys.argv[1], encoding='utf-8', newline='').read().split('\x1e')[:-1]:
    fragment = html5lib.parseFragment(markup, namespaceHTMLElements=False)
    out += fragment[0].text + '\x1f'
sys.stdout.write(out)
)PY";
  std::string out;
  EXPECT_TRUE(test::RunPythonReader(dir, kReader, " " + (dir / "cases"), out, python));
  return out;
}

// Where a script ends, as HTML's script data states say: "</script>" inside
// "<!-- ... <script> ... -->" ends nothing. html5lib, where installed, reads every case so.
TEST(DomParser, ScriptEndsWhereHtmlEndsIt) {
  struct Case {
    const char* markup;
    const char* text;  // the script's (or style's) raw text
  } cases[] = {
      {"<script><!-- document.write(\"<script></script>\"); --></script><p>x</p>",
       "<!-- document.write(\"<script></script>\"); -->"},
      {"<script><!--<script>--></script><p>y</p>", "<!--<script>-->"},
      {"<script><!-- a </script> b", "<!-- a "},
      {"<script><!--<script></script>--></script><p>z</p>", "<!--<script></script>-->"},
      {"<script><!--></script><p></p>", "<!-->"},
      {"<script><!---></script>", "<!--->"},
      {"<script><!--<script>x</script>y</script>z", "<!--<script>x</script>y"},
      {"<script>a<!-b</script>", "a<!-b"},
      {"<script><!--<scripts></script>", "<!--<scripts>"},
      {"<SCRIPT><!-- <Script> --></sCrIpT>", "<!-- <Script> -->"},
      {"<script><!--<script>--x</script>y</script>", "<!--<script>--x</script>y"},
      {"<script><!--<script/></script>--></script>", "<!--<script/></script>-->"},
      {"<script><!-- <script\t></script\n>--></script >", "<!-- <script\t></script\n>-->"},
      {"<script><!--<script>--!></script>", "<!--<script>--!></script>"},  // never ends
      {"<script>never ended <p>", "never ended <p>"},
      {"<style><!--</style>", "<!--"},  // style has no escapes
      {"<script>x</scriptx></script>", "x</scriptx>"},
  };
  std::string expected;
  for (const Case& c : cases) {
    TDocDOM doc;
    doc.LoadFromText(c.markup);
    const TDOMNode* element = doc.Document->Child(0);
    ASSERT_NE(element, nullptr) << c.markup;
    ASSERT_TRUE(element->HasSingleTextChild()) << c.markup;
    EXPECT_TRUE(element->GetFirstChild()->RawText) << c.markup;
    EXPECT_EQ(element->GetFirstChild()->Text, c.text) << c.markup;
    EXPECT_EQ(doc.GetAsText(), c.markup);
    expected += std::string(c.text) + "\x1F";
  }

  std::vector<std::string> markups;
  for (const Case& c : cases) markups.emplace_back(c.markup);
  const std::optional<std::string> theirs = Html5libFirstTexts(markups);
  if (!theirs) GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  EXPECT_EQ(*theirs, expected);
}

// HTML's other elements whose content is text to their end tag (xmp, iframe, noembed,
// noframes; title and textarea with references; plaintext to the end of the document)
// hold no elements, as html5lib reads them; noscript (read where scripts do not run), svg's
// title and the same names in XML hold elements.
TEST(DomParser, OtherTextElementsOfHtml) {
  struct Case {
    const char* markup;
    const char* text;  // the first element's one text; nullptr: it holds a b element
    bool raw;          // kept as raw text (no references)
  } cases[] = {
      {"<xmp><b>x</b> & y</xmp><p>z</p>", "<b>x</b> & y", true},
      {"<iframe><b>x</b></iframe>", "<b>x</b>", true},
      {"<noembed><b>x</b></noembed>", "<b>x</b>", true},
      {"<NOFRAMES><i>y</i><!-- </noframes> --></NOFRAMES>", "<i>y</i><!-- ", true},
      {"<plaintext><b>x</b></plaintext><p>", "<b>x</b></plaintext><p>", true},
      {"<title>a <b> c</title>", "a <b> c", false},
      {"<textarea><b>x</b>\n<!-- </textarea> --></textarea>", "<b>x</b>\n<!-- ", false},
      {"<noscript><b>x</b></noscript>", nullptr, false},
      {"<svg><title><b>x</b></title></svg>", nullptr, false},
  };
  std::string expected;
  for (const Case& c : cases) {
    TDocDOM doc;
    doc.LoadFromText(c.markup);
    EXPECT_EQ(doc.GetAsText(), c.markup);
    const TDOMNode* element = doc.Document->Child(0);
    ASSERT_NE(element, nullptr) << c.markup;
    if (c.text == nullptr) {
      EXPECT_NE(doc.FindByTagName("b"), nullptr) << c.markup;
      continue;
    }
    ASSERT_TRUE(element->HasSingleTextChild()) << c.markup;
    EXPECT_EQ(element->GetFirstChild()->RawText, c.raw) << c.markup;
    EXPECT_EQ(element->GetFirstChild()->Text, c.text) << c.markup;
    expected += std::string(c.text) + "\x1F";
  }
  for (const char* xml : {"<?xml version=\"1.0\"?><r><title><b/></title><textarea><b/></textarea></r>",
                          "<?xml version=\"1.0\"?><r><xmp><b/></xmp><plaintext><b/></plaintext></r>"}) {
    TDocDOM doc;
    doc.LoadFromText(xml);
    TDOMNodeArray found;
    doc.FindAllByTagName("b", true, found);
    EXPECT_EQ(found.size(), 2u) << xml;
  }

  std::vector<std::string> markups;
  for (const Case& c : cases)
    if (c.text != nullptr) markups.emplace_back(c.markup);
  const std::optional<std::string> theirs = Html5libFirstTexts(markups);
  if (!theirs) GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  EXPECT_EQ(*theirs, expected);
}

// Hostile nesting: every unclosed tag nests what follows. Nothing may recurse over the tree.
TEST(DomParser, DeepUnclosedNestingDoesNotOverflowTheStack) {
  constexpr int kDepth = 100000;
  std::string markup;
  for (int i = 0; i < kDepth; ++i) markup += "<p class=\"c\">";
  markup += "deep</p>";
  TDocDOM doc;
  doc.LoadFromText(markup);
  EXPECT_EQ(doc.Document->GetText(" "), "deep");
  const std::string out = doc.GetAsText();
  // <p class="c"> each, the last closed: the others were open at the end.
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kDepth) * 13 + 8);
  TDOMNodeArray all;
  doc.FindAllByTagName("p", true, all);
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kDepth));
  doc.FindAllByTagName("p", false, all);
  EXPECT_EQ(all.size(), 1u);
  EXPECT_EQ(doc.FindFirstMatching("p"), doc.Document->Child(0));
  EXPECT_EQ(all.front()->FindByTagName("missing"), nullptr);
  EXPECT_EQ(all.front()->GetInnerXMLOfFirstMatch("#none"), "");
  doc.SetCaseSensitive(true);
  TStrArray texts;
  doc.CollectInnerTexts("p.c", true, true, texts);
  EXPECT_EQ(texts, TStrArray{"deep"});
  EXPECT_EQ(all.front()->GetInnerXMLOfFirstMatch("p p p").substr(0, 13), "<p class=\"c\">");
  // Many comments are kept side by side.
  std::string comments = "<r>";
  for (int i = 0; i < kDepth; ++i) comments += "<!-- c -->x";
  doc.LoadFromText(comments);
  EXPECT_EQ(doc.Document->Child(0)->Count(), 2 * kDepth);
  doc.LoadFromText("<a></a>");  // the deep tree is freed iteratively
  EXPECT_EQ(doc.GetAsText(), "<a></a>");
}

TEST(DomParser, LoadsFilesInTheirOwnEncoding) {
  test::ScratchFolder dir;
  // UTF-16 LE with a byte order mark, and a Latin-1 page.
  test::WriteBytes(dir / "u16.xml", std::string("\xFF\xFE<\0r\0>\0\xE9\0<\0/\0r\0>\0", 18));
  test::WriteBytes(dir / "plain.html", "<p class=\"x\">caf\xE9</p>");
  TDocDOM doc;
  ASSERT_TRUE(doc.LoadFromFile(dir / "u16.xml"));
  EXPECT_EQ(doc.GetAsText(), "<r>\xC3\xA9</r>");
  ASSERT_TRUE(doc.LoadFromFile(dir / "plain.html"));
  EXPECT_EQ(doc.GetContentOfFirstMatch("p.x", false, ""), "caf\xC3\xA9");
  EXPECT_TRUE(doc.LoadFromFile(dir / "missing.xml"));  // a missing file is the empty text
  EXPECT_EQ(doc.Document->Count(), 0);
}

TEST(DomNodes, EditingAndAttributes) {
  TDocDOM doc;
  doc.LoadFromText("<r><a id=\"x\" n=\" 12 \" m=\"1x\"/><b/></r>");
  TDOMNode* r = doc.Document->Child(0);
  TDOMNode* a = r->Child(0);
  EXPECT_EQ(a->GetAttributeInt("n", -1), 12);
  EXPECT_EQ(a->GetAttributeInt("m", -1), -1);
  EXPECT_EQ(a->GetAttributeInt("missing", -7), -7);
  EXPECT_EQ(a->GetAttribute("ID"), "x");
  EXPECT_FALSE(a->HasAttribute("ID"));
  a->SetCaseSensitive(true);
  EXPECT_EQ(a->GetAttribute("ID"), "");
  a->SetID("y");
  EXPECT_EQ(a->ID(), "y");
  EXPECT_EQ(a->GetAttribute("id"), "y");
  a->SetAttribute("new", "v");
  EXPECT_EQ(a->GetOuterXML(), "<a id=\"y\" n=\" 12 \" m=\"1x\" new=\"v\"/>");

  EXPECT_EQ(r->Child(1)->GetPosition(), 1);
  EXPECT_EQ(r->Child(1)->GetPreviousSibling(true), a);
  auto extra = std::make_unique<TDOMNode>(nullptr, "c", dntNode, "");
  extra->AddTextChild("t");
  EXPECT_TRUE(r->Child(1)->InsertBefore(std::move(extra)));
  EXPECT_EQ(r->GetOuterXML(), "<r><a id=\"y\" n=\" 12 \" m=\"1x\" new=\"v\"/><c>t</c><b/></r>");
  EXPECT_TRUE(r->InsertChild(99, std::make_unique<TDOMNode>(nullptr, "z", dntNode, "")));
  EXPECT_EQ(r->Child(3)->TagName, "z");
  std::unique_ptr<TDOMNode> taken = r->ExtractChild(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->Parent, nullptr);
  r->DeleteChild(7);  // out of range: nothing
  r->Child(1)->DeleteFromParent();
  EXPECT_EQ(r->GetOuterXML(), "<r><a id=\"y\" n=\" 12 \" m=\"1x\" new=\"v\"/><z></z></r>");
  std::unique_ptr<TDOMNode> orphan;
  EXPECT_FALSE(r->InsertChild(0, std::move(orphan)));
  auto kept = std::make_unique<TDOMNode>(nullptr, "k", dntNode, "");
  EXPECT_FALSE(kept->InsertBefore(std::make_unique<TDOMNode>(nullptr, "q", dntNode, "")));
  EXPECT_FALSE(doc.Document->InsertAfter(std::move(kept)));
  EXPECT_NE(kept, nullptr);  // a refused node stays with the caller
}

TEST(DomNodes, TextAndInnerMarkup) {
  TDocDOM doc;
  doc.LoadFromText("<p>a<b>b</b><i></i>c</p>");
  TDOMNode* p = doc.Document->Child(0);
  EXPECT_EQ(p->GetText(" "), "a b c");
  EXPECT_EQ(p->GetInnerXML(), "a<b>b</b><i></i>c");
  EXPECT_EQ(p->GetFirstChild()->GetInnerXML(), "a");
  EXPECT_EQ(doc.Document->GetInnerXML(), "<p>a<b>b</b><i></i>c</p>");
}

TEST(DomNodes, CaseSensitivityIsPassedOnOnlyWhenItChanges) {
  TDocDOM doc;
  doc.SetCaseSensitive(true);
  doc.LoadFromText("<div></div>");
  EXPECT_FALSE(doc.Document->Child(0)->CaseSensitive());
  EXPECT_TRUE(doc.Document->Child(0)->MatchesSelector("DIV"));
  doc.SetCaseSensitive(false);
  doc.SetCaseSensitive(true);
  EXPECT_TRUE(doc.Document->Child(0)->CaseSensitive());
  EXPECT_FALSE(doc.Document->Child(0)->MatchesSelector("DIV"));
}

TEST(DomTable, SaveToXml) {
  TDocDOM doc;
  const TStrArray2D table = {{"a", "b"}, {"1", "2"}};
  ASSERT_TRUE(doc.SaveToXML("root", "row", table, false, "\r\n"));
  EXPECT_EQ(doc.GetAsText(),
            "<?xml version=\"1.0\"?>\r\n<root>\r\n  <row>\r\n    <a>1</a>\r\n    <b>2</b>\r\n  </row>\r\n</root>");
  // Attribute names equal once cleaned are kept apart.
  ASSERT_TRUE(doc.SaveToXML("root", "row", {{"a", "a", "b"}, {"1", "2"}, {"3", "4", "5"}}, true, ""));
  EXPECT_EQ(
      doc.GetAsText(),
      "<?xml version=\"1.0\"?>\r\n<root><row a=\"1\" a_2=\"2\"></row><row a=\"3\" a_2=\"4\" b=\"5\"></row></root>");
  ASSERT_TRUE(doc.SaveToXML("t", "r", {{"a", "b"}, {"1"}}, false, "\n"));
  EXPECT_EQ(doc.GetAsText(), "<?xml version=\"1.0\"?>\n<t>\n  <r>\n    <a>1</a>\n    </r>\n</t>");
  EXPECT_FALSE(doc.SaveToXML("root", "row", {{"a", "b"}}, false, ""));
  EXPECT_EQ(doc.GetAsText(), "<?xml version=\"1.0\"?>\r\n<root></root>");
}

class DomSelectors : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_.LoadFromText(
        "<html><body id=\"main\">"
        "<div class=\"a b c\" title=\"axe\"><p class=\"note\">one</p>t<p>two</p><p><p>inner</p></p></div>"
        "<ul><li><a href=\"x\">link</a></li></ul>"
        "<meta property=\"schema:numberOfPages\" content=\" 42 \"/>"
        "<w:t>wt</w:t><dc:title>Title</dc:title><span class=\"a:b;c\"></span><e></e><f> </f>"
        "<q a=\"&quot;x&quot;\" b='\"x\"'></q>"
        "</body></html>");
  }
  const TDOMNode* First(const char* selector) { return doc_.Document->FindFirstMatching(selector); }
  TDocDOM doc_;
};

TEST_F(DomSelectors, Matcher) {
  struct Case {
    const char* selector;
    const char* tag;  // the first matching element in document order, "" for none
  } cases[] = {
      {"*", ""},  // matches the root itself
      {"", nullptr},
      {"p ", nullptr},
      {"DIV", "div"},
      {"#Main", "body"},
      {"li:first-child", "li"},
      {":first-child", nullptr},
      {"::before", nullptr},
      {"w:t", "w:t"},
      {"dc:title", nullptr},  // read as "dc" plus a pseudo-class
      {"meta[property=schema:numberOfPages]", "meta"},
      {"[property=schema]", nullptr},
      {"[b=\"x\"]", "q"},  // the quotes belong to the value
      {"[b='\"x\"']", nullptr},
      {"[a = x]", nullptr},
      {"[class~=b]", "div"},
      {"span[class~=b]", "span"},
      {"[title*=x]", "div"},
      {"[title*=X]", nullptr},
      {"[title*=]", nullptr},
      {"[title]", "div"},
      {"ul > li", "li"},
      {"ul > a", nullptr},
      {"ul a", "a"},
      {"html ul > li a", "a"},
      {"p + p", "p"},
      {"p ~ p", "p"},
      {"div > p.note + p", "p"},
      {"p.note", "p"},
      {".note", "p"},
      {".note.other", nullptr},
      {"div.b", "div"},
      {"x, li", "li"},
      {"> p", nullptr},
      {"p >+ p", nullptr},
      {"e:empty", nullptr},  // a colon at the second byte is part of the tag name
      {"span:empty", "span"},
      {":empty", ""},  // the first node without children is the text "one"
  };
  for (const Case& c : cases) {
    const TDOMNode* found = First(c.selector);
    if (c.tag == nullptr) {
      EXPECT_EQ(found, nullptr) << c.selector << " found " << (found ? found->TagName : "");
    } else {
      ASSERT_NE(found, nullptr) << c.selector;
      EXPECT_EQ(found->TagName, c.tag) << c.selector;
    }
  }
  // An element holding only an empty-looking text node is not empty.
  EXPECT_FALSE(doc_.FindByTagName("f")->MatchesSelector(":empty"));
  EXPECT_TRUE(doc_.FindByTagName("f")->GetFirstChild()->MatchesSelector("*"));
  // "+" skips text nodes, "~" needs the left part before the node.
  TDOMNodeArray ps;
  doc_.FindAllByTagName("p", true, ps);
  ASSERT_EQ(ps.size(), 4u);
  EXPECT_TRUE(ps[1]->MatchesSelector("p.note + p"));
  EXPECT_FALSE(ps[0]->MatchesSelector("p ~ p"));
  EXPECT_TRUE(ps[3]->MatchesSelector("p p"));
}

TEST_F(DomSelectors, FindAndCollect) {
  // The document-level search returns the last outermost match.
  EXPECT_EQ(doc_.FindFirstMatching("p")->GetInnerXML(), "<p>inner</p>");
  EXPECT_EQ(doc_.Document->FindFirstMatching("p")->GetInnerXML(), "one");
  EXPECT_EQ(doc_.FindByTagName("DIV"), nullptr);
  EXPECT_EQ(doc_.FindByTagName(""), doc_.Document.get());
  EXPECT_EQ(doc_.GetContentOfTag("dc:title", false, "d"), "Title");
  EXPECT_EQ(doc_.GetContentOfTag("none", true, " d "), " d ");
  EXPECT_EQ(doc_.GetIntOfTag("none", 5), 5);
  EXPECT_EQ(doc_.GetIntOfTag("dc:title", 5), 5);
  EXPECT_EQ(doc_.GetAttributeOfFirstMatch("meta[property=schema:numberOfPages]", "content", true, "d"), "42");
  EXPECT_EQ(doc_.GetAttributeOfFirstMatch("meta", "missing", true, " d "), "d");
  EXPECT_EQ(doc_.GetAttributeOfFirstMatch("nothing", "content", true, " d "), " d ");
  EXPECT_EQ(doc_.GetContentOfFirstMatch("ul", false, ""), "<li><a href=\"x\">link</a></li>");
  EXPECT_EQ(doc_.Document->GetInnerXMLOfFirstMatch("li"), "<a href=\"x\">link</a>");

  TStrArray texts = {"old"};
  doc_.CollectInnerTexts("p, a, f", false, false, texts);
  EXPECT_EQ(texts, (TStrArray{"one", "two", "inner", "link", " "}));
  doc_.CollectInnerTexts("*", true, true, texts);
  EXPECT_EQ(texts, (TStrArray{"one", "two", "inner", "link", "wt", "Title"}));
  doc_.CollectAttributeValues("*", "class", false, texts);
  EXPECT_EQ(texts, (TStrArray{"a b c", "note", "a:b;c"}));

  EXPECT_EQ(doc_.FindByPath("/html//body/"), doc_.FindByTagName("body"));
  EXPECT_EQ(doc_.FindByPath("html/ body"), nullptr);
  EXPECT_EQ(doc_.FindByPath("//"), nullptr);
  EXPECT_EQ(doc_.FindByPath("html/body/div/p")->GetInnerXML(), "one");
  TDOMNode* a = doc_.FindByTagName("a");
  EXPECT_EQ(a->FindAncestorByTagName("ul")->TagName, "ul");
  EXPECT_EQ(a->FindAncestorByTagName("a"), nullptr);

  TDocDOM nested;
  nested.LoadFromText("<x><p>1</p><p>2</p></x><p>42 </p>");
  EXPECT_EQ(nested.GetIntOfTag("p", 0), 1);
  EXPECT_EQ(nested.FindFirstMatching("p")->GetInnerXML(), "42 ");
  EXPECT_EQ(nested.GetIntOfTag("x", -1), -1);
}

// Each combinator of a chain would multiply the work by the depth of the tree if the parts'
// results were not remembered; this test would then run for hours.
TEST(DomSelectorChains, LongChainsOnDeepTreesStayLinear) {
  std::string markup;
  for (int i = 0; i < 3000; ++i) markup += "<div><span>";
  TDocDOM doc;
  doc.LoadFromText(markup);
  EXPECT_EQ(doc.FindFirstMatching("x * * * * * * * * * * * *"), nullptr);
  EXPECT_EQ(doc.FindFirstMatching("x ~ * ~ * + * ~ * * > *"), nullptr);
  TStrArray list;
  doc.CollectAttributeValues("div * * * span", "id", false, list);
  EXPECT_NE(doc.Document->FindFirstMatching("div * * * span"), nullptr);
  EXPECT_FALSE(
      doc.Document->GetFirstChild()->MatchesSelector(std::string(2000, '*') + " " + std::string(600, '>') + "x"));
}

// Declarations that never end, or end only as broken ones, are each looked at once: a text
// made of many reads in one pass and is written back as it was.
TEST(DomParser, ManyBrokenDeclarationsReadInOnePass) {
  const auto repeat = [](std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  for (const std::string& text :
       {repeat("<!a[>", 200000), repeat("<!a[<!--", 100000), repeat("<!a '", 100000), "<!a[" + repeat("<!b", 200000),
        repeat("<!A[ \"x\" ]", 100000), repeat("<!a[<?p", 100000), "<r>" + repeat("<!a[<!b x>", 100000)}) {
    TDocDOM doc;
    doc.LoadFromText(text + "<r/>");
    EXPECT_TRUE(doc.GetAsText() == text + "<r/>") << text.substr(0, 20);
  }
}

// Inputs that once made the markup fuzz target fail, run through the same operations.
TEST(DomRegression, FuzzInputs) {
  const std::string folder = std::string(ORVALIS_TEST_DATA) + "/documents/fuzz";
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().rfind("markup-", 0) != 0) continue;
    ++count;
    const std::string input = test::ReadBytes(entry.path().string());
    const std::size_t cut = input.find('\0');
    const std::string selector = cut == std::string::npos ? "p" : input.substr(0, cut);
    TDocDOM doc;
    doc.LoadFromText(cut == std::string::npos ? input : input.substr(cut + 1));
    TStrArray list;
    doc.CollectInnerTexts(selector, true, true, list);
    doc.CollectAttributeValues(selector, "id", false, list);
    doc.GetContentOfFirstMatch(selector, true, "");
    doc.SetCaseSensitive(true);
    doc.Document->FindFirstMatching(selector);
  }
  EXPECT_GT(count, 0);
}

// A page whose tree would take more than the bound is refused before its tree is built:
// false, an empty tree (the document before is gone) and the reason, with the sizes. Under
// the bound the same page is read.
TEST(DomParser, APagePastTheTreeBoundIsRefusedWithItsReason) {
  std::string page = "<html><body>";
  while (page.size() < (std::size_t{2} << 20)) page += "<p class=\"a b\">x</p>";
  page += "</body></html>";
  const std::uint64_t need = DocumentTreeMemoryEstimate(page);
  EXPECT_GT(need, 20 * page.size());  // tags of a few bytes are nodes of hundreds
  struct BoundScope {
    explicit BoundScope(std::uint64_t bytes) { SetDocumentTreeMemoryBound(bytes); }
    ~BoundScope() { SetDocumentTreeMemoryBound(0); }
  };
  TDocDOM doc;
  ASSERT_TRUE(doc.LoadFromText("<r><a/></r>"));
  {
    const BoundScope bound(need - 1);
    EXPECT_FALSE(doc.LoadFromText(page));
    EXPECT_EQ(doc.Document->Count(), 0);
    EXPECT_EQ(doc.GetAsText(), "");
    EXPECT_TRUE(doc.LoadFailure.starts_with("the document (2 MiB) is too large for its tree, which would take about "))
        << doc.LoadFailure;
    EXPECT_TRUE(doc.LoadFailure.ends_with(" MiB are allowed")) << doc.LoadFailure;
  }
  {
    const BoundScope bound(need);
    EXPECT_TRUE(doc.LoadFromText(page));
    EXPECT_EQ(doc.LoadFailure, "");
    EXPECT_EQ(doc.GetAsText(), page);
  }
  // Without a bound set, a quarter of what the machine has.
  EXPECT_GE(DocumentTreeMemoryBound(), std::uint64_t{16} << 20);
}

}  // namespace dom_test
}  // namespace orv
