// Tree actions on documents in the shape of real ones (a LibreOffice content.xml, an XHTML
// page, SVG drawings, an HTML page with a form, scripts and styles, a legacy HTML page with
// unquoted attributes, a code list whose document type and comments hold tag-like text, a
// feed with processing instructions before its root), run by the developer probe and read
// back by other programs: xmllint's canonical XML, Python's ElementTree and html.parser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "documents/python_reader.h"
#include "documents/temp_folder.h"

namespace orv {
namespace markup_outside_test {

// Runs every list on every document through the probe and compares what other readers make
// of the result with what they make of the document: the same canonical XML, the same HTML
// tokens, or (for case changes of XML names) the same tree with upper-case local names in
// the same namespaces. Prints one line per difference and "checked N" at the end.
constexpr const char* kCompare = R"PY(import sys, os, subprocess
from html.parser import HTMLParser
import re
import xml.etree.ElementTree as ET

probe, data, work = sys.argv[1:4]
XML = ['content.xml', 'page.xhtml', 'drawing.svg', 'codes.xml', 'feed.xml', 'icon.svg']
HTML = ['form.html', 'page.xhtml', 'legacy.html']
# One list of tree actions that match nothing.
NOOP = ['\n'.join(['REPLACE_IN_INNERTEXTS ALL zzz yyy',
                   'REPLACE_IN_TAGNAMES ALL zzz yyy',
                   'REPLACE_IN_ATTRIBUTENAMES ALL zzz yyy',
                   'REPLACE_IN_ATTRIBUTEVALUES ALL zzz yyy -r',
                   'DELETE_ELEMENTS .no-such-class',
                   'TRIM_INNERTEXTS ALL TILL_TEXT_LEFT zzz',
                   'PREPEND_TO_ATTRIBUTEVALUES nothing:ALL x'])]
# html.parser reads names in lower case: these change no token.
HTML_SAME = ['WRITE_TAGNAMES ALL UPPERCASE', 'WRITE_ATTRIBUTENAMES ALL UPPERCASE']
XML_UPPER = ['WRITE_TAGNAMES ALL UPPERCASE', 'WRITE_ATTRIBUTENAMES ALL UPPERCASE']

count = 0
def run(actions, name):
    global count
    count += 1
    listfile = os.path.join(work, 'case%d.list' % count)
    out = os.path.join(work, 'case%d-%s' % (count, name))
    with open(listfile, 'w') as f:
        f.write(actions + '\n')
    r = subprocess.run([probe, 'actions', listfile, os.path.join(data, name), out], capture_output=True, text=True)
    code = r.stderr.split()[-1] if r.stderr.split() else '?'
    if code not in ('1', '2'):
        print('%s / %r: result %s %s' % (name, actions, code, r.stderr.strip()))
    return out

def c14n(path):
    r = subprocess.run(['xmllint', '--nonet', '--c14n', path], capture_output=True)
    return r.returncode, r.stdout

class Tokens(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tokens = []
    def handle_starttag(self, tag, attrs): self.tokens.append(('start', tag, attrs))
    def handle_startendtag(self, tag, attrs): self.tokens.append(('startend', tag, attrs))
    def handle_endtag(self, tag): self.tokens.append(('end', tag))
    def handle_data(self, data): self.tokens.append(('data', data))
    def handle_comment(self, data): self.tokens.append(('comment', data))
    def handle_decl(self, decl): self.tokens.append(('decl', decl))
    def handle_pi(self, data): self.tokens.append(('pi', data))
    def unknown_decl(self, data): self.tokens.append(('unknown', data))

def tokens(path):
    p = Tokens()
    with open(path, encoding='utf-8') as f:
        p.feed(f.read())
    p.close()
    return p.tokens

# What a list that changes nothing keeps byte for byte: everything before the root element,
# every comment, processing instruction and declaration, and every end tag as spelled.
KEPT = re.compile(rb'<!--.*?-->|<\?.*?\?>|<!\[CDATA\[.*?\]\]>|<![A-Za-z](?:[^>\["\']|"[^"]*"|\'[^\']*\'|\[.*?\])*>|</[^>]*>', re.S)
def prolog(text):
    at = 0
    for m in KEPT.finditer(text):
        if text[at:m.start()].strip():
            break
        at = m.end()
    return text[:at]
def kept_bytes(name, out):
    before, after = open(os.path.join(data, name), 'rb').read(), open(out, 'rb').read()
    if prolog(before) != prolog(after):
        print('%s: the prolog changed: %r' % (name, prolog(after)))
    a, b = KEPT.findall(before), KEPT.findall(after)
    if a != b:
        print('%s: markup kept as read differs: %s' % (name, first_difference(a, b)))

def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return '%r != %r' % (x, y)
    return 'lengths %d != %d' % (len(a), len(b))

def upper_local(name):
    ns, _, local = name.rpartition('}')
    return (ns + '}' if ns else '') + local.upper()

for name in XML:
    code, want = c14n(os.path.join(data, name))
    if code != 0:
        print('%s: xmllint cannot read the document' % name)
        continue
    for actions in NOOP:
        out = run(actions, name)
        kept_bytes(name, out)
        code, got = c14n(out)
        if code != 0 or got != want:
            print('%s / %r: canonical XML differs (xmllint %d): %s' % (name, actions, code,
                  first_difference(want.splitlines(), got.splitlines())))
    for actions in XML_UPPER:
        out = run(actions, name)
        if c14n(out)[0] != 0:
            print('%s / %s: xmllint cannot read the result' % (name, actions))
            continue
        tags = actions.startswith('WRITE_TAGNAMES')
        before = list(ET.parse(os.path.join(data, name)).iter())
        try:
            after = list(ET.parse(out).iter())
        except ET.ParseError as e:
            print('%s / %s: ElementTree cannot read the result: %s' % (name, actions, e))
            continue
        if len(before) != len(after):
            print('%s / %s: %d elements became %d' % (name, actions, len(before), len(after)))
            continue
        for x, y in zip(before, after):
            tag = upper_local(x.tag) if tags else x.tag
            attrib = x.attrib if tags else {upper_local(k): v for k, v in x.attrib.items()}
            if (y.tag, y.attrib, y.text, y.tail) != (tag, attrib, x.text, x.tail):
                print('%s / %s: %r %r became %r %r' % (name, actions, x.tag, x.attrib, y.tag, y.attrib))
                break

for name in HTML:
    want = tokens(os.path.join(data, name))
    for actions in NOOP + HTML_SAME:
        out = run(actions, name)
        if actions in NOOP:
            kept_bytes(name, out)
        got = tokens(out)
        if got != want:
            print('%s / %r: HTML tokens differ: %s' % (name, actions, first_difference(want, got)))

print('checked %d' % count)
)PY";

TEST(MarkupOutside, TreeActionsKeepRealDocumentsAsOtherReadersReadThem) {
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  std::string out;
  const std::string arguments =
      std::string(" '") + ORVALIS_PROBE + "' '" + ORVALIS_TEST_DATA + "/markup' '" + dir.path() + "'";
  if (!test::RunPythonReader(dir, kCompare, arguments, out)) GTEST_SKIP() << "python3 is not installed";
  // 6 XML documents with the list that changes nothing and 2 case changes; 3 HTML readings
  // with 3 lists.
  EXPECT_EQ(out, "checked 27\n");
}

// Script and style through the probe: in XML documents (a GtkBuilder file, a style sheet
// that writes HTML) they hold elements that edits reach; in HTML their content is raw text
// that ends as HTML ends it, and the element's one text for edits and collects, as that of
// HTML's other elements of text is. Read back by expat (element names) and html5lib (the
// element's text).
TEST(MarkupOutside, ScriptAndStyleAreRawTextOnlyInHtml) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const std::string upper = "WRITE_TAGNAMES ALL UPPERCASE";
  const struct {
    const char* name;
    std::string markup;
    std::string list;
    std::string written;
    const char* readBack;  // XML: element names apart by blanks; HTML: the raw text read
  } cases[] = {
      {"st.ui",
       "<?xml version=\"1.0\"?>\n<interface><object class=\"GtkButton\" id=\"b1\"><style><class "
       "name=\"suggested-action\"/></style></object></interface>\n",
       upper,
       "<?xml version=\"1.0\"?>\n<INTERFACE><OBJECT class=\"GtkButton\" id=\"b1\"><STYLE><CLASS "
       "name=\"suggested-action\"/></STYLE></OBJECT></INTERFACE>\n",
       "INTERFACE OBJECT STYLE CLASS"},
      {"page.xsl",
       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template "
       "match=\"/\"><style><xsl:value-of select=\"css\"/></style></xsl:template></xsl:stylesheet>",
       "REPLACE_IN_ATTRIBUTEVALUES ALL css rules",
       "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:template "
       "match=\"/\"><style><xsl:value-of select=\"rules\"/></style></xsl:template></xsl:stylesheet>",
       "xsl:stylesheet xsl:template style xsl:value-of"},
      {"escaped.html", "<script><!-- document.write(\"<script></script>\"); --></script>", upper,
       "<SCRIPT><!-- document.write(\"<script></script>\"); --></SCRIPT>",
       "<!-- document.write(\"<script></script>\"); -->"},
      {"var.html", "<script>var a=1;</script>", "REPLACE_IN_INNERTEXTS script a=1 a=2", "<script>var a=2;</script>",
       "var a=2;"},
      {"css.html", "<style>p{color:red}</style>", "WRITE_INNERTEXTS style UPPERCASE", "<style>P{COLOR:RED}</style>",
       "P{COLOR:RED}"},
      {"less.html", "<script>if (a<b && c) x();</script>", "REPLACE_IN_INNERTEXTS script x() y()",
       "<script>if (a<b && c) y();</script>", "if (a<b && c) y();"},
      // HTML's other elements of text: a "<" in them opens no tag that an edit could reach.
      {"title.html", "<title>a <b> c</title>", upper, "<TITLE>a <b> c</TITLE>", "a <b> c"},
      {"textarea.html", "<textarea><b>x</b></textarea>", upper, "<TEXTAREA><b>x</b></TEXTAREA>", "<b>x</b>"},
      {"xmp.html", "<xmp><p>x</p></xmp>", upper, "<XMP><p>x</p></XMP>", "<p>x</p>"},
  };
  std::string xmlFiles, htmlFiles, expected;
  for (const auto& c : cases) {
    test::WriteBytes(dir / c.name, c.markup);
    test::WriteBytes(dir / "list.txt", c.list + "\n");
    const std::string out = dir / (std::string("out-") + c.name);
    EXPECT_EQ(test::RunCommand(std::string(ORVALIS_PROBE) + " actions " + (dir / "list.txt") + " " + (dir / c.name) +
                               " " + out + " 2>&1"),
              "1\n")
        << c.name;
    EXPECT_EQ(test::ReadBytes(out), c.written) << c.name;
    (std::string_view(c.name).ends_with(".html") ? htmlFiles : xmlFiles) += " " + out;
  }
  for (const auto& c : cases)
    if (!std::string_view(c.name).ends_with(".html")) expected += std::string(c.readBack) + "\n";
  for (const auto& c : cases)
    if (std::string_view(c.name).ends_with(".html")) expected += std::string(c.readBack) + "\n";
  // The reference command collects the raw text as the script's text.
  EXPECT_EQ(
      test::RunCommand(std::string(ORVALIS_PROBE) + " ref '%ref:xml=script%' " + (dir / "var.html") + " 2>/dev/null"),
      "var a=1;\n");

