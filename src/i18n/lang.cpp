#include "i18n/lang.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <thread>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/texts.inc"

namespace orv {

TProgramTextsHook ProgramTextsHook = nullptr;

namespace {

using namespace i18n::detail;

constexpr std::size_t kGeneralLength = kLangGeneralLength;

// --- Invariants of the generated tables --------------------------------------------------

static_assert(std::size(kEnglishTexts) == 1053);
static_assert(std::size(kLanguageTexts) == kLanguageIdCount);

consteval bool EnglishIdsAscendInRange() {
  std::int32_t last = 0;
  for (const auto& row : kEnglishTexts) {
    if (row.id <= last || row.id >= kLangGeneralLength) return false;
    last = row.id;
  }
  return true;
}
static_assert(EnglishIdsAscendInRange());

// Row of each id in kEnglishTexts, -1 where the English texts set nothing.
consteval std::array<std::int16_t, kGeneralLength> BuildEnglishRows() {
  std::array<std::int16_t, kGeneralLength> rows{};
  for (auto& r : rows) r = -1;
  for (std::size_t i = 0; i < std::size(kEnglishTexts); ++i) {
    rows[kEnglishTexts[i].id] = static_cast<std::int16_t>(i);
  }
  return rows;
}
constexpr std::array<std::int16_t, kGeneralLength> kEnglishRowOfId = BuildEnglishRows();

consteval bool FixedAndDerivedApart() {
  for (const auto& row : kFixedTexts) {
    if (row.id < 0 || row.id >= kLangGeneralLength || kEnglishRowOfId[row.id] >= 0) return false;
  }
  for (const auto& row : kDerivedAppends) {
    if (kEnglishRowOfId[row.target] >= 0 || kEnglishRowOfId[row.source] < 0) return false;
  }
  for (const auto& row : kDerivedTexts) {
    if (kEnglishRowOfId[row.id] >= 0) return false;
  }
  for (const auto& row : kDerivedNames) {
    if (kEnglishRowOfId[row.target] >= 0 || kEnglishRowOfId[row.localized] < 0) return false;
  }
  return true;
}
static_assert(FixedAndDerivedApart());

// A language translates only English ids, each once, and has a text for each or none at all.
consteval bool TranslatedIdsValid() {
  for (const auto& lang : kLanguageTexts) {
    if (!lang.texts.empty() && lang.texts.size() != lang.ids.size()) return false;
    std::int32_t last = 0;
    for (std::uint16_t id : lang.ids) {
      if (id <= last || id >= kLangGeneralLength || kEnglishRowOfId[id] < 0) return false;
      last = id;
    }
  }
  return kLanguageTexts[kLangIdEN].ids.empty();
}
static_assert(TranslatedIdsValid());

// --- The table ----------------------------------------------------------------------------

std::vector<std::string> gTable;
constinit TLanguageId gCurrentLanguageId = 0;
// The thread that last loaded the table; no thread until the first load.
std::atomic<std::thread::id> gOwner{};

[[maybe_unused]] bool ReadAllowedHere() noexcept {
  const std::thread::id owner = gOwner.load(std::memory_order_relaxed);
  return owner == std::thread::id() || owner == std::this_thread::get_id() || IsMainThread();
}

const std::string& EmptyText() noexcept {
  static const std::string empty;
  return empty;
}

// The general steps may run on their own (tests); they never shrink the table.
std::vector<std::string>& GeneralTable() {
  if (gTable.size() < kGeneralLength) gTable.resize(kGeneralLength);
  return gTable;
}

using TFiller = void (*)();
constexpr std::array<TFiller, kLanguageIdCount> kFillers = {
    nullptr,  // English: the English texts stay
    FillGermanTexts,
    FillDanishTexts,
    FillBrazilianPortugueseTexts,
    FillSpanishTexts,
    FillSimplifiedChineseTexts,
    FillFrenchTexts,
    FillRussianTexts,
    FillDutchTexts,
    FillItalianTexts,
    FillJapaneseTexts,
    FillSerbianTexts,
    FillPolishTexts,
    FillArabicTexts,
    FillKoreanTexts,
    FillBulgarianTexts,
    FillHungarianTexts,
    FillTurkishTexts,
    FillSwedishTexts,
    FillBosnianTexts,
};

}  // namespace

namespace i18n::detail {

std::vector<std::string>& MutableLangTable() {
  return gTable;
}

std::string_view EnglishText(std::int32_t id) noexcept {
  if (id < 0 || id >= kLangGeneralLength || kEnglishRowOfId[id] < 0) return {};
  return kEnglishTexts[kEnglishRowOfId[id]].text;
}

void ApplyLanguageTexts(TLanguageId id) {
  if (id < 0 || id >= kLanguageIdCount) return;
  const TLanguageTexts& lang = kLanguageTexts[id];
  auto& table = GeneralTable();
  for (std::size_t i = 0; i < lang.ids.size(); ++i) {
    const std::uint16_t textId = lang.ids[i];
    table[textId].assign(lang.texts.empty() ? EnglishText(textId) : lang.texts[i]);
  }
}

}  // namespace i18n::detail

const std::string& Lang(int id) noexcept {
  assert(ReadAllowedHere() && "Lang is read on the GUI thread only");
  if (id < 0 || static_cast<std::size_t>(id) >= gTable.size()) return EmptyText();
  return gTable[static_cast<std::size_t>(id)];
}

std::int32_t LangLength() noexcept {
  return static_cast<std::int32_t>(gTable.size());
}

TLanguageId CurrentLanguageId() noexcept {
  return gCurrentLanguageId;
}

void LoadLanguage(TLanguageId ALanguageId) {
  gOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  gTable.resize(kGeneralLength);  // drops the program texts; keeps the strings below
  gCurrentLanguageId = ALanguageId;
  SetFixedLanguageTexts(ALanguageId);
  FillEnglishTexts();
  if (ALanguageId >= 1 && ALanguageId < kLanguageIdCount) kFillers[ALanguageId]();
  SetDerivedLanguageTexts();
  if (ProgramTextsHook != nullptr) ProgramTextsHook(ALanguageId);
}

void SetFixedLanguageTexts(TLanguageId ALanguageId) {
  auto& table = GeneralTable();
  // A language's own row follows the row for every language of its id and replaces it.
  for (const auto& row : kFixedTexts) {
    if (row.language == -1 || row.language == ALanguageId) table[row.id].assign(row.text);
  }
}

void FillEnglishTexts() {
  auto& table = GeneralTable();
  for (const auto& row : kEnglishTexts) table[row.id].assign(row.text);
}

void SetDerivedLanguageTexts() {
  auto& table = GeneralTable();
  for (const auto& row : kDerivedAppends) {
    std::string text = table[row.source];
    text += row.suffix;
    table[row.target] = std::move(text);
  }
  for (const auto& row : kDerivedTexts) table[row.id].assign(row.text);
  for (const auto& row : kDerivedNames) {
    const std::string& native = table[row.native];
    const std::string& localized = table[row.localized];
    std::string text = native;
    if (native != localized) {
      text += " (";
      text += localized;
      text += ')';
    }
    table[row.target] = std::move(text);
  }
}

void FillGermanTexts() {
  ApplyLanguageTexts(kLangIdDE);
}
void FillDanishTexts() {
  ApplyLanguageTexts(kLangIdDA);
}
void FillBrazilianPortugueseTexts() {
  ApplyLanguageTexts(kLangIdPTBR);
}
void FillSpanishTexts() {
  ApplyLanguageTexts(kLangIdES);
}
void FillSimplifiedChineseTexts() {
  ApplyLanguageTexts(kLangIdZHSIMP);
}
void FillFrenchTexts() {
  ApplyLanguageTexts(kLangIdFR);
}
void FillRussianTexts() {
  ApplyLanguageTexts(kLangIdRU);
}
void FillDutchTexts() {
  ApplyLanguageTexts(kLangIdNL);
}
void FillItalianTexts() {
  ApplyLanguageTexts(kLangIdIT);
}
void FillJapaneseTexts() {
  ApplyLanguageTexts(kLangIdJA);
}
void FillSerbianTexts() {
  ApplyLanguageTexts(kLangIdSR);
}
void FillPolishTexts() {
  ApplyLanguageTexts(kLangIdPL);
}
void FillArabicTexts() {
  ApplyLanguageTexts(kLangIdAR);
}
void FillKoreanTexts() {
  ApplyLanguageTexts(kLangIdKO);
}
void FillBulgarianTexts() {
  ApplyLanguageTexts(kLangIdBG);
}
void FillHungarianTexts() {
  ApplyLanguageTexts(kLangIdHU);
}
void FillTurkishTexts() {
  ApplyLanguageTexts(kLangIdTR);
}
void FillSwedishTexts() {
  ApplyLanguageTexts(kLangIdSV);
}
void FillBosnianTexts() {
  ApplyLanguageTexts(kLangIdBS);
}

TLangSnapshot::TLangSnapshot(std::span<const int> ids) {
  std::vector<int> sorted(ids.begin(), ids.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  texts_.reserve(sorted.size());
  for (int id : sorted) texts_.emplace_back(id, Lang(id));
}

const std::string& TLangSnapshot::Text(int id) const noexcept {
  auto it = std::lower_bound(texts_.begin(), texts_.end(), id,
                             [](const std::pair<int, std::string>& entry, int key) { return entry.first < key; });
  return it != texts_.end() && it->first == id ? it->second : EmptyText();
}

}  // namespace orv
