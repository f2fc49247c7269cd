/*
 * Takes the first element matching each query out of XML, either a ZIP entry inflated on the fly
 * or a text in memory, in one pass over scanner events. XmlPartCollector keeps a list of the
 * wanted elements still open and adds markup and text to their matches until the queries are met
 * and those elements have ended. A failed read of a ZIP entry blanks the matches, while a scan of
 * a text in memory keeps what it had gathered when an error stops it.
 */
#include "fileinfo/detail/xml_parts.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "documents/detail/spreadsheet_markup.h"
#include "documents/detail/xml_stream.h"
#include "documents/zip.h"
#include "fileinfo/detail/texts.h"

namespace orv::fileinfo_detail {
namespace {

char XmlPartLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool XmlPartSameName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (XmlPartLower(a[i]) != XmlPartLower(b[i])) return false;
  return true;
}

bool XmlPartIsBlank(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Runs the scan over the entry; handle returns false to stop early. False when the entry
// could not be read whole or had no bytes.
template <typename Handle>
bool XmlPartScan(const std::string& zipFile, std::string_view entry, std::uint64_t maxSize, Handle&& handle,
                 ZipReadStatus* result = nullptr) {
  TZipFileExtractor zip(zipFile);
  zip.MaxEntrySize = maxSize;
  bool empty = true;
  const ZipReadStatus status = xml_stream::ScanZipEntry(
      zip, entry, [&](const xml_stream::Scanner& scan, const xml_stream::Event& event) { return handle(scan, event); },
      empty);
  // Handed out before the emptiness test, so an empty entry gives false with status Ok, unlike a
  // missing one.
  if (result != nullptr) *result = status;
  return status == ZipReadStatus::Ok && !empty;
}

// One element being taken: its query and its depth.
struct XmlPartCapture {
  // An index into both queries_ and matches_, which run in parallel.
  std::size_t query;
  std::int32_t depth;
};

// Takes the first element of each query from the events of one pass.
class XmlPartCollector {
 public:
  XmlPartCollector(std::span<const XmlPartQuery> queries, std::vector<XmlPartMatch>& matches)
      : queries_(queries), matches_(matches) {
    matches_.assign(queries.size(), XmlPartMatch());
  }

  // False once every query has its element whole: the rest need not be scanned.
  bool Handle(const xml_stream::Scanner& scan, const xml_stream::Event& e) {
    using xml_stream::EventKind;
    if (e.Kind == EventKind::Start) {
      // Elements already open are served before new ones are captured below, so an element's own
      // start tag stays out of its Content.
      for (const XmlPartCapture& capture : captures_) {
        XmlPartMatch& match = matches_[capture.query];
        // The limit is tested before the append, so the last piece goes in whole and Content can
        // end above the limit.
        if (match.Content.size() < kXmlPartMaxContent)
          match.Content.append("<").append(e.Name).append(e.Attributes).append(">");
        if (!match.HasChild && scan.Depth() == capture.depth + 1) {
          match.HasChild = true;
          match.ChildAttributes = std::string(e.Attributes);
        }
      }
      // No break after a hit: one element may answer several queries. A later element with the
      // same tag is ignored once its query is found.
      for (std::size_t q = 0; q < queries_.size(); ++q) {
        if (matches_[q].Found || !XmlPartSameName(e.Name, queries_[q].Tag)) continue;
        // The attribute's value is compared exactly, after its references are decoded; its name is
        // compared without regard to case.
        if (!queries_[q].Attribute.empty() &&
            XmlPartAttribute(e.Attributes, queries_[q].Attribute) != queries_[q].Value)
          continue;
        matches_[q].Found = true;
        matches_[q].Attributes = std::string(e.Attributes);
        captures_.push_back({q, scan.Depth()});
        ++found_;
      }
    } else if (e.Kind == EventKind::End) {
      // The depth is that of the parent once an element has ended.
      std::erase_if(captures_, [&](const XmlPartCapture& capture) { return scan.Depth() < capture.depth; });
      // Captures of the ended element are gone by now, so its own end tag is not added, but those
      // of its descendants are.
      for (const XmlPartCapture& capture : captures_)
        if (matches_[capture.query].Content.size() < kXmlPartMaxContent)
          matches_[capture.query].Content.append("</").append(e.Name).append(">");
    } else if (e.Kind == EventKind::Text && !captures_.empty()) {
      std::string text;
      xml_stream::AppendText(text, e);
      if (text.find('\0') != std::string::npos) text = ZerosAsReplacement(text);
      // For "<a>x</a> <b>y</b>" inside a captured element, Content keeps the blank piece between
      // the tags, while Texts skips it and becomes "x y".
      const bool blank =
          std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
      for (const XmlPartCapture& capture : captures_) {
        XmlPartMatch& match = matches_[capture.query];
        if (match.Content.size() < kXmlPartMaxContent) match.Content += text;
        if (!blank && match.Texts.size() < kXmlPartMaxContent) {
          if (!match.Texts.empty()) match.Texts += ' ';
          match.Texts += text;
        }
      }
    }
    // Open captures keep the scan going after the last query is found, since their content is
    // still incomplete. With no queries the first event ends it.
    return found_ < queries_.size() || !captures_.empty();
  }

 private:
  std::span<const XmlPartQuery> queries_;
  std::vector<XmlPartMatch>& matches_;
  std::vector<XmlPartCapture> captures_;
  std::size_t found_ = 0;
};

}  // namespace

// Walks name, equals sign and quoted value in turn. A missing attribute and an empty value both
// come back as an empty string.
std::string XmlPartAttribute(std::string_view attributes, std::string_view name) {
  std::size_t i = 0;
  while (i < attributes.size()) {
    while (i < attributes.size() && (XmlPartIsBlank(attributes[i]) || attributes[i] == '/')) ++i;
    const std::size_t nameStart = i;
    while (i < attributes.size() && attributes[i] != '=' && !XmlPartIsBlank(attributes[i])) ++i;
    const std::string_view key = attributes.substr(nameStart, i - nameStart);
    while (i < attributes.size() && XmlPartIsBlank(attributes[i])) ++i;
    // An attribute without a value ends the search, as does an unquoted or unclosed one below:
    // what follows it is not looked at.
    if (i >= attributes.size() || attributes[i] != '=') return {};
    ++i;
    while (i < attributes.size() && XmlPartIsBlank(attributes[i])) ++i;
    if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) return {};
    const char quote = attributes[i++];
    const std::size_t end = attributes.find(quote, i);
    if (end == std::string_view::npos) return {};
    if (XmlPartSameName(key, name)) return spreadsheet_detail::XmlDecodeText(attributes.substr(i, end - i));
    i = end + 1;
  }
  return {};
}

