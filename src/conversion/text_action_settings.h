// Settings of the job's own text and line actions: one plain struct for the text actions and
// one for the line actions, each field with its default. A flag Action... switches an action
// on; TMorvelObj::RunActions runs the switched-on actions in a fixed order.
//
// Number lists (line numbers such as "1,3-5;7") keep their text and a parsed list of 0-based
// indexes; setting the text they already hold leaves the parsed list alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/types.h"
#include "textproc/translit.h"

namespace orv {

// How a number list is parsed. Every kind makes the numbers from 1 on 0-based.
enum class TNumberListKind : std::uint8_t {
  Lines,            // sorted ascending, each once
  Ordered,          // given order, repeats kept
  OrderedUnique,    // given order, each once (its first place)
  Positions,        // negative numbers kept (counted from the end); given order, repeats kept
  PositionsUnique,  // as Positions, each once
  Columns,          // negative numbers kept; sorted ascending, each once
};

class TNumberList {
 public:
  explicit TNumberList(TNumberListKind kind) noexcept : kind_(kind) {}
  // Stores the text and parses it; nothing happens when the text is the one held.
  void Set(std::string_view text);
  const std::string& Text() const noexcept { return text_; }
  const TIntArray& List() const noexcept { return list_; }
  // The parse of a text as a list of the kind.
  static TIntArray Parse(std::string_view text, TNumberListKind kind);

 private:
  TNumberListKind kind_;
  std::string text_;
  TIntArray list_;
};

// The search options of a replacement or search.
struct TSearchOptions {
  bool CaseSensitive = true;
  bool IgnoreDiacritics = false;
  bool WholeWordsFront = false;
  bool WholeWordsBack = false;
  bool RegEx = false;
  // Only the table and tree edits read these: the match must start, end or fill the text.
  bool MatchStart = false;
  bool MatchEnd = false;
  bool MatchAll = false;
};

struct TTextActionSettings {
  bool ActionTextReplace = false;
  bool ActionTextDelete = false;
  bool ActionTextTrim = false;
  bool ActionTextPrepend = false;
  bool ActionTextAppend = false;
  bool ActionTextInsert = false;
  bool ActionTextCounter = false;
  bool ActionTextRewrite = false;
  bool ActionTextWriting = false;
  bool ActionTextTransliteration = false;  // runs after all action lists

  // Replace: the search text by the replacement; line-wise, each line of the search text (of
  // the replacement) on its own.
  std::string TextReplaceSearchFor, TextReplaceReplaceWith;
  TSearchOptions TextReplaceOptions;
  bool TextReplaceCodePointsSearch = false, TextReplaceCodePointsReplace = false;
  bool TextReplaceLineWiseSearch = false, TextReplaceLineWiseReplace = false;

  // Delete: mode 0 the text, 1 each of its lines, 2 each of its characters, 3 keep only its
  // characters; other modes do nothing.
  std::string TextDeleteText;
  std::int32_t TextDeleteMode = 0;
  TSearchOptions TextDeleteOptions;
  bool TextDeleteCodePoints = false;

  // Trim, in this order: characters at the left and right (a negative count keeps that
  // many), up to a text at the left and right, white space.
  bool TextTrimNumberOfCharsLeft = false;
  std::int32_t TextTrimNumberOfCharsLeftVal = 0;
  bool TextTrimNumberOfCharsRight = false;
  std::int32_t TextTrimNumberOfCharsRightVal = 0;
  struct TillText {
    bool On = false;
    std::string Text;
    TSearchOptions Options;
    bool Include = true;  // the found text stays
  };
  TillText TextTrimTillTextLeft, TextTrimTillTextRight;
  bool TextTrimWhitespaceLeft = false, TextTrimWhitespaceRight = false;

  std::string TextInsertText;
  std::int32_t TextInsertPosition = 0;  // 1 before the first character, -1 after the last
  bool TextInsertRepeat = false;
  std::string TextPrependText, TextAppendText;

  // Counter: every occurrence of the marker becomes the next number.
  std::string TextCounterSearchFor = "%c%";
  std::int32_t TextCounterStartVal = 1, TextCounterIncrement = 1, TextCounterIncrementSkip = 1;

