/*
 * Keeps a list of fonts with their measured look and works out which of them pass the filters.
 * Each record carries two flags, one for its source (ApplySource) and one for name, look and file
 * type (UpdateVisible). RebuildVisible gathers the positions of the records that have both in
 * visible_, which GetVisibleFontRec reads. BeginUpdate holds back the filter run until EndUpdate.
 * Removing a file asks RemoveFontHook and then drops the record.
 */
#include "controls/font_manager.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "core/paths.h"
#include "core/split.h"
#include "core/textshape.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/utf8.h"

namespace orv {

// Draws a "D" and counts dark runs along one row and one column. The white area ends before the
// image does, so each scan closes with a dark edge that counts as a run. The row of a plain "D"
// meets stem, bow and edge. The column lies just left of the stem: serifs at top and bottom reach
// into it and make 3 runs with the edge (class 0); without them the edge alone makes 1 (class 1).
TFontLook ClassifyFont(std::string_view Name) {
  TFontLook look;
  QFont font(gui::ToQ(Name));
  // The limits 15 and 26 below are pixel counts, so they depend on this size.
  font.setPointSize(50);
  QFontMetrics m(font);
  const int h = m.height(), w = m.horizontalAdvance(QStringLiteral("D"));
  QImage image(w + 10, h + 10, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    p.fillRect(0, 0, w, h, Qt::white);
    p.setFont(font);
    p.setPen(Qt::black);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.drawText(5, 5 + m.ascent(), QStringLiteral("D"));
  }
  auto white = [&](int x, int y) {
    // False outside the image too: both loops run one step past it, and x0 is -1 when column 0 is
    // already dark.
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() && (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  };
  int hRuns = 0, dark = 0, x0 = 0;
  bool inWhite = true;
  for (int x = 0; x <= w + 10; ++x) {
    bool wh = white(x, h / 2);
    if (inWhite && !wh) {
      if (hRuns == 0) x0 = x - 1;
      ++hRuns;
    }
    if (!wh) ++dark;
    inWhite = wh;
  }
  int vRuns = 0;
  inWhite = true;
  for (int y = 0; y <= h + 10; ++y) {
    bool wh = white(x0, y);
    if (inWhite && !wh) ++vRuns;
    inWhite = wh;
  }
  int wi = m.horizontalAdvance(QStringLiteral("i")), ww = m.horizontalAdvance(QStringLiteral("W")),
      wg = m.horizontalAdvance(QStringLiteral("g"));
  look.FixedPitch = wi == ww && ww == wg;
  look.FontClass = vRuns < 3 ? 1 : vRuns == 3 ? 0 : 2;
  if (hRuns > 3) look.FontClass = 2;
  // dark sums stem, bow and edge: 14 is thin, 15 to 26 average, 27 thick.
  look.WidthClass = dark < 15 ? 0 : dark > 26 ? 2 : 1;
  look.StrokePixels = dark;
  return look;
}

TFontManager::TFontManager() {
  // Without this, each of the two flag setters below would run the filters itself.
  BeginUpdate();
  SetStyles(true, false, false, false);
  SetShowFlags(true, true, true, true, true, true, true, true);
  SetFileTypeFlags(true, true, true, true, true, true);
  EndUpdate();
}

TFontManager::~TFontManager() {
  // The names are copied first, because RemoveFontFile erases records from fonts_ during the run.
  TStrArray files;
  for (const TFMFontRec& f : fonts_)
    if (f.Kind == 1 || f.Kind == 2) files.push_back(f.FileName);
  if (!files.empty()) (void)RemoveFontFiles(2, files);
  fonts_.clear();
}

void TFontManager::LoadSystemFonts() { LoadFonts(gui::ScreenFonts()); }

void TFontManager::LoadFonts(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // A vertically set variant is skipped when its plain family is listed too.
    if (!name.empty() && name[0] == '@' &&
        std::find(names.begin(), names.end(), name.substr(1)) != names.end())
      continue;
    (void)AddFont(name, 0, "");
  }
  // Sorting moves records, so visible_ has to be rebuilt afterwards, which ApplySource does.
  std::stable_sort(fonts_.begin(), fonts_.end(),
                   [](const TFMFontRec& a, const TFMFontRec& b) { return a.NameLower < b.NameLower; });
  ApplySource();
}

// The index returned holds until LoadFonts sorts or DeleteFont erases; the font isn't in visible_
// before the next rebuild.
std::int32_t TFontManager::AddFont(std::string_view Name, std::int32_t Kind, std::string_view FileName) {
  TFMFontRec r;
  r.Name = Name;
  r.NameLower = utf8::LowerCase(Name);
  r.Kind = Kind;
  if (Kind == 0) {
    r.FileName = "System";
    r.VisibleBySource = visibleSystem_;
    r.FileType = "?";
  } else {
    r.FileName = FileName;
    r.VisibleBySource = visibleFile_;
    r.FileType = utf8::UpperCase(ExtractFileExtNoDot(FileName));
  }
  TFontLook look = ClassifyFont(Name);
  r.FixedPitch = look.FixedPitch;
  r.FontClass = look.FontClass;
  r.WidthClass = look.WidthClass;
  r.StrokePixels = look.StrokePixels;
  fonts_.push_back(std::move(r));
  return static_cast<std::int32_t>(fonts_.size()) - 1;
}

bool TFontManager::GetVisibleFontRec(std::int32_t Index, TFMFontRec& Rec) const {
  if (Index < 0 || Index >= FontCountVisible()) return false;
  Rec = fonts_[visible_[Index]];
  return true;
}

void TFontManager::SetFilter(std::string_view value) {
  std::string lower = utf8::LowerCase(value);
  if (lower == filter_) return;
  filter_ = lower;
  UpdateVisible();
}

void TFontManager::SetShow(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  UpdateVisible();
}

void TFontManager::SetShowFlags(bool serif, bool sansSerif, bool other, bool thin, bool average, bool thick,
                                bool fixed, bool variable) {
  showSerif_ = serif;
  showSans_ = sansSerif;
  showOther_ = other;
  showThin_ = thin;
  showAverage_ = average;
  showThick_ = thick;
  showFixed_ = fixed;
  showVariable_ = variable;
  UpdateVisible();
}

void TFontManager::SetFileTypeFlags(bool otf, bool ttf, bool ttc, bool fon, bool pfmPfb, bool other) {
  typeOtf_ = otf;
  typeTtf_ = ttf;
  typeTtc_ = ttc;
  typeFon_ = fon;
  typePfm_ = pfmPfb;
  typeOther_ = other;
  // Empty stands for all flags on and lets every type pass; OTF and TTF alone give "OTF;TTF;".
  // System fonts have the type "?" and so follow the last flag.
  fileTypeFilter_.clear();
  if (!(otf && ttf && ttc && fon && pfmPfb && other)) {
    if (otf) fileTypeFilter_ += "OTF;";
    if (ttf) fileTypeFilter_ += "TTF;";
    if (ttc) fileTypeFilter_ += "TTC;";
    if (fon) fileTypeFilter_ += "FON;";
    if (pfmPfb) fileTypeFilter_ += "PFM/PFB;";
    if (other) fileTypeFilter_ += "?;";
  }
  UpdateVisible();
}

void TFontManager::SetStyles(bool regular, bool bold, bool italic, bool boldItalic) {
  styles_.clear();
  if (regular) styles_.push_back({false, false, fstRegular, 0});
  if (bold) styles_.push_back({true, false, fstBold, 1});
  if (italic) styles_.push_back({false, true, fstItalic, 2});
  if (boldItalic) styles_.push_back({true, true, fstBoldItalic, 3});
}

void TFontManager::ApplySource() {
  for (TFMFontRec& f : fonts_) f.VisibleBySource = f.Kind == 0 ? visibleSystem_ : visibleFile_;
  RebuildVisible();
}

void TFontManager::SetVisibleSystemFonts(bool value) {
  if (value == visibleSystem_) return;
  visibleSystem_ = value;
  ApplySource();
}

void TFontManager::SetVisibleFileFonts(bool value) {
  if (value == visibleFile_) return;
  visibleFile_ = value;
  ApplySource();
}

void TFontManager::EndUpdate() {
  // Cleared first, or UpdateVisible would return at once. The flag doesn't count, so one EndUpdate
  // ends several BeginUpdate calls.
  updating_ = false;
  UpdateVisible();
}

void TFontManager::RebuildVisible() {
  visible_.clear();
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].VisibleBySource && fonts_[i].VisibleByFilter) visible_.push_back(static_cast<std::int32_t>(i));
}

