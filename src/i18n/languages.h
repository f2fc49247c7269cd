// The interface languages: their ids, codes, native names, list order and text direction.
//
// Pure functions of constant data; any thread may call them. The mirroring functions act
// on a control and so run on the GUI thread.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orv {

// Number of an interface language (0 to 19). Other values are accepted where a language id
// is passed and behave as English without a code.
using TLanguageId = std::int32_t;

inline constexpr TLanguageId kLangIdEN = 0;      // English
inline constexpr TLanguageId kLangIdDE = 1;      // German
inline constexpr TLanguageId kLangIdDA = 2;      // Danish
inline constexpr TLanguageId kLangIdPTBR = 3;    // Brazilian Portuguese
inline constexpr TLanguageId kLangIdES = 4;      // Spanish
inline constexpr TLanguageId kLangIdZHSIMP = 5;  // Simplified Chinese
inline constexpr TLanguageId kLangIdFR = 6;      // French
inline constexpr TLanguageId kLangIdRU = 7;      // Russian
inline constexpr TLanguageId kLangIdNL = 8;      // Dutch
inline constexpr TLanguageId kLangIdIT = 9;      // Italian
inline constexpr TLanguageId kLangIdJA = 10;     // Japanese
inline constexpr TLanguageId kLangIdSR = 11;     // Serbian (Cyrillic)
inline constexpr TLanguageId kLangIdPL = 12;     // Polish
inline constexpr TLanguageId kLangIdAR = 13;     // Arabic, the one right-to-left language
inline constexpr TLanguageId kLangIdKO = 14;     // Korean
inline constexpr TLanguageId kLangIdBG = 15;     // Bulgarian
inline constexpr TLanguageId kLangIdHU = 16;     // Hungarian
inline constexpr TLanguageId kLangIdTR = 17;     // Turkish
inline constexpr TLanguageId kLangIdSV = 18;     // Swedish
inline constexpr TLanguageId kLangIdBS = 19;     // Bosnian (Latin)
inline constexpr TLanguageId kLanguageIdCount = 20;

// The languages in the order of the language list. The ordinal is the list position, not
// the language id (LanguageIdAtListPosition maps one to the other).
enum TLanguages : std::int32_t {
  langEN,
  langDE,
  langBS,
  langDA,
  langES,
  langFR,
  langIT,
  langHU,
  langNL,
  langPL,
  langPTBR,
  langSV,
  langTR,
  langBG,
  langRU,
  langSR,
  langAR,
  langJA,
  langKO,
  langZHSIMP,
};
inline constexpr std::int32_t kLanguageListLength = 20;

// A set of list values: which languages a language list offers.
class TLanguageSet {
 public:
  constexpr TLanguageSet() = default;
  constexpr TLanguageSet(std::initializer_list<TLanguages> values) {
    for (TLanguages v : values) Include(v);
  }
  static constexpr TLanguageSet All() {
    TLanguageSet s;
    s.bits_ = (std::uint32_t{1} << kLanguageListLength) - 1;
    return s;
  }
  // Values outside the list are ignored.
  constexpr void Include(TLanguages v) {
    if (Valid(v)) bits_ |= std::uint32_t{1} << v;
  }
  constexpr void Exclude(TLanguages v) {
    if (Valid(v)) bits_ &= ~(std::uint32_t{1} << v);
  }
  constexpr bool Contains(TLanguages v) const { return Valid(v) && (bits_ >> v & 1) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(TLanguageSet, TLanguageSet) = default;

 private:
  static constexpr bool Valid(TLanguages v) { return v >= 0 && v < kLanguageListLength; }
  std::uint32_t bits_ = 0;
};

// Raised by the owners of the interface language after it changed; ANewLanguage is a
// TLanguageId.
using TLanguageChangeNotification = std::function<void(std::int32_t ANewLanguage)>;

// "EN", "DE", "PTBR", "ZHSIMP", ...; empty for an id outside 0 to 19.
std::string LanguageIdToCode(TLanguageId ALanguageId);

// The two-letter code ("en", "pt" for 3, "zh" for 5); "xx" for an id outside 0 to 19.
// AUpperCase upper-cases it by ASCII rules ("EN", "PT", "XX").
std::string LanguageIdToIsoCode(TLanguageId ALanguageId, bool AUpperCase = false);

// Language id and native name of a list value; -1 and "" for a value outside the list.
TLanguageId LanguageIdAtListPosition(TLanguages APosition);
std::string LanguageNameAtListPosition(TLanguages APosition);

// True for Arabic (13) only.
bool IsRightToLeftLanguage(TLanguageId ALanguageId);

// A name that reads left to right (a code page name such as "ASMO-449+") kept whole in a
// right-to-left line: with ARightToLeft wrapped in a left-to-right isolate (U+2066 ...
// U+2069), so that a trailing "+" or ")" is not moved to its front; else unchanged.
std::string IsolateLeftToRight(std::string_view AName, bool ARightToLeft);

// A windowed control that can mirror its children: IsFlipped() is the state that
// FlipChildren toggles (false for a control never flipped).
template <class T>
concept FlippableControl = requires(T& control, bool allLevels) {
  { control.IsFlipped() } -> std::convertible_to<bool>;
  control.FlipChildren(allLevels);
};

// Mirrors AControl (its children, or all levels below it with AAllLevels) when its direction
// differs from the wanted one; true when it was mirrored.
template <FlippableControl TWinControl>
bool ApplyTextDirection(TWinControl& AControl, bool ARightToLeft, bool AAllLevels) {
  if (static_cast<bool>(AControl.IsFlipped()) == ARightToLeft) return false;
  AControl.FlipChildren(AAllLevels);
  return true;
}

// ApplyTextDirection with the direction of a language.
template <FlippableControl TWinControl>
bool ApplyLanguageDirection(TWinControl& AControl, TLanguageId ALanguageId, bool AAllLevels) {
  return ApplyTextDirection(AControl, IsRightToLeftLanguage(ALanguageId), AAllLevels);
}

}  // namespace orv