  // Rewriting, applied in the order of the fields.
  bool TextRewriteCodePointsToString = false, TextRewriteUrlDecode = false, TextRewriteNamedCharsEncode = false,
       TextRewriteSeparateCamelCase = false, TextRewriteDiacriticsToAlternative = false,
       TextRewriteDiacriticsToLetters = false, TextRewriteXMLSyntaxCharsEncode = false,
       TextRewriteXMLSyntaxCharsDecode = false, TextRewriteUrlEncode = false, TextRewriteNamedCharsDecode = false,
       TextRewriteInsertLineBreaksAfterBreakingHTMLTags = false, TextRewriteRemoveTags = false,
       TextRewriteHTMLLinkWebsites = false, TextRewriteHTMLLinkEMailAdresses = false, TextRewriteUrlCreate = false,
       TextRewriteRemoveDoubleSpaces = false, TextRewriteRemoveDoubleTabs = false,
       TextRewriteRemoveDoubleLineBreaks = false, TextRewriteStringToCodePointsDEC = false,
       TextRewriteStringToCodePointsHEX = false;

  TWritingType TextWritingType = wtKeep;
  bool TextWritingFirstLetterUppercase = false;

  // -1 off, 0 the rules of the custom file, any other value a built-in table.
  std::int32_t TextTransliteration = -1;
  std::string TextTransliterationCustomRulesFile;
  bool TextTransliterationGenerateMissingLowercaseLetters = false,
       TextTransliterationGenerateMissingUppercaseLetters = false, TextTransliterationRemoveDiacritics = false,
       TextTransliterationReplaceDiacritics = false, TextTransliterationReverse = false;

  bool AnyOn() const noexcept {
    return ActionTextReplace || ActionTextDelete || ActionTextTrim || ActionTextPrepend || ActionTextAppend ||
           ActionTextInsert || ActionTextCounter || ActionTextRewrite || ActionTextWriting ||
           ActionTextTransliteration;
  }
};

// The test of a line against a search text.
struct TLineMatch {
  bool On = false;
  std::string SearchText;
  bool CaseSensitive = true, IgnoreDiacritics = false, WholeWordsFront = false, WholeWordsBack = false,
       RegEx = false, MatchStartOfLine = false, MatchEndOfLine = false, MatchWholeLine = false;
};

// Lines chosen by number: the listed ones, or every line with All.
struct TLineChoice {
  bool On = false;
  TNumberList LineNumbers{TNumberListKind::Lines};
  bool All = false;
};

struct TLineActionSettings {
  bool ActionLinesReplaceLines = false, ActionLinesReplaceInLines = false, ActionLinesDeleteLines = false,
       ActionLinesDeleteInLines = false, ActionLinesCopy = false, ActionLinesMove = false, ActionLinesSwap = false,
       ActionLinesSort = false, ActionLinesTrim = false, ActionLinesPrepend = false, ActionLinesAppend = false,
       ActionLinesInsert = false, ActionLinesAdd = false, ActionLinesWriting = false, ActionLinesLineBreaks = false,
       ActionLinesLineNumbers = false;

  // Replace lines: matching lines first, then the numbered ones.
  TLineChoice LinesReplaceLinesLineNumbers;
  std::string LinesReplaceLinesLineNumbersReplaceWith;
  TLineMatch LinesReplaceLinesContainingText;
  std::string LinesReplaceLinesContainingTextReplaceWith;

  // Replace in lines.
  std::string LinesReplaceInLinesSearchFor, LinesReplaceInLinesReplaceWith;
  TSearchOptions LinesReplaceInLinesOptions;
  bool LinesReplaceInLinesCodePointsSearch = false, LinesReplaceInLinesCodePointsReplace = false;
  TLineChoice LinesReplaceInLinesLines;
  TLineMatch LinesReplaceInLinesContainingText;

  // Delete lines: by number, before and after a content, empty and blank lines, by length,
  // by content, duplicates, in this order.
  bool LinesDeleteLinesLineNumbersOn = false;
  TNumberList LinesDeleteLinesLineNumbersBegin{TNumberListKind::Lines};
  TNumberList LinesDeleteLinesLineNumbersEnd{TNumberListKind::Lines};  // 1 is the last line
  std::int32_t LinesDeleteLinesLineNumbersAfter = -1;                 // keep only this many lines
  bool LinesDeleteLinesLengthOn = false;
  std::int32_t LinesDeleteLinesLengthLessCharsThan = -1, LinesDeleteLinesLengthMoreCharsThan = -1;
  struct ContentCut {
    TLineMatch Match;  // On and SearchText: the switch and the text
    bool KeepLine = false;
  };
  ContentCut LinesDeleteLinesContentBefore, LinesDeleteLinesContentAfter;
  TLineMatch LinesDeleteLinesContainingText;
  bool LinesDeleteLinesContainingTextReverse = false;
  bool LinesDeleteLinesEmpty = false, LinesDeleteLinesWhitespace = false, LinesDeleteLinesDouble = false;

