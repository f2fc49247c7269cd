// TKeyValueArrayObj: the ordered list of key/value text pairs (command-line parameters,
// attributes of XML/HTML nodes, named values of list views, document properties).
//
// Keys may repeat; the list order is the order of insertion and look-ups by key find the
// first pair. Texts compare byte-wise, or by their UTF-8 lower-case forms where a routine
// ignores case. Positions count from 0. Nothing fails: look-ups give -1, false, an empty
// text or the caller's default. No locks: a list belongs to the thread of its owner.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

struct TKeyValueArrayObjItem {
  std::string Key;
  std::string Value;
  friend bool operator==(const TKeyValueArrayObjItem&, const TKeyValueArrayObjItem&) = default;
};
using TKeyValueArrayObjItems = std::vector<TKeyValueArrayObjItem>;

class TKeyValueArrayObj {
 public:
  TKeyValueArrayObj() = default;

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(Items.size()); }
  // Appends the pair (also when the key is present) and returns its position.
  std::int32_t Add(std::string_view key, std::string_view value);
  // Add with the value written in decimal.
  std::int32_t AddInt(std::string_view key, std::int32_t value);
  // Appends copies of all pairs of the other list, in order.
  void AddAll(const TKeyValueArrayObj& other);

  std::int32_t IndexOfKey(std::string_view key) const noexcept;
  std::int32_t IndexOfKeyIgnoreCase(std::string_view key) const;
  bool HasKey(std::string_view key) const noexcept { return IndexOfKey(key) >= 0; }
  bool HasPair(std::string_view key, std::string_view value) const noexcept;

  // Replaces the value of the first pair with the key, else appends; the position written.
  std::int32_t SetValue(std::string_view key, std::string_view value);
  // As SetValue, finding the key ignoring case; a pair found keeps its own key.
  std::int32_t SetValueIgnoreCase(std::string_view key, std::string_view value);
  // Replaces the value of the first pair with the key; -1 and no change when there is none.
  std::int32_t SetExistingValue(std::string_view key, std::string_view value);
  // Replaces the value at the position; -1 and no change outside 0 to Count() - 1.
  std::int32_t SetValueAt(std::int32_t position, std::string_view value);
  // Appends text to the value of the first pair with the key, else appends (key, text).
  std::int32_t AppendToValue(std::string_view key, std::string_view text);

  // Empty outside 0 to Count() - 1.
  std::string GetKey(std::int32_t position) const;
  std::string GetValueAt(std::int32_t position) const;
  std::string GetValue(std::string_view key, std::string_view defaultValue) const;
  // True with the value of the first pair with the key; false with the default.
  bool TryGetValue(std::string_view key, std::string& value, std::string_view defaultValue) const;
  bool TryGetValueIgnoreCase(std::string_view key, std::string& value, std::string_view defaultValue) const;
  // As TryGetValue, but also false (with the empty value) when the value found is empty.
  bool TryGetNonEmptyValue(std::string_view key, std::string& value, std::string_view defaultValue) const;
  // The key of the first pair whose value equals the given one; the default when none.
  std::string GetKeyOfValue(std::string_view value, std::string_view defaultValue) const;

  // Appends the pairs read from attribute text: a name, "=" and a value in double or
  // single quotes (the other quote kind belongs to the value; no escapes, no entities).
  // Unquoted values are not read; a value still open at the end runs to the end.
  void LoadFromAttributeText(std::string_view text);
  // key="value" pairs separated by one space. A value holding a double quote is written
  // in single quotes, or, when it holds both kinds, in double quotes with &quot; for each
  // double quote, so the text stays well-formed.
  std::string ToAttributeText() const;

  TKeyValueArrayObjItems Items;
};

// Appends the value in double quotes, or in single quotes when it holds a double quote, or,
// when it holds both kinds, in double quotes with &quot; for each double quote.
void AppendQuotedAttributeValue(std::string& out, std::string_view value);

}  // namespace orv