// The name filter sets every flag anew; the look and file type steps after it only turn flags off.
void TFontManager::UpdateVisible() {
  if (updating_) return;
  auto contains = [](const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; };
  if (filter_.empty()) {
    for (TFMFontRec& f : fonts_) f.VisibleByFilter = true;
  } else {
    TByteSet seps;
    seps.set(',');
    seps.set(';');
    TStrArray parts;
    SplitStringByCharSet(parts, seps, filter_);
    if (parts.size() == 1) {
      const std::string& t = filter_;
      // A leading "-" reverses the test: "-mono" keeps names without "mono". A lone "-" is
      // searched for as it stands.
      bool negative = t.size() > 1 && t[0] == '-';
      for (TFMFontRec& f : fonts_)
        f.VisibleByFilter = negative ? !contains(f.NameLower, t.substr(1)) : contains(f.NameLower, t);
    } else {
      TStrArray positive, negative;
      for (const std::string& p : parts) {
        std::string t(TrimBlanksView(p));
        // An empty word would be found in every name and make the other positive words pointless.
        if (t.empty()) continue;
        if (t.size() > 1 && t[0] == '-') negative.push_back(t.substr(1));
        else positive.push_back(t);
      }
      for (TFMFontRec& f : fonts_) {
        // With "sans,serif,-mono", "dejavu serif" passes and "dejavu sans mono" doesn't, as an
        // excluded word wins. Excluded words alone start from true, so all other names pass.
        bool v = positive.empty();
        for (const std::string& w : positive) v = v || contains(f.NameLower, w);
        for (const std::string& w : negative)
          if (contains(f.NameLower, w)) v = false;
        f.VisibleByFilter = v;
      }
    }
  }
  if (!(showSerif_ && showSans_ && showOther_ && showThin_ && showAverage_ && showThick_ && showFixed_ &&
        showVariable_)) {
    for (TFMFontRec& f : fonts_) {
      if (!f.VisibleByFilter) continue;
      bool hide = (f.FontClass == 0 && !showSerif_) || (f.FontClass == 1 && !showSans_) ||
                  (f.FontClass == 2 && !showOther_) || (f.WidthClass == 0 && !showThin_) ||
                  (f.WidthClass == 1 && !showAverage_) || (f.WidthClass == 2 && !showThick_) ||
                  (f.FixedPitch && !showFixed_) || (!f.FixedPitch && !showVariable_);
      if (hide) f.VisibleByFilter = false;
    }
  }
  if (!fileTypeFilter_.empty())
    for (TFMFontRec& f : fonts_)
      if (f.VisibleByFilter && !contains(fileTypeFilter_, f.FileType)) f.VisibleByFilter = false;
  RebuildVisible();
}