std::int32_t XmlPartInt(std::string_view text, std::int32_t def) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  // from_chars accepts a minus sign but no plus sign.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12.5" stops at the dot and gives def, and so does a
  // value beyond 32 bits.
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size() ? value : def;
}

bool ScanXmlPart(const std::string& zipFile, std::string_view entry, std::uint64_t maxSize,
                 std::span<const XmlPartQuery> queries, std::vector<XmlPartMatch>& matches, ZipReadStatus* status) {
  XmlPartCollector collector(queries, matches);
  const bool read = XmlPartScan(
      zipFile, entry, maxSize,
      [&](const xml_stream::Scanner& scan, const xml_stream::Event& e) { return collector.Handle(scan, e); }, status);
  // Elements found before the damage are dropped too, so a caller does not mistake part of an
  // entry for its facts.
  if (!read) matches.assign(queries.size(), XmlPartMatch());
  return read;
}

void ScanXmlText(std::string_view text, std::span<const XmlPartQuery> queries, std::vector<XmlPartMatch>& matches) {
  XmlPartCollector collector(queries, matches);
  xml_stream::Scanner scan(text);
  for (;;) {
    const xml_stream::Event e = scan.Next();
    if (e.Kind == xml_stream::EventKind::Done || e.Kind == xml_stream::EventKind::Error || !collector.Handle(scan, e))
      break;
  }
}

bool CountXmlPartElements(const std::string& zipFile, std::string_view entry, std::uint64_t maxSize,
                          std::string_view tag, std::int64_t& count) {
  count = 0;
  // The handler asks to go on after each event, because a count needs the entry to its end; a
  // partial count is set back to 0.
  const bool read = XmlPartScan(zipFile, entry, maxSize, [&](const xml_stream::Scanner&, const xml_stream::Event& e) {
    if (e.Kind == xml_stream::EventKind::Start && XmlPartSameName(e.Name, tag)) ++count;
    return true;
  });
  if (!read) count = 0;
  return read;
}

}  // namespace orv::fileinfo_detail
