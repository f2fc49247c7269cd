/*
 * Applies text edits such as replacing, trimming, cutting, inserting, changing case and number
 * formatting to the keys or values of a key/value list held in memory. Each editing function packs
 * its parameters into a callable that changes one string, and ForEachTarget picks the strings and
 * runs the callable on them in place. Renaming and deleting bypass that path and work on the items
 * directly. The list passed in is the only state, and no function reports whether anything
 * matched.
 */
#include "documents/keyvalue_actions.h"

#include <algorithm>

#include "core/textshape.h"
#include "documents/detail/text_rules.h"
#include "documents/number_formatter.h"
#include "platform/utf8.h"
#include "textproc/case_modes.h"
#include "textproc/search.h"

namespace orv::keyvalue {

namespace {

using Edit = std::function<void(std::string&)>;

// The targets not named here address values, so a new key target in the enum has to be added here
// as well, or ForEachTarget would hand the value to the edit.
bool IsKeyTarget(Targets targets) {
  return targets == Targets::AllKeys || targets == Targets::ListedKeys || targets == Targets::OneKey;
}

// Builds the replace step shared by the four Replace functions. The flags are plain bools passed
// by position, so a swapped pair still compiles.
Edit ReplaceEdit(std::string_view search, std::string_view replacement, bool matchCase, bool ignoreDiacritics,
                 bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                 bool matchWholeText) {
  // The capture copies the string_views, not the characters behind them. The callable may
  // therefore run only while the caller's texts live, which holds here because ForEachTarget
  // finishes before the public function returns.
  return [=](std::string& text) {
    // ReplaceText takes the two whole-word flags after the match flags, while ReplaceEdit takes
    // them before isRegex, so the order must not be copied from the parameter list above.
    text = ReplaceText(text, search, replacement, matchCase, ignoreDiacritics, isRegex, matchStart, matchEnd,
                       matchWholeText, wholeWordsFront, wholeWordsBack, true);
  };
}

Edit TrimCharsEdit(std::string_view chars, bool left, bool right) {
  return [=](std::string& text) { text = TrimChars(text, chars, left, right); };
}

// Unlike the trim, replace and case edits, which assign a returned text, CutChars changes the
// string it is given.
Edit CutCharsEdit(std::int32_t count, bool fromStart, bool fromEnd) {
  return [=](std::string& text) { textrules::CutChars(text, count, fromStart, fromEnd); };
}

// The rule is filled once, by member position, and then copied into the callable, so one rule
// serves every string of the run. After the search text come eight bools in a row, whose order has
// to follow the members of textrules::CutAtText.
Edit CutAtTextEdit(std::string_view search, bool cutBefore, bool cutAfter, bool keepFound, bool matchCase,
                   bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  const textrules::CutAtText rule{search,           cutBefore,       cutAfter,       keepFound, matchCase,
                                  ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex};
  return [rule](std::string& text) { rule.Apply(text); };
}

Edit InsertEdit(std::string_view insert, std::int32_t position, bool repeat) {
  const textrules::InsertText rule{insert, position, repeat};
  return [rule](std::string& text) { rule.Apply(text); };
}

Edit CaseEdit(TWritingType mode) {
  return [=](std::string& text) { text = ChangeCase(text, mode); };
}

// For AllKeys and AllValues only. The empty key list and empty key are placeholders that
// ForEachTarget does not read for these two targets; with a listed target the empty list would
// make the call do nothing.
void All(TKeyValueArrayObj& list, Targets targets, const Edit& edit) {
  ForEachTarget(list, targets, {}, false, {}, edit);
}
// For ListedKeys and ValuesOfListedKeys; ignoreCase concerns only how items are picked by key, not
// what the edit does to the text.
void Listed(TKeyValueArrayObj& list, Targets targets, const TStrArray& keys, bool ignoreCase, const Edit& edit) {
  ForEachTarget(list, targets, keys, ignoreCase, {}, edit);
}
// For OneKey and ValueOfOneKey, which edit at most one item. The false has no effect, as the
// lookup goes through IndexOfKey and not through the ignoreCase comparison.
void One(TKeyValueArrayObj& list, Targets targets, std::string_view key, const Edit& edit) {
  ForEachTarget(list, targets, {}, false, key, edit);
}

}  // namespace

// Runs the edit on each string the target selects, in list order. The edit gets a reference into
// the list, so it must not add or remove items: the loops hold iterators into the same container.
// Keys are written back unchecked, so if an edit makes two keys equal, both items stay. The texts
// used by the edit and the lookup must not be views of strings in this list that the edit changes.
void ForEachTarget(TKeyValueArrayObj& list, Targets targets, const TStrArray& keys, bool ignoreCase,
                   std::string_view key, const std::function<void(std::string&)>& edit) {
  const bool onKeys = IsKeyTarget(targets);
  auto& items = list.Items;
  switch (targets) {
    case Targets::AllKeys:
    case Targets::AllValues:
      for (TKeyValueArrayObjItem& item : items) edit(onKeys ? item.Key : item.Value);
      return;
    case Targets::OneKey:
    case Targets::ValueOfOneKey: {
      // Only the item IndexOfKey reports is edited, even if other items carry the same key; a
      // negative index means no such key and leaves the list unchanged.
      const std::int32_t index = list.IndexOfKey(key);
      if (index < 0) return;
      TKeyValueArrayObjItem& item = items[static_cast<std::size_t>(index)];
      edit(onKeys ? item.Key : item.Value);
      return;
    }
    case Targets::ListedKeys:
    case Targets::ValuesOfListedKeys: {
      // An empty key list selects nothing; it does not mean every item.
      if (keys.empty()) return;
      TStrArray lowered;
      // The wanted keys are lowered once, before the loop, instead of again for every item.
      if (ignoreCase)
        for (const std::string& k : keys) lowered.push_back(utf8::LowerCase(k));
      // Both operands are lvalues of the same class, so this binds to one of the two lists without
      // copying it.
      const TStrArray& wanted = ignoreCase ? lowered : keys;
      for (TKeyValueArrayObjItem& item : items) {
        // The key is compared as it was before its own edit, and each item is visited once. With
        // keys {"a", "A"}, ignoreCase set and an item "A", the probe "a" matches and the item is
        // edited a single time, although both entries fit.
        const std::string probe = ignoreCase ? utf8::LowerCase(item.Key) : item.Key;
        // A linear search per item, so the cost grows with items times wanted keys. All items with
        // a matching key are edited, not just the first.
        if (std::find(wanted.begin(), wanted.end(), probe) == wanted.end()) continue;
        edit(onKeys ? item.Key : item.Value);
      }
      return;
    }
  }
}

void ReplaceInKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement, bool matchCase,
                   bool ignoreDiacritics, bool isRegex, bool matchStart, bool matchEnd, bool matchWholeText) {
  // An empty search text changes nothing, even with matchWholeText set, so this function cannot be
  // used to fill in empty keys. The other three Replace functions keep the same rule.
  if (search.empty()) return;
  // Keys are replaced without whole-word limits: the two false arguments are wholeWordsFront and
  // wholeWordsBack, which only the value variants offer.
  All(list, Targets::AllKeys,
      ReplaceEdit(search, replacement, matchCase, ignoreDiacritics, false, false, isRegex, matchStart, matchEnd,
                  matchWholeText));
}

void ReplaceInListedKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement,
                         const TStrArray& keys, bool matchCase, bool ignoreDiacritics, bool isRegex, bool matchStart,
                         bool matchEnd, bool matchWholeText) {
  if (search.empty()) return;
  // The true makes the choice of items ignore case whatever matchCase says: keys {"Title"} also
  // selects "TITLE", while matchCase governs only how the search text is found inside the key. The
  // prepend, append, insert and case functions leave this choice to the caller.
  Listed(list, Targets::ListedKeys, keys, true,
         ReplaceEdit(search, replacement, matchCase, ignoreDiacritics, false, false, isRegex, matchStart, matchEnd,
                     matchWholeText));
}

void ReplaceInValues(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement, bool matchCase,
                     bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex, bool matchStart,
                     bool matchEnd, bool matchWholeText) {
  if (search.empty()) return;
  All(list, Targets::AllValues,
      ReplaceEdit(search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                  matchStart, matchEnd, matchWholeText));
}

void ReplaceInValuesOfListedKeys(TKeyValueArrayObj& list, std::string_view search, std::string_view replacement,
                                 const TStrArray& keys, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                                 bool wholeWordsBack, bool isRegex, bool matchStart, bool matchEnd,
                                 bool matchWholeText) {
  if (search.empty()) return;
  // Items are picked without regard to case here too, independently of matchCase.
  Listed(list, Targets::ValuesOfListedKeys, keys, true,
         ReplaceEdit(search, replacement, matchCase, ignoreDiacritics, wholeWordsFront, wholeWordsBack, isRegex,
                     matchStart, matchEnd, matchWholeText));
}

void TrimValues(TKeyValueArrayObj& list, bool left, bool right) {
  All(list, Targets::AllValues, [=](std::string& text) { text = TrimSides(text, left, right); });
}
void TrimValueOfKey(TKeyValueArrayObj& list, std::string_view key, bool left, bool right) {
  One(list, Targets::ValueOfOneKey, key, [=](std::string& text) { text = TrimSides(text, left, right); });
}

