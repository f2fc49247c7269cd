// Settings of the job's own table actions, tree actions and table exports. Each action has
// an Action switch and its parameters; they run in RunActions when switched on.
//
// Number lists ("1,3-5;7") count columns, rows and positions from 1; they are read against
// the table when the action runs, each range clamped to the table before it is expanded.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/references.h"
#include "conversion/text_action_settings.h"
#include "core/enums.h"

namespace orv {

inline TSearchOptions SearchOptionsOf(const TEditReplaceSettings& r) {
  return {r.CaseSensitive, r.IgnoreDiacritics, r.WholeWordsFront, r.WholeWordsBack,
          r.RegEx,         r.MatchStart,       r.MatchEnd,        r.MatchAll};
}

// --- CSV table --------------------------------------------------------------------------------

// A cell is chosen when its column and its row are: listed, or every one with the All switch.
struct TCellScope {
  std::string Columns;
  bool ColumnsAll = false;
  std::string Rows;
  bool RowsAll = false;
};
inline TCellScope EveryCell() { return {{}, true, {}, true}; }

struct TCSVActionSettings {
  // Cells take a text: the non-empty ones, the empty ones, then all chosen ones.
  struct FieldsPart {
    bool On = false;
    std::string Text;
    TCellScope Scope = EveryCell();
    bool AlsoIfWhitespaceOnly = false;
  };
  struct {
    bool Action = false;
    FieldsPart NotEmpty, Empty, All;
  } ReplaceFields;

  // Search and replacement texts with their options (also read by the cell edit handler).
  struct {
    bool Action = false;
    TEditReplaceSettings Replace;
    TCellScope Scope;
  } ReplaceInFields;

  struct {
    bool Action = false;
    std::string Text;
    TSearchOptions Options;
    bool CodePoints = false;
    TCellScope Scope;
  } DeleteText;

  struct TrimCount {
    bool On = false;
    std::int32_t Val = 0;
    TCellScope Scope;
  };
  struct TrimTill {
    bool On = false;
    std::string Text;
    bool Include = true;
    TSearchOptions Options;  // MatchStart, MatchEnd and MatchAll play no part
    TCellScope Scope;
  };
  struct TrimSpace {
    bool On = false;
    TCellScope Scope;
  };
  struct {
    bool Action = false;
    TrimCount NumberOfCharsLeft, NumberOfCharsRight;
    TrimTill TillTextLeft, TillTextRight;
    TrimSpace WhiteSpaceLeft, WhiteSpaceRight;
  } Trim;

  struct CaseMode {
    bool On = false;
    TCellScope Scope;
  };
  struct {
    bool Action = false;
    CaseMode UpperCase, LowerCase, UpperCaseWords, RandomCase, UpperCaseFirst;
  } Writing;

  // Operator 1 add, 2 subtract, 3 multiply, 4 divide; any other does nothing.
  struct {
    bool Action = false;
    double Value = 0.0;
    std::int32_t Operator = 1;
    TCellScope Scope;
  } Calculations;

  struct {
    bool Action = false;
    std::string Format;
    std::string OriginalDecimalSeparator = "auto";
    std::string OriginalThousandsSeparator = "auto";
    TCellScope Scope;
  } NumberFormat;

  // Position as in the text insert: 0 inserts nothing.
  struct {
    bool Action = false;
    std::string Text;
    std::int32_t Position = 0;
    bool Repeat = false;
    TCellScope Scope;
  } Insert;

  struct TextTo {
    bool Action = false;
    std::string Text;
    TCellScope Scope;
  };
  TextTo Prepend, Append;

  // Text: one line per cell of the new column; Positions: where new columns go (none: at the end).
  struct {
    bool Action = false;
    std::string Text;
    bool Repeat = false;
    std::string Positions;
  } AddColumns;

  struct {
    bool Action = false;
    std::string Columns;
  } DeleteColumns;

  struct {
    bool Action = false;
    std::string Columns;
    std::string InsertionPositions;
  } CopyColumns;

  struct {
    bool Action = false;
    std::string NewOrder;
    bool DeleteColumnsNotListed = true;
  } ChangeColumnOrder;

  // Rotate: 90, 180 or 270 degrees clockwise; any other angle rotates nothing.
  struct {
    bool Action = false;
    std::int32_t Rotate = 0;
    bool MirrorHorizontally = false;
    bool MirrorVertically = false;
  } RotateMirror;

  // Column counts from 1 (0 sorts nothing). From: a character position or a text where the
  // key starts. RowLimitation: "n" (row n to the last), "a-b", or a row list.
  struct {
    bool Action = false;
    TSortingAlgorithmType Algorithm = saAlphabetical;
    std::int32_t Column = 0;
    TSortingOrderType Direction = soKeep;
    std::string From;
    bool FromActive = false;
    bool IgnoreCase = false;
    bool IgnoreWhitespace = true;
    std::string RowLimitation;
    bool RowLimitationActive = false;
  } Sort;

  // Read the content as a table so that it is written back with the write separators.
  bool ChangeFormat = false;

