// TFontManager: the list of a font chooser. Installed system fonts (and, beside them, font
// files registered by the owner) are classified by look (serif, sans-serif or other; thin,
// average or thick strokes; fixed or variable pitch) and filtered by name words, the eight
// look flags, file type and source; every visible font may be offered in up to four styles.
// On destruction the registration of every file font is removed (through RemoveFontHook:
// on Linux the manager registers nothing itself, so the default reports no removal).
// GUI thread (it measures fonts).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/enums.h"
#include "core/types.h"

namespace orv {

struct TFMFontRec {
  std::string Name;
  std::string FileName;  // "System" for an installed font
  bool VisibleBySource = true;
  bool VisibleByFilter = true;
  std::string NameLower;
  std::string FileType;  // the file's extension in upper case; "?" for system fonts
  std::int32_t Kind = 0;  // 0 system, 1 file for this process, 2 file for the whole system
  bool Flag1 = false;
  bool Flag2 = false;
  std::int32_t Number1 = 0;
  std::int32_t Number2 = 0;
  bool FixedPitch = false;
  std::int32_t FontClass = 1;  // 0 serif, 1 sans-serif, 2 other
  std::int32_t WidthClass = 1;  // 0 thin, 1 average, 2 thick
  std::int32_t StrokePixels = 0;
};
using TFMFonts = std::vector<TFMFontRec>;

struct TFMFontStyleRec {
  bool Bold = false;
  bool Italic = false;
  TFontStyleType StyleType = fstRegular;
  std::int32_t StyleNumber = 0;
};
using TFMFontStyles = std::vector<TFMFontStyleRec>;

// The look of a font, measured on a "D" at size 50.
struct TFontLook {
  bool FixedPitch = false;
  std::int32_t FontClass = 1;
  std::int32_t WidthClass = 1;
  std::int32_t StrokePixels = 0;
};
TFontLook ClassifyFont(std::string_view Name);

class TFontManager {
 public:
  TFontManager();
  ~TFontManager();
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // Removes one registration: (file name, kind) -> success. Default: nothing to remove.
  std::function<bool(const std::string& FileName, std::int32_t Kind)> RemoveFontHook;

  void LoadSystemFonts();
  // As LoadSystemFonts with the given family names.
  void LoadFonts(const std::vector<std::string>& names);
  std::int32_t AddFont(std::string_view Name, std::int32_t Kind, std::string_view FileName);
  bool GetVisibleFontRec(std::int32_t Index, TFMFontRec& Rec) const;
  const TFMFonts& Fonts() const { return fonts_; }

  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string_view value);
  void SetShowFlags(bool serif, bool sansSerif, bool other, bool thin, bool average, bool thick, bool fixed,
                    bool variable);
  void SetShowFontClassSerifFonts(bool v) { SetShow(showSerif_, v); }
  void SetShowFontClassSansSerifFonts(bool v) { SetShow(showSans_, v); }
  void SetShowFontClassOtherFonts(bool v) { SetShow(showOther_, v); }
  void SetShowFontWidthThinFonts(bool v) { SetShow(showThin_, v); }
  void SetShowFontWidthAverageFonts(bool v) { SetShow(showAverage_, v); }
  void SetShowFontWidthThickFonts(bool v) { SetShow(showThick_, v); }
  void SetShowWidthFixedFonts(bool v) { SetShow(showFixed_, v); }
  void SetShowWidthVariableFonts(bool v) { SetShow(showVariable_, v); }
  void SetFileTypeFlags(bool otf, bool ttf, bool ttc, bool fon, bool pfmPfb, bool other);
  const std::string& FileTypeFilter() const { return fileTypeFilter_; }
  void SetStyles(bool regular, bool bold, bool italic, bool boldItalic);
  const TFMFontStyles& Styles() const { return styles_; }
  bool VisibleSystemFonts() const { return visibleSystem_; }
  bool VisibleFileFonts() const { return visibleFile_; }
  void SetVisibleSystemFonts(bool value);
  void SetVisibleFileFonts(bool value);
  bool SystemWideRegistration = false;

  void BeginUpdate() { updating_ = true; }
  void EndUpdate();
  void UpdateVisible();

  std::int32_t IndexOfFile(std::string_view FileName) const;
  bool RemoveFontFile(std::string_view FileName, std::int32_t DefaultKind);
  bool RemoveFontFiles(std::int32_t DefaultKind, const TStrArray& Files);
  void DeleteFont(std::int32_t Index, bool Unregister);

  std::int32_t FontCountAll() const { return static_cast<std::int32_t>(fonts_.size()); }
  std::int32_t FontCountVisible() const { return static_cast<std::int32_t>(visible_.size()); }
  std::int32_t StyleFontCountAll() const { return FontCountAll() * static_cast<std::int32_t>(styles_.size()); }
  std::int32_t StyleFontCountVisible() const {
    return FontCountVisible() * static_cast<std::int32_t>(styles_.size());
  }

 private:
  void SetShow(bool& flag, bool value);
  void ApplySource();
  void RebuildVisible();
  bool Remove(const std::string& fileName, std::int32_t kind);
  TFMFonts fonts_;
  std::vector<std::int32_t> visible_;
  bool updating_ = false;
  bool showSerif_ = true, showSans_ = true, showOther_ = true;
  bool showAverage_ = true, showThick_ = true, showThin_ = true;
  bool showFixed_ = true, showVariable_ = true;
  bool typeOtf_ = true, typeTtf_ = true, typeTtc_ = true, typeFon_ = true, typePfm_ = true, typeOther_ = true;
  std::string fileTypeFilter_;
  bool visibleSystem_ = true;
  bool visibleFile_ = true;
  std::string filter_;
  TFMFontStyles styles_;
};

}  // namespace orv
