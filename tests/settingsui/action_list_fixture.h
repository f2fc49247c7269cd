// A small action vocabulary that has each shape the row model and the inputs care about.
#pragma once

#include "conversion/action_list.h"

namespace orv {

enum : std::int32_t { kActReplace, kActSet, kActCase, kActCount, kActNote, kActPad };

inline TActionListOptionTypes Bits(std::initializer_list<TActionListOptionType> types) {
  TActionListOptionTypes set = 0;
  for (const TActionListOptionType t : types) set |= OptionBit(t);
  return set;
}

class TSampleActionList : public TBaseActionList {
 public:
  TSampleActionList() {
    // REPLACE text new [-cdrw]: no scope, swappable, an empty replacement allowed.
    DefineAction(kActReplace, "REPLACE", 0, alScopeTypeAll, alParamTypeTextMultiLine, alParamTypeTextSingleLine, true,
                 Bits({alOptTypeCase, alOptTypeDiacritics, alOptTypeRegex, alOptTypeWords,
                       alOptTypeParam2CanBeEmptyString}),
                 alControlOrderTypeParamsOptsScopes);
    // SET scope1:scope2 value: two scopes, each may be ALL or SELECTED.
    DefineAction(kActSet, "SET", 0, alScopeTypeDoubleStrArr, alParamTypeTextSingleLine, alParamTypeNone, false,
                 Bits({alOptTypeScopeAll1, alOptTypeScopeAll2, alOptTypeScopeSelected1, alOptTypeScopeSelected2}),
                 alControlOrderTypeScopesParamsOpts);
    // CASE value [text] [letters]: the value decides what follows.
    DefineAction(kActCase, "CASE", 0, alScopeTypeString, alParamTypeOptions, alParamTypeTextSingleLine, false,
                 Bits({alOptTypeCase, alOptTypeDiacritics, alOptTypeWords, alOptTypeRegex, alOptTypeCodePoints,
                       alOptTypeMatchAll, alOptTypeScopeAll1}),
                 alControlOrderTypeParamsOptsScopes);
    SetParamValuesAndCaptionsForActions({kActCase}, 1, {"lower", "find", "match"},
                                        {alActOptParamsParam1, alActOptParamsParam1Param2CDRU,
                                         alActOptParamsParam1Param2CDWPQRUBEA});
    // COUNT scope number.
    DefineAction(kActCount, "COUNT", 0, alScopeTypeIntArr, alParamTypeInt, alParamTypeNone, false,
                 Bits({alOptTypeScopeSelected1}), alControlOrderTypeParamsOptsScopes);
    // NOTE: nothing but the keyword.
    DefineAction(kActNote, "NOTE", 0, alScopeTypeAll, alParamTypeNone, alParamTypeNone, false, 0,
                 alControlOrderTypeParamsOptsScopes);
    // PAD [side] text: the first side is the default and is left out of the text.
    DefineAction(kActPad, "PAD", 0, alScopeTypeAll, alParamTypeOptions, alParamTypeTextSingleLine, false,
                 Bits({alOptTypeFirstOptOmit}), alControlOrderTypeParamsOptsScopes);
    SetParamValuesAndCaptionsForActions({kActPad}, 1, {"left", "right"},
                                        {alActOptParamsParam1Param2, alActOptParamsParam1Param2});
  }
};

}  // namespace orv
