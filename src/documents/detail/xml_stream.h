// A forward-only pass over XML text for the sheet readers: start tags, end tags and
// character data in document order, without building a tree. Memory stays that of the text
// itself; names are compared by their local part, so any namespace prefix is accepted.
//
// The scanner is lenient as the readers need it: comments, processing instructions and the
// document type are skipped; a tag that never closes ends the pass with an error event.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::xml_stream {

enum class EventKind : std::uint8_t { Start, End, Text, Done, Error };

struct Event {
  EventKind Kind = EventKind::Done;
  std::string_view Name;        // qualified name of Start and End
  std::string_view Attributes;  // raw attribute text of Start
  std::string_view Text;        // raw character data (entities not decoded) or CDATA content
  bool Cdata = false;
};

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next event. An empty element gives Start then End. After Done or Error, the same.
  Event Next();
  // Nesting depth of the element whose Start was returned last (the root is 1).
  std::int32_t Depth() const noexcept { return depth_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::int32_t depth_ = 0;
  bool pendingEnd_ = false;
  std::string_view pendingName_;
  bool failed_ = false;
};

// The part after the prefix: "x:row" gives "row".
std::string_view LocalName(std::string_view qualifiedName) noexcept;

// The decoded value of the first attribute whose local name is localName; false when none.
bool FindAttribute(std::string_view attributes, std::string_view localName, std::string& value);

// Character data appended decoded: entity and character references resolved, line ends
// (CR LF, CR) read as LF as XML readers do. CDATA is appended as it stands, line ends aside.
void AppendText(std::string& out, const Event& text);

}  // namespace orv::xml_stream
