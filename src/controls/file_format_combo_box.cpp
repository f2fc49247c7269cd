/*
 * Fills a combo box with the entries of a profile and converts between the shown entry and a bare
 * extension. Image entries read "EXT - description", and that text is the only data: Extension
 * cuts it at the separator, SetExtension compares its beginning. While silent_ is above zero
 * OnChange is held back; it is a counter because SetLanguage calls FillItems inside its own silent
 * stretch.
 */
#include "controls/file_format_combo_box.h"

#include "core/primitives.h"
#include "core/textshape.h"
#include "platform/gui/canvas.h"

namespace orv {

namespace {

// The order matters: the two short image profiles take the first three entries.
constexpr const char* kImageFormats[] = {
    "JPG - JPEG-Image", "PNG - Portable Network Graphics", "BMP - Bitmap", "DIP - Bitmap",
    "GIF - Graphics Interchange Format", "TIF - Tagged Image File Format", "TIFF - Tagged Image File Format",
    "ICO - Windows Icon", "ICNS - MacOS Icon", "CUR - Windows Cursor", "PSD - Photoshop Document",
    "PDD - Photoshop Document", "JFIF - JPEG-Image", "JPEG - JPEG-Image", "JPE - JPEG-Image", "JIF - JPEG-Image",
    "MNG - Multiple Image Network Graphics", "JNG - JPEG Network Graphics", "PGM - Portable Gray Map",
    "PPM - Portable Pixel Map", "PAM - Portable Arbitrary Map", "PFM - Portable Float Map", "JP2 - JPEG2000",
    "J2K - JPEG2000", "J2C - JPEG2000", "JPX - JPEG2000", "JPC - JPEG2000", "DDS - DirectDraw Surface",
    "TGA - TrueVision Targa Image"};
// Also catches a forgotten comma, which would silently join two neighbouring strings into one
// entry.
static_assert(std::size(kImageFormats) == 29);

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

}  // namespace

TFileFormatComboBox::TFileFormatComboBox(QWidget* parent) : QComboBox(parent) {
  connect(this, &QComboBox::currentTextChanged, this, [this](const QString&) {
    if (silent_ == 0 && OnChange) OnChange(this);
  });
}

void TFileFormatComboBox::FillItems() {
  ++silent_;
  setUpdatesEnabled(false);
  clear();
  std::size_t n = 0;
  switch (profile_) {
    case ffpCustom: break;
    case ffpImgDefFromFile:
    case ffpImgDefNew: n = 3; break;
    case ffpImgAllFromFile:
    case ffpImgAllNew:
      n = std::size(kImageFormats);
      setMaxVisibleItems(25);
      break;
    case ffpTextDefFromFile:
    case ffpTextDefNew:
      setEditable(true);
      // Return would otherwise add the typed text to the list.
      setInsertPolicy(QComboBox::NoInsert);
      for (const char* t : {"TXT", "LOG", "DAT"}) addItem(QString::fromUtf8(t));
      break;
  }
  // Relies on the four image profiles standing next to each other in the enum. ffpCustom is
  // outside, so it leaves the editable state alone.
  if (profile_ >= ffpImgDefFromFile && profile_ <= ffpImgAllNew) setEditable(false);
  for (std::size_t i = 0; i < n; ++i) addItem(QString::fromUtf8(kImageFormats[i]));
  if (count() > 0) setCurrentIndex(0);
  setUpdatesEnabled(true);
  --silent_;
}

void TFileFormatComboBox::SetProfile(TFileFormatComboBoxProfile value) {
  if (value == profile_) return;
  profile_ = value;
  FillItems();
}

void TFileFormatComboBox::SetProfileByNumber(std::int32_t number) {
  if (number < ffpCustom || number > ffpTextDefNew) return;
  profile_ = static_cast<TFileFormatComboBoxProfile>(number);
  FillItems();
}

std::string TFileFormatComboBox::Extension() const {
  std::string t = gui::FromQ(currentText());
  // "JPG - JPEG-Image" gives "JPG"; the blanks in the separator keep the hyphen of "JPEG-Image"
  // out of it. "TXT" or typed text without a separator is taken whole and trimmed.
  const std::size_t cut = t.find(" - ");
  if (cut != std::string::npos) t.resize(cut);
  return std::string(TrimBlanksView(t));
}

void TFileFormatComboBox::SetExtension(std::string_view extension) {
  const std::string u = AsciiUpper(std::string(extension));
  for (int i = 0; i < count(); ++i) {
    const std::string item = AsciiUpper(gui::FromQ(itemText(i)));
    // The blank after the prefix makes it a whole extension: without that test "jpe" would pick
    // "JPEG", which stands before "JPE". The size test keeps u.size() a valid index.
    if (item == u || (item.size() > u.size() && item.compare(0, u.size(), u) == 0 && item[u.size()] == ' ')) {
      ++silent_;
      setCurrentIndex(i);
      --silent_;
      return;
    }
  }
  // Without a match a drop-down list keeps its present selection.
  if (isEditable()) {
    ++silent_;
    setEditText(gui::ToQ(extension));
    --silent_;
  }
}

// Changes the shown text, so it has to run inside the silent stretch of SetLanguage.
void TFileFormatComboBox::Translate(std::string_view from, std::string_view to) {
  const int position = currentIndex();
  for (int i = 0; i < count(); ++i) {
    const std::string t = gui::FromQ(itemText(i));
    if (t.find(from) != std::string::npos) setItemText(i, gui::ToQ(ReplaceAll(t, from, to)));
  }
  if (isEditable()) setEditText(gui::ToQ(ReplaceAll(gui::FromQ(currentText()), from, to)));
  setCurrentIndex(position);
}

void TFileFormatComboBox::SetLanguage(std::int32_t language) {
  ++silent_;
  const int position = currentIndex();
  // Refilling brings back the English texts, so each translation starts from these and not from an
  // earlier language. The selection is kept by position.
  FillItems();
  setCurrentIndex(position < count() ? position : -1);
  // Gives "JPG - JPEG-Bild". The hyphen keeps "Tagged Image File Format" unchanged, and the part
  // before " - " stays readable for Extension.
  if (language == 1) Translate("-Image", "-Bild");
  if (language == 4) Translate("JPEG-Image", "Imagen JPEG");
  if (language == 6) Translate("JPEG-Image", "Image JPEG");
  --silent_;
}

}  // namespace orv
