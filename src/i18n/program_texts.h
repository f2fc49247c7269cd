// The texts that only this program uses, appended to the interface text table at the ids
// 1150 to 1159 on every load through ProgramTextsHook:
//   1150, 1151  help lines pointing at the pages on line breaks and on Unicode file formats
//               and byte order marks (an option page with description number k shows 1150 + k);
//   1152-1154   messages of the main window;
//   1155-1158   the introduction of the program (1158 ends with a link to its page);
//   1159        the file list status of a file skipped as not being text.
// and from 1200 on, in every language (English for an id outside the languages):
//   1200-1208   what screen readers name the option tabs' line-break and encoding lists, the
//               Options buttons and the "..." buttons by (what each is for);
//   1209-1211   what those buttons do (their descriptions);
//   1212-1251   the words of the character map and the code page dialog and list, the limits of
//               a size or count, the inline flags of the filter menus;
//   1252        how the keys move in the character map (its description)
// (src/i18n/data/program_added.txt lists them).
// The entries 1160 to 1199 stay empty. Runs on the GUI thread, inside LoadLanguage.
#pragma once

#include <cstdint>

#include "i18n/languages.h"

namespace orv {

inline constexpr std::int32_t kProgramTextsBase = 1150;
inline constexpr std::int32_t kProgramTextsCount = 10;
inline constexpr std::int32_t kAddedProgramTextsBase = 1200;
inline constexpr std::int32_t kAddedProgramTextsCount = 53;

// Installs LoadProgramTexts as ProgramTextsHook. The program's start-up calls it before the
// first LoadLanguage.
void InitProgramTexts();

// The hook: grows the table and fills 1150 to 1159 and the entries from 1200 on for the
// language.
void LoadProgramTexts(TLanguageId ALanguageId);

// Each writes the eight texts of its language at ABase + 2 to ABase + 9 and nothing else.
void FillEnglishProgramTexts(std::int32_t ABase);
void FillGermanProgramTexts(std::int32_t ABase);
void FillSpanishProgramTexts(std::int32_t ABase);
void FillSimplifiedChineseProgramTexts(std::int32_t ABase);
void FillFrenchProgramTexts(std::int32_t ABase);
void FillRussianProgramTexts(std::int32_t ABase);
void FillJapaneseProgramTexts(std::int32_t ABase);
void FillPolishProgramTexts(std::int32_t ABase);
void FillArabicProgramTexts(std::int32_t ABase);
void FillBulgarianProgramTexts(std::int32_t ABase);
void FillTurkishProgramTexts(std::int32_t ABase);

// Writes the two help lines at ABase and ABase + 1: the lead-in (entry 1019) and the
// addresses of the help pages of the language's edition of the web site (German for 1,
// Spanish for 4, French for 6, English otherwise, joined by entry 1026).
void AddHelpPageTexts(std::int32_t ABase, TLanguageId ALanguageId);

}  // namespace orv
