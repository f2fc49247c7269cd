// TTextComboBox: a free-text combo box that shows line breaks (CR LF), spaces, tabs and the
// empty text as bracketed placeholder words of the interface language (English, German 1,
// Spanish 4, French 6). Placeholders of any of the four languages are read back without
// regard to case. Every change, typed or chosen, raises OnSelectionChange with the raw and
// the replaced text, then OnChange; texts set from code raise nothing. GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

using TTextComboBoxChangeNotification =
    std::function<void(QObject* Sender, const std::string& ATextRaw, const std::string& ATextReplaced)>;

class TTextComboBox : public QComboBox {
 public:
  explicit TTextComboBox(QWidget* parent = nullptr);

  std::string TextRaw() const;
  void SetTextRaw(std::string_view text);
  // The raw text with its placeholders turned into characters.
  std::string TextReplaced() const { return PlaceholdersToChars(TextRaw()); }
  void SetLanguage(std::int32_t language);
  std::int32_t Language() const { return language_; }

  std::string PlaceholdersToChars(std::string_view text) const;
  std::string CharsToPlaceholders(std::string_view text) const;

  bool ReplaceEmpty = true;
  bool ReplaceLinebreak = true;
  bool ReplaceSpace = true;
  bool ReplaceTab = true;
  bool ReplaceDecimalSeparatorForLanguage = false;

  TTextComboBoxChangeNotification OnSelectionChange;
  gui::TNotifyEvent OnChange;

 private:
  std::string ConvertForLanguage(std::string text) const;
  std::int32_t language_ = 0;
  int silent_ = 0;
};

}  // namespace orv
