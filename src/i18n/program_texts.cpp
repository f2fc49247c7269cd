/*
 * Writes the program's own texts behind the general entries of the interface text table. Once
 * InitProgramTexts has installed the hook, each language load ends in LoadProgramTexts, which lays
 * down English, lets the language's filler overwrite it, builds the two help lines and then fills
 * the block from 1200 on. The help lines are composed from entries 1019 and 1026, so the general
 * texts of the language must already be in the table. The steps share that one table and reach it
 * through MutableLangTable.
 */
#include "i18n/program_texts.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/detail/text_tables.h"
#include "i18n/generated/program_texts.inc"
#include "i18n/lang.h"

namespace orv {

namespace {

using namespace i18n::detail;

constexpr std::int32_t kLeadInId = 1019;  // "More information on"
constexpr std::int32_t kAndId = 1026;     // "and"

// WriteProgramTexts puts these eight texts behind the two help lines: 2 + 8 fills the ten entries
// of kProgramTextsCount.
static_assert(std::size(kEnglishProgramTexts) == 8);
static_assert(std::size(kLanguageProgramTexts) == kLanguageIdCount);
static_assert(kAddedProgramTextsFirstId == kAddedProgramTextsBase);
static_assert(std::size(kAddedProgramTexts) == kAddedProgramTextsCount);
static_assert(std::size(kAddedProgramTexts[0]) == kLanguageIdCount);
// Keeps the two blocks apart: 1150 + 10 = 1160, which is below 1200.
static_assert(kProgramTextsBase + kProgramTextsCount <= kAddedProgramTextsBase);

using TProgramFiller = void (*)(std::int32_t);
struct TProgramFillerRow {
  TLanguageId language;
  TProgramFiller fill;
};
constexpr TProgramFillerRow kProgramFillers[] = {
    {kLangIdDE, FillGermanProgramTexts},
    {kLangIdES, FillSpanishProgramTexts},
    {kLangIdZHSIMP, FillSimplifiedChineseProgramTexts},
    {kLangIdFR, FillFrenchProgramTexts},
    {kLangIdRU, FillRussianProgramTexts},
    {kLangIdJA, FillJapaneseProgramTexts},
    {kLangIdPL, FillPolishProgramTexts},
    {kLangIdAR, FillArabicProgramTexts},
    {kLangIdBG, FillBulgarianProgramTexts},
    {kLangIdTR, FillTurkishProgramTexts},
};

// A filler exists exactly for the languages with program texts of their own.
consteval bool FillersMatchLanguages() {
  for (TLanguageId id = 0; id < kLanguageIdCount; ++id) {
    bool hasFiller = false;
    for (const auto& row : kProgramFillers) hasFiller = hasFiller || row.language == id;
    const auto& texts = kLanguageProgramTexts[id];
    if (hasFiller != texts.ownTexts) return false;
    // An own list is either empty, so that English stands in, or complete. WriteProgramTexts
    // writes as many entries as the list has, so a shorter list would leave English texts among
    // the translated ones and a longer one would run past the block.
    if (!texts.texts.empty() && texts.texts.size() != std::size(kEnglishProgramTexts)) return false;
  }
  return true;
}
static_assert(FillersMatchLanguages());

struct THelpEdition {
  TLanguageId language;  // -1: every other language
  std::string_view lineBreakPage;
  std::string_view fileFormatPage;
  std::string_view byteOrderMarkPage;
  std::string_view joiningWord;  // empty: entry 1026 of the loaded language
};

// The row with -1 must stay last: HelpEdition falls back to the last row without looking at its
// language.
constexpr THelpEdition kHelpEditions[] = {
    {kLangIdDE, kAddressHelpNewlineDe, kAddressHelpFileformatsDe, kAddressHelpByteordermarkDe, "und"},
    {kLangIdES, kAddressHelpNewlineEs, kAddressHelpFileformatsEs, kAddressHelpByteordermarkEs, "y"},
    {kLangIdFR, kAddressHelpNewlineFr, kAddressHelpFileformatsFr, kAddressHelpByteordermarkFr, "et"},
    {-1, kAddressHelpNewlineEn, kAddressHelpFileformatsEn, kAddressHelpByteordermarkEn, {}},
};

const THelpEdition& HelpEdition(TLanguageId id) {
  for (const auto& edition : kHelpEditions) {
    if (edition.language == id) return edition;
  }
  return kHelpEditions[std::size(kHelpEditions) - 1];
}

// Addresses are written in lower case (ASCII).
std::string LowerAddress(std::string_view address) {
  std::string out(address);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Grows the table if needed and never shrinks it. The lower bound of 1150 keeps entries 1019 and
// 1026 readable for a small base as well: base 0 needs 10 entries but gets 1150.
std::vector<std::string>& TableWithProgramTexts(std::int32_t base) {
  auto& table = MutableLangTable();
  const std::size_t needed =
      std::max(static_cast<std::size_t>(base) + kProgramTextsCount, static_cast<std::size_t>(kLangGeneralLength));
  if (table.size() < needed) table.resize(needed);
  return table;
}

// The language must lie in 0 to 19, as it indexes the rows unchecked; the callers pass constants.
// A negative base writes nothing. The offset of 2 leaves the first two entries to
// AddHelpPageTexts.
void WriteProgramTexts(std::int32_t base, TLanguageId language) {
  if (base < 0) return;
  const auto& own = kLanguageProgramTexts[language].texts;
  const std::span<const std::string_view> texts =
      own.empty() ? std::span<const std::string_view>(kEnglishProgramTexts) : own;
  auto& table = TableWithProgramTexts(base);
  for (std::size_t i = 0; i < texts.size(); ++i) table[static_cast<std::size_t>(base) + 2 + i].assign(texts[i]);
}

}  // namespace

void InitProgramTexts() {
  ProgramTextsHook = LoadProgramTexts;
}

void LoadProgramTexts(TLanguageId ALanguageId) {
  auto& table = MutableLangTable();
  // Cuts a longer table to 1160 entries as well. The second resize below then grows it to 1253
  // with new, empty strings, so 1160 to 1199 hold nothing from an earlier load.
  table.resize(static_cast<std::size_t>(kProgramTextsBase) + kProgramTextsCount);
  FillEnglishProgramTexts(kProgramTextsBase);
  // A language without a row here, or an id outside the languages, matches nothing and keeps the
  // English texts just written.
  for (const auto& row : kProgramFillers) {
    if (row.language == ALanguageId) row.fill(kProgramTextsBase);
  }
  AddHelpPageTexts(kProgramTextsBase, ALanguageId);
  table.resize(static_cast<std::size_t>(kAddedProgramTextsBase) + kAddedProgramTextsCount);
  // The id is a column index below, so one outside 0 to 19 must be replaced first: 25 or -1 reads
  // column 0.
  const TLanguageId language = ALanguageId >= 0 && ALanguageId < kLanguageIdCount ? ALanguageId : kLangIdEN;
  for (std::int32_t i = 0; i < kAddedProgramTextsCount; ++i)
    table[static_cast<std::size_t>(kAddedProgramTextsBase + i)].assign(
        kAddedProgramTexts[i][static_cast<std::size_t>(language)]);
}

void FillEnglishProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdEN);
}
void FillGermanProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdDE);
}
void FillSpanishProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdES);
}
void FillSimplifiedChineseProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdZHSIMP);
}
void FillFrenchProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdFR);
}
void FillRussianProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdRU);
}
void FillJapaneseProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdJA);
}
void FillPolishProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdPL);
}
void FillArabicProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdAR);
}
void FillBulgarianProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdBG);
}
void FillTurkishProgramTexts(std::int32_t ABase) {
  WriteProgramTexts(ABase, kLangIdTR);
}

void AddHelpPageTexts(std::int32_t ABase, TLanguageId ALanguageId) {
  if (ABase < 0) return;
  auto& table = TableWithProgramTexts(ABase);
  const THelpEdition& edition = HelpEdition(ALanguageId);
  // Both words are copied before the first write, so a base whose two entries cover 1019 or 1026
  // can't change them halfway.
  const std::string leadIn = table[kLeadInId];
  // German, Spanish and French bring their own word. Italian (9), for example, gets the English
  // pages joined by entry 1026 as it stands in the table.
  const std::string joiningWord = edition.joiningWord.empty() ? table[kAndId] : std::string(edition.joiningWord);
  const std::size_t base = static_cast<std::size_t>(ABase);
  table[base] = leadIn + " " + LowerAddress(edition.lineBreakPage);
  table[base + 1] = leadIn + " " + LowerAddress(edition.fileFormatPage) + " " + joiningWord + " " +
                    LowerAddress(edition.byteOrderMarkPage);
}

}  // namespace orv
