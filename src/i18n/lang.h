// The interface text table: every text that a window, menu, dialog or message shows, by
// its fixed text id, in the current interface language.
//
// LoadLanguage fills the table for a language: the fixed entries, the English texts (the
// base of every language), the language's own texts over them, the derived entries and
// last, through ProgramTextsHook, the program texts (ids 1150 to 1159, 1200 on). Each load rebuilds
// every entry, so nothing of the language loaded before survives. Reading is an index.
//
// Threads: the table belongs to the GUI thread. LoadLanguage runs there, and Lang is read
// there (or on the thread that last loaded it); debug builds assert this. It has no lock.
// Code that runs on other threads never reads Lang: it receives the texts it needs as
// copies, for example in a TLangSnapshot made on the GUI thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "i18n/languages.h"

namespace orv {

// Entries 0 to 1149 after the general steps of a load; the program texts follow.
inline constexpr std::int32_t kLangGeneralLength = 1150;

// The text of entry id in the current interface language; "" for an id outside the table
// (also before the first load). Never throws.
const std::string& Lang(int id) noexcept;

// Number of entries: 0 before the first load, 1150 after a load without a program-text
// hook, 1212 with the program texts' hook.
std::int32_t LangLength() noexcept;

// The language id passed to the last LoadLanguage; 0 before the first load.
TLanguageId CurrentLanguageId() noexcept;

// Called as the last step of every load with the language id as passed. Empty until the
// program texts install theirs (InitProgramTexts).
using TProgramTextsHook = void (*)(TLanguageId ALanguageId);
extern TProgramTextsHook ProgramTextsHook;

// Fills the table for ALanguageId. Any id is accepted: one outside 0 to 19 loads the English
// texts, and is still stored as CurrentLanguageId and passed to the hook. Cannot fail.
void LoadLanguage(TLanguageId ALanguageId);

// The steps of LoadLanguage, called by nothing else.
void SetFixedLanguageTexts(TLanguageId ALanguageId);  // 0, 1121 to 1126, 1133, 1134
void FillEnglishTexts();                              // the 1,053 English texts
void SetDerivedLanguageTexts();                       // 525-531, 646-654, 684, 687, 1127-1132, 1145-1147

// The texts of each language, written over the English texts at the ids it translates.
void FillGermanTexts();
void FillDanishTexts();
void FillBrazilianPortugueseTexts();
void FillSpanishTexts();
void FillSimplifiedChineseTexts();
void FillFrenchTexts();
void FillRussianTexts();
void FillDutchTexts();
void FillItalianTexts();
void FillJapaneseTexts();
void FillSerbianTexts();
void FillPolishTexts();
void FillArabicTexts();
void FillKoreanTexts();
void FillBulgarianTexts();
void FillHungarianTexts();
void FillTurkishTexts();
void FillSwedishTexts();
void FillBosnianTexts();

// Copies of chosen entries, taken on the GUI thread and readable on any thread afterwards.
// A snapshot keeps the texts of the moment it was made; it does not follow a language change.
class TLangSnapshot {
 public:
  TLangSnapshot() = default;
  explicit TLangSnapshot(std::initializer_list<int> ids)
      : TLangSnapshot(std::span<const int>(ids.begin(), ids.size())) {}
  explicit TLangSnapshot(std::span<const int> ids);

  // The copied text of id; "" for an id that was not copied or lies outside the table.
  const std::string& Text(int id) const noexcept;

 private:
  std::vector<std::pair<int, std::string>> texts_;  // ascending ids
};

}  // namespace orv