void TrimCharsInKeys(TKeyValueArrayObj& list, std::string_view chars, bool left, bool right) {
  All(list, Targets::AllKeys, TrimCharsEdit(chars, left, right));
}
// The key is looked up by its name before trimming. Once the trim has changed it, a later call for
// the same item has to pass the new name.
void TrimCharsInKey(TKeyValueArrayObj& list, std::string_view key, std::string_view chars, bool left, bool right) {
  One(list, Targets::OneKey, key, TrimCharsEdit(chars, left, right));
}
void TrimCharsInValues(TKeyValueArrayObj& list, std::string_view chars, bool left, bool right) {
  All(list, Targets::AllValues, TrimCharsEdit(chars, left, right));
}
// The key itself stays as it is, so several value edits can follow one another under the same
// name.
void TrimCharsInValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::string_view chars, bool left,
                           bool right) {
  One(list, Targets::ValueOfOneKey, key, TrimCharsEdit(chars, left, right));
}

void CutCharsOfKeys(TKeyValueArrayObj& list, std::int32_t count, bool fromStart, bool fromEnd) {
  All(list, Targets::AllKeys, CutCharsEdit(count, fromStart, fromEnd));
}
void CutCharsOfKey(TKeyValueArrayObj& list, std::string_view key, std::int32_t count, bool fromStart, bool fromEnd) {
  One(list, Targets::OneKey, key, CutCharsEdit(count, fromStart, fromEnd));
}
void CutCharsOfValues(TKeyValueArrayObj& list, std::int32_t count, bool fromStart, bool fromEnd) {
  All(list, Targets::AllValues, CutCharsEdit(count, fromStart, fromEnd));
}
void CutCharsOfValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::int32_t count, bool fromStart,
                          bool fromEnd) {
  One(list, Targets::ValueOfOneKey, key, CutCharsEdit(count, fromStart, fromEnd));
}

// There is no early return for an empty search text as in the Replace functions; it reaches the
// rule's Apply, which decides the result.
void CutAtTextInKeys(TKeyValueArrayObj& list, std::string_view search, bool cutBefore, bool cutAfter, bool keepFound,
                     bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  All(list, Targets::AllKeys,
      CutAtTextEdit(search, cutBefore, cutAfter, keepFound, matchCase, ignoreDiacritics, wholeWordsFront,
                    wholeWordsBack, isRegex));
}
void CutAtTextInKey(TKeyValueArrayObj& list, std::string_view key, std::string_view search, bool cutBefore,
                    bool cutAfter, bool keepFound, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                    bool wholeWordsBack, bool isRegex) {
  One(list, Targets::OneKey, key,
      CutAtTextEdit(search, cutBefore, cutAfter, keepFound, matchCase, ignoreDiacritics, wholeWordsFront,
                    wholeWordsBack, isRegex));
}
void CutAtTextInValues(TKeyValueArrayObj& list, std::string_view search, bool cutBefore, bool cutAfter, bool keepFound,
                       bool matchCase, bool ignoreDiacritics, bool wholeWordsFront, bool wholeWordsBack, bool isRegex) {
  All(list, Targets::AllValues,
      CutAtTextEdit(search, cutBefore, cutAfter, keepFound, matchCase, ignoreDiacritics, wholeWordsFront,
                    wholeWordsBack, isRegex));
}
void CutAtTextInValueOfKey(TKeyValueArrayObj& list, std::string_view key, std::string_view search, bool cutBefore,
                           bool cutAfter, bool keepFound, bool matchCase, bool ignoreDiacritics, bool wholeWordsFront,
                           bool wholeWordsBack, bool isRegex) {
  One(list, Targets::ValueOfOneKey, key,
      CutAtTextEdit(search, cutBefore, cutAfter, keepFound, matchCase, ignoreDiacritics, wholeWordsFront,
                    wholeWordsBack, isRegex));
}

void PrependToKeys(TKeyValueArrayObj& list, std::string_view text) {
  All(list, Targets::AllKeys, [=](std::string& s) { s.insert(0, text); });
}
// The keys are matched without the new prefix, so repeating the call does not stack it: with keys
// {"a"} and text "x", the first call turns "a" into "xa", and the second no longer finds that
// item. On values, the same repetition would add the text twice.
void PrependToListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys) {
  Listed(list, Targets::ListedKeys, keys, ignoreCase, [=](std::string& s) { s.insert(0, text); });
}
// Empty values are edited as well and then consist of the added text alone.
void PrependToValues(TKeyValueArrayObj& list, std::string_view text) {
  All(list, Targets::AllValues, [=](std::string& s) { s.insert(0, text); });
}
void PrependToValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text,
                                 const TStrArray& keys) {
  Listed(list, Targets::ValuesOfListedKeys, keys, ignoreCase, [=](std::string& s) { s.insert(0, text); });
}
void AppendToKeys(TKeyValueArrayObj& list, std::string_view text) {
  All(list, Targets::AllKeys, [=](std::string& s) { s += text; });
}
void AppendToListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys) {
  Listed(list, Targets::ListedKeys, keys, ignoreCase, [=](std::string& s) { s += text; });
}
void AppendToValues(TKeyValueArrayObj& list, std::string_view text) {
  All(list, Targets::AllValues, [=](std::string& s) { s += text; });
}
void AppendToValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text,
                                const TStrArray& keys) {
  Listed(list, Targets::ValuesOfListedKeys, keys, ignoreCase, [=](std::string& s) { s += text; });
}

