/*
 * An editable combo box whose text can carry placeholder words for line breaks, spaces, tabs and
 * empty values. A text change reaches OnSelectionChange with the raw and the decoded text, and
 * then OnChange. SetLanguage rewrites the items and the edit text, using both conversion
 * directions. While silent_ is above 0, the class's own changes stay hidden from the callbacks.
 */
#include "controls/text_combo_box.h"

#include <QLocale>

#include "core/primitives.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// The tab word is missing here because it is the same in each language.
struct TWords {
  const char* lineBreak;
  const char* space;
  const char* empty;
};
// English, German, Spanish, French.
constexpr TWords kWords[] = {
    {"<linebreak>", "<space>", "<empty>"},
    {"<zeilenumbruch>", "<leerzeichen>", "<leer>"},
    {"<salto-de-linea>", "<espacio>", "<vacio>"},
    {"<saut-de-ligne>", "<espace>", "<vide>"},
};

const TWords& WordsOf(std::int32_t language) {
  // Language numbers are not row numbers: 1, 4 and 6 select rows 1, 2 and 3, and other values fall
  // back to row 0.
  switch (language) {
    case 1: return kWords[1];
    case 4: return kWords[2];
    case 6: return kWords[3];
    default: return kWords[0];
  }
}

}  // namespace

TTextComboBox::TTextComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setMaxVisibleItems(8);
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString&) {
    if (silent_ != 0) return;
    const std::string raw = TextRaw();
    if (OnSelectionChange) OnSelectionChange(this, raw, PlaceholdersToChars(raw));
    if (OnChange) OnChange(this);
  });
}

std::string TTextComboBox::TextRaw() const { return gui::FromQ(currentText()); }

void TTextComboBox::SetTextRaw(std::string_view text) {
  // Qt emits currentTextChanged inside setEditText, so the counter has to be raised around the
  // call.
  ++silent_;
  setEditText(gui::ToQ(text));
  --silent_;
}

// Accepts the words of all four languages whatever language_ is, so "a<leerzeichen>b" becomes "a
// b" in an English box too.
std::string TTextComboBox::PlaceholdersToChars(std::string_view text) const {
  std::string t(text);
  if (t.find('<') == std::string::npos) return t;
  if (ReplaceLinebreak)
    for (const TWords& w : kWords) t = ReplaceAllEx(t, w.lineBreak, "\r\n", false);
  if (ReplaceSpace)
    for (const char* w : {"<space>", "<leerzeichen>", "<espace>", "<espacio>"}) t = ReplaceAllEx(t, w, " ", false);
  if (t.find('<') != std::string::npos) {
    if (ReplaceTab) t = ReplaceAllEx(t, "<tab>", "\t", false);
    if (ReplaceEmpty)
      for (const char* w : {"<empty>", "<leer>", "<vacio>", "<vide>"}) t = ReplaceAllEx(t, w, "", false);
  }
  return t;
}

std::string TTextComboBox::CharsToPlaceholders(std::string_view text) const {
  const TWords& w = WordsOf(language_);
  std::string t(text);
  // Must come first, while t is still the caller's text. The words contain no spaces, so the next
  // step leaves them whole.
  if (ReplaceEmpty && t.empty()) t = w.empty;
  if (ReplaceSpace) t = ReplaceAll(t, " ", w.space);
  if (ReplaceLinebreak) t = ReplaceAll(t, "\r\n", w.lineBreak);
  if (ReplaceTab) t = ReplaceAll(t, "\t", "<tab>");
  return t;
}

std::string TTextComboBox::ConvertForLanguage(std::string text) const {
  if (ReplaceDecimalSeparatorForLanguage) {
    const std::string system = gui::FromQ(QLocale::system().decimalPoint());
    // A text with a point never reaches the comma branch. "0.5" becomes "0,5" for language 1, and
    // "0,5" becomes "0.5" for language 0.
    if (text.find('.') != std::string::npos) {
      if (language_ == 1)
        text = ReplaceAll(text, ".", ",");
      else if (language_ != 0)
        text = ReplaceAll(text, ".", system);
    } else if (text.find(',') != std::string::npos) {
      if (language_ == 0)
        text = ReplaceAll(text, ",", ".");
      else if (language_ != 1)
        text = ReplaceAll(text, ",", system);
    }
  }
  // Decoding and encoding again translates the words: for language 1 "<space>" turns into a blank
  // and then into "<leerzeichen>".
  if (text.find('<') != std::string::npos) text = CharsToPlaceholders(PlaceholdersToChars(text));
  return text;
}

void TTextComboBox::SetLanguage(std::int32_t language) {
  language_ = language;
  ++silent_;
  // Copied before the loop, because changing the current item's text also changes the edit text,
  // which would then be converted twice.
  const QString current = currentText();
  for (int i = 0; i < count(); ++i) setItemText(i, gui::ToQ(ConvertForLanguage(gui::FromQ(itemText(i)))));
  setEditText(gui::ToQ(ConvertForLanguage(gui::FromQ(current))));
  --silent_;
}

}  // namespace orv