  // Any of the sixteen table actions is on (ChangeFormat not counted).
  bool AnyAction() const noexcept;
};

// --- document tree ----------------------------------------------------------------------------

// Inner texts and tag names: every node with All, else the nodes the selector matches.
struct TXmlNodeScope {
  std::string Selector;
  bool All = false;
};
// Attributes: the listed names (or every one) of the elements the selector matches (or every one).
struct TXmlAttrScope {
  std::string Attributes;
  bool AttributesAll = false;
  std::string Elements;
  bool ElementsAll = true;
};

struct TXmlDeleteFrom {
  bool On = false;
  std::string Text;
  TSearchOptions Options;
  bool CodePoints = false;
};
struct TXmlTrimTill {
  bool On = false;
  std::string Text;
  bool Include = true;
  bool CaseSensitive = true;
  bool IgnoreDiacritics = false;
  bool WordsFront = false;
  bool WordsBack = false;
  bool RegEx = false;
};

// One text, with an insert position and repetition where inserting.
struct TXmlTextEdit {
  bool On = false;
  std::string Text;
  std::int32_t Position = 0;
  bool Repeat = false;
};

// The five case modes of one target.
template <class Scope>
struct TXmlCaseModes {
  struct Mode : Scope {
    bool On = false;
  };
  Mode UpperCase, LowerCase, UpperCaseFirst, UpperCaseWords, RandomCase;
};

template <class Node, class Attr>
struct TXmlFourTargets {
  Node InnerText, TagNames;
  Attr AttributeNames, AttributeValues;
};

struct TXMLActionSettings {
  // Replace blocks are also read by the tree edit handler (inner texts, tag names).
  struct NodeReplace {
    bool Action = false;
    TEditReplaceSettings Replace;
    TXmlNodeScope Scope{{}, true};
  };
  struct AttrReplace {
    bool Action = false;
    TEditReplaceSettings Replace;
    TXmlAttrScope Scope;
  };
  NodeReplace ReplaceInInnerText, ReplaceInTagNames;
  AttrReplace ReplaceInAttributeNames, ReplaceInAttributeValues;

  struct NodeDelete : TXmlDeleteFrom, TXmlNodeScope {};
  struct AttrDelete : TXmlDeleteFrom, TXmlAttrScope {};
  struct {
    bool Action = false;
    TXmlFourTargets<NodeDelete, AttrDelete> From;
  } DeleteText;

  struct {
    bool Action = false;
    std::string MatchingSelector;
    bool Empty = false;
    bool Whitespace = false;
  } DeleteElements;

  struct {
    bool Action = false;
    TXmlAttrScope Scope;  // Attributes: the names to delete
  } DeleteAttributes;

  struct NodeCount : TXmlNodeScope {
    bool On = false;
    std::int32_t Val = 0;
  };
  struct AttrCount : TXmlAttrScope {
    bool On = false;
    std::int32_t Val = 0;
  };
  struct NodeTill : TXmlTrimTill, TXmlNodeScope {};
  struct AttrTill : TXmlTrimTill, TXmlAttrScope {};
  struct NodeSpace : TXmlNodeScope {
    bool On = false;
  };
  struct AttrSpace : TXmlAttrScope {
    bool On = false;
  };
  struct {
    bool Action = false;
    NodeCount InnerTextNumberOfCharsLeft, InnerTextNumberOfCharsRight;
    NodeTill InnerTextTillTextLeft, InnerTextTillTextRight;
    NodeSpace InnerTextWhiteSpaceLeft, InnerTextWhiteSpaceRight;
    AttrCount AttributeValuesNumberOfCharsLeft, AttributeValuesNumberOfCharsRight;
    AttrTill AttributeValuesTillTextLeft, AttributeValuesTillTextRight;
    AttrSpace AttributeValuesWhiteSpaceLeft, AttributeValuesWhiteSpaceRight;
  } Trim;

  struct NodeText : TXmlTextEdit, TXmlNodeScope {};
  struct AttrText : TXmlTextEdit, TXmlAttrScope {};
  struct TextTargets {
    bool Action = false;
    TXmlFourTargets<NodeText, AttrText> To;
  };
  TextTargets Prepend, Append, InsertText;

  // Position: 1 before, 2 after, 3 first child, 4 last child, 5 child at index Child; 0 none.
  struct {
    bool Action = false;
    std::string TagName;
    std::string InnerText;
    std::string Selector;
    std::int32_t Position = 0;
    std::int32_t Child = 2;
  } AddElements;

  struct {
    bool Action = false;
    std::string Name;
    std::string Value;
    std::string Selector;
    bool All = false;
  } AddAttributes;

  struct CaseAttrScope : TXmlAttrScope {
    CaseAttrScope() { AttributesAll = true; }
  };
  struct CaseNodeScope : TXmlNodeScope {
    CaseNodeScope() { All = true; }
  };
  struct {
    bool Action = false;
    TXmlFourTargets<TXmlCaseModes<CaseNodeScope>, TXmlCaseModes<CaseAttrScope>> Of;
  } Writing;

  struct NumberFormatPart {
    bool On = false;
    std::string Format = "0";
    std::string OriginalDecimalSeparator = "auto";
    std::string OriginalThousandsSeparator = "auto";
  };
  struct {
    bool Action = false;
    struct : NumberFormatPart, CaseNodeScope {
    } InnerText;
    struct : NumberFormatPart, CaseAttrScope {
    } AttributeValues;
  } NumberFormat;

  bool AnyAction() const noexcept;
};

// --- table exports ----------------------------------------------------------------------------

struct TTableExportSettings {
  bool ActionToHTML = false;
  bool ActionToXML = false;
  bool ActionToSQL = false;
  bool HTMLLineBreaks = true;  // the write line break between the tags
  // 1 one child element per column, 2 one attribute per column; any other: an empty document.
  std::int32_t XMLType = 1;
  std::string XMLRootName = "root";
  std::string XMLRowName = "row";
  bool XMLInsertStructuringWhitespace = true;
  // 1 INSERT named by the first row, 2 INSERT of every row, 3 UPDATE keyed on the first
  // column; any other leaves the text.
  std::int32_t SQLType = 1;
  std::string SQLTableName = "table";
  bool SQLCombineStatements = false;

  bool AnyAction() const noexcept { return ActionToHTML || ActionToXML || ActionToSQL; }
};

}  // namespace orv
