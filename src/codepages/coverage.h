// The code page coverage test: whether a UTF-8 text can be stored in a code page, and which
// of its characters cannot.
//
// Every code page id has one kind of test (CoverageKind). The storable sets are constant
// data generated from src/codepages/data/coverage/ (tools/gen_coverage.py); a test of one
// code point is a bit look-up, and a text is read once, stopping as soon as the caller's
// limit of listed characters is reached. Malformed UTF-8 never fails: it is read by the
// encoders' reading rule (sbcs::ReadUtf8CodePoint), so a stray byte 0x80-0xFF is the code
// point of its value and an overlong form is U+0000.
//
// Nothing here keeps state between calls; every function may run on any thread, as long as
// each call has a list of its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// How the coverage test treats a code page id.
enum class CoverageKind : std::uint8_t {
  kNoTest,       // no test: false with an empty list (3, 4, 6, 7, 101, 102, every unknown id)
  kAllStorable,  // every code point is storable; the text is not read (Unicode forms, GB18030)
  kBounded,      // every code point up to the page's highest one (ASCII, Latin-1, UCS-2, UTF-7)
  kSystemAnsi,   // ids 1 and 2: the test of the system ANSI page (CoverageAnsiCodePage)
  kOwnSet,       // a constant set of storable code points, each judged alone
  kSequences,    // a set of single code points plus letter-accent sequences (776, 777, 778,
                 // 1564, 15904): a combining accent is judged by the code point before it
};

CoverageKind GetCoverageKind(std::int32_t codePageId) noexcept;
// Whether the test judges a code point together with those around it (kSequences, and the
// letters and marks of kSystemAnsi), so that a text may be tested piece by piece only when
// it is cut between lines.
bool CoverageNeedsWholeLines(std::int32_t codePageId) noexcept;

// The coverage test. Empties list, then reads utf8Text and lists every code point that the
// page cannot store, each once, in the order first met: its UTF-8 form (empty above
// U+10FFFF, the byte 0x00 for U+0000), followed by " (U+" hex digits ")" when withCodes is
// set (upper case, at least four digits). maxCount < 0 lists all; otherwise the scan ends as
// soon as the list holds maxCount entries (at least one: maxCount 0 stops at the first).
// Result: true when nothing was listed (always for kAllStorable); false when something was
// listed, and false with an empty list for an id without a test.
// Ids 1 and 2 (the system ANSI page) compare character groups, a code point with the
// combining marks after it: each group that starts with a code point the page lacks is
// listed once as its text, never with a code; the code points of a group with a combining
// mark the page lacks are listed alone, as on other pages.
bool CheckCodePageCoverage(std::int32_t codePageId, std::string_view utf8Text, TStrArray& list, std::int32_t maxCount,
                           bool withCodes);

// Whether the page stores one code point standing alone. On the pages with letter-accent
// sequences the combining marks that need a letter before them are not storable alone.
// False for ids without a test, true for kAllStorable.
bool IsCodePointStorable(std::int32_t codePageId, std::uint32_t codePoint) noexcept;

// The character a page writes in place of one it cannot store: "?"; on the few 7-bit pages
// without it, the question mark of their script (U+061F, U+055E), else SUB (U+001A). Every
// page with a test stores one of them; empty for a page without a test.
std::string_view SubstituteCharacter(std::int32_t codePageId);

// The replacement text as a page can write it: each code point of it that the page cannot
// store (judged alone, as the coverage test lists it) becomes the page's substitute
// character, one for each such code point. Pages without a test and those that store
// everything give replacement unchanged.
std::string StorableReplacement(std::int32_t codePageId, std::string_view replacement);

// Puts replacement, made storable by StorableReplacement, in place of every code point that
// the coverage test lists, where it stands: a storable occurrence of a character elsewhere
// in the text is kept (on the pages with letter-accent sequences an accent may be storable
// in one place and not in another),
// and a malformed byte is replaced itself rather than the character it reads as. After a
// combining dot above that no expected accent follows, the dot is replaced. A lead byte cut
// off from its continuation bytes stays what it read as: where the text after a replaced
// character would complete it, it and its continuation bytes are written as the code
// points the walk reads them as (0xDD alone becomes U+00DD). Returns true
// with the result in out; false, out untouched, when nothing needs replacing or the id has
// no test. On ids 1 and 2 a listed group is replaced as a whole.
bool ReplaceUnstorableChars(std::int32_t codePageId, std::string_view utf8Text, std::string_view replacement,
                            std::string& out);

// The tests of ids 1 and 2 with the given page standing for the system ANSI page (an id of
// an 8-bit or double-byte page; false, with an empty list or nothing replaced, for 1 and 2).
bool CheckCodePageCoverageAsAnsi(std::int32_t ansiPage, std::string_view utf8Text, TStrArray& list,
                                 std::int32_t maxCount, bool withCodes);
bool ReplaceUnstorableCharsAsAnsi(std::int32_t ansiPage, std::string_view utf8Text, std::string_view replacement,
                                  std::string& out);

// The code page whose converters stand for ids 1 and 2: the Windows ANSI page of the user's locale
// language (LC_ALL, LC_CTYPE, LANG), or the page named by ORVALIS_ANSI_CODEPAGE when that is
// an 8-bit or double-byte page that keeps ASCII. Read from the environment once.
std::int32_t CoverageAnsiCodePage();

// The same choice for given environment values (empty: not set).
std::int32_t CoverageAnsiCodePageFor(std::string_view override, std::string_view lcAll, std::string_view lcCtype,
                                     std::string_view lang);

}  // namespace orv
