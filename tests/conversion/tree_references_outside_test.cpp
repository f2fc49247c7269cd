// Tree edits on documents full of references (escaped entity names, a declared entity, character
// references a page can and cannot store, whitespace references, windows-1252's numbers in
// HTML, CSS and script text), as XML, XHTML and HTML in UTF-8 and in a declared Latin-1 page,
// run by the developer probe and read back by ElementTree and xmllint (XML) or html5lib (HTML):
// each result reads as the document did with only the intended edit made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "documents/python_reader.h"
#include "documents/temp_folder.h"

namespace orv {
namespace tree_references_outside_test {

// Writes the documents, runs every list on every document and prints one line per difference
// and "checked N" at the end.
constexpr const char* kCompare = R"PY(import sys, os, subprocess
import xml.etree.ElementTree as ET
import html5lib

probe, work = sys.argv[1:3]
TEXT = (' old &amp;nbsp; &amp;copy; 2024 a &e; b &amp;e; caf&#233; caf\u00e9 Zlatkovi&#263; &#8364;5 '
        'x&#10;y&#9;z&#13;w &#150; old ')
STYLE = 'ul > li { color: red } /* old */'
SCRIPT = 'var f = (x) => x + 1; // old'
# One element for each edit of its text and its title; f is the source of the references.
BODY = ''.join('<p id="%s" title="%s">%s</p>' % (id, TEXT, TEXT) for id in 'rawtsf') + '<q id="q" title="x">x</q>'
ENTITY = '[<!ENTITY e "EXP">]'
XML_HEAD = '<?xml version="1.0" encoding="%s"?>\n'
XML = '<!DOCTYPE doc %s>\n<doc><style>%s</style><script>%s</script>%s</doc>\n'
XHTML = ('<!DOCTYPE html %s>\n<html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title>'
         '<style>%s</style><script>%s</script></head><body>%s</body></html>\n')
HTML = ('<!DOCTYPE html>\n<html><head>%s<title>t</title><style>%s</style><script>%s</script></head>'
        '<body>%s</body></html>\n')
DOCUMENTS = [
    ('utf8.xml', 'utf-8', XML_HEAD % 'UTF-8' + XML % (ENTITY, STYLE, SCRIPT, BODY)),
    ('latin1.xml', 'latin-1', XML_HEAD % 'ISO-8859-1' + XML % (ENTITY, STYLE, SCRIPT, BODY)),
    ('utf8.xhtml', 'utf-8', XML_HEAD % 'UTF-8' + XHTML % (ENTITY, STYLE, SCRIPT, BODY)),
    ('latin1.xhtml', 'latin-1', XML_HEAD % 'ISO-8859-1' + XHTML % (ENTITY, STYLE, SCRIPT, BODY)),
    ('utf8.html', 'utf-8', HTML % ('<meta charset="utf-8">', STYLE, SCRIPT, BODY)),
    ('latin1.html', 'latin-1', HTML % ('<meta charset="iso-8859-1">', STYLE, SCRIPT, BODY)),
    ('equiv.html', 'latin-1', HTML % ('<meta http-equiv="Content-Type" content="text/html; charset=ISO-8859-1">',
                                      STYLE, SCRIPT, BODY)),
]

def upper(text, html):
    # In HTML the "&e;" after "a" names no character: a reference the tree does not know stays
    # as written (the "&e;" of "&amp;e;" is text).
    return text.upper().replace(' A &E; ', ' A &e; ') if html else text.upper()

def blank_trim(text):
    start, end = 0, len(text)
    while start < end and ord(text[start]) <= 32: start += 1
    while end > start and ord(text[end - 1]) <= 32: end -= 1
    return text[start:end]

replace = lambda old, new: lambda t, h: t.replace(old, new)
append = lambda t, h: t + '!'
trim2 = lambda t, h: t[2:-2]
trim = lambda t, h: blank_trim(t)
# The actions, and what they make of the text and of the title of each element.
ACTIONS = '\n'.join([
    'REPLACE_IN_INNERTEXTS #r old new', 'REPLACE_IN_ATTRIBUTEVALUES title:#r 2024 2025',
    'APPEND_TO_INNERTEXTS #a !', 'APPEND_TO_ATTRIBUTEVALUES title:#a !',
    'WRITE_INNERTEXTS #w UPPERCASE', 'WRITE_ATTRIBUTEVALUES title:#w UPPERCASE',
    'TRIM_INNERTEXTS #t NUMBER_OF_CHARS 2', 'TRIM_ATTRIBUTEVALUES title:#t NUMBER_OF_CHARS 2',
    'TRIM_INNERTEXTS #s WHITESPACE', 'TRIM_ATTRIBUTEVALUES title:#s WHITESPACE',
    'REPLACE_IN_INNERTEXTS #q x %ref:xml=#f>write=uppercase%',
    'REPLACE_IN_ATTRIBUTEVALUES title:#q x %ref:xml=#f>attribute=title>write=uppercase%',
    'REPLACE_IN_INNERTEXTS style old new', 'WRITE_INNERTEXTS style UPPERCASE',
    'APPEND_TO_INNERTEXTS script !', 'TRIM_INNERTEXTS script NUMBER_OF_CHARS 2',
]) + '\n'
TEXTS = {'r': [replace('old', 'new')], 'a': [append], 'w': [upper], 't': [trim2], 's': [trim],
         'style': [replace('old', 'new'), upper], 'script': [append, trim2]}
TITLES = {'r': [replace('2024', '2025')], 'a': [append], 'w': [upper], 't': [trim2], 's': [trim]}

def local(tag):
    return tag.rpartition('}')[2]

# The elements in document order as [key, attributes, text, tail]; key is the id or the name.
def read(path, html):
    if html:
        with open(path, 'rb') as f:
            elements = html5lib.parse(f, namespaceHTMLElements=False).iter()
    else:
        elements = ET.parse(path).iter()
    return [[e.get('id', local(e.tag)), dict(e.attrib), e.text, e.tail] for e in elements]

listfile = os.path.join(work, 'list.txt')
with open(listfile, 'w') as f:
    f.write(ACTIONS)
checked = 0
for name, encoding, markup in DOCUMENTS:
    source = os.path.join(work, name)
    with open(source, 'wb') as f:
        f.write(markup.encode(encoding))
    html = name.endswith('.html')
    out = os.path.join(work, 'out-' + name)
    r = subprocess.run([probe, 'actions', listfile, source, out, '--refs'], capture_output=True, text=True)
    if r.stderr.split()[-1:] != ['1']:
        print('%s: result %s' % (name, r.stderr.strip()))
        continue
    if not html:
        lint = subprocess.run(['xmllint', '--noout', out], capture_output=True, text=True)
        if lint.returncode != 0:
            print('%s: xmllint: %s' % (name, lint.stderr.strip()))
    # The CSS ">" and the script's "=>" stay as written (raw text in every browser).
    if b'&gt;' in open(out, 'rb').read():
        print('%s: ">" written as a reference' % name)
    before = read(source, html)
    try:
        after = read(out, html)
    except ET.ParseError as e:
        print('%s: ElementTree cannot read the result: %s' % (name, e))
        continue
    f = next(e for e in before if e[0] == 'f')
    want = []
    for key, attrib, text, tail in before:
        attrib = dict(attrib)
        for edit in TEXTS.get(key, []):
            text = edit(text, html)
        for edit in TITLES.get(key, []):
            attrib['title'] = edit(attrib['title'], html)
        if key == 'q':
            # A reference is the characters the element's text and title stand for.
            text, attrib['title'] = upper(f[2], False), upper(f[1]['title'], False)
        want.append([key, attrib, text, tail])
    if after != want:
        for x, y in zip(want, after):
            if x != y:
                print('%s:\n  want %r\n  got  %r' % (name, x, y))
        if len(want) != len(after):
            print('%s: %d elements became %d' % (name, len(want), len(after)))
    checked += 1
print('checked %d' % checked)
)PY";

// The script reads each document before and after the actions with the same parser, applies the
// edits to the first reading in Python and compares the two. Each action has an element of its
// own, apart from the style and script, which get two each. Element f is not edited, so q can take
// its references from a text that stays the same. For r, both "old" in the text become "new",
// while its title changes only from 2024 to 2025.
TEST(TreeReferencesOutside, EditedTextsReadAsTheDocumentWithOnlyTheEditMade) {
  // The script starts xmllint for the four XML and XHTML results, and a missing program would end
  // it with a Python exception. Asking the shell first turns that into a skipped test instead of a
  // failed one. The shell's status is zero when the command is found, and the redirections keep
  // the path it prints out of the test log.
  if (std::system("command -v xmllint >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  // The script imports html5lib at its top, so the module is needed before the first XML document
  // is written, although only the three HTML documents are read with it. The interpreter found
  // here must also be the one that runs the script, which is why it is passed on below; another
  // Python on the same machine may lack the module.
  const std::string python = test::PythonWithModule("html5lib");
  if (python.empty()) GTEST_SKIP() << "html5lib (python3-html5lib) is not installed";
  // The folder holds the list of actions, the seven source documents and the results, whose names
  // begin with "out-" so that a source is still there to be read after the probe has run. It has
  // to outlive the script, and without a usable folder there is no point in starting it.
  test::TempFolder dir;
  ASSERT_TRUE(dir.ok());
  // Receives what the script prints, and the comparison with it is exact. A difference adds lines
  // before the final count, so it fails the test even though that document is still counted. A
  // document is left out of the count when the probe does not report 1 or ElementTree cannot read
  // the result. A complaint by xmllint or a "&gt;" in the output only adds a line.
  std::string out;
  // The two quoted arguments arrive as sys.argv[1] and sys.argv[2], first the probe and then the
  // work folder, so their order must match the script. The quotes keep a path with blanks in one
  // piece. The script compares parsed characters and not markup, so a result may spell a reference
  // differently as long as it reads the same. A line break written bare into an XML title would be
  // read back as a space and show up as a difference.
  ASSERT_TRUE(
      test::RunPythonReader(dir, kCompare, std::string(" '") + ORVALIS_PROBE + "' '" + dir.path() + "'", out, python));
  // 7 documents, each through one list of 16 actions on elements of their own.
  EXPECT_EQ(out, "checked 7\n");
}

}  // namespace tree_references_outside_test
}  // namespace orv
