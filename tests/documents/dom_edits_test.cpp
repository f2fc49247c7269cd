/*
 * Checks the text, name, attribute and element edits of TDocDOM, chiefly by comparing whole
 * written documents. The table tests pass each case's markup and edit through Edited, and the
 * returned text must equal the expected markup byte for byte, so a change in how untouched markup
 * is written back fails here too. An edit is a callable, which lets one table mix different edit
 * members. Tests that need node counts, selectors, callbacks or a chain of edits keep a TDocDOM of
 * their own, and one randomized test calls the dom_detail text functions directly and compares
 * them with a simple model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>

#include "documents/detail/dom_text.h"
#include "documents/dom.h"
#include "platform/utf8.h"

namespace orv {
namespace dom_edits_test {

using DocEdit = std::function<void(TDocDOM&)>;

// Each call loads a document of its own, so neither a case's edits nor a callback it sets can
// reach the next case. An edit that does nothing makes this a plain read and write round trip,
// which the scope test below relies on.
std::string Edited(const std::string& markup, const DocEdit& edit) {
  TDocDOM doc;
  doc.LoadFromText(markup);
  edit(doc);
  return doc.GetAsText();
}

// Markup, an edit and the markup written afterwards.
struct EditCase {
  // Printed when a case fails; inside a loop the line number alone would not tell which case it
  // was.
  const char* name;
  // The case does not own its strings. Literals live long enough by themselves, but a pointer from
  // c_str() needs its std::string to outlive the table.
  const char* markup;
  DocEdit edit;
  const char* result;
};

// An element that mixes text with child elements is skipped: in "<p>a<b>a</b></p>" the "a"
// directly in p stays and the one in b becomes "X". A negative trim count tells how many
// characters to keep: -2 on both sides of "abcdefg" removes five, two on the left and three on the
// right, and leaves "cd". A positive count beyond the length empties the text without failing.
TEST(DomEdits, InnerTextEditsChangeOnlyTextHolders) {
  // A positive insert position is the place the new text takes, counted from 1: with 3, "-"
  // becomes the third character of "ab-". Repeating starts the count again after it, so "abcdef"
  // gives "ab-", "cd-" and a rest "ef" that gets nothing. Negative positions count from the right
  // end, so -3 turns "abcde" into "a-bc-de". A position past the end, such as 7 in "abc", inserts
  // nothing.
  const EditCase cases[] = {
      {"mixed content is no text holder", "<p>a<b>a</b></p>",
       [](TDocDOM& d) { d.ReplaceInInnerTextsAll("a", "X", true, false, false, false, false, false, false, false); },
       "<p>a<b>X</b></p>"},
      {"insert 3 repeat", "<p>abcdef</p>", [](TDocDOM& d) { d.InsertIntoInnerTextsAll("-", 3, true); },
       "<p>ab-cd-ef</p>"},
      {"insert -3 repeat", "<p>abcde</p>", [](TDocDOM& d) { d.InsertIntoInnerTextsAll("-", -3, true); },
       "<p>a-bc-de</p>"},
      {"insert 1 repeat", "<p>abc</p>", [](TDocDOM& d) { d.InsertIntoInnerTextsAll("-", 1, true); }, "<p>-a-b-c</p>"},
      {"insert -1 repeat", "<p>abc</p>", [](TDocDOM& d) { d.InsertIntoInnerTextsAll("-", -1, true); }, "<p>a-b-c-</p>"},
      {"insert beyond", "<p>abc</p>", [](TDocDOM& d) { d.InsertIntoInnerTextsAll("-", 7, false); }, "<p>abc</p>"},
      {"keep middle", "<p>abcdefg</p>", [](TDocDOM& d) { d.TrimCharCountInnerTextsAll(-2, true, true); }, "<p>cd</p>"},
      {"cut left", "<p>abcdef</p>", [](TDocDOM& d) { d.TrimCharCountInnerTextsAll(2, true, false); }, "<p>cdef</p>"},
      {"cut right all", "<p>abc</p>", [](TDocDOM& d) { d.TrimCharCountInnerTextsAll(9, false, true); }, "<p></p>"},
      {"till left", "<p>axbxc</p>",
       [](TDocDOM& d) { d.TrimTillTextInnerTextsAll("x", true, false, false, true, false, false, false, false); },
       "<p>bxc</p>"},
      {"till left include", "<p>axbxc</p>",
       [](TDocDOM& d) { d.TrimTillTextInnerTextsAll("x", true, false, true, true, false, false, false, false); },
       "<p>xbxc</p>"},
      {"till both", "<p>axbxc</p>",
       [](TDocDOM& d) { d.TrimTillTextInnerTextsAll("x", true, true, false, true, false, false, false, false); },
       "<p>b</p>"},
      {"till both include", "<p>axbxc</p>",
       [](TDocDOM& d) { d.TrimTillTextInnerTextsAll("x", true, true, true, true, false, false, false, false); },
       "<p>xbx</p>"},
      {"empty selector", "<p>a</p>",
       [](TDocDOM& d) {
         // An empty selector chooses no node here, rather than every node; the All members are the
         // way to reach every text.
         d.ReplaceInInnerTextsSelected("", "a", "b", true, false, false, false, false, false, false, false);
       },
       "<p>a</p>"},
      {"empty character set", "<p>aa</p>", [](TDocDOM& d) { d.TrimCharsInnerTextsAll("", true, true); }, "<p>aa</p>"},
      {"selected", "<r><td>1</td><th>1</th></r>",
       [](TDocDOM& d) {
         // The replacement reaches td and leaves the equal text in th. In the last case of this
         // table the final flag asks for a match of the whole text: "a\d" covers "a1" completely,
         // but only the first two characters of "a12", which therefore stays.
         d.ReplaceInInnerTextsSelected("td", "1", "2", true, false, false, false, false, false, false, false);
       },
       "<r><td>2</td><th>1</th></r>"},
      {"numbers", "<r><td>1234.5</td><td>n/a</td></r>",
       [](TDocDOM& d) { d.FormatNumbersInnerTextsSelected("td", ".", "", "#,##0.00"); },
       "<r><td>1,234.50</td><td>n/a</td></r>"},
      {"whole-text regex", "<r><a>a1</a><a>a12</a></r>",
       [](TDocDOM& d) { d.ReplaceInInnerTextsAll("a\\d", "x", true, false, false, false, true, false, false, true); },
       "<r><a>x</a><a>a12</a></r>"},
  };
  // The loop goes on after a mismatch, because EXPECT_EQ does not end the test, so one run reports
  // every failing case.
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
}

// An edited text keeps the markup of every part the edit left alone as the document wrote it;
// what the edit put in is written escaped as the document's kind needs: "&" and "<" by name,
// ">" only after "]]", CR (and in values TAB and LF) by number, and beyond ASCII by number
// where the document declares a page that is no Unicode one.
TEST(DomEdits, EditedTextsKeepTheReferencesTheEditLeftAlone) {
  // Runs the same replacement over inner texts and attribute values, so a single case can check
  // both kinds of escaping. The inner lambda copies the two pointers, which stay valid because the
  // callers pass string literals.
  const auto replace = [](const char* search, const char* with) {
    return [=](TDocDOM& d) {
      d.ReplaceInInnerTextsAll(search, with, true, false, false, false, false, false, false, false);
      d.ReplaceInAttributeValuesAll(search, with, true, false, false, false, false, false, false, false);
    };
  };
  const auto append = [](const char* text) { return [=](TDocDOM& d) { d.AppendToInnerTextsAll(text); }; };
  // Mode 1 is upper case, as the results show; mode 2, used further down, is lower case.
  const auto upper = [](TDocDOM& d) { d.ChangeCaseInnerTextsAll(1); };
  const char* const latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
  // The two expected documents differ from this one just in what was edited. Appending "!" leaves
  // both references alone, while upper case turns &#233; into &#201;, again by number because of
  // the declared page. The euro sign has no case, so &#8364; stays.
  const std::string latin1Doc = std::string(latin1) + "<r><t>caf&#233; &#8364;5</t></r>";
  const std::string latin1Appended = std::string(latin1) + "<r><t>caf&#233; &#8364;5!</t></r>";
  const std::string latin1Upper = std::string(latin1) + "<r><t>CAF&#201; &#8364;5</t></r>";
  // An edit sees characters, not their spelling: "&amp;amp;" reads as "&amp;", upper case makes
  // that "&AMP;", and it is written as "&amp;AMP;". A declared entity gives way to its text once
  // the edit changes that text, so "&e;" for "exp" becomes "EXP". A reference that cannot be
  // resolved, such as "&ext;", stays whole. A kept ">" must still be rewritten as "&gt;" when the
  // edit puts "]]" directly before it.
  const EditCase cases[] = {
      {"an escaped entity name", "<r><p>Write &amp;nbsp; for a no-break space.</p></r>", replace("space", "gap"),
       "<r><p>Write &amp;nbsp; for a no-break gap.</p></r>"},
      {"an escaped name in a value", "<r a=\"&amp;copy; 2024\"/>", replace("2024", "2025"),
       "<r a=\"&amp;copy; 2025\"/>"},
      {"a declared entity and its escaped name", "<!DOCTYPE r [<!ENTITY e \"EXP\">]><r>a &e; b &amp;e; c</r>",
       append("!"), "<!DOCTYPE r [<!ENTITY e \"EXP\">]><r>a &e; b &amp;e; c!</r>"},
      {"a declared entity read as its text", "<!DOCTYPE r [<!ENTITY e \"exp\">]><r>a &e; b &amp;e;</r>", upper,
       "<!DOCTYPE r [<!ENTITY e \"exp\">]><r>A EXP B &amp;E;</r>"},
      {"an entity of an outside document type", "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&ext; a</r>", upper,
       "<!DOCTYPE r SYSTEM \"r.dtd\"><r>&ext; A</r>"},
      {"case of characters, not of references", "<r>Write &amp;amp; for &amp;</r>", upper,
       "<r>WRITE &amp;AMP; FOR &amp;</r>"},
      {"HTML's references are characters", "<!DOCTYPE html><p>caf&eacute; a&nbsp;b &#150;</p>", upper,
       "<!DOCTYPE html><p>CAF\xC3\x89 A&nbsp;B &#150;</p>"},
      {"references before and after a change", "<r a=\"line1&#10;line2&#9;tab old\">x&#13;y old</r>",
       replace("old", "new"), "<r a=\"line1&#10;line2&#9;tab new\">x&#13;y new</r>"},
      {"references between changes", "<!DOCTYPE r [<!ENTITY e \"E\">]><r t=\"a&#10;a\">a &#233; a &e;&#xE9; a</r>",
       replace("a", "b"), "<!DOCTYPE r [<!ENTITY e \"E\">]><r t=\"b&#10;b\">b &#233; b &e;&#xE9; b</r>"},
      {"a reference replaced", "<r>x&#233;y</r>", replace("\xC3\xA9", "e"), "<r>xey</r>"},
      {"whitespace put in", "<r a=\"x\">x</r>",
       [](TDocDOM& d) {
         // The same three characters go into a text and into a value because a parser treats them
         // differently. A raw CR is read back as a line feed in both places, and a raw tab or line
         // feed in a value is read as a space, so those spellings would lose the character.
         d.AppendToInnerTextsAll("\r\n\t");
         d.AppendToAttributeValuesAll("\r\n\t");
       },
       "<r a=\"x&#13;&#10;&#9;\">x&#13;\n\t</r>"},
      {"markup put in", "<r>a</r>", append("<&>\"'"), "<r>a&lt;&amp;>\"'</r>"},
      {"a CDATA end put in", "<r>a]</r>", append("]>"), "<r>a]]&gt;</r>"},
      {"a CDATA end before a kept \">\"", "<r>x></r>", replace("x", "]]"), "<r>]]&gt;</r>"},
      {"a declared Latin-1 page", latin1Doc.c_str(), append("!"), latin1Appended.c_str()},
      {"characters put into a declared Latin-1 page", latin1Doc.c_str(), upper, latin1Upper.c_str()},
      {"an HTML page of a Latin-1 charset", "<html><head><meta charset=\"latin1\"></head><p>a</p></html>",
       append("\xC3\xA9\xC4\x87"), "<html><head><meta charset=\"latin1\"></head><p>a&#233;&#263;</p></html>"},
      {"an XHTML style",
       "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><style>ul > li</style></html>", upper,
       "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><style>UL > LI</style></html>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
}

// Over texts of references, characters and markup, each of many edits gives markup whose
// characters are the edited characters: kept parts and what was put in read alike.
TEST(DomEdits, EditedMarkupReadsAsTheEditedCharacters) {
  // The pieces include several spellings of one character, raw, decimal, hexadecimal and named,
  // next to "&amp;e;", which only looks like the reference "&e;" once decoded. No piece holds a
  // raw "<" or the bytes 1 and 2; the checks below depend on both.
  const char* const pieces[] = {"a",  "b",      "\xC3\xA9", "&#233;",   "&#xE9;", "&amp;", "&lt;",    "&gt;",
                                "]]", ">",      "&#10;",    "&#13;",    "\n",     "&e;",   "&amp;e;", "&nbsp;",
                                " ",  "&quot;", "&#150;",   "&eacute;", "\r\n",   "\t",    "\r"};
  // These strings are characters to the edit, not markup: "&e;" put in must read back as three
  // characters and not as the entity. The empty string makes a replacement delete, or an addition
  // add nothing.
  const char* const inserts[] = {"", "a", "b", "\xC3\xA9", ">", "]", "]]", "&", "<", "\r", "\n", "\t", "EXP", "&e;"};
  // A fixed seed gives the same sequence in every run, so a failing round can be repeated. Adding
  // a draw or changing the length of a list changes the rounds that follow.
  std::mt19937 random(106);
  // The list is taken by reference so that it stays an array; passed by value it would become a
  // pointer and std::size would not compile.
  const auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
  for (const bool html : {false, true}) {
    for (const bool asciiOnly : {false, true}) {
      dom_detail::TextReading reading;
      reading.html = html;
      reading.asciiOnly = asciiOnly;
      // The entity is declared for XML alone. In HTML "&e;" is therefore the unresolved reference,
      // which the choice of unknown names below must match.
      if (!html) reading.entities = {{"e", "EXP"}};
      for (int round = 0; round < 500; ++round) {
        std::string markup;
        // Counting down to and including 0 gives 1 to 16 pieces, so the markup is not empty,
        // though an edit may still empty it.
        for (int i = static_cast<int>(random() % 16); i >= 0; --i) markup += pick(pieces);
        const std::string search = pick(inserts), with = pick(inserts);
        const int kind = static_cast<int>(random() % 4);
        // The same edit runs on the markup through EditMarkupText and again on the decoded model,
        // so it must give equal results for equal input. That is why the random choices are drawn
        // before it and not inside it.
        const auto edit = [&](std::string& text) {
          // An empty search would be found at every position, so it is skipped. The position moves
          // past what was put in: replacing "]" by "]]" would otherwise find its own output again
          // and not end.
          if (kind == 0 && !search.empty())
            for (std::size_t at = 0; (at = text.find(search, at)) != std::string::npos; at += with.size())
              text.replace(at, search.size(), with);
          if (kind == 1) text = utf8::UpperCase(text);
          if (kind == 2) text = with + text + search;
          // A whole code point is removed, because cutting a single byte of "\xC3\xA9" would leave
          // broken UTF-8. A held reference is one byte in the model, so it goes as a unit.
          if (kind == 3 && !text.empty()) text.erase(0, utf8::CodePointSize(text, 0));
        };
        const bool attribute = random() % 2 == 0;
        std::string edited = markup;
        dom_detail::EditMarkupText(edited, attribute, reading, edit);
        // A reference the reading does not resolve is held: it stays as written.
        const std::vector<std::string> unknown =
            html ? std::vector<std::string>{"&e;"} : std::vector<std::string>{"&nbsp;", "&eacute;"};
        // Unresolved references are swapped for the bytes 1 and 2 before decoding. Afterwards it
        // would be too late: a decoded "&amp;e;" reads "&e;" as well and could not be told from a
        // reference. As single bytes without case they also pass through the upper case edit
        // unharmed.
        std::string held = markup;
        // The inner loop needs no step of its own, since the placeholder it writes does not
        // contain the name searched for.
        for (std::size_t u = 0; u < unknown.size(); ++u)
          for (std::size_t at = 0; (at = held.find(unknown[u], at)) != std::string::npos;)
            held.replace(at, unknown[u].size(), 1, static_cast<char>(1 + u));
        // The expected characters come from decoding first and editing afterwards, the plain order
        // that EditMarkupText has to match while it also preserves spellings.
        std::string want = dom_detail::DecodeMarkupText(held, attribute, reading);
        edit(want);
        // Placeholders turn back into the references they stand for, as decoding the edited markup
        // leaves these as written. Byte 1 is the first name in the list and byte 2 the second;
        // with HTML's single name, byte 2 does not occur.
        for (std::size_t at = 0; at < want.size(); ++at)
          if (want[at] >= 1 && want[at] <= 2) want.replace(at, 1, unknown[static_cast<std::size_t>(want[at] - 1)]);
        // The markup and the inserted strings may hold control characters or line breaks, so they
        // are printed escaped. Together with the kind they are enough to rebuild the failing round
        // by hand.
        SCOPED_TRACE(testing::PrintToString(markup) + " / " + std::to_string(kind) + " " +
                     testing::PrintToString(search) + " " + testing::PrintToString(with) +
                     (attribute ? " attribute" : ""));
        EXPECT_EQ(dom_detail::DecodeMarkupText(edited, attribute, reading), want) << edited;
        // The source pieces have no raw "<", so one found here could only have been put in without
        // escaping.
        EXPECT_EQ(edited.find('<'), std::string::npos) << edited;
        // The pieces "]]" and ">" can already stand side by side in the source, and a part the
        // edit left alone keeps its spelling. The check therefore applies only when the source was
        // free of the sequence.
        if (markup.find("]]>") == std::string::npos) EXPECT_EQ(edited.find("]]>"), std::string::npos) << edited;
        // Under a page that is no Unicode one, nothing beyond ASCII is put in.
        const auto ascii = [](const std::string& text) {
          // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison
          // without the cast.
          return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        };
        // A raw "\xC3\xA9" in the source may stay as written, so the result can be required to be
        // ASCII only if the source was.
        if (asciiOnly && ascii(markup)) EXPECT_TRUE(ascii(edited)) << edited;
      }
    }
  }
}

// An HTML void element (link, meta, br, img, ... without "/") holds nothing: the text after it
// is its parent's, so an edit of every inner text puts nothing into a head or an image. In
// svg, in XML and where a text not told from XML closes the element, it holds its text.
TEST(DomEdits, HtmlVoidElementsHoldNothing) {
  const auto append = [](TDocDOM& d) { d.AppendToInnerTextsAll("!"); };
  // An unchanged paragraph is the proof in several cases: with br holding nothing, "<p>a<br>b</p>"
  // has two texts beside an element and is no text holder. If br took the "b", the edit would
  // write "b!". In the table case the end tags "</link>" and "</col>" are what make the same names
  // hold text.
  const EditCase cases[] = {
      {"a link ends the head",
       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"a.css\">\n</head>"
       "<body><p>x</p></body></html>",
       append,
       "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"a.css\">\n</head>"
       "<body><p>x!</p></body></html>"},
      {"a break in a paragraph", "<html><body><p>a<br>b</p><p>c<BR>\n</p></body></html>", append,
       "<html><body><p>a<br>b</p><p>c<BR>\n</p></body></html>"},
      {"an image and its caption", "<ul><li><img src=\"i.png\"> caption</li><li><input name=\"q\">x</li></ul>", append,
       "<ul><li><img src=\"i.png\"> caption</li><li><input name=\"q\">x</li></ul>"},
      {"a void element stays open after the edit", "<div><hr><span>t</span></div>", append,
       "<div><hr><span>t!</span></div>"},
      {"svg's image holds its text", "<!DOCTYPE html><svg><image href=\"a\">t</image></svg>", append,
       "<!DOCTYPE html><svg><image href=\"a\">t!</image></svg>"},
      {"XML's br holds its text", "<?xml version=\"1.0\"?><r><br>t</br></r>", append,
       "<?xml version=\"1.0\"?><r><br>t!</br></r>"},
      {"a feed's link in a text not told from XML", "<table><link>http://x/</link><col>c</col></table>", append,
       "<table><link>http://x/!</link><col>c!</col></table>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
  // The written text would look the same either way, so the tree itself is checked: link and title
  // must be two children of head, where a link that took in the title would leave one.
  TDocDOM doc;
  doc.LoadFromText("<html><head><link href=a><title>t</title></head></html>");
  const TDOMNode* head = doc.FindByTagName("head");
  // Stops the test here, as the next line reads through the pointer.
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Count(), 2);
}

// The raw text of an HTML script or style (or of another raw text element) is its
// element's one text: edited as it stands (no references read or written), and kept as it
// was where the edit would end the element early. In XML, script and style hold markup like
// any element.
TEST(DomEdits, RawTextIsTheInnerTextOfScriptAndStyle) {
  const auto replace = [](const char* selector, const char* search, const char* with) {
    return [=](TDocDOM& d) {
      d.ReplaceInInnerTextsSelected(selector, search, with, true, false, false, false, false, false, false, false);
    };
  };
  // The text of a script is compared raw, so replacing "&" in "&amp;" gives "+amp;". A result is
  // refused if it would let the element end early or not at all: "<!--<script>" opens an escape in
  // which the next "</script>" no longer closes the script, while the same text with its own
  // "</script>-->" is accepted. An end tag of another element, such as "</script>" in a style, is
  // ordinary text.
  const EditCase cases[] = {
      {"replace in a script", "<script>var a=1;</script>", replace("script", "a=1", "a=2"),
       "<script>var a=2;</script>"},
      {"upper case of a style", "<style>p{color:red}</style>", [](TDocDOM& d) { d.ChangeCaseInnerTextsAll(1); },
       "<style>P{COLOR:RED}</style>"},
      {"no references", "<script>if (a<b && c) x('&amp;');</script>", replace("script", "&", "+"),
       "<script>if (a<b ++ c) x('+amp;');</script>"},
      {"written as it stands", "<script>x</script>", replace("script", "x", "a<b && c>\"d\""),
       "<script>a<b && c>\"d\"</script>"},
      {"an end tag would end it", "<script>x</script>", replace("script", "x", "</SCRIPT >"), "<script>x</script>"},
      {"a style's end tag", "<style>x</style>", replace("style", "x", "a</style>b"), "<style>x</style>"},
      {"another end tag is text", "<style>x</style>", replace("style", "x", "</script>"), "<style></script></style>"},
      {"an escape that never ends", "<script>x</script>", replace("script", "x", "<!--<script>"), "<script>x</script>"},
      {"an escape that ends", "<script>x</script>", replace("script", "x", "<!--<script></script>-->"),
       "<script><!--<script></script>--></script>"},
      {"prepend", "<p>t</p><script>s</script>", [](TDocDOM& d) { d.PrependToInnerTextsAll("<"); },
       "<p>&lt;t</p><script><s</script>"},
      {"XML's script holds markup", "<?xml version=\"1.0\"?><r><script>a<b>x</b></script></r>", replace("*", "x", "y"),
       "<?xml version=\"1.0\"?><r><script>a<b>y</b></script></r>"},
      // The other raw text elements are edited alike; title and textarea hold text with
      // references: what an edit puts in is written escaped, the rest stays as written.
      {"an xmp's end tag", "<xmp><b>x</b></xmp>", replace("xmp", "x", "</xmp>"), "<xmp><b>x</b></xmp>"},
      {"replace in an iframe", "<iframe><b>x</b></iframe>", replace("iframe", "<b>", "<i>"),
       "<iframe><i>x</b></iframe>"},
      {"plaintext never ends", "<plaintext>q</plaintext>", replace("plaintext", "q", "</plaintext>"),
       "<plaintext></plaintext></plaintext>"},
      {"a title's text", "<title>a <b> &amp; c</title>", replace("title", "c", "</title>"),
       "<title>a <b> &amp; &lt;/title></title>"},
      {"tag names in a textarea", "<form><textarea><b>x</b></textarea></form>",
       [](TDocDOM& d) { d.ChangeCaseTagNamesAll(1); }, "<FORM><TEXTAREA><b>x</b></TEXTAREA></FORM>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;

  TDocDOM doc;
  doc.LoadFromText("<script>s</script><style>t</style>");
  std::string seen;
  // The handler records what it was given and then appends an end tag. That would close the script
  // early, so the script keeps "s", while for the style it is plain text and stays. The recorded
  // "st" shows that the refused edit was still offered to the handler.
  doc.OnCallBackEdit = [&](std::int32_t, std::string& text) {
    seen += text;
    text += "</script>";
  };
  doc.EditInnerTextsByCallback(1, "*");
  EXPECT_EQ(seen, "st");
  EXPECT_EQ(doc.GetAsText(), "<script>s</script><style>t</script></style>");
}

// Every text edit member, called for All, for a Selected scope that takes everything and
// for one that takes nothing.
struct Member {
  // The macro fills this with the member's common stem, without All or Selected, so a failure
  // message names the pair.
  const char* name;
  DocEdit all, selectedEverything, selectedNothing;
};
// Builds both member names from one stem by token pasting, so All and Selected get exactly the
// same arguments. "*" takes every element, and "nomatch" is a tag name that the test markup must
// not contain.
#define NODE_MEMBER(Name, ...)                                            \
  Member {                                                                \
#Name, [](TDocDOM& d) { d.Name##All(__VA_ARGS__); },                    \
        [](TDocDOM& d) { d.Name##Selected("*", __VA_ARGS__); },             \
        [](TDocDOM& d) { d.Name##Selected("nomatch", __VA_ARGS__); } \
  }
// Attribute members take two scopes, attribute names and nodes, each as a list or selector
// followed by a flag that means all. The empty scope still asks for every name but for no existing
// node, so it tests the node selector alone.
#define ATTR_MEMBER(Name, ...)                                                \
  Member {                                                                    \
#Name, [](TDocDOM& d) { d.Name##All(__VA_ARGS__); },                        \
        [](TDocDOM& d) { d.Name##Selected("", true, "", true, __VA_ARGS__); },  \
        [](TDocDOM& d) { d.Name##Selected("", true, "nomatch", false, __VA_ARGS__); } \
  }
// Expands to four table entries, one per target, for operations that take the same arguments
// everywhere. The stem is pasted here before NODE_MEMBER or ATTR_MEMBER turns it into a string, so
// the printed name is complete.
#define EVERY_TARGET(Op, ...)                                                       \
  NODE_MEMBER(Op##InnerTexts, __VA_ARGS__), NODE_MEMBER(Op##TagNames, __VA_ARGS__), \
      ATTR_MEMBER(Op##AttributeNames, __VA_ARGS__), ATTR_MEMBER(Op##AttributeValues, __VA_ARGS__)

// Arguments must be chosen so that the All form changes the test's markup; an edit without effect
// would fail the first check in the loop. Operations whose argument lists differ between targets,
// or which lack a target, are listed singly.
const Member kMembers[] = {
    NODE_MEMBER(ReplaceInInnerTexts, "a", "z", false, false, false, false, false, false, false, false),
    NODE_MEMBER(ReplaceInTagNames, "a", "z", false, false, false, false, false, false),
    ATTR_MEMBER(ReplaceInAttributeNames, "a", "z", false, false, false, false, false, false),
    ATTR_MEMBER(ReplaceInAttributeValues, "a", "z", false, false, false, false, false, false, false, false),
    NODE_MEMBER(TrimWhitespaceInnerTexts, true, true),
    ATTR_MEMBER(TrimWhitespaceAttributeValues, true, true),
    EVERY_TARGET(TrimCharCount, 1, true, false),
    EVERY_TARGET(TrimChars, " 5et", true, true),
    EVERY_TARGET(TrimTillText, "t", true, false, false, true, false, false, false, false),
    EVERY_TARGET(PrependTo, "x"),
    EVERY_TARGET(AppendTo, "x"),
    EVERY_TARGET(InsertInto, "x", 2, false),
    EVERY_TARGET(ChangeCase, 1),
    NODE_MEMBER(FormatNumbersInnerTexts, ".", "", "0.00"),
    ATTR_MEMBER(FormatNumbersAttributeValues, ".", "", "0.00"),
};

TEST(DomEdits, EveryTextEditMemberHonoursItsScope) {
  // The markup gives every entry something to change: outer spaces for the whitespace trims, 1.5
  // and 2 for the number formats, "tv" and "tt" for the trim up to "t". The inner texts and values
  // hold just a capital "A", so replacing "a" works there only because the first flag is false and
  // case is ignored.
  const std::string markup =
      "<root id=\"A1\" c=\"tv\"><para title=\" Ab1.5 \" lang=\"en\"> Ab1.5 </para><quote c=\"tv\">tt</quote>"
      "<n num=\"2\">1.5</n></root>";
  // Eight single entries and seven operations on four targets make 36, and each stands for an All
  // and a Selected member. The number has to be raised when an entry is added, and an entry lost
  // by accident shows up here.
  EXPECT_EQ(std::size(kMembers) * 2, 72u);
  for (const Member& m : kMembers) {
    const std::string all = Edited(markup, m.all);
    // Without this check an edit that did nothing would pass the comparisons below.
    EXPECT_NE(all, markup) << m.name;
    EXPECT_EQ(Edited(markup, m.selectedEverything), all) << m.name;
    EXPECT_EQ(Edited(markup, m.selectedNothing), markup) << m.name;
    // What an edit writes always reads back as the same tree.
    EXPECT_EQ(Edited(all, [](TDocDOM&) {}), all) << m.name;
  }
}

// The first element repeats "x" and also has "X", which separates exact from case-blind matching
// and the first pair from all pairs of a name.
TEST(DomEdits, AttributeScopesPickNodesAndNames) {
  const std::string markup = "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"5\"></b></r>";
  // Matching differs by operation: appending to "x" also reaches "X" and both "x" pairs, trimming
  // changes just the first exact "x", and deleting removes both exact "x" pairs but leaves "X".
  // Names in a list are not trimmed, so "x, y" asks for "x" and " y", and y survives. An empty
  // list or selector with its flag false chooses nothing.
  struct Case {
    const char* name;
    DocEdit edit;
    const char* result;
  } cases[] = {
      {"listed names ignore case", [](TDocDOM& d) { d.AppendToAttributeValuesSelected("x", false, "a", false, "!"); },
       "<r><a x=\"1!\" X=\"2!\" y=\"3\" x=\"4!\"></a><b x=\"5\"></b></r>"},
      {"trims take the first exact pair per name",
       [](TDocDOM& d) { d.TrimCharCountAttributeValuesSelected("x;x", false, "", true, 1, true, false); },
       "<r><a x=\"\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"\"></b></r>"},
      {"scope guard: no names", [](TDocDOM& d) { d.AppendToAttributeValuesSelected("", false, "a", false, "!"); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"5\"></b></r>"},
      {"scope guard: no nodes", [](TDocDOM& d) { d.AppendToAttributeValuesSelected("x", false, "", false, "!"); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"5\"></b></r>"},
      {"selected append needs a text", [](TDocDOM& d) { d.AppendToAttributeNamesSelected("x", false, "a", false, ""); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"5\"></b></r>"},
      {"delete a,b", [](TDocDOM& d) { d.DeleteAttributes("x,y", false, "a", false); },
       "<r><a X=\"2\"></a><b x=\"5\"></b></r>"},
      {"delete 'x, y' keeps y", [](TDocDOM& d) { d.DeleteAttributes("x, y", false, "", true); },
       "<r><a X=\"2\" y=\"3\"></a><b></b></r>"},
      {"delete all of chosen", [](TDocDOM& d) { d.DeleteAttributes("", true, "b", false); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b></b></r>"},
      {"delete all", [](TDocDOM& d) { d.DeleteAllAttributes(); }, "<r><a></a><b></b></r>"},
      {"add", [](TDocDOM& d) { d.AddAttribute("z", "9", "b", false); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"5\" z=\"9\"></b></r>"},
      {"add replaces", [](TDocDOM& d) { d.AddAttribute("x", "9", "b", false); },
       "<r><a x=\"1\" X=\"2\" y=\"3\" x=\"4\"></a><b x=\"9\"></b></r>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Edited(markup, c.edit), c.result) << c.name;
}

TEST(DomEdits, NamesAnEditWritesAreMadeValid) {
  // A character that may not stand in a name becomes "_", a leading digit gets "_" before it, and
  // an empty name becomes "_". A name that collides with another attribute gets a number: renaming
  // a to b beside an existing b gives "b_2", and the attribute already called b keeps its name. A
  // name no edit touches stays even if invalid, like the attribute "1".
  const EditCase cases[] = {
      {"leading digit", "<p></p>", [](TDocDOM& d) { d.PrependToTagNamesAll("1"); }, "<_1p></_1p>"},
      {"emptied", "<p></p>", [](TDocDOM& d) { d.TrimCharCountTagNamesAll(5, true, true); }, "<_></_>"},
      {"space in attribute name", "<p a=\"1\"></p>", [](TDocDOM& d) { d.AppendToAttributeNamesAll(" b"); },
       "<p a_b=\"1\"></p>"},
      {"quote in name", "<p a=\"1\"></p>",
       [](TDocDOM& d) { d.ReplaceInAttributeNamesAll("a", "a\"", true, false, false, false, false, false); },
       "<p a_=\"1\"></p>"},
      {"colon kept", "<svg:g></svg:g>", [](TDocDOM& d) { d.AppendToTagNamesAll("x"); }, "<svg:gx></svg:gx>"},
      {"unchanged names stay", "<p 1=\"1\"></p>", [](TDocDOM& d) { d.AppendToAttributeValuesAll("x"); },
       "<p 1=\"1x\"></p>"},
      {"renamed onto another name", "<p a=\"1\" b=\"2\" b=\"3\"></p>",
       [](TDocDOM& d) { d.ReplaceInAttributeNamesAll("a", "b", true, false, false, false, false, false); },
       "<p b_2=\"1\" b=\"2\" b=\"3\"></p>"},
      {"two names made one", "<p a=\"1\" A=\"2\"></p>", [](TDocDOM& d) { d.ChangeCaseAttributeNamesAll(1); },
       "<p A_2=\"1\" A=\"2\"></p>"},
      {"added attribute", "<p></p>", [](TDocDOM& d) { d.AddAttribute("a b", "1", "p", false); }, "<p a_b=\"1\"></p>"},
      {"added element", "<p></p>", [](TDocDOM& d) { d.AddElements("p", 3, 0, "<x>", ""); }, "<p><_x_></_x_></p>"},
      // A case change keeps namespace prefixes and declarations as written.
      {"upper-case tag names", "<r xmlns:p=\"u\"><p:a>x</p:a><p:b/></r>",
       [](TDocDOM& d) { d.ChangeCaseTagNamesAll(1); }, "<R xmlns:p=\"u\"><p:A>x</p:A><p:B/></R>"},
      {"upper-case attribute names", "<r xmlns=\"d\" xmlns:p=\"u\" xml:lang=\"en\" p:id=\"1\" k=\"2\"/>",
       [](TDocDOM& d) { d.ChangeCaseAttributeNamesAll(1); },
       "<r xmlns=\"d\" xmlns:p=\"u\" xml:LANG=\"en\" p:ID=\"1\" K=\"2\"/>"},
      {"lower-case selected tag names", "<P:A><P:B>x</P:B></P:A>",
       [](TDocDOM& d) { d.ChangeCaseTagNamesSelected("*", 2); }, "<P:a><P:b>x</P:b></P:a>"},
      // An attribute read without a value stays so until its value is edited.
      {"valueless attribute, another edited", "<input checked value=\"a\">",
       [](TDocDOM& d) { d.AppendToAttributeValuesSelected("value", false, "input", false, "b"); },
       "<input checked value=\"ab\">"},
      {"valueless attribute given a value", "<input checked>", [](TDocDOM& d) { d.AppendToAttributeValuesAll("x"); },
       "<input checked=\"x\">"},
      {"valueless attribute upper-cased", "<input checked>", [](TDocDOM& d) { d.ChangeCaseAttributeNamesAll(1); },
       "<input CHECKED>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
}

// Nodes are tested in document order, each changed right after its test: a selector sees
// the parents and earlier siblings of a node as already changed. End tags keep their own
// spelling while the element keeps its name.
TEST(DomEdits, SelectorsSeeTheNodesBeforeThemAsEdited) {
  // In three nested div elements, "div > div" renames the middle one to xdiv, after which the
  // innermost has no div parent and stays. With "p + p" the third p follows px and is skipped,
  // while "p ~ p" still finds the first p before it. Adding can widen a match instead: once k is
  // on one element, "[k] > a" takes its child, and so on down.
  const EditCase cases[] = {
      {"child of a renamed parent", "<div><div><div>t</div></div></div>",
       [](TDocDOM& d) { d.PrependToTagNamesSelected("div > div", "x"); }, "<div><xdiv><div>t</div></xdiv></div>"},
      {"descendant of a renamed ancestor", "<a><a><a></a></a></a>",
       [](TDocDOM& d) { d.AppendToTagNamesSelected("r a, a a", "x"); }, "<a><ax><ax></ax></ax></a>"},
      {"next to a renamed sibling", "<r><p></p><p></p><p></p></r>",
       [](TDocDOM& d) { d.AppendToTagNamesSelected("p + p", "x"); }, "<r><p></p><px></px><p></p></r>"},
      {"after a sibling that kept its name", "<r><p></p><p></p><p></p></r>",
       [](TDocDOM& d) { d.AppendToTagNamesSelected("p ~ p", "x"); }, "<r><p></p><px></px><px></px></r>"},
      {"callback renames", "<i><i><i></i></i></i>",
       [](TDocDOM& d) {
         // The handler gives every text the name "b", so the second i becomes b and the third, now
         // below b, no longer matches "i > i".
         d.OnCallBackEdit = [](std::int32_t, std::string& text) { text = "b"; };
         d.EditTagNamesByCallback(1, "i > i");
       },
       "<i><b><i></i></b></i>"},
      {"attribute deleted from the parent", "<a k=\"1\"><b k=\"2\"><c k=\"3\"/></b></a>",
       [](TDocDOM& d) { d.DeleteAttributes("k", false, "[k] > [k]", false); }, "<a k=\"1\"><b><c k=\"3\"/></b></a>"},
      {"attribute value changed on the parent", "<a k=\"1\"><a k=\"1\"><a k=\"1\"/></a></a>",
       [](TDocDOM& d) { d.AppendToAttributeValuesSelected("k", false, "[k=1] > a", false, "2"); },
       "<a k=\"1\"><a k=\"12\"><a k=\"1\"/></a></a>"},
      {"attribute added to the parent", "<r><a><a><a/></a></a></r>",
       [](TDocDOM& d) { d.AddAttribute("k", "1", "r > a, [k] > a", false); },
       "<r><a k=\"1\"><a k=\"1\"><a k=\"1\"/></a></a></r>"},
      {"end tags of unedited elements as written", "<P>x</p><div>y</DIV ><b>z</B>",
       [](TDocDOM& d) { d.AppendToTagNamesSelected("b", "i"); }, "<P>x</p><div>y</DIV ><bi>z</bi>"},
      {"end tags follow a case change", "<p>x</P ><Q>y</q>", [](TDocDOM& d) { d.ChangeCaseTagNamesAll(1); },
       "<P>x</P><Q>y</q>"},
      {"an edit that changes no name", "<P>x</p>",
       [](TDocDOM& d) { d.ReplaceInTagNamesAll("zzz", "y", true, false, false, false, false, false); }, "<P>x</p>"},
      {"end tags of elements a selector left alone", "<p>x</P ><Q>y</q>",
       [](TDocDOM& d) { d.ChangeCaseTagNamesSelected("q", 2); }, "<p>x</P ><q>y</q>"},
      {"an end tag named another way", "<a><b>x</A>", [](TDocDOM& d) { d.Document->FindByTagName("a")->TagName = "c"; },
       "<c><b>x</c>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
}

TEST(DomEdits, ElementsAreAddedAndDeleted) {
  // In AddElementAt the part after the colon is a place and not a filter: nth-child(0) puts the
  // element before the first child, and nth-child(1) after one child, with texts counted as
  // children. An unknown place, a missing colon or an empty tag name adds nothing.
  // DeleteEmptyElements also removes an element that becomes empty through it, so an empty div
  // goes together with the div that held nothing else.
  const EditCase cases[] = {
      {"nth-child(0)", "<ul><li>a</li><li><i>b</i></li></ul>",
       [](TDocDOM& d) { d.AddElementAt("li:nth-child(0)", "x", ""); },
       "<ul><li><x></x>a</li><li><x></x><i>b</i></li></ul>"},
      {"nth-child(1) counts texts", "<ul><li>a<i>b</i></li></ul>",
       [](TDocDOM& d) { d.AddElementAt("li : nth-child(1)", "x", "t"); }, "<ul><li>a<x>t</x><i>b</i></li></ul>"},
      {"middle", "<ul><li>a</li></ul>", [](TDocDOM& d) { d.AddElementAt("li:middle", "x", ""); },
       "<ul><li>a</li></ul>"},
      {"nth-child(x)", "<ul><li>a</li></ul>", [](TDocDOM& d) { d.AddElementAt("li:nth-child(x)", "x", ""); },
       "<ul><li>a</li></ul>"},
      {"no tag name", "<ul><li>a</li></ul>", [](TDocDOM& d) { d.AddElementAt("li:before", "", ""); },
       "<ul><li>a</li></ul>"},
      {"no colon", "<ul><li>a</li></ul>", [](TDocDOM& d) { d.AddElementAt("li", "x", ""); }, "<ul><li>a</li></ul>"},
      {"before and last-child", "<r><a></a></r>",
       [](TDocDOM& d) {
         // The second call works on the tree the first one left: b already stands before a when c
         // is added inside it.
         d.AddElementAt("a:before", "b", "");
         d.AddElementAt("a:last-child", "c", "");
       },
       "<r><b></b><a><c></c></a></r>"},
      {"after each sibling, added ones not matched", "<r><a></a><a></a></r>",
       [](TDocDOM& d) { d.AddElements("a", 2, 0, "a", "n"); }, "<r><a></a><a>n</a><a></a><a>n</a></r>"},
      {"kind out of range", "<r><a></a></r>", [](TDocDOM& d) { d.AddElements("a", 6, 0, "b", ""); }, "<r><a></a></r>"},
      {"no parent", "<r></r>", [](TDocDOM& d) { d.AddElements("r", 1, 0, "b", ""); }, "<b></b><r></r>"},
      {"empty div holding an empty div", "<r><div><div></div></div><div>x</div></r>",
       [](TDocDOM& d) { d.DeleteEmptyElements("div", false); }, "<r><div>x</div></r>"},
      {"spaces need trim", "<r><div>  </div></r>", [](TDocDOM& d) { d.DeleteEmptyElements("div", false); },
       "<r><div>  </div></r>"},
      {"trim removes a div of spaces", "<r><div>  </div></r>", [](TDocDOM& d) { d.DeleteEmptyElements("div", true); },
       "<r></r>"},
      {"only matching ones", "<r><div><p></p></div></r>", [](TDocDOM& d) { d.DeleteEmptyElements("div", false); },
       "<r><div><p></p></div></r>"},
      {"delete matching", "<r><script>x</script><p><script></script>t</p></r>",
       [](TDocDOM& d) { d.Document->DeleteElementsMatching("script"); }, "<r><p>t</p></r>"},
  };
  for (const EditCase& c : cases) EXPECT_EQ(Edited(c.markup, c.edit), c.result) << c.name;
}

// A search of the sibling list for every insertion would make this quadratic in 100000 items, so
// slow insertion shows as a test that hardly finishes.
TEST(DomEdits, ManySiblingsGetTheirElementsInOneWalk) {
  std::string markup = "<ul>";
  for (int i = 0; i < 100000; ++i) markup += "<li>t</li>";
  TDocDOM doc;
  doc.LoadFromText(markup + "</ul>");
  doc.AddElements("li", 2, 0, "x", "");
  doc.AddElements("x", 1, 0, "y", "");
  const TDOMNode* list = doc.FindByTagName("ul");
  // One x after each li and one y before each x make three children per item, in the order li, y,
  // x.
  ASSERT_EQ(list->Count(), 300000);
  EXPECT_EQ(list->Child(1)->TagName, "y");
  EXPECT_EQ(list->Child(2)->TagName, "x");
  // Inserted nodes must point back to the list as their parent, not just appear among its
  // children.
  EXPECT_EQ(list->Child(2)->Parent, list);
}

TEST(DomEdits, CallbacksReceiveTheChosenTexts) {
  TDocDOM doc;
  doc.LoadFromText("<r><a k=\"v\" K=\"w\" z=\"1\">t</a><b>u</b></r>");
  doc.EditInnerTextsByCallback(7, "a");  // no handler: nothing
  std::string seen;
  doc.OnCallBackEdit = [&](std::int32_t id, std::string& text) {
    seen += std::to_string(id) + text + " ";
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  };
  doc.EditInnerTextsByCallback(1, "a");
  doc.EditTagNamesByCallback(2, "b");
  // The listed name "k" is matched without regard to case, so the handler gets "k" and "K" but not
  // "z". Both then come back as "K", and the first is stored as "K_2" because the name is taken.
  doc.EditAttributeNamesByCallback(3, "k", false, "a", false);
  doc.EditAttributeValuesByCallback(4, "", true, "a", false);
  // Each entry is the id followed by the text, so the last one, "41", is id 4 with the value "1"
  // of z.
  EXPECT_EQ(seen, "1t 2b 3k 3K 4v 4w 41 ");
  EXPECT_EQ(doc.GetAsText(), "<r><a K_2=\"V\" K=\"W\" z=\"1\">T</a><B>u</B></r>");
}

TEST(DomEdits, AnIdChangedByAnEditKeepsItsSelector) {
  TDocDOM doc;
  doc.LoadFromText("<r><a id=\"one\">x</a></r>");
  doc.ReplaceInAttributeValuesAll("one", "two", true, false, false, false, false, false, false, false);
  // Changing an id's value does not change what "#one" finds: the node is still reached by the id
  // it was loaded with, and the new value finds nothing. Code that looks up by id after an edit
  // has to use the old one.
  ASSERT_NE(doc.FindFirstMatching("#one"), nullptr);
  EXPECT_EQ(doc.FindFirstMatching("#two"), nullptr);
}

TEST(DomEdits, DeepTreesAreEditedWithoutRecursion) {
  // At this depth one stack frame per level could exhaust the stack, in loading, editing, matching
  // or writing alike.
  constexpr int kDepth = 100000;
  std::string markup;
  for (int i = 0; i < kDepth; ++i) markup += "<div a=\"1\">";
  markup += "x</div>";
  TDocDOM doc;
  doc.LoadFromText(markup);
  doc.ReplaceInInnerTextsAll("x", "y", true, false, false, false, false, false, false, false);
  // Every div but the outermost has a div above it. Ancestors are renamed first, yet the outermost
  // keeps its name, so "div div" goes on matching all the way down.
  doc.AppendToTagNamesSelected("div div", "v");
  doc.PrependToAttributeValuesSelected("a", false, "divv", false, "p");
  // No handler is set on this document, so this call changes nothing.
  doc.EditAttributeValuesByCallback(1, "a", false, "", true);
  // Each divv gets an i, and the next call puts a j before each i. The deletions further down must
  // take both away again, or the exact size below would be wrong.
  doc.AddElementAt("divv:first-child", "i", "");
  doc.AddElements("i", 1, 0, "j", "");
  doc.DeleteAttributes("a", false, "", true);
  doc.DeleteEmptyElements("i", false);
  doc.Document->DeleteElementsMatching("j");
  const std::string text = doc.GetAsText();
  EXPECT_NE(text.find("<divv>y</divv>"), std::string::npos);
  // Only the innermost element had an end tag.
  EXPECT_EQ(text.size(), 5u + 6u * (kDepth - 1) + 1 + 7);
  // Matching elements are nested in one another here, so deleting the topmost divv takes the whole
  // chain with it and leaves the outer div empty.
  doc.Document->DeleteElementsMatching("divv");
  doc.AddElements("div", 1, 0, "a", "");  // the outer div alone, as root children
  EXPECT_EQ(doc.GetAsText(), "<a></a><div>");
  doc.Document->DeleteElementsMatching("a");
  doc.DeleteEmptyElements("div", true);
  EXPECT_EQ(doc.GetAsText(), "");
}

}  // namespace dom_edits_test
}  // namespace orv
