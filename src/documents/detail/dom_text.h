// Inner texts and attribute values of the document tree as characters: their references read
// as the document's kind reads them, and edited texts written back so that every part the
// edit left alone keeps its markup as the document wrote it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace orv {
class TDocDOM;
}

namespace orv::dom_detail {

// How the texts of one document are read and written.
struct TextReading {
  // HTML's named references (the table's and "apos"), &#128; to &#159; as windows-1252; else
  // XML's five names and its character references.
  bool html = false;
  // The document declares a page that is no Unicode one (XML declaration, HTML meta charset):
  // characters an edit puts in beyond ASCII are written as references, whatever page the text
  // is written in at last.
  bool asciiOnly = false;
  // General entities the document type declares with a plain value (no markup, no
  // reference): name and value. Other entities are read as nothing and kept as written.
  std::map<std::string, std::string, std::less<>> entities;
};

// The reading of the document as it stands (its kind, its declaration or meta charset, its
// document type).
TextReading ReadingOf(const TDocDOM& doc);

// The characters a text (attribute: an attribute value) of markup stands for, as its readers
// read it: references resolved (one the reading does not know, an entity of an outside
// document type say, stays as written), CR LF and CR as LF, and in XML's values TAB, LF and
// CR as blanks.
std::string DecodeMarkupText(std::string_view markup, bool attribute, const TextReading& reading);

// Characters as the markup of a text (attribute: of a value): "&" and "<" as references, ">"
// only after "]]", CR always and TAB and LF in values as character references, and beyond
// ASCII as references where the reading is asciiOnly; in HTML the no-break space as &nbsp;.
std::string EncodeMarkupText(std::string_view text, bool attribute, const TextReading& reading);

// The markup edited by apply as the characters it stands for (references the reading does
// not know held as single characters the edit does not change). What the edit left alone at
// the start and at the end is kept as written; the part between is written by
// EncodeMarkupText. Nothing changes when the characters come back the same.
void EditMarkupText(std::string& markup, bool attribute, const TextReading& reading,
                    const std::function<void(std::string&)>& apply);

}  // namespace orv::dom_detail
