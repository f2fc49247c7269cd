// TFileFormatComboBox: chooses an output file format by its extension. A profile decides the
// entries: three common image formats, all image formats (drop-down lists), or "TXT",
// "LOG", "DAT" with free typing. Extension() reads the shown extension ("JPG", or a typed
// "md"). GUI thread.
#pragma once

#include <QComboBox>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/gui/layout.h"

namespace orv {

enum TFileFormatComboBoxProfile : std::int32_t {
  ffpCustom,           // no entries; the style as it was
  ffpImgDefFromFile,   // the three common image formats
  ffpImgDefNew,        // the same
  ffpImgAllFromFile,   // all image formats
  ffpImgAllNew,        // the same
  ffpTextDefFromFile,  // TXT, LOG, DAT; typing allowed
  ffpTextDefNew        // the same
};

class TFileFormatComboBox : public QComboBox {
 public:
  explicit TFileFormatComboBox(QWidget* parent = nullptr);

  TFileFormatComboBoxProfile Profile() const { return profile_; }
  void SetProfile(TFileFormatComboBoxProfile value);
  // 0 to 6 (refills also when unchanged); other numbers are ignored.
  void SetProfileByNumber(std::int32_t number);
  std::string Extension() const;
  // Selects the first entry equal to the extension (ASCII case ignored) or beginning with
  // it and a space; otherwise a typing profile shows the text as typed.
  void SetExtension(std::string_view extension);
  // Refills and translates the image descriptions (German 1, Spanish 4, French 6).
  void SetLanguage(std::int32_t language);

  gui::TNotifyEvent OnChange;

 private:
  void FillItems();
  void Translate(std::string_view from, std::string_view to);
  TFileFormatComboBoxProfile profile_ = ffpCustom;
  int silent_ = 0;
};

}  // namespace orv
