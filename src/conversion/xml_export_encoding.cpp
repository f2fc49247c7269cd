/*
 * Picks the encoding an exported XML document is written and declared in, together with a
 * per-character test for what can go in unescaped. The ANSI placeholders are resolved first, the
 * Unicode pages are handled by a switch, and the other pages are looked up by binary search in a
 * sorted table; a page found in neither gives UTF-8. The overload that takes names runs the same
 * choice, then tries every well-formed character of the names against the test and falls back to
 * UTF-8 at the first one refused.
 */
#include "conversion/xml_export_encoding.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "codepages/catalogue.h"
#include "platform/utf8.h"
#include "textfiles/ansi_codepage.h"

namespace orv {

namespace {

// A page XML readers know by the name, ASCII in its lower half, with the characters this
// program writes into it that the readers' tables lack (or map to other characters).
struct XmlDeclaredPage {
  // Search key of the table: rows must stay in ascending order of it.
  std::int32_t id;
  std::string_view name;
  // Views a string literal, which lives as long as the program, so the view may be copied out of
  // the row and kept.
  std::u32string_view lacking;
};

// clang-format off
constexpr XmlDeclaredPage kXmlDeclaredPages[] = {
    {0, "US-ASCII", U""},
    {154, "PT154", U""},
    {437, "CP437", U""},
    {620, "TIS-620", U""},
    {737, "CP737", U""},
    {775, "CP775", U""},
    {850, "CP850", U""},
    {852, "CP852", U""},
    {855, "CP855", U""},
    {856, "CP856", U"\u001A\u001C\u007F\u00AF\u00B7\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u20AA\u20AC"},
    {857, "CP857", U"\u20AC"},
    {858, "CP858", U""},
    {860, "CP860", U""},
    {861, "CP861", U""},
    {862, "CP862", U""},
    {863, "CP863", U""},
    {865, "CP865", U"\u00B7\u00BB\u03B2\u03BC\u2205\u2218\u2219\u2501\u2503\u250D\u250E\u250F\u2511\u2512\u2513"
                   U"\u2515\u2516\u2517\u2519\u251A\u251B\u251D\u2520\u2523\u2525\u2528\u252B\u252F\u2530\u2533"
                   U"\u2537\u2538\u253B\u253F\u2542\u254B"},
    {866, "CP866", U""},
    {869, "CP869", U"\u20AC"},
    {874, "CP874", U""},
    {878, "KOI8-R", U""},
    {1051, "HP-ROMAN8", U"\u00AD"},
    {1125, "CP1125", U"\u00B1\u00F7"},
    {1168, "KOI8-U", U""},
    {1170, "KOI8-T", U""},
    {1250, "windows-1250", U"\u0081\u0083\u0088\u0090\u0098"},
    {1251, "windows-1251", U"\u0098"},
    {1252, "windows-1252", U"\u0081\u008D\u008F\u0090\u009D"},
    {1253, "windows-1253", U"\u0081\u0088\u008A\u008C\u008D\u008E\u008F\u0090\u0098\u009A\u009C\u009D\u009E\u009F"},
    {1254, "windows-1254", U"\u0081\u008D\u008E\u008F\u0090\u009D\u009E"},
    {1255, "windows-1255", U"\u0081\u008A\u008C\u008D\u008E\u008F\u0090\u009A\u009C\u009D\u009E\u009F\u05BA"},
    {1256, "windows-1256", U""},
    {1257, "windows-1257", U"\u0081\u0083\u0088\u008A\u008C\u0090\u0098\u009A\u009C\u009F"},
    {1258, "windows-1258", U"\u0081\u008A\u008D\u008E\u008F\u0090\u009A\u009D\u009E"},
    {10000, "macintosh", U"\u2206\uF8FF"},
    {10007, "MAC-CYRILLIC", U"\u20AC"},
    {28591, "ISO-8859-1", U""},
    {28592, "ISO-8859-2", U""},
    {28593, "ISO-8859-3", U""},
    {28594, "ISO-8859-4", U""},
    {28595, "ISO-8859-5", U""},
    {28596, "ISO-8859-6", U""},
    {28597, "ISO-8859-7", U""},
    {28598, "ISO-8859-8", U""},
    {28599, "ISO-8859-9", U""},
    {28600, "ISO-8859-10", U""},
    {28601, "ISO-8859-11", U""},
    {28603, "ISO-8859-13", U""},
    {28604, "ISO-8859-14", U""},
    {28605, "ISO-8859-15", U""},
    {28606, "ISO-8859-16", U""},
};
// clang-format on

constexpr bool XmlDeclaredPagesSorted() {
  // Runs at compile time. Equal neighbours fail as well as descending ones, so a page entered
  // twice stops the build.
  for (std::size_t i = 1; i < std::size(kXmlDeclaredPages); ++i)
    if (kXmlDeclaredPages[i - 1].id >= kXmlDeclaredPages[i].id) return false;
  return true;
}
static_assert(std::size(kXmlDeclaredPages) == 51, "declared pages");
static_assert(XmlDeclaredPagesSorted(), "binary-searched by id");

}  // namespace

XmlExportEncoding ChooseXmlExportEncoding(std::int32_t targetCodePage, bool withBom) {
  std::int32_t page = targetCodePage;
  // Resolved before the switch and the search, so the result carries the actual page and not the
  // placeholder.
  if (page == kCodePageAnsi || page == kCodePageWinAnsi) page = GetAnsiCodePage();
  XmlExportEncoding encoding;
  switch (page) {
    // Name and Writable stay empty here: no declaration, and every character is written as it is.
    case kCodePageUtf8:
    case 65002:  // UTF-8 with its byte order mark
      encoding.CodePage = page;
      return encoding;
    case 1200:
    case 1201:
    case 13489:
    case 13491:
      encoding.CodePage = page;
      // With a mark the byte order can be read from the document itself, so the plain name is
      // enough; without one the name has to state it. Page 1201 without a mark gives UTF-16BE,
      // page 13491 gives UTF-16LE.
      encoding.Name = withBom ? "UTF-16" : page == 1200 || page == 13491 ? "UTF-16LE" : "UTF-16BE";
      // UCS-2 is UTF-16 without its surrogate pairs.
      if (page == 13489 || page == 13491) encoding.Writable = [](char32_t c) { return c <= 0xFFFF; };
      return encoding;
    default:
      break;
  }
  const auto* found = std::lower_bound(std::begin(kXmlDeclaredPages), std::end(kXmlDeclaredPages), page,
                                       [](const XmlDeclaredPage& row, std::int32_t id) { return row.id < id; });
  // lower_bound gives the first row not below the page, which may be a different one: 1000 lands
  // on 1051. Without the second test that row's name would be declared.
  if (found == std::end(kXmlDeclaredPages) || found->id != page) return encoding;  // UTF-8
  encoding.CodePage = page;
  encoding.Name = found->name;
  // Characters above ASCII are tested once each.
  auto known = std::make_shared<std::unordered_map<char32_t, bool>>();
  const std::u32string_view lacking = found->lacking;
  // The function owns all it needs by value. The cache sits behind a shared pointer, so copies of
  // the function fill the same map, without any locking.
  encoding.Writable = [page, lacking, known](char32_t c) {
    // Comes before the ASCII shortcut because a row may list characters below 0x80, as 856 does
    // with U+001A, U+001C and U+007F.
    if (lacking.find(c) != std::u32string_view::npos) return false;
    if (c < 0x80) return true;
    // One lookup both finds and inserts: false is only a placeholder until the store test below
    // has run for a new character.
    const auto [at, added] = known->try_emplace(c, false);
    if (added) at->second = CanStoreText(page, utf8::Encode(c));
    return at->second;
  };
  return encoding;
}

XmlExportEncoding ChooseXmlExportEncoding(std::int32_t targetCodePage, bool withBom, const TStrArray& names) {
  XmlExportEncoding encoding = ChooseXmlExportEncoding(targetCodePage, withBom);
  // An empty Writable accepts everything, and calling an empty std::function would throw.
  if (!encoding.Writable) return encoding;
  for (const std::string& name : names) {
    for (std::size_t i = 0; i < name.size();) {
      const utf8::CodePoint cp = utf8::Decode(name, i);
      // One refused character switches the whole document to UTF-8, texts and values included.
      // Ill-formed bytes are passed over and do not influence the choice.
      if (cp.wellFormed && !encoding.Writable(cp.value)) return ChooseXmlExportEncoding(kCodePageUtf8, withBom);
      i += cp.size;
    }
  }
  return encoding;
}

}  // namespace orv
