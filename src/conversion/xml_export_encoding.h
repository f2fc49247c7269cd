// The encoding of the table export's XML document: written in the job's target encoding where
// XML readers (Python's expat and libxml2 with iconv alike) read that encoding under the name
// the declaration gives, else in UTF-8.
//
// In the target encoding: UTF-8 (no declaration), UTF-16 in either byte order, US-ASCII,
// ISO-8859-1 to -11 and -13 to -16, windows-1250 to -1258, CP874, the DOS pages 437, 737,
// 775, 850, 852, 855 to 858, 860 to 863, 865, 866, 869 and 1125, KOI8-R, KOI8-U, KOI8-T, PT154,
// TIS-620, HP-ROMAN8, macintosh and MAC-CYRILLIC. Characters such a page cannot store, and
// those its readers' tables lack (the C1 controls this program reads from the Windows pages'
// unassigned bytes, windows-1255's 0xCA, the cells where a DOS or Mac page's common table
// differs from this program's), are written as character references in texts and values; a
// document whose names hold such a character is written in UTF-8. Every other target (the double-byte East Asian pages, GB18030, UTF-32,
// UTF-7, EBCDIC and the 7-bit national pages, CP864 whose "%" expat reads as another
// character, pages the readers know by no name) gets UTF-8. UCS-2 is declared UTF-16, with
// the characters beyond it as references.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/types.h"

namespace orv {

struct XmlExportEncoding {
  std::int32_t CodePage = 65001;  // the page the document is written in
  std::string Name;               // of the declaration; empty for UTF-8
  // Whether a character goes into the document as it is; empty when every one does.
  std::function<bool(char32_t)> Writable;
};

// For the job's target page (1 and 2, the ANSI pages, resolved) and its byte order mark.
XmlExportEncoding ChooseXmlExportEncoding(std::int32_t targetCodePage, bool withBom);
// The same for a document with these element and attribute names, but UTF-8 where the page
// cannot store a character of a name: a name holds no character reference, and "_" in its
// place would rename the column.
XmlExportEncoding ChooseXmlExportEncoding(std::int32_t targetCodePage, bool withBom, const TStrArray& names);

}  // namespace orv
