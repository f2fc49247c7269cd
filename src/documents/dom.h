// TDocDOM: one XML or HTML document in memory as a tree of TDOMNode objects, read by a small
// forgiving scanner that never fails and written back as markup; with tag-name and selector
// queries.
//
// The tree is simple: three node kinds, attributes as an ordered list of name/value texts,
// no entity handling, no namespaces. Whatever stands before the first element (declaration,
// document type, comments) is kept as an opaque prolog.
//
// The scanner keeps what it reads, so that a document written back without edits reads as
// it did: whitespace of the XML set ends a tag name and parts attributes, quoted attribute
// values run to their closing quote, HTML's unquoted values and attributes without a value
// are kept, end tags of nothing open and a "<" that opens no tag stay as written, and
// elements open at the end of the text stay without an end tag.
//
// XML or HTML: a text is read as HTML only where it shows HTML: a document type named html,
// a first element html (in any case) after no XML declaration, or a first element whose
// name only HTML uses (head, body, p, div and the like; a later element at the top level
// with such a name counts too). An XML declaration (after a byte order mark), a processing
// instruction of XML's own (xml-stylesheet, xml-model: a target beginning with "xml")
// before the first element, a document type of another name, or a first element whose name
// is no HTML element name (a prefixed one, svg and math among them) or that declares a
// namespace makes it XML. Where neither can be told (a first element whose name HTML and
// XML vocabularies share, such as title, table, article, script, style; an html element
// declaring namespace prefixes, as a style sheet that writes HTML does) the text is read as
// HTML, except that an element HTML reads as text keeps elements as elements when its
// content up to its end tag is well-formed XML holding an element or a CDATA section (or
// when HTML would read on past that end tag): an edit then never turns them into text.
//
// HTML's void elements (br, img, link, meta and the like) hold nothing when their start tag
// has no "/": what follows belongs to their parent (in a text not told from XML, one whose
// end tag is the next tag holds what stands before it, as a feed's link does).
//
// Only in HTML are script, style, xmp, iframe, noembed and noframes raw text elements, as
// HTML reads them: their content is character data up to the end tag (a script's as HTML's
// script data escapes say, so "</script>" inside "<!-- <script> ... -->" ends nothing),
// kept as read and the element's one text; plaintext's content is such text to the end of
// the document. The content of title and textarea is text up to the end tag too, but with
// references (an ordinary text node: a "<" in it is no tag). Inside svg and math all of
// these are elements like any other; in XML they are elements like any other everywhere.
//
// Outside documents may nest without limit (an unclosed tag nests everything after it), so
// nothing here recurses over the tree: parsing, serialising, the walks of the queries,
// case changes and destruction use explicit stacks, and a tree of any depth is safe.
//
// Lifetime: a node owns its children; the document owns its root. Node pointers returned
// by queries stay valid until the node is deleted, the document is loaded or cleared, or
// the document is destroyed. A document and its nodes belong to one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyvalue.h"
#include "core/listobjects.h"
#include "core/types.h"

namespace orv {

enum TDOMNodeType : std::int32_t {
  dntRoot,  // the invisible top node of a document
  dntNode,  // an element
  dntText,  // a run of character data
};

enum TDOMNodeClosingType : std::int32_t {
  dncDefault,      // written with a start tag and an end tag
  dncSelfClosing,  // written as one tag ending in "/>" while it has no children
  dncNone,         // written with a start tag and no end tag
};

// How a document's text was read.
enum TDocDOMKind : std::int32_t {
  dkHtml,       // as HTML: the text shows HTML
  dkXml,        // as XML
  dkUndecided,  // as HTML, but no element is read as text where it may be XML's (see above)
};

// The most memory (bytes) a document tree may take: a quarter of the smaller of the
// machine's physical memory and the process's address-space limit, or what
// SetDocumentTreeMemoryBound set (0 goes back to that). Thread-safe.
std::uint64_t DocumentTreeMemoryBound();
void SetDocumentTreeMemoryBound(std::uint64_t bytes);
// What the tree of a text would take at most (bytes), told from its size and its counts of
// "<" and "=" before anything is built.
std::uint64_t DocumentTreeMemoryEstimate(std::string_view text);

class TDOMNode;
namespace dom_detail {
struct TextReading;
}
using TDOMNodeArray = std::vector<TDOMNode*>;
using TDOMNodeOwnedArray = std::vector<std::unique_ptr<TDOMNode>>;

// The edit event of the tree: a callback id and the content, which the handler may change.
using TDocDOMCallBackEditFunc = std::function<void(std::int32_t callBackId, std::string& content)>;

// Appends a reference and returns its index.
std::int32_t AppendNodeToArray(TDOMNodeArray& list, TDOMNode* node);

// Whether HTML reads the content of an element of that name (in any case, outside svg and
// math) as text up to its end tag: script, style, xmp, iframe, noembed, noframes, title,
// textarea, and plaintext, whose text runs to the end of the document.
bool IsHtmlTextOnlyElement(std::string_view name) noexcept;

// Where that text ends: the start of the end tag that closes the content starting at from
// ("</" and the name, in any case; a script's as HTML's script data escapes say); npos when
// the text holds none (always for plaintext).
std::size_t HtmlTextOnlyContentEnd(std::string_view text, std::size_t from, std::string_view name);

class TDOMNode {
 public:
  // A node with the parent set but not inserted into it. For dntText tagName becomes Text;
  // otherwise it becomes TagName. attributes is read as markup writes them: names apart by
  // XML whitespace, values in double or single quotes, unquoted (to the next whitespace) or
  // none (HTML's checked: the value is empty and the name goes to ValuelessAttributes). The
  // values of "id" and "class" (names ignoring case) give ID and Classes (split at XML
  // whitespace, empty pieces dropped).
  TDOMNode(TDOMNode* parent, std::string_view tagName, TDOMNodeType nodeType, std::string_view attributes);
  ~TDOMNode();
  TDOMNode(const TDOMNode&) = delete;
  TDOMNode& operator=(const TDOMNode&) = delete;

