#include "core/keyvalue.h"

#include <optional>

#include "core/detail/text.h"
#include "core/textshape.h"
#include "platform/utf8.h"

namespace orv {

namespace {

bool InRange(std::int32_t position, std::size_t size) noexcept {
  return position >= 0 && static_cast<std::size_t>(position) < size;
}

// The value of the item at pos, or defaultValue when pos is -1; whether there was an item.
bool ValueAt(const TKeyValueArrayObjItems& items, std::int32_t pos, std::string& value, std::string_view defaultValue) {
  if (pos < 0) {
    value = defaultValue;
    return false;
  }
  value = items[static_cast<std::size_t>(pos)].Value;
  return true;
}

}  // namespace

std::int32_t TKeyValueArrayObj::Add(std::string_view key, std::string_view value) {
  Items.push_back({std::string(key), std::string(value)});
  return static_cast<std::int32_t>(Items.size() - 1);
}

std::int32_t TKeyValueArrayObj::AddInt(std::string_view key, std::int32_t value) {
  return Add(key, std::to_string(value));
}

void TKeyValueArrayObj::AddAll(const TKeyValueArrayObj& other) {
  if (&other == this) {
    const TKeyValueArrayObjItems copy = Items;
    Items.insert(Items.end(), copy.begin(), copy.end());
    return;
  }
  Items.insert(Items.end(), other.Items.begin(), other.Items.end());
}

std::int32_t TKeyValueArrayObj::IndexOfKey(std::string_view key) const noexcept {
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (Items[i].Key == key) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t TKeyValueArrayObj::IndexOfKeyIgnoreCase(std::string_view key) const {
  const std::string lower = utf8::LowerCase(key);
  for (std::size_t i = 0; i < Items.size(); ++i)
    if (utf8::LowerCase(Items[i].Key) == lower) return static_cast<std::int32_t>(i);
  return -1;
}

bool TKeyValueArrayObj::HasPair(std::string_view key, std::string_view value) const noexcept {
  for (const auto& item : Items)
    if (item.Key == key && item.Value == value) return true;
  return false;
}

std::int32_t TKeyValueArrayObj::SetValue(std::string_view key, std::string_view value) {
  const std::int32_t pos = SetExistingValue(key, value);
  return pos >= 0 ? pos : Add(key, value);
}

std::int32_t TKeyValueArrayObj::SetValueIgnoreCase(std::string_view key, std::string_view value) {
  const std::int32_t pos = IndexOfKeyIgnoreCase(key);
  if (pos < 0) return Add(key, value);
  Items[static_cast<std::size_t>(pos)].Value = value;
  return pos;
}

std::int32_t TKeyValueArrayObj::SetExistingValue(std::string_view key, std::string_view value) {
  const std::int32_t pos = IndexOfKey(key);
  if (pos >= 0) Items[static_cast<std::size_t>(pos)].Value = value;
  return pos;
}

std::int32_t TKeyValueArrayObj::SetValueAt(std::int32_t position, std::string_view value) {
  if (!InRange(position, Items.size())) return -1;
  Items[static_cast<std::size_t>(position)].Value = value;
  return position;
}

std::int32_t TKeyValueArrayObj::AppendToValue(std::string_view key, std::string_view text) {
  const std::int32_t pos = IndexOfKey(key);
  if (pos < 0) return Add(key, text);
  Items[static_cast<std::size_t>(pos)].Value += text;
  return pos;
}

std::string TKeyValueArrayObj::GetKey(std::int32_t position) const {
  return InRange(position, Items.size()) ? Items[static_cast<std::size_t>(position)].Key : std::string();
}

std::string TKeyValueArrayObj::GetValueAt(std::int32_t position) const {
  return InRange(position, Items.size()) ? Items[static_cast<std::size_t>(position)].Value : std::string();
}

std::string TKeyValueArrayObj::GetValue(std::string_view key, std::string_view defaultValue) const {
  const std::int32_t pos = IndexOfKey(key);
  return pos >= 0 ? Items[static_cast<std::size_t>(pos)].Value : std::string(defaultValue);
}

bool TKeyValueArrayObj::TryGetValue(std::string_view key, std::string& value, std::string_view defaultValue) const {
  return ValueAt(Items, IndexOfKey(key), value, defaultValue);
}

bool TKeyValueArrayObj::TryGetValueIgnoreCase(std::string_view key, std::string& value,
                                              std::string_view defaultValue) const {
  return ValueAt(Items, IndexOfKeyIgnoreCase(key), value, defaultValue);
}

bool TKeyValueArrayObj::TryGetNonEmptyValue(std::string_view key, std::string& value,
                                            std::string_view defaultValue) const {
  return TryGetValue(key, value, defaultValue) && !value.empty();
}

std::string TKeyValueArrayObj::GetKeyOfValue(std::string_view value, std::string_view defaultValue) const {
  for (const auto& item : Items)
    if (item.Value == value) return item.Key;
  return std::string(defaultValue);
}

void TKeyValueArrayObj::LoadFromAttributeText(std::string_view text) {
  char quote = 0;  // the open quote, 0 when none
  std::optional<std::size_t> nameStart = 0;
  std::size_t valueStart = 0;
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      if (quote == 0) {
        quote = c;
        valueStart = i + 1;
      } else if (quote == c) {
        Add(name, text.substr(valueStart, i - valueStart));
        nameStart = i + 1;
        quote = 0;
      }
    } else if (c == '=' && quote == 0 && nameStart) {
      name = TrimBlanksView(text.substr(*nameStart, i - *nameStart));
      nameStart.reset();
    }
  }
  if (quote != 0) Add(name, text.substr(valueStart));
}

std::string TKeyValueArrayObj::ToAttributeText() const {
  std::string out;
  for (std::size_t i = 0; i < Items.size(); ++i) {
    const auto& item = Items[i];
    if (i > 0) out += ' ';
    out += item.Key;
    out += '=';
    AppendQuotedAttributeValue(out, item.Value);
  }
  return out;
}

void AppendQuotedAttributeValue(std::string& out, std::string_view value) {
  if (value.find('"') == std::string_view::npos) {
    out += '"';
    out += value;
    out += '"';
  } else if (value.find('\'') == std::string_view::npos) {
    out += '\'';
    out += value;
    out += '\'';
  } else {
    out += '"';
    for (const char c : value) {
      if (c == '"')
        out += "&quot;";
      else
        out += c;
    }
    out += '"';
  }
}

}  // namespace orv
