// A forward-only pass over XML text for the sheet readers: start tags, end tags and
// character data in document order, without building a tree. Memory stays that of the text
// itself; names are compared by their local part, so any namespace prefix is accepted.
//
// Comments, processing instructions and the document type are skipped. A tag that never
// closes, and an end tag with no element open, end the pass with an error event. When the
// scanner checks well-formedness (the sheet readers: spreadsheet programs refuse such parts,
// and what they refuse may read as another text) it refuses, with its reason, what an XML
// parser refuses: bytes that are not UTF-8 (a UTF-16 part among them) or characters XML
// cannot hold, an "&" that begins no reference of XML's own (an entity a document type
// declares is not read, and is named as one), a character reference to a character XML
// cannot hold, "]]>" in text, a "<" in an attribute value, attributes without quotes,
// without a value or given twice, names that are no XML names, an end tag holding more than its name or naming
// another element than the one open last, text or a second element outside the root
// element, no root element, comments holding "--", an XML declaration anywhere but at the
// start or declaring another encoding than UTF-8, and elements still open at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"
#include "documents/zip.h"

namespace orv::xml_stream {

// NeedMore: the text fed so far ends inside a token (only while the scanner is fed).
enum class EventKind : std::uint8_t { Start, End, Text, Done, Error, NeedMore };

struct Event {
  EventKind Kind = EventKind::Done;
  std::string_view Name;        // qualified name of Start and End
  std::string_view Attributes;  // raw attribute text of Start
  std::string_view Text;        // raw character data (entities not decoded) or CDATA content
  bool Cdata = false;
  bool More = false;  // a piece of a long text (SplitLongTexts): the text goes on in the next event
};

enum class Check : std::uint8_t {
  Lenient,     // end tags are counted, not compared with the open elements
  WellFormed,  // see above
};

class Scanner {
 public:
  // The whole text at once.
  explicit Scanner(std::string_view text, Check check = Check::Lenient)
      : text_(text), finished_(true), strict_(check == Check::WellFormed) {}
  // The text piece by piece: Feed, then Next until NeedMore, and Finish after the last piece.
  explicit Scanner(Check check = Check::Lenient) : strict_(check == Check::WellFormed) {}
  // Adds a piece; what was scanned is dropped, and views of earlier events become invalid.
  void Feed(std::string_view piece);
  void Finish() noexcept { finished_ = true; }

  // The next event. An empty element gives Start then End. After Done or Error, the same.
  Event Next();
  // Nesting depth of the element whose Start was returned last (the root is 1).
  std::int32_t Depth() const noexcept { return depth_; }
  // Why the pass ended with an error event, with the line where it was found; empty before.
  const std::string& ErrorReason() const noexcept { return error_; }
  // Fed piece by piece, character data (and CDATA) longer than kTextPiece comes in several
  // Text events (More set on all but the last), never cut inside a character, a reference or
  // a line end: the scanner then holds a bounded part of a long text, not all of it.
  bool SplitLongTexts = false;
  static constexpr std::size_t kTextPiece = std::size_t{256} << 10;
  // Bytes looked at again because a token had not ended within the text fed so far. A token
  // is looked at again only once the text after its start has doubled, so this stays below
  // twice the bytes fed, however small the pieces.
  std::uint64_t RescannedBytes() const noexcept { return rescanned_; }

 private:
  // The error event, with its reason, for the markup at position at of text_.
  Event Broken(std::string_view reason, std::size_t at);
  // The error event of a failure whose reason is set.
  Event Stopped() const;
  // Well-formedness of the pieces (WellFormed only): false after Broken.
  bool CheckText(std::string_view text, std::size_t at, bool references);
  bool CheckStartTag(std::string_view attributes, std::size_t at);
  bool CheckProcessingInstruction(std::string_view body, std::size_t at);
  // The checks of character data at position at (WellFormed only): false after Broken.
  bool CheckCharacterData(std::string_view text, std::size_t at);
  // Keeps the names of the general entities the document type's internal subset declares.
  void NoteDeclaredEntities(std::string_view doctype);

  // The next piece of a long text (SplitLongTexts); Done when there is none yet.
  Event TextPiece(std::size_t from, bool cdata);

  std::string buffer_;  // the fed text not yet scanned (pieces mode)
  std::size_t waitFor_ = 0;  // an unfinished token is looked at again from this many bytes on
  std::uint64_t rescanned_ = 0;
  bool inCdata_ = false;  // inside a CDATA section whose earlier pieces were handed out
  std::string_view text_;
  std::size_t pos_ = 0;
  bool finished_ = false;
  std::int32_t depth_ = 0;
  bool pendingEnd_ = false;
  std::string_view pendingName_;
  bool failed_ = false;
  bool strict_ = false;
  bool rootClosed_ = false;
  bool rootSeen_ = false, doctypeSeen_ = false, startChecked_ = false;
  std::uint64_t offset_ = 0;         // bytes dropped before text_ (pieces mode)
  std::uint64_t lineBase_ = 0;       // line ends among them
  std::uint64_t declarationAt_ = 0;  // where an XML declaration may stand: 0, or 3 after a byte order mark
  std::string error_;
  TStrArray declaredEntities_;  // general entities the document type declares
  // The names of the open elements, one after the other; openEnds_ holds where each ends.
  std::string openNames_;
  std::vector<std::size_t> openEnds_;
};

// The part after the prefix: "x:row" gives "row".
std::string_view LocalName(std::string_view qualifiedName) noexcept;

// The decoded value of the first attribute whose local name is localName; false when none.
bool FindAttribute(std::string_view attributes, std::string_view localName, std::string& value);
// Calls visit(qualified name, decoded value) for each attribute in order, up to the first
// that is not written name="value" (or with single quotes).
void ForEachAttribute(std::string_view attributes,
                      const std::function<void(std::string_view, const std::string&)>& visit);

// Character data appended decoded: entity and character references resolved, line ends
// (CR LF, CR) read as LF as XML readers do. CDATA is appended as it stands, line ends aside.
void AppendText(std::string& out, const Event& text);

// Largest sheet part the streaming readers inflate: memory stays bounded by the cells they
// keep (and their cell limit), so a part may be larger than one held whole.
inline constexpr std::uint64_t kSheetStreamMaxEntrySize = std::uint64_t{1} << 32;

// Scans an entry of a ZIP archive as it is inflated, never holding the whole entry. handle
// receives every event (Done or Error last) and returns false to stop early. empty is true
// when the entry has no bytes or does not exist. With splitLongTexts long texts come in
// pieces (Scanner::SplitLongTexts). The result is the archive's.
ZipReadStatus ScanZipEntry(const TZipFileExtractor& zip, std::string_view entryName,
                           const std::function<bool(const Scanner&, const Event&)>& handle, bool& empty,
                           Check check = Check::Lenient, bool splitLongTexts = false);

}  // namespace orv::xml_stream
