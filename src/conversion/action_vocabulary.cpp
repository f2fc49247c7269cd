// The converter's action vocabulary: 80 actions and the value lists of their first parameter.
#include <memory>
#include <string_view>
#include <vector>

#include "conversion/action_list.h"

namespace orv {

namespace {

enum : std::uint32_t {
  kAll1 = 1u << alOptTypeScopeAll1,
  kAll2 = 1u << alOptTypeScopeAll2,
  kSel1 = 1u << alOptTypeScopeSelected1,
  kSel2 = 1u << alOptTypeScopeSelected2,
  kOmit1 = 1u << alOptTypeFirstOptOmit,
  kEmpty1 = 1u << alOptTypeParam1CanBeEmptyString,
  kEmpty2 = 1u << alOptTypeParam2CanBeEmptyString,
};

using S = TActionListScopeType;
using P = TActionListParamType;

struct ActionRow {
  const char* keyword;
  std::int32_t mode;
  S scope;
  P param1;
  P param2;
  bool swappable;
  const char* letters;
  std::uint32_t flags;
  bool scopesFirst;
};

constexpr S All = alScopeTypeAll, Str = alScopeTypeString, IntArr = alScopeTypeIntArr,
            DblInt = alScopeTypeDoubleIntArr, DblStr = alScopeTypeDoubleStrArr, Comment = alScopeTypeComment;
constexpr P None = alParamTypeNone, Single = alParamTypeTextSingleLine, Multi = alParamTypeTextMultiLine,
            Int = alParamTypeInt, Ints = alParamTypeIntArr, Dbl = alParamTypeDouble, Opts = alParamTypeOptions;

// In action index order.
constexpr ActionRow kActions[] = {
    {"REPLACE", 1, All, Multi, Multi, true, "cdwpqru", kEmpty2, false},
    {"DELETE", 1, All, Multi, None, false, "cdwpqru", 0, false},
    {"TRIM", 1, All, Opts, Single, false, "cdwpqri", 0, false},
    {"PREPEND", 1, All, Multi, None, false, "", 0, false},
    {"APPEND", 1, All, Multi, None, false, "", 0, false},
    {"INSERT", 1, All, Multi, Int, false, "f", 0, false},
    {"REWRITE", 1, All, Opts, None, false, "", 0, false},
    {"WRITE", 1, All, Opts, None, false, "", 0, false},
    {"REPLACE_LINES", 2, IntArr, Single, None, false, "", kAll1 | kSel1, true},
    {"REPLACE_IN_LINES", 2, IntArr, Single, Single, true, "cdwpqru", kAll1 | kSel1 | kEmpty2, false},
    {"DELETE_LINES", 2, IntArr, None, None, false, "", kAll1 | kSel1, false},
    {"DELETE_IN_LINES", 2, IntArr, Single, None, false, "cdwpqru", kAll1 | kSel1, false},
    {"TRIM_LINES", 2, IntArr, Opts, Single, false, "cdwpqri", kAll1 | kSel1, false},
    {"PREPEND_TO_LINES", 2, IntArr, Single, None, false, "", kAll1 | kSel1, false},
    {"APPEND_TO_LINES", 2, IntArr, Single, None, false, "", kAll1 | kSel1, false},
    {"INSERT_IN_LINES", 2, IntArr, Single, Int, false, "f", kAll1 | kSel1, false},
    {"ADD_LINES", 2, All, Single, Ints, false, "", kEmpty1 | kEmpty2, false},
    {"REWRITE_LINES", 2, IntArr, Opts, None, false, "", kAll1 | kSel1, false},
    {"WRITE_LINES", 2, IntArr, Opts, None, false, "", kAll1 | kSel1, false},
    {"COPY_LINES", 2, All, Ints, Ints, false, "", 0, true},
    {"MOVE_LINES", 2, All, Ints, Int, false, "", 0, true},
    {"SWAP_LINES", 2, All, Ints, Ints, false, "", 0, false},
    {"SORT_LINES", 2, IntArr, Opts, None, false, "cx", kAll1 | kSel1, false},
    {"SELECT_LINES", 2, All, Opts, Single, false, "cdwpqrubea", kAll1 | kOmit1, false},
    {"DESELECT_LINES", 2, All, Opts, Single, false, "cdwpqrubea", kAll1 | kOmit1, false},
    {"REPLACE_CELLS", 3, DblInt, Single, None, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"REPLACE_IN_CELLS", 3, DblInt, Single, Single, true, "cdwpqru", kAll1 | kAll2 | kSel1 | kSel2 | kEmpty2, false},
    {"DELETE_COLUMNS", 3, IntArr, None, None, false, "", kAll1 | kSel1 | kSel2, false},
    {"DELETE_IN_CELLS", 3, DblInt, Single, None, false, "cdwpqru", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"TRIM_CELLS", 3, DblInt, Opts, Single, false, "cdwpqri", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"PREPEND_TO_CELLS", 3, DblInt, Single, None, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"APPEND_TO_CELLS", 3, DblInt, Single, None, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"INSERT_IN_CELLS", 3, DblInt, Single, Int, false, "f", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"ADD_COLUMNS", 3, All, Single, Ints, false, "f", kEmpty1 | kEmpty2, false},
    {"REWRITE_CELLS", 3, DblInt, Opts, None, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"WRITE_CELLS", 3, DblInt, Opts, None, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"CALC_IN_CELLS", 3, DblInt, Opts, Dbl, false, "", kAll1 | kAll2 | kSel1 | kSel2, false},
    {"FORMAT_CELLS", 3, DblInt, Single, Single, false, "", kAll1 | kAll2 | kSel1 | kSel2 | kEmpty2, false},
    {"COPY_COLUMNS", 3, All, Ints, Ints, false, "", 0, true},
    {"ORDER_COLUMNS", 3, All, Ints, None, false, "", 0, false},
    {"SORT_TABLE", 3, DblInt, Opts, None, false, "cx", kAll2 | kSel1 | kSel2, false},
    {"SELECT_CELLS", 3, All, Opts, Single, false, "cdwpqrubea", kAll1 | kOmit1, false},
    {"DESELECT_CELLS", 3, All, Opts, Single, false, "cdwpqrubea", kAll1 | kOmit1, false},
    {"REPLACE_IN_INNERTEXTS", 4, Str, Single, Single, true, "cdwpqrubea", kAll1 | kEmpty2, false},
    {"REPLACE_IN_TAGNAMES", 4, Str, Single, Single, true, "cdrubea", kAll1 | kEmpty2, false},
    {"REPLACE_IN_ATTRIBUTENAMES", 4, DblStr, Single, Single, true, "cdrubea", kAll1 | kAll2 | kEmpty2, false},
    {"REPLACE_IN_ATTRIBUTEVALUES", 4, DblStr, Single, Single, true, "cdwpqrubea", kAll1 | kAll2 | kEmpty2, false},
    {"DELETE_IN_INNERTEXTS", 4, Str, Single, None, false, "cdwpqrubea", kAll1, false},
    {"DELETE_IN_TAGNAMES", 4, Str, Single, None, false, "cdrubea", kAll1, false},
    {"DELETE_IN_ATTRIBUTENAMES", 4, DblStr, Single, None, false, "cdrube", kAll1 | kAll2, false},
    {"DELETE_IN_ATTRIBUTEVALUES", 4, DblStr, Single, None, false, "cdwpqrubea", kAll1 | kAll2, false},
    {"DELETE_ELEMENTS", 4, Str, None, None, false, "", 0, false},
    {"DELETE_ATTRIBUTES", 4, DblStr, None, None, false, "", kAll1 | kAll2, false},
    {"TRIM_INNERTEXTS", 4, Str, Opts, Single, false, "cdwpqri", kAll1, false},
    {"TRIM_TAGNAMES", 4, Str, Opts, Single, false, "cdwpqri", kAll1, false},
    {"TRIM_ATTRIBUTENAMES", 4, DblStr, Opts, Single, false, "cdwpqri", kAll1 | kAll2, false},
    {"TRIM_ATTRIBUTEVALUES", 4, DblStr, Opts, Single, false, "cdwpqri", kAll1 | kAll2, false},
    {"PREPEND_TO_INNERTEXTS", 4, Str, Single, None, false, "", kAll1, false},
    {"PREPEND_TO_TAGNAMES", 4, Str, Single, None, false, "", kAll1, false},
    {"PREPEND_TO_ATTRIBUTENAMES", 4, DblStr, Single, None, false, "", kAll1 | kAll2, false},
    {"PREPEND_TO_ATTRIBUTEVALUES", 4, DblStr, Single, None, false, "", kAll1 | kAll2, false},
    {"APPEND_TO_INNERTEXTS", 4, Str, Single, None, false, "", kAll1, false},
    {"APPEND_TO_TAGNAMES", 4, Str, Single, None, false, "", kAll1, false},
    {"APPEND_TO_ATTRIBUTENAMES", 4, DblStr, Single, None, false, "", kAll1 | kAll2, false},
    {"APPEND_TO_ATTRIBUTEVALUES", 4, DblStr, Single, None, false, "", kAll1 | kAll2, false},
    {"INSERT_IN_INNERTEXTS", 4, Str, Single, Int, false, "f", kAll1, false},
    {"INSERT_IN_TAGNAMES", 4, Str, Single, Int, false, "f", kAll1, false},
    {"INSERT_IN_ATTRIBUTENAMES", 4, DblStr, Single, Int, false, "f", kAll1 | kAll2, false},
    {"INSERT_IN_ATTRIBUTEVALUES", 4, DblStr, Single, Int, false, "f", kAll1 | kAll2, false},
    {"ADD_ELEMENTS", 4, Str, Single, Single, false, "", kEmpty2, false},
    {"ADD_ATTRIBUTES", 4, Str, Single, Single, false, "", kAll1 | kEmpty2, false},
    {"REWRITE_INNERTEXTS", 4, Str, Opts, None, false, "", kAll1, false},
    {"REWRITE_ATTRIBUTEVALUES", 4, DblStr, Opts, None, false, "", kAll1 | kAll2, false},
    {"WRITE_INNERTEXTS", 4, Str, Opts, None, false, "", kAll1, false},
    {"WRITE_TAGNAMES", 4, Str, Opts, None, false, "", kAll1, false},
    {"WRITE_ATTRIBUTENAMES", 4, DblStr, Opts, None, false, "", kAll1 | kAll2, false},
    {"WRITE_ATTRIBUTEVALUES", 4, DblStr, Opts, None, false, "", kAll1 | kAll2, false},
    {"FORMAT_INNERTEXTS", 4, Str, Single, Single, false, "", kAll1 | kEmpty2, false},
    {"FORMAT_ATTRIBUTEVALUES", 4, DblStr, Single, Single, false, "", kAll1 | kAll2 | kEmpty2, false},
    {"#", 0, Comment, Multi, None, false, "", 0, false},
};
static_assert(std::size(kActions) == 80);

constexpr TActionListActionOptionParams kP1 = alActOptParamsParam1, kP12 = alActOptParamsParam1Param2,
                                        kP12Opts = alActOptParamsParam1Param2Opts,
                                        kP12CDRU = alActOptParamsParam1Param2CDRU,
                                        kP12CDWRU = alActOptParamsParam1Param2CDWRU,
                                        kP12All = alActOptParamsParam1Param2CDWPQRUBEA;

using Values = std::vector<std::string_view>;
using ParamsList = std::vector<TActionListActionOptionParams>;

const Values kTrimKinds = {"WHITESPACE",      "WHITESPACE_LEFT",      "WHITESPACE_RIGHT",      "CHARS",
                           "CHARS_LEFT",      "CHARS_RIGHT",          "NUMBER_OF_CHARS",       "NUMBER_OF_CHARS_LEFT",
                           "NUMBER_OF_CHARS_RIGHT", "TILL_TEXT",      "TILL_TEXT_LEFT",        "TILL_TEXT_RIGHT"};
const ParamsList kTrimParams = {kP1, kP1, kP1, kP12, kP12, kP12, kP12, kP12, kP12, kP12Opts, kP12Opts, kP12Opts};

const Values kTextFilterValues = {"CONTAINING_TEXT",
                                  "NOT_CONTAINING_TEXT",
                                  "MATCHING_TEXT",
                                  "NOT_MATCHING_TEXT",
                                  "STARTING_WITH_TEXT",
                                  "NOT_STARTING_WITH_TEXT",
                                  "CONTAINING_WHITESPACE",
                                  "CONTAINING_NO_WHITESPACE",
                                  "CONTAINING_ONLY_WHITESPACE",
                                  "CONTAINING_ONLY_WHITESPACE_OR_EMPTY",
                                  "CONTAINING_DIGITS",
                                  "CONTAINING_NO_DIGITS",
                                  "CONTAINING_ONLY_DIGITS",
                                  "CONTAINING_ONLY_DIGITS_OR_SEPARATORS",
                                  "WITH_MORE_CHARS_THAN",
                                  "WITH_LESS_CHARS_THAN",
                                  "WITH_NUMBER_OF_CHARS",
                                  "EMPTY",
                                  "NOT_EMPTY",
                                  "ALL"};
const ParamsList kTextFilterParams = {kP12All, kP12All, kP12CDRU, kP12CDRU, kP12CDWRU, kP12CDWRU, kP1,
                                      kP1,     kP1,     kP1,      kP1,      kP1,       kP1,       kP1,
                                      kP12,    kP12,    kP12,     kP1,      kP1,       kP1};

std::shared_ptr<TActionListVocabulary> BuildVocabulary() {
  // A plain list registers the vocabulary; its definitions become the shared ones.
  struct Builder : TBaseActionList {
    std::shared_ptr<TActionListVocabulary> Take() {
      auto vocabulary = std::make_shared<TActionListVocabulary>();
      vocabulary->ModeDefinitions = ModeDefinitions();
      vocabulary->ActionDefinitions = ActionDefinitions();
      for (std::size_t i = 0; i < vocabulary->ActionDefinitions.size(); ++i)
        vocabulary->Keywords.AddOrSet(vocabulary->ActionDefinitions[i].Keyword, static_cast<std::int32_t>(i));
      vocabulary->ModeMax = ModeMax();
      return vocabulary;
    }
  } b;
  b.DefineMode(1, aleControlTypeAuto);
  b.DefineMode(2, aleControlTypeAuto);
  b.DefineMode(3, aleControlTypeAuto);
  b.DefineMode(4, aleControlTypeComboBox);
  for (std::size_t i = 0; i < std::size(kActions); ++i) {
    const ActionRow& row = kActions[i];
    b.DefineAction(static_cast<std::int32_t>(i), row.keyword, row.mode, row.scope, row.param1, row.param2,
                   row.swappable, TBaseActionList::ParseOptionLetters(row.letters) | row.flags,
                   row.scopesFirst ? alControlOrderTypeScopesParamsOpts : alControlOrderTypeParamsOptsScopes);
  }
  const auto indexes = [&b](std::initializer_list<std::string_view> keywords) {
    std::vector<std::int8_t> list;
    for (const std::string_view k : keywords) list.push_back(static_cast<std::int8_t>(b.IndexOfKeyword(k)));
    return list;
  };

  b.SetParamValuesAndCaptionsForActions(indexes({"TRIM", "TRIM_LINES", "TRIM_CELLS", "TRIM_INNERTEXTS",
                                                 "TRIM_TAGNAMES", "TRIM_ATTRIBUTENAMES", "TRIM_ATTRIBUTEVALUES"}),
                                        1, kTrimKinds, kTrimParams);
  b.SetParamValuesForActions(indexes({"WRITE", "WRITE_LINES", "WRITE_CELLS", "WRITE_INNERTEXTS", "WRITE_TAGNAMES",
                                      "WRITE_ATTRIBUTENAMES", "WRITE_ATTRIBUTEVALUES"}),
                             1, {"LOWERCASE", "UPPERCASE", "UPPERCASE_WORDS", "UPPERCASE_FIRST", "RANDOMCASE"});
  b.SetParamValuesForActions(
      indexes({"REWRITE", "REWRITE_LINES", "REWRITE_CELLS", "REWRITE_INNERTEXTS", "REWRITE_ATTRIBUTEVALUES"}), 1,
      {"REMOVE_DOUBLE_SPACES", "REMOVE_DOUBLE_TABS", "REMOVE_DOUBLE_LINEBREAKS", "REMOVE_DOUBLE_WHITESPACE",
       "REPLACE_DIACRITICS", "REMOVE_DIACRITICS", "SEPARATE_CAMELCASE", "CREATE_URL", "ENCODE_URL", "DECODE_URL",
       "ENCODE_HTMLENTITIES", "DECODE_HTMLENTITIES", "ENCODE_XMLCHARS", "DECODE_XMLCHARS", "CODEPOINTS_TO_STRING",
       "STRING_TO_CODEPOINTS_DEC", "STRING_TO_CODEPOINTS_HEX", "INT_TO_HEX", "HEX_TO_INT",
       "INSERT_LINEBREAKS_AFTER_BREAKING_HTML_TAGS", "REMOVE_TAGS", "LINK_WEBSITES", "LINK_EMAILS"});
  b.SetParamValuesForActions(indexes({"SORT_LINES", "SORT_TABLE"}), 1,
                             {"UP", "UP_NATURAL", "UP_SYSTEM", "DOWN", "DOWN_NATURAL", "DOWN_SYSTEM", "RANDOM"});

  Values lineFilters = {"WITH_LINENUMBERS",
                        "WITH_LINENUMBERS_NOT",
                        "WITH_LINENUMBERS_FROM_BEHIND",
                        "WITH_LINENUMBERS_GREATER_THAN",
                        "WITH_LINENUMBERS_SMALLER_THAN",
                        "WITH_LINENUMBERS_MOD"};
  ParamsList lineParams(lineFilters.size(), kP12);
  lineFilters.insert(lineFilters.end(), kTextFilterValues.begin(), kTextFilterValues.end());
  lineParams.insert(lineParams.end(), kTextFilterParams.begin(), kTextFilterParams.end());
  b.SetParamValuesAndCaptionsForActions(indexes({"SELECT_LINES", "DESELECT_LINES"}), 1, lineFilters, lineParams);

  b.SetActionParamValues(b.IndexOfKeyword("CALC_IN_CELLS"), 1, {"ADD", "SUB", "MUL", "DIV"});

  Values cellFilters = {"WITH_CELLNUMBERS",
                        "WITH_CELLNUMBERS_NOT",
                        "WITH_COLUMNNUMBERS",
                        "WITH_COLUMNNUMBERS_NOT",
                        "WITH_COLUMNNUMBERS_GREATER_THAN",
                        "WITH_COLUMNNUMBERS_SMALLER_THAN",
                        "WITH_COLUMNNUMBERS_MOD",
                        "WITH_ROWNUMBERS",
                        "WITH_ROWNUMBERS_NOT",
                        "WITH_ROWNUMBERS_GREATER_THAN",
                        "WITH_ROWNUMBERS_SMALLER_THAN",
                        "WITH_ROWNUMBERS_MOD",
                        "WITH_VALUES",
                        "WITH_VALUES_NOT",
                        "WITH_VALUES_GREATER_THAN",
                        "WITH_VALUES_SMALLER_THAN",
                        "WITH_VALUES_EQUAL_OR_GREATER_THAN",
                        "WITH_VALUES_EQUAL_OR_SMALLER_THAN",
                        "WITH_VALUES_MOD"};
  ParamsList cellParams(cellFilters.size(), kP12);
  cellFilters.insert(cellFilters.end(), kTextFilterValues.begin(), kTextFilterValues.end());
  cellParams.insert(cellParams.end(), kTextFilterParams.begin(), kTextFilterParams.end());
  b.SetParamValuesAndCaptionsForActions(indexes({"SELECT_CELLS", "DESELECT_CELLS"}), 1, cellFilters, cellParams);
  return b.Take();
}

}  // namespace

TMorvelActionList::TMorvelActionList()
    : TBaseActionList([] {
        static const std::shared_ptr<TActionListVocabulary> shared = BuildVocabulary();
        return shared;
      }()) {}

}  // namespace orv