  // --- structure ---
  // Creates a node with this node as parent, appends it and returns it.
  TDOMNode* AddChild(std::string_view tagName, TDOMNodeType nodeType, std::string_view attributes);
  TDOMNode* AddTextChild(std::string_view text);
  // A text node with RawMarkup set.
  TDOMNode* AddMarkupChild(std::string_view markup);
  // A text node with RawText set.
  TDOMNode* AddRawTextChild(std::string_view text);
  // Inserts the node at index (clamped to 0 .. Count) and takes it over; false (node left
  // with the caller) when it is null.
  bool InsertChild(std::int32_t index, std::unique_ptr<TDOMNode>&& node);
  // Into this node's parent at this node's position, or after it; false without a parent.
  bool InsertBefore(std::unique_ptr<TDOMNode>&& node);
  bool InsertAfter(std::unique_ptr<TDOMNode>&& node);
  // Frees the child at index; nothing outside 0 .. Count - 1.
  void DeleteChild(std::int32_t index);
  // Takes the child at index out of the tree and hands it to the caller (Parent cleared);
  // null outside 0 .. Count - 1.
  std::unique_ptr<TDOMNode> ExtractChild(std::int32_t index);
  // DeleteChild / ExtractChild on the parent at this node's position.
  void DeleteFromParent();
  std::unique_ptr<TDOMNode> ExtractFromParent();
  // Frees every child (iteratively, whatever the depth).
  void ClearChildren() noexcept;

  std::int32_t GetCount() const noexcept { return static_cast<std::int32_t>(children_.size()); }
  std::int32_t Count() const noexcept { return GetCount(); }
  TDOMNode* Child(std::int32_t index) const noexcept;
  const TDOMNodeOwnedArray& Children() const noexcept { return children_; }
  TDOMNode* GetFirstChild() const noexcept { return children_.empty() ? nullptr : children_.front().get(); }
  bool HasNoChildren() const noexcept { return children_.empty(); }
  // Exactly one child and it is a text node (raw text included, kept markup not): the
  // element is a text holder.
  bool HasSingleTextChild() const noexcept;
  // Whether raw text (RawText) of this element may be replaced by text: the text written
  // as the element's content ends where the element's end tag follows, and not before.
  bool HoldsAsRawText(std::string_view text) const;
  // Index among the parent's children; -1 without a parent.
  std::int32_t GetPosition() const noexcept;
  std::int32_t Position() const noexcept { return GetPosition(); }
  // The sibling just before this node; with skipText the nearest one that is no text node.
  TDOMNode* GetPreviousSibling(bool skipText) const noexcept;

