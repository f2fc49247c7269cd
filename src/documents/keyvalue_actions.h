// Text actions on the keys or values of a key-value list (the attributes of tree nodes):
// replace, trim, cut, prepend, append, insert, change case, re-format numbers, rename and
// delete keys. Each action is one edit of a text applied to one set of targets:
//  all keys / all values               every pair, in list order
//  listed keys / values of listed keys every pair whose key is in the key list (byte for
//                                      byte, or by UTF-8 lower-case forms with ignoreCase)
//  one key / value of one key          the first pair whose key equals the key byte for byte
// Nothing fails: a missing key, an empty key list or an empty search changes nothing.
// Searches take the program's search options; regular expressions run on the bounded engine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/enums.h"
#include "core/keyvalue.h"
#include "core/types.h"

namespace orv::keyvalue {

enum class Targets { AllKeys, AllValues, ListedKeys, ValuesOfListedKeys, OneKey, ValueOfOneKey };

// Calls edit on every target text, in list order. keys is read for the listed targets and
// key for the one-key targets.
void ForEachTarget(TKeyValueArrayObj& list, Targets targets, const TStrArray& keys, bool ignoreCase,
                   std::string_view key, const std::function<void(std::string&)>& edit);

void ReplaceInKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement, bool matchCase,
                   bool ignoreDiacritics, bool isRegex, bool matchStart, bool matchEnd, bool matchWholeText);
void ReplaceInListedKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement,
                         const TStrArray& keys, bool matchCase, bool ignoreDiacritics, bool isRegex, bool matchStart,
                         bool matchEnd, bool matchWholeText);
void ReplaceInValues(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement, bool matchCase,
                     bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart,
                     bool matchEnd, bool matchWholeText);
void ReplaceInValuesOfListedKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement,
                                 const TStrArray& keys, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                                 bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                                 bool matchWholeText);

void TrimValues(TKeyValueArrayObj& list, bool left, bool right);
void TrimValueOfKey(TKeyValueArrayObj& list, std::string_view key, bool left, bool right);
void TrimCharsInKeys(TKeyValueArrayObj& list, std::string_view chars, bool left, bool right);
void TrimCharsInKey(TKeyValueArrayObj& list, std::string_view key, std::string_view chars, bool left, bool right);
void TrimCharsInValues(TKeyValueArrayObj& list, std::string_view chars, bool left, bool right);
void TrimCharsInValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::string_view chars, bool left,
                           bool right);

void CutCharsOfKeys(TKeyValueArrayObj& list, std::int32_t count, bool fromStart, bool fromEnd);
void CutCharsOfKey(TKeyValueArrayObj& list, std::string_view key, std::int32_t count, bool fromStart, bool fromEnd);
void CutCharsOfValues(TKeyValueArrayObj& list, std::int32_t count, bool fromStart, bool fromEnd);
void CutCharsOfValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::int32_t count, bool fromStart,
                          bool fromEnd);

void CutAtTextInKeys(TKeyValueArrayObj& list, std::string_view search, bool cutBefore, bool cutAfter, bool keepFound,
                     bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);
void CutAtTextInKey(TKeyValueArrayObj& list, std::string_view key, std::string_view search, bool cutBefore,
                    bool cutAfter, bool keepFound, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                    bool wholeWordsBack, bool isRegex);
void CutAtTextInValues(TKeyValueArrayObj& list, std::string_view search, bool cutBefore, bool cutAfter, bool keepFound,
                       bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex);
void CutAtTextInValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::string_view search, bool cutBefore,
                           bool cutAfter, bool keepFound, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                           bool wholeWordsBack, bool isRegex);

void PrependToKeys(TKeyValueArrayObj& list, std::string_view text);
void PrependToListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys);
void PrependToValues(TKeyValueArrayObj& list, std::string_view text);
void PrependToValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text,
                                 const TStrArray& keys);
void AppendToKeys(TKeyValueArrayObj& list, std::string_view text);
void AppendToListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys);
void AppendToValues(TKeyValueArrayObj& list, std::string_view text);
void AppendToValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys);

void InsertIntoKeys(TKeyValueArrayObj& list, std::string_view text, std::int32_t position, bool repeat);
void InsertIntoListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys,
                          std::int32_t position, bool repeat);
void InsertIntoValues(TKeyValueArrayObj& list, std::string_view text, std::int32_t position, bool repeat);
void InsertIntoValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text,
                                  const TStrArray& keys, std::int32_t position, bool repeat);

void ChangeCaseOfKeys(TKeyValueArrayObj& list, TWritingType mode);
void ChangeCaseOfValues(TKeyValueArrayObj& list, TWritingType mode);
void ChangeCaseOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, TWritingType mode, const TStrArray& keys);
void ChangeCaseOfValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, TWritingType mode, const TStrArray& keys);

// One formatter for the whole call.
void FormatNumbersInValues(TKeyValueArrayObj& list, std::string_view importDecimalSeparator,
                           std::string_view importThousandSeparator, std::string_view exportFormat);
void FormatNumbersInValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase,
                                       std::string_view importDecimalSeparator, const TStrArray& keys,
                                       std::string_view importThousandSeparator, std::string_view exportFormat);

// Every pair whose key equals oldKey byte for byte gets newKey.
void RenameKey(TKeyValueArrayObj& list, std::string_view oldKey, std::string_view newKey);
// Every pair whose key equals the key byte for byte is removed; the others keep their order.
void DeleteKey(TKeyValueArrayObj& list, std::string_view key);
void DeleteKeys(TKeyValueArrayObj& list, const TStrArray& keys);

}  // namespace orv::keyvalue