// Position and repeat go unchecked to textrules::InsertText, which alone gives them their meaning;
// the same holds for the other three insert functions.
void InsertIntoKeys(TKeyValueArrayObj& list, std::string_view text, std::int32_t position, bool repeat) {
  All(list, Targets::AllKeys, InsertEdit(text, position, repeat));
}
void InsertIntoListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text, const TStrArray& keys,
                          std::int32_t position, bool repeat) {
  Listed(list, Targets::ListedKeys, keys, ignoreCase, InsertEdit(text, position, repeat));
}
void InsertIntoValues(TKeyValueArrayObj& list, std::string_view text, std::int32_t position, bool repeat) {
  All(list, Targets::AllValues, InsertEdit(text, position, repeat));
}
void InsertIntoValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, std::string_view text,
                                  const TStrArray& keys, std::int32_t position, bool repeat) {
  Listed(list, Targets::ValuesOfListedKeys, keys, ignoreCase, InsertEdit(text, position, repeat));
}

void ChangeCaseOfKeys(TKeyValueArrayObj& list, TWritingType mode) {
  All(list, Targets::AllKeys, CaseEdit(mode));
}
void ChangeCaseOfValues(TKeyValueArrayObj& list, TWritingType mode) {
  All(list, Targets::AllValues, CaseEdit(mode));
}
// The list of keys is matched against the old spelling. With ignoreCase unset, a second call using
// the same list misses the items whose key changed case in the first.
void ChangeCaseOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, TWritingType mode, const TStrArray& keys) {
  Listed(list, Targets::ListedKeys, keys, ignoreCase, CaseEdit(mode));
}
void ChangeCaseOfValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase, TWritingType mode,
                                    const TStrArray& keys) {
  Listed(list, Targets::ValuesOfListedKeys, keys, ignoreCase, CaseEdit(mode));
}

void FormatNumbersInValues(TKeyValueArrayObj& list, std::string_view importDecimalSeparator,
                           std::string_view importThousandSeparator, std::string_view exportFormat) {
  // One formatter is built up front and used for every value. The lambda may hold it by reference
  // only because it runs before this function returns; it must not be stored.
  const TNumberFormatter formatter(importDecimalSeparator, importThousandSeparator, exportFormat);
  All(list, Targets::AllValues, [&](std::string& s) { s = formatter.FormatNumber(s); });
}
// The key list stands between the two separators here, unlike the argument order of the formatter,
// and both separators are string_views, so swapping them would compile unnoticed.
void FormatNumbersInValuesOfListedKeys(TKeyValueArrayObj& list, bool ignoreCase,
                                       std::string_view importDecimalSeparator, const TStrArray& keys,
                                       std::string_view importThousandSeparator, std::string_view exportFormat) {
  const TNumberFormatter formatter(importDecimalSeparator, importThousandSeparator, exportFormat);
  Listed(list, Targets::ValuesOfListedKeys, keys, ignoreCase, [&](std::string& s) { s = formatter.FormatNumber(s); });
}

// Renames every item with exactly this key, not only the first, and does not check whether newKey
// is already taken: renaming a to b in a=1, b=2, a=3 leaves b=1, b=2, b=3. Neither argument may be
// a view of a key in the list, since its text could change during the loop.
void RenameKey(TKeyValueArrayObj& list, std::string_view oldKey, std::string_view newKey) {
  for (TKeyValueArrayObjItem& item : list.Items)
    if (item.Key == oldKey) item.Key = newKey;
}

// Removes all items with exactly this key and keeps the order of the rest; a missing key changes
// nothing. The key must not be a view into the list, because erase_if moves items while it is
// still comparing.
void DeleteKey(TKeyValueArrayObj& list, std::string_view key) {
  std::erase_if(list.Items, [&](const TKeyValueArrayObjItem& item) { return item.Key == key; });
}

// Makes one pass over the list per key, comparing case exactly. A key named twice finds nothing
// the second time, and an empty list of keys deletes nothing.
void DeleteKeys(TKeyValueArrayObj& list, const TStrArray& keys) {
  for (const std::string& key : keys) DeleteKey(list, key);
}

}  // namespace orv::keyvalue