  // --- case, id, attributes, classes ---
  bool CaseSensitive() const noexcept { return caseSensitive_; }
  // Sets the flag on this node and its subtree; nothing when the value is unchanged here.
  void SetCaseSensitive(bool value);
  const std::string& ID() const noexcept { return id_; }
  // When different: sets ID and the "id" attribute (found ignoring case, else appended).
  void SetID(std::string_view value);
  // A pair with exactly this name (byte-wise).
  bool HasAttribute(std::string_view name) const noexcept;
  // The first pair's value, names compared byte-wise with CaseSensitive, else by their
  // UTF-8 lower-case forms; empty when absent.
  std::string GetAttribute(std::string_view name) const;
  // GetAttribute trimmed and read as a decimal 32-bit integer; def when absent or invalid.
  std::int32_t GetAttributeInt(std::string_view name, std::int32_t def) const;
  // Replaces the first pair named exactly name, or appends it.
  void SetAttribute(std::string_view name, std::string_view value);
  // Whether the attribute was read without a value (names compared ignoring ASCII case);
  // such an attribute is written without one while its value stays empty.
  bool IsValuelessAttribute(std::string_view name) const noexcept;
  // One leading "." removed; Classes holds the name (ignoring case unless CaseSensitive).
  bool HasClass(std::string_view name) const;

  // The end tag written for the element: as it was read ("</P >" for a start tag <p>) while
  // it names TagName (ignoring ASCII case) and no edit of tag names renamed the element,
  // else "</" + TagName + ">".
  std::string EndTag() const;
  // Records the end tag as read; ForgetEndTag drops it (an edit of the tag name).
  void KeepEndTag(std::string_view markup);
  void ForgetEndTag() noexcept { endTagRead_.clear(); }

  // --- markup and text ---
  // The node as markup: a text node its Text; an element its tags, attributes and the
  // markup of its children; the root the markup of its children. Nothing is escaped.
  std::string GetOuterXML() const;
  // A text node's Text; otherwise the outer markup of the children.
  std::string GetInnerXML() const;
  // The non-empty texts of the subtree's nodes in document order, joined by separator.
  std::string GetText(std::string_view separator) const;

  // --- queries (each walks the subtree of this node, the node itself included) ---
  bool MatchesSelector(std::string_view selector) const;
  // First node in pre-order whose TagName equals name byte for byte.
  TDOMNode* FindByTagName(std::string_view name);
  // First node in pre-order that matches the selector.
  TDOMNode* FindFirstMatching(std::string_view selector);
  // Empties list, then every node whose TagName equals name, in pre-order.
  void FindAllByTagName(std::string_view name, TDOMNodeArray& list);
  // Nearest ancestor (parent first) whose TagName equals name.
  TDOMNode* FindAncestorByTagName(std::string_view name) const;
  // First direct child whose TagName equals name.
  TDOMNode* FindChildByTagName(std::string_view name) const;
  // GetInnerXML of FindFirstMatching; empty when nothing matches.
  std::string GetInnerXMLOfFirstMatch(std::string_view selector);
  // The workers of TDocDOM's collectors: append to the list without emptying it. Decoded
  // texts are read as reading says (XML's references without it).
  void CollectInnerTexts(std::string_view selector, bool trim, bool skipEmpty, TStrArray& list, bool decoded = false,
                         const dom_detail::TextReading* reading = nullptr) const;
  void CollectAttributeValues(std::string_view selector, std::string_view attrName, bool trim, TStrArray& list,
                              bool decoded = false, const dom_detail::TextReading* reading = nullptr) const;

  // Frees every descendant that matches the selector, with its subtree (the node itself is
  // not tested; matches are found on the tree as it stood before the call).
  void DeleteElementsMatching(std::string_view selector);

  // Published plain fields.
  TDOMNodeClosingType ClosingType = dncDefault;
  std::string Text;  // the character data of a text node; empty otherwise
  // A text node holding markup kept as read (a comment, CDATA section, processing
  // instruction, document type, an end tag of nothing open): written unchanged, no inner
  // text of any element.
  bool RawMarkup = false;
  // A text node holding the content of an HTML raw text element (script, style, xmp,
  // iframe, noembed, noframes, plaintext): character data without references, written as it
  // stands, and the element's inner text. Edits keep a text that would end the element early
  // (an end tag inside it) as it was.
  bool RawText = false;
  TDOMNode* Parent = nullptr;  // not owned; null for a root and a node not inserted
  TKeyValueArrayObj Attributes;
  TStrArrayObj Classes;           // from the "class" attribute as found at creation
  TStrArray ValuelessAttributes;  // names of the attributes read without a value
  std::string TagName;            // as written, case kept; empty for text nodes and the root
  TDOMNodeType NodeType = dntNode;

 private:
  friend class TDocDOM;
  bool caseSensitive_ = false;
  std::string id_;
  TDOMNodeOwnedArray children_;
  // Empty when the end tag read was "</" + TagName + ">".
  std::string endTagRead_;
};

class TDocDOM {
 public:
  TDocDOM();
  ~TDocDOM();
  TDocDOM(const TDocDOM&) = delete;
  TDocDOM& operator=(const TDocDOM&) = delete;