std::int32_t TFontManager::IndexOfFile(std::string_view FileName) const {
  std::string name(FileName);
  if (HasFileExt(FileName, "pfm")) {
    std::string ext = ExtractFileExtNoDot(FileName);
    // A pfm file is looked up together with its pfb: "cour.pfm" becomes "cour.pfm|cour.pfb", which
    // must equal the stored name exactly.
    name += "|" + name.substr(0, name.size() - ext.size()) + "pfb";
  }
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].Kind != 0 && fonts_[i].FileName == name) return static_cast<std::int32_t>(i);
  return -1;
}

bool TFontManager::Remove(const std::string& fileName, std::int32_t kind) {
  return RemoveFontHook ? RemoveFontHook(fileName, kind) : false;
}

bool TFontManager::RemoveFontFile(std::string_view FileName, std::int32_t DefaultKind) {
  // The record's own kind goes before DefaultKind. The record is erased whatever the hook answers,
  // and the hook must leave the list as it is, since i is used after it.
  std::int32_t i = IndexOfFile(FileName);
  std::int32_t kind = i >= 0 ? fonts_[i].Kind : DefaultKind;
  bool ok = Remove(std::string(FileName), kind);
  if (i >= 0) DeleteFont(i, false);
  return ok;
}

bool TFontManager::RemoveFontFiles(std::int32_t DefaultKind, const TStrArray& Files) {
  bool any = false;
  // The call stands left of ||, so an earlier success doesn't skip the remaining files.
  for (const std::string& file : Files) any = RemoveFontFile(file, DefaultKind) || any;
  return any;
}

void TFontManager::DeleteFont(std::int32_t Index, bool Unregister) {
  if (Index < 0 || Index >= FontCountAll()) return;
  if (Unregister) {
    // RemoveFontFile erases the record by calling back with Unregister off, hence the return
    // below. The name passed points into that record, so RemoveFontFile can't use it after the
    // erase.
    if (fonts_[Index].Kind != 0) (void)RemoveFontFile(fonts_[Index].FileName, fonts_[Index].Kind);
    return;
  }
  fonts_.erase(fonts_.begin() + Index);
}

}  // namespace orv
