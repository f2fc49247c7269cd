// The metadata parts of ZIP-based documents (core.xml, app.xml, meta.xml, an EPUB's
// container and package) read in one streaming pass as they are inflated, and XMP packets
// held in memory read in one pass, without a tree:
// the first element of each wanted tag, in document order, with its content and
// attributes. Memory stays that of the texts taken, whatever the number of elements.
// Tag and attribute names are compared as written, ASCII letters without regard to case.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {
enum class ZipReadStatus : std::int32_t;
}

namespace orv::fileinfo_detail {

// A wanted element: a tag name, optionally with an attribute that must have a value (the
// selector meta[property=schema:numberOfPages]).
struct XmlPartQuery {
  std::string_view Tag;
  std::string_view Attribute = {};
  std::string_view Value = {};
};

// Content taken of one element; what comes after this many bytes is left out.
inline constexpr std::size_t kXmlPartMaxContent = 4u << 20;

struct XmlPartMatch {
  bool Found = false;
  std::string Content;          // character data decoded; child elements as markup
  std::string Texts;            // the character data alone, pieces of blanks left out, joined by blanks
  std::string Attributes;       // the raw attribute text of the element's start tag
  std::string ChildAttributes;  // the same of its first child element
  bool HasChild = false;
};

// Scans the entry; false when the archive has no such entry, the entry is empty, larger
// than maxSize or damaged (the matches are then all not found). matches gets one result
// per query; status, when given, the archive's result (EntryNotFound for a missing entry,
// NotAnArchive for a file that is no ZIP archive ...).
bool ScanXmlPart(const std::string& zipFile, std::string_view entry, std::uint64_t maxSize,
                 std::span<const XmlPartQuery> queries, std::vector<XmlPartMatch>& matches,
                 ZipReadStatus* status = nullptr);

// The same over a text held in memory.
void ScanXmlText(std::string_view text, std::span<const XmlPartQuery> queries, std::vector<XmlPartMatch>& matches);

// The number of elements of that tag in the entry; read as ScanXmlPart.
bool CountXmlPartElements(const std::string& zipFile, std::string_view entry, std::uint64_t maxSize,
                          std::string_view tag, std::int64_t& count);

// The value of the attribute of that qualified name in a raw attribute text, its
// references decoded; empty when it is missing.
std::string XmlPartAttribute(std::string_view attributes, std::string_view name);

// A text trimmed of blanks and read as a decimal 32-bit integer; def when it is none.
std::int32_t XmlPartInt(std::string_view text, std::int32_t def);

}  // namespace orv::fileinfo_detail