  // Frees every node under the root and empties the prolog.
  void Clear();
  // Parses markup into the tree (the previous tree is freed first); true. How the text was
  // read is Kind afterwards. A text whose tree would take more than DocumentTreeMemoryBound
  // is not parsed: false, with an empty tree and LoadFailure saying why.
  bool LoadFromText(std::string_view text);
  // Why the last LoadFromText left the tree empty; empty when it read its text.
  std::string LoadFailure;
  // How the last text loaded was read (see the head of this file); dkHtml for a new or
  // cleared document.
  TDocDOMKind Kind() const noexcept { return kind_; }
  // The last text loaded was read as HTML, shown or not told from XML.
  bool IsHtml() const noexcept { return kind_ != dkXml; }
  // Reads the file as text (encoding detected over the whole file, result UTF-8) and parses
  // it. A missing file parses as the empty text (true); false with an empty tree when the
  // file exists but cannot be read.
  [[nodiscard]] bool LoadFromFile(std::string_view fileName);
  // The prolog followed by the markup of the tree.
  std::string GetAsText() const;
  // Replaces the document by an XML rendering of a table: row 0 names the attributes (or
  // child elements) of one rowTag element per further row. Names that are no XML names are
  // made valid ("_" for characters a name cannot hold, before a leading digit); texts and
  // values are escaped. A character writable refuses (one the document's encoding cannot
  // hold) is written as a character reference in texts and values, as "_" in names. False,
  // with the declaration and an empty root element, when the table has fewer than two rows.
  bool SaveToXML(std::string_view rootTag, std::string_view rowTag, const TStrArray2D& table, bool asAttributes,
                 std::string_view lineBreak, const std::function<bool(char32_t)>& writable = {});

  bool CaseSensitive() const noexcept { return caseSensitive_; }
  // Stores the value and passes it to the whole tree when it changes.
  void SetCaseSensitive(bool value);

  // --- queries over the whole tree, the root included ---
  TDOMNode* FindByTagName(std::string_view name) { return Document->FindByTagName(name); }
  // Empties list, then every node whose TagName equals name in pre-order; without nested,
  // the subtree of a found node is not searched.
  void FindAllByTagName(std::string_view name, bool nested, TDOMNodeArray& list);
  // The last match in document order among matching nodes that lie inside no other match.
  TDOMNode* FindFirstMatching(std::string_view selector);
  // path cut at "/", pieces empty after trimming dropped, the others (untrimmed) followed
  // child by child from the root; null when a step finds nothing or no piece is left.
  TDOMNode* FindByPath(std::string_view path);
  // Inner markup of FindByTagName (trimmed with trim); def when no node has the name.
  std::string GetContentOfTag(std::string_view name, bool trim, std::string_view def);
  // GetContentOfTag trimmed, read as a decimal integer; def when missing or invalid.
  std::int32_t GetIntOfTag(std::string_view name, std::int32_t def);
  std::string GetContentOfFirstMatch(std::string_view selector, bool trim, std::string_view def);
  // Of the node FindFirstMatching finds: its first attribute named exactly attrName, or
  // def, trimmed with trim; def unchanged when nothing matches.
  std::string GetAttributeOfFirstMatch(std::string_view selector, std::string_view attrName, bool trim,
                                       std::string_view def);
  // Empties list, then the inner text of every matching text holder in pre-order: as it
  // stands in the markup, or with decoded as the characters it stands for (the references of
  // the document's kind resolved: XML's and the plain entities its document type declares,
  // HTML's as browsers read them; others, and the raw text of HTML's script and the like, as
  // they stand), which is what an edit of the tree takes.
  void CollectInnerTexts(std::string_view selector, bool trim, bool skipEmpty, TStrArray& list,
                         bool decoded = false) const;
  // Empties list, then the value of attrName of every matching node that has it (with
  // decoded, as the characters it stands for).
  void CollectAttributeValues(std::string_view selector, std::string_view attrName, bool trim, TStrArray& list,
                              bool decoded = false) const;

#include "documents/dom_edit_members.inc"

  std::int32_t CodePage = 65001;  // kept for callers; no operation reads it
  const std::unique_ptr<TDOMNode> Document;
  std::string Prolog;
  TDocDOMCallBackEditFunc OnCallBackEdit;

 private:
  // The parse of LoadFromText, read as kind (or as the text shows when forced is false);
  // true when an element HTML reads as text was read as holding elements.
  bool Parse(std::string_view text, TDocDOMKind kind, bool forced);

  bool caseSensitive_ = false;
  TDocDOMKind kind_ = dkHtml;
};

}  // namespace orv
