// Row types of the generated text tables (src/i18n/generated/) and the table's own storage.
// Internal to the i18n library and its tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/languages.h"

namespace orv::i18n::detail {

struct TTextRow {
  std::int32_t id;
  std::string_view text;
};

struct TFixedRow {
  std::int32_t id;
  TLanguageId language;  // -1: every language
  std::string_view text;
};

// target := text of source + suffix
struct TAppendRow {
  std::int32_t target;
  std::int32_t source;
  std::string_view suffix;
};

// target := native name, plus " (" localized name ")" when the two differ
struct TNameRow {
  std::int32_t target;
  std::int32_t native;
  std::int32_t localized;
};

// The ids a language translates, ascending, and their texts in the same order; no texts
// means the language's filler writes the English text of those ids.
struct TLanguageTexts {
  std::span<const std::uint16_t> ids;
  std::span<const std::string_view> texts;
};

struct TLanguageProgramTexts {
  bool ownTexts;                            // the language has program texts of its own
  std::span<const std::string_view> texts;  // ids 1152 to 1158; empty: English until translated
};

struct TLanguageRow {
  TLanguageId id;
  std::string_view code;
  std::string_view isoCode;
  TLanguages listValue;
  std::string_view nativeName;
  bool rightToLeft;
};

// The table behind Lang. Writers are LoadLanguage and the program texts; both run on the
// thread that owns the table.
std::vector<std::string>& MutableLangTable();

// English text of an id that the English texts set; empty for any other id.
std::string_view EnglishText(std::int32_t id) noexcept;

// Writes the texts of a language at the ids it translates (the English text where its
// translations have not been written yet).
void ApplyLanguageTexts(TLanguageId id);

// True on the process's main thread.
bool IsMainThread() noexcept;

}  // namespace orv::i18n::detail
