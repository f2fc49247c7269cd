// Regular expressions on UTF-8 texts: the front-end every caller but the file filters uses.
//
// Each call chooses an engine (the 8-bit TRegexEngineA when UseByteRegexEngine says so,
// else the wide TRegexEngineW), creates it with the program-wide defaults, runs and frees
// it; nothing survives a call, so any thread may call these. Positions are 1-based byte
// positions and lengths byte lengths. Templates use the substitution syntax of the engines
// ($1, ${1}, $&, ${&}, \ escapes). A pattern that does not compile matches nothing: replace
// gives the text unchanged, split one piece, lists stay empty, finds report nothing.
// Options mean what textproc/search.h says.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace orv {

// True when the pattern needs the wide engine: the d default is on, the g default is off,
// the pattern has a byte that is neither tab, LF, CR, 26 nor 32 to 127, contains "^" or
// "(?", or uses \w \W \d \D \s \S or \x{...}.
bool NeedsWideRegexEngine(std::string_view pattern);
// True when the 8-bit engine gives what the wide one gives: the pattern does not need the
// wide engine and the text is ASCII. On other text one byte is not one character, and a
// match ("." on "\xC3\xA9") would cut a character apart.
bool UseByteRegexEngine(std::string_view pattern, std::string_view text);
// Why the pattern does not compile (the engine's message), empty when it compiles; an empty
// pattern compiles to nothing and gives an empty text too.
std::string RegexPatternError(std::string_view pattern);
// The text with a backslash before each regular-expression meta character.
std::string QuoteRegexMetaCharsUtf8(std::string_view text);

// Every match replaced by the template (engine defaults; a pattern ending in "[" changes nothing).
std::string RegexReplaceAll(std::string_view text, std::string_view pattern, std::string_view tmpl);
// The first or every match that passes the whole-word test replaced.
std::string RegexReplaceEx(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                           bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences);
// Pieces of the text between the matches; returns their number (at least 1).
std::int32_t RegexSplit(TStrArray& pieces, std::string_view pattern, std::string_view text,
                        bool delimiterStartsNextPiece, bool delimiterEndsPiece);
// The text of every match.
void RegexMatchAll(std::string_view text, std::string_view pattern, TStrArray& matches);
// Per match: group 1 (firstGroupOnly, also when empty), or groups 1, 2, ... up to the
// first empty one.
void RegexGroupsAll(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups);
// Text of the first match, empty when none.
std::string RegexFirstMatch(std::string_view text, std::string_view pattern);
// Byte position of the first match, 0 when none.
std::int32_t RegexPos(std::string_view text, std::string_view pattern);
// Byte position of the first match that passes the whole-word test, 0 when none.
std::int32_t RegexPosEx(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics,
                        bool wholeWordsFront, bool wholeWordsBack);
// First passing match; pos and len 0 when none. startPos is not used: the search always
// begins at the first character.
[[nodiscard]] bool RegexFindFirstEx(std::string_view text, std::string_view pattern, bool matchCase,
                                    bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                    std::int32_t& pos, std::int32_t& len, std::int32_t startPos = 1);
// Last passing match; pos and len 0 when none.
[[nodiscard]] bool RegexFindLastEx(std::string_view text, std::string_view pattern, bool matchCase,
                                   bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack,
                                   std::int32_t& pos, std::int32_t& len);
// First match that begins at or after the byte startPos; pos and len written only when found.
[[nodiscard]] bool RegexFindFrom(std::string_view text, std::string_view pattern, std::int32_t startPos,
                                 std::int32_t& pos, std::int32_t& len);
// True when the first match is the whole text.
bool RegexMatchesWholeText(std::string_view text, std::string_view pattern, bool matchCase, bool ignoreDiacritics);

// The workers behind each operation: ...8Bit on TRegexEngineA, ...Wide on TRegexEngineW,
// ...Folded on the diacritic-folded texts with the wide engine. The operations above
// choose among them.
std::string RegexReplaceAll8Bit(std::string_view text, std::string_view pattern, std::string_view tmpl);
std::string RegexReplaceAllWide(std::string_view text, std::string_view pattern, std::string_view tmpl);
std::string RegexReplaceEx8Bit(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                               bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences);
std::string RegexReplaceExWide(std::string_view text, std::string_view pattern, std::string_view tmpl, bool matchCase,
                               bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool allOccurrences);
std::int32_t RegexSplit8Bit(TStrArray& pieces, std::string_view pattern, std::string_view text,
                            bool delimiterStartsNextPiece, bool delimiterEndsPiece);
std::int32_t RegexSplitWide(TStrArray& pieces, std::string_view pattern, std::string_view text,
                            bool delimiterStartsNextPiece, bool delimiterEndsPiece);
void RegexMatchAll8Bit(std::string_view text, std::string_view pattern, TStrArray& matches);
void RegexMatchAllWide(std::string_view text, std::string_view pattern, TStrArray& matches);
void RegexGroupsAll8Bit(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups);
void RegexGroupsAllWide(std::string_view text, std::string_view pattern, bool firstGroupOnly, TStrArray& groups);
std::string RegexFirstMatch8Bit(std::string_view text, std::string_view pattern);
std::string RegexFirstMatchWide(std::string_view text, std::string_view pattern);
std::int32_t RegexPos8Bit(std::string_view text, std::string_view pattern);
std::int32_t RegexPosWide(std::string_view text, std::string_view pattern);
std::int32_t RegexPosEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack);
std::int32_t RegexPosExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack);
std::int32_t RegexPosExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                              bool wholeWordsBack);
bool RegexFindFirstEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                          bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindFirstExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                          bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindFirstExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                            bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindLastEx8Bit(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                         bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindLastExWide(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                         bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindLastExFolded(std::string_view text, std::string_view pattern, bool matchCase, bool wholeWordsFront,
                           bool wholeWordsBack, std::int32_t& pos, std::int32_t& len);
bool RegexFindFrom8Bit(std::string_view text, std::string_view pattern, std::int32_t startPos, std::int32_t& pos,
                       std::int32_t& len);
bool RegexFindFromWide(std::string_view text, std::string_view pattern, std::int32_t startPos, std::int32_t& pos,
                       std::int32_t& len);
bool RegexMatchesWholeText8Bit(std::string_view text, std::string_view pattern, bool matchCase);
bool RegexMatchesWholeTextWide(std::string_view text, std::string_view pattern, bool matchCase);

}  // namespace orv