  const std::string python = test::PythonWithModule("html5lib");
  if (python.empty()) GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  constexpr std::string_view kRead = R"PY(import sys, html5lib, xml.parsers.expat
xml_files, html_files = sys.argv[1].split(), sys.argv[2].split()
for path in xml_files:
    names = []
    p = xml.parsers.expat.ParserCreate()
    p.StartElementHandler = lambda name, attrs: names.append(name)
    p.Parse(open(path, 'rb').read(), True)
    print(' '.join(names))
for path in html_files:
    fragment = html5lib.parseFragment(open(path, encoding='utf-8').read(), namespaceHTMLElements=False)
    print(fragment[0].text)
)PY";
  std::string out;
  ASSERT_TRUE(test::RunPythonReader(dir, kRead, " '" + xmlFiles + "' '" + htmlFiles + "'", out, python));
  EXPECT_EQ(out, expected);
}

// XML without a declaration (a DocBook fragment, a feed with CDATA, a GtkBuilder file, a
// configuration whose elements share the names of HTML's text elements, a style sheet whose
// root is html) and one with it, each through three tree actions and the reference command,
// read back by expat: the result is the tree expat reads from the document with the
// action's change made (names in upper case with their prefixes kept; "!" after the text
// of every title that holds text alone), and the reference gives the texts expat reads.
TEST(MarkupOutside, XmlWithoutADeclarationStaysXml) {
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  const struct {
    const char* name;
    const char* markup;
    const char* reference;  // the element whose texts %ref:xml=...% collects
  } documents[] = {
      {"docbook.xml",
       "<article>\n<title>The <command>ls</command> tool</title>\n<para>Run <command>ls -l</command> &amp; "
       "read.</para><screen><![CDATA[$ ls <dir>]]></screen><section><title>Options &lt;-a&gt;</title></section>"
       "</article>",
       "command"},
      {"feed.rss",
       "<rss version=\"2.0\"><channel><title>News &amp; more</title><link>http://x/</link>\n<item><title><![CDATA[Tom "
       "& <Jerry>]]></title><link>http://x/1</link><description><![CDATA[<p>Hi</p>]]></description></item>"
       "</channel></rss>\n",
       "link"},
      {"window.ui",
       "<interface><requires lib=\"gtk\" version=\"4.0\"/><object class=\"GtkWindow\" id=\"w\"><property "
       "name=\"title\">Main</property><child><object class=\"GtkLabel\"><property name=\"label\">a &lt; "
       "b</property><style><class name=\"title\"/></style></object></child></object></interface>",
       "property"},
      {"app.conf",
       "<config><title>My <b>app</b></title><script lang=\"sh\">test \"$a\" -lt 3 &amp;&amp; run</script>"
       "<style>dark</style><textarea><line>one</line><line>two &gt; one</line></textarea><plaintext>p</plaintext>"
       "<item>x</item><title>Second</title></config>",
       "line"},
      {"page.xsl",
       "<html xsl:version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><head><title><xsl:value-of "
       "select=\"doc/title\"/></title><style>p { margin: 0 }</style></head><body><p><xsl:value-of "
       "select=\"doc/body\"/></p><textarea><xsl:value-of select=\"doc/raw\"/></textarea></body></html>",
       "style"},
      {"declared.xsl",
       "<?xml version=\"1.0\"?>\n<html xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><head><title><xsl:value-of "
       "select=\"x\"/></title><script>var a = 1;</script></head><body><title>t</title></body></html>",
       "title"},
  };
  const char* const lists[] = {"WRITE_TAGNAMES ALL UPPERCASE", "APPEND_TO_INNERTEXTS title !"};
  std::string arguments;
  int n = 0;
  for (const auto& d : documents) {
    test::WriteBytes(dir / d.name, d.markup);
    for (const char* list : lists) {
      const std::string out = dir / ("out" + std::to_string(++n) + "-" + d.name);
      test::WriteBytes(dir / "list.txt", std::string(list) + "\n");
      // 2: nothing to change (no title holds text alone).
      const std::string result = test::RunCommand(std::string(ORVALIS_PROBE) + " actions " + (dir / "list.txt") +
                                                  " " + (dir / d.name) + " " + out + " 2>&1");
      EXPECT_TRUE(result == "1\n" || result == "2\n") << d.name << " / " << list << ": " << result;
      arguments += " '" + (dir / d.name) + "' '" + out + "' '" + list + "'";
    }
    const std::string value = test::RunCommand(std::string(ORVALIS_PROBE) + " ref '%ref:xml=" + d.reference + "%' " +
                                               (dir / d.name) + " 2>/dev/null");
    test::WriteBytes(dir / ("ref-" + std::string(d.name)), value);
    arguments += " '" + (dir / d.name) + "' '" + (dir / ("ref-" + std::string(d.name))) + "' 'ref:" + d.reference + "'";
  }
  constexpr std::string_view kRead = R"PY(import sys, html, xml.parsers.expat

# A tree of [name, attributes, children]; text pieces as ['', text, cdata].
def tree(path):
    root = ['', {}, []]
    stack = [root]
    cdata = [False]
    p = xml.parsers.expat.ParserCreate()
    def start(name, attrs):
        e = [name, attrs, []]
        stack[-1][2].append(e)
        stack.append(e)
    def characters(data):
        kids = stack[-1][2]
        if kids and not isinstance(kids[-1][2], list) and kids[-1][2] == cdata[0]:
            kids[-1][1] += data
        else:
            kids.append(['', data, cdata[0]])
    p.StartElementHandler = start
    p.EndElementHandler = lambda name: stack.pop()
    p.CharacterDataHandler = characters
    def cd(on):
        cdata[0] = on
        stack[-1][2].append(['', '', on])  # a CDATA section stands apart from text beside it
    p.StartCdataSectionHandler = lambda: cd(True)
    p.EndCdataSectionHandler = lambda: cd(False)
    p.Parse(open(path, 'rb').read(), True)
    def clean(e):
        if not isinstance(e[2], list):
            return e
        kids = [clean(k) for k in e[2] if isinstance(k[2], list) or k[1] != '' or k[2]]
        return [e[0], e[1], kids]
    return clean(root)

def text(e):
    return not isinstance(e[2], list)

def upper(e):
    if text(e):
        return e
    prefix, _, local = e[0].rpartition(':')
    return [(prefix + ':' if prefix else '') + local.upper(), e[1], [upper(k) for k in e[2]]]

def append_title(e):
    if text(e):
        return e
    kids = [append_title(k) for k in e[2]]
    if e[0] == 'title' and len(kids) == 1 and text(kids[0]) and not kids[0][2]:
        kids = [['', kids[0][1] + '!', False]]
    return [e[0], e[1], kids]

def texts(e, name, out):
    if text(e):
        return out
    if e[0] == name and len(e[2]) == 1 and text(e[2][0]) and not e[2][0][2]:
        out.append(e[2][0][1])
    for k in e[2]:
        texts(k, name, out)
    return out

args = sys.argv[1:]
checked = 0
for i in range(0, len(args), 3):
    source, result, action = args[i:i + 3]
    before = tree(source)
    if action.startswith('ref:'):
        got = html.unescape(open(result, encoding='utf-8').read()).rstrip('\n').split('\n')
        want = texts(before, action[4:], [])
        if got != want:
            print('%s / %s: %r, expat reads %r' % (source, action, got, want))
    else:
        try:
            after = tree(result)
        except xml.parsers.expat.ExpatError as e:
            print('%s / %s: expat cannot read the result: %s' % (source, action, e))
            continue
        want = upper(before) if action.startswith('WRITE_TAGNAMES') else append_title(before)
        if after != want:
            print('%s / %s:\n  %r\n  %r' % (source, action, after, want))
    checked += 1
print('checked %d' % checked)
)PY";
  std::string out;
  ASSERT_TRUE(test::RunPythonReader(dir, kRead, arguments, out));
  EXPECT_EQ(out, "checked 18\n");
  // What the results hold: every element kept, texts changed only where they stood alone.
  EXPECT_EQ(test::ReadBytes(dir / "out2-docbook.xml"),
            "<article>\n<title>The <command>ls</command> tool</title>\n<para>Run <command>ls -l</command> &amp; "
            "read.</para><screen><![CDATA[$ ls <dir>]]></screen><section><title>Options &lt;-a&gt;!</title></section>"
            "</article>");
  EXPECT_EQ(test::ReadBytes(dir / "out7-app.conf").substr(0, 60),
            "<CONFIG><TITLE>My <B>app</B></TITLE><SCRIPT lang=\"sh\">test \"");
}

}  // namespace markup_outside_test
}  // namespace orv