  // Delete in lines.
  std::string LinesDeleteInLinesText;
  TSearchOptions LinesDeleteInLinesTextOptions;
  bool LinesDeleteInLinesTextCodePoints = false;
  TLineChoice LinesDeleteInLinesLines;
  TLineMatch LinesDeleteInLinesContainingText;

  // Trim; each step chooses its own lines.
  struct TrimCount {
    bool On = false;
    std::int32_t Val = 0;
    TNumberList LineNumbers{TNumberListKind::Lines};
    bool LinesAll = false;
  };
  TrimCount LinesTrimNumberOfCharsLeft, LinesTrimNumberOfCharsRight;
  struct TrimTill {
    bool On = false;
    std::string Text;
    TSearchOptions Options;
    bool Include = true;
    TNumberList LineNumbers{TNumberListKind::Lines};
    bool LinesAll = false;
  };
  TrimTill LinesTrimTillTextLeft, LinesTrimTillTextRight;
  struct TrimWhiteSpace {
    bool On = false;
    TNumberList LineNumbers{TNumberListKind::Lines};
    bool LinesAll = false;
  };
  TrimWhiteSpace LinesTrimWhiteSpaceLeft, LinesTrimWhiteSpaceRight;

  std::string LinesInsertText;
  std::int32_t LinesInsertPosition = 0;
  bool LinesInsertRepeat = false;
  TLineChoice LinesInsertLines;
  TLineMatch LinesInsertLinesContainingText;

  std::string LinesPrependText;
  TLineChoice LinesPrependLines;
  TLineMatch LinesPrependLinesContainingText;
  std::string LinesAppendText;
  TLineChoice LinesAppendLines;
  TLineMatch LinesAppendLinesContainingText;

  // Case, in this order: upper, lower, word starts, random, first character.
  TLineChoice LinesWritingUpperCase, LinesWritingLowerCase, LinesWritingUpperCaseWords, LinesWritingRandomCase,
      LinesWritingUpperCaseFirst;

  std::string LinesAddText;
  TNumberList LinesAddPositions{TNumberListKind::PositionsUnique};

  bool LinesLineBreaksRemove = false, LinesLineBreaksRemoveReplaceWithSpace = true, LinesLineBreaksInsert = false;
  std::int32_t LinesLineBreaksInsertAfter = 50;

  TNumberList LinesCopyLineNumbers{TNumberListKind::Positions};
  TNumberList LinesCopyInsertionPositions{TNumberListKind::Positions};

  TNumberList LinesMoveLineNumbers{TNumberListKind::OrderedUnique};
  std::int32_t LinesMovePosition = 0;

  TNumberList LinesSwapLineNumbers1{TNumberListKind::Ordered};
  TNumberList LinesSwapLineNumbers2{TNumberListKind::Ordered};

  TSortingOrderType LinesSortDirection = soKeep;
  TSortingAlgorithmType LinesSortAlgorithm = saAlphabetical;
  bool LinesSortIgnoreCase = false, LinesSortIgnoreWhitespace = true;
  bool LinesSortFromActive = false;
  std::string LinesSortFrom;
  bool LinesSortLineLimitationActive = false;
  std::string LinesSortLineLimitation;

  std::int32_t LinesLineNumbersInterval = 5, LinesLineNumbersStart = 1;

  bool AnyOn() const noexcept {
    return ActionLinesReplaceLines || ActionLinesReplaceInLines || ActionLinesDeleteLines ||
           ActionLinesDeleteInLines || ActionLinesCopy || ActionLinesMove || ActionLinesSwap || ActionLinesSort ||
           ActionLinesTrim || ActionLinesPrepend || ActionLinesAppend || ActionLinesInsert || ActionLinesAdd ||
           ActionLinesWriting || ActionLinesLineBreaks || ActionLinesLineNumbers;
  }
};

// The transliteration rules last built, kept while the table, rule file and direction stay.
struct TTransliterationCache {
  std::int32_t RulesId = -1;
  std::string RulesFile;
  bool RulesReverse = false;
  bool Built = false;
  TTransliteration Rules;
};

}  // namespace orv
