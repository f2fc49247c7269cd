/*
 * Draws text with a small set of HTML-like tags and handles its links, hints and images. SetHTML
 * prepares and stores the text; RenderHTML runs a TRenderer over it, with a painter to draw or
 * without one to measure the height for a width. Both passes refill links_ and hints_, which the
 * mouse and menu handlers search by position, so the handlers see the areas of the last pass. A
 * link is handed on as an index into links_, from which GetLinkURL builds the address.
 */
#include "controls/html_panel.h"

#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "core/numbers.h"
#include "core/textshape.h"
#include "platform/gui/application.h"
#include "textproc/regex_utils.h"

namespace orv {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Skips blanks, tabs and other control characters. The unsigned cast keeps UTF-8 bytes from 0x80
// up from counting as negative and being skipped too.
std::string_view TrimLeftBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 33) ++i;
  return text.substr(i);
}

// Changes ASCII letters only; the bytes of other characters stay as they are.
std::string Lower(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The code point that starts at text[i] and its byte length.
char32_t NextCodePoint(std::string_view text, std::size_t i, std::size_t& length) {
  auto b = static_cast<unsigned char>(text[i]);
  // The lead byte tells the length. A stray continuation byte (0x80 to 0xBF) counts as one, so a
  // scan always moves forward.
  length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  // A character cut off at the end of the text is clipped, so the loop below stays inside it.
  if (i + length > text.size()) length = text.size() - i;
  if (length == 1) return b;
  // Keeps the payload bits of the lead byte: 0x0F for length 3. The bytes E2 82 AC give 2, then
  // 0x82, then 0x20AC.
  char32_t cp = b & (0x3F >> (length - 1));
  for (std::size_t k = 1; k < length; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return cp;
}

// One rendering: the layout state of RenderHTML.
class TRenderer {
 public:
  TRenderer(THTMLPanel& panel, gui::TCanvas& canvas, int width, bool measuring, int& remX, int& remY,
            std::vector<THTMLPanelArea>& links, std::vector<THTMLPanelArea>& hints)
      : panel_(panel),
        canvas_(canvas),
        measuring_(measuring),
        width_(width),
        remX_(remX),
        remY_(remY),
        links_(links),
        hints_(hints) {
    rtl_ = panel.layoutDirection() == Qt::RightToLeft;
    defaultColor_ = panel.palette().color(QPalette::WindowText);
    canvas_.SetFontColor(defaultColor_);
    // Measured once, in the panel's own font, and used for the whole rendering; bold text or
    // images do not change it.
    lineHeight_ = canvas_.TextHeight("Wg") + panel.LineHeight;
    // Must be set before NewLine, which copies it to x_.
    leftEdge_ = panel.Padding + panel.PaddingLeft + panel.StartX;
    NewLine();
    y_ = panel.Padding + panel.PaddingTop + panel.StartY;
    greatestY_ = y_;
    // The areas belong to the panel and still hold those of the previous pass.
    links_.clear();
    hints_.clear();
    // With width 200, Padding 5, PaddingRight 5 and EndX 10, rightLimit_ is 190 and columnEdge_
    // 180.
    rightLimit_ = width - panel.Padding - panel.PaddingRight;
    columnEdge_ = rightLimit_ - panel.EndX;
  }

  // Alternates between text and tags and returns the content height. "a<b>c" places "a", applies
  // "<b>", then places "c" as the rest without a tag.
  int Run(std::string_view html) {
    std::size_t pos = 0;
    while (true) {
      std::size_t lt = html.find('<', pos);
      std::size_t gt = lt == std::string_view::npos ? lt : html.find('>', lt);
      if (lt == std::string_view::npos || gt == std::string_view::npos) {
        // No tag left; a "<" without ">" is plain text to the end.
        PlaceText(html.substr(pos));
        break;
      }
      PlaceText(html.substr(pos, lt - pos));
      pos = gt + 1;
      Tag(html.substr(lt, gt - lt + 1));
      // Tags such as "<sety=0>" can move y_ back up, so the height must not rest on the final y_
      // alone.
      greatestY_ = std::max(greatestY_, y_);
    }
    y_ = std::max(y_, greatestY_);
    // The areas were collected in left-to-right coordinates. In a panel 200 wide, one at x 10 and
    // 50 wide moves to 200 - 10 - 50 = 140.
    if (rtl_) {
      for (auto* areas : {&links_, &hints_})
        for (THTMLPanelArea& a : *areas) a.Rect.moveLeft(MirrorX(a.Rect.left(), a.Rect.width()));
    }
    // y_ is the top of the last line, so that line's own height is added.
    return y_ + lineHeight_ + panel_.Padding + panel_.PaddingBottom;
  }

 private:
  void NewLine() { x_ = leftEdge_; }

  // Right to left, the left-to-right layout is mirrored: a line starts at the right margin
  // and its pieces (a lead-in, then its link) follow one another to the left.
  int MirrorX(int x, int w) const { return rtl_ ? width_ - x - w : x; }

  int Width(std::string_view text) const { return canvas_.TextWidth(text); }

  // Draws at x_, y_ without moving them; the callers advance x_ themselves. They do so when
  // measuring too, which makes both passes break lines at the same places.
  void Draw(std::string_view text) {
    if (measuring_) return;
    if (!rtl_) {
      canvas_.TextOut(x_, y_, text);
      return;
    }
    // The blanks after a piece belong on its left: it is drawn without them, at its place.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return;
    const std::size_t last = text.find_last_not_of(' ');
    // At x 10 in a width of 200, a 20 wide word with 8 of blanks after it has its box at 200 - 10
    // - 28 = 162 and is drawn at 170, ending at 190.
    canvas_.TextOut(MirrorX(x_, Width(text)) + Width(text.substr(last + 1)), y_, text.substr(first, last - first + 1));
  }

  // Records the part of an open link or hint that lies on the line just filled, and moves start to
  // the next line. A link over three lines thus gives three areas with the same text.
  void AddAreaPiece(bool open, const std::string& text, QPoint& start, int pieceRight,
                    std::vector<THTMLPanelArea>& areas) {
    if (!open) return;
    // QRect takes both corners as inside, hence the - 1: a piece ending at 50 covers pixels up to
    // 49.
    QRect r(QPoint(start.x(), start.y()), QPoint(pieceRight - 1, y_ + lineHeight_ - 1));
    // A start to the right of the piece's end means the first word did not fit behind it and went
    // to the next line, so the area begins there at the left edge.
    if (start.x() > pieceRight) r = QRect(QPoint(leftEdge_, start.y() + lineHeight_), QPoint(pieceRight - 1, y_ + lineHeight_ - 1));
    areas.push_back({text, r});
    start = QPoint(leftEdge_, y_ + lineHeight_);
  }

  // Places text from x_ on. It moves to a new line first if the first word does not fit, then
  // draws the text whole if it fits, else line by line. An open link or hint gets areas here only
  // for lines that were broken; CloseArea adds the last one.
  void PlaceText(std::string_view text) {
    // At the start of a line a break would gain no room, so it is tried only behind something
    // already placed.
    if (x_ > leftEdge_) {
      std::string_view word = TrimLeftBlanks(text);
      std::size_t space = word.find(' ');
      if (space != std::string_view::npos) word = word.substr(0, space + 1);
      if (!word.empty() && x_ + Width(word) >= columnEdge_) {
        NewLine();
        y_ += lineHeight_;
        // The blank that parted the word from the previous text would indent the new line.
        text = TrimLeftBlanks(text);
      }
    }
    if (TrimBlanksView(text).empty()) return;
    // Text must end before columnEdge_, not on it; the tests in this method all use the same
    // bound, so they agree on what fits.
    if (x_ + Width(text) < columnEdge_) {
      Draw(text);
      x_ += Width(text);
      return;
    }
    std::string_view rest = text;
    while (!rest.empty()) {
      std::size_t cut = 0, fitBytes = 0, lastBreak = 0;
      for (std::size_t i = 0; i < rest.size();) {
        std::size_t len = 1;
        char32_t cp = NextCodePoint(rest, i, len);
        // A line may break before a blank or before a code point above 10000, such as a Chinese
        // character, as such scripts are written without blanks.
        if (cp == U' ' || cp > 10000) lastBreak = i;
        if (x_ + Width(rest.substr(0, i + len)) >= columnEdge_) break;
        i += len;
        fitBytes = i;
      }
      // If "aaa bb" fits but "aaa bbb" does not, lastBreak is 3 and fitBytes 6: "aaa" is placed
      // and "bbb" goes to the next line. Without a break point the word itself is cut at fitBytes.
      cut = lastBreak > 0 ? lastBreak : fitBytes;
      // A cut of 0 means not even one character fits. The whole rest is then placed as one piece,
      // since cutting nothing off would loop forever.
      std::string_view piece = cut == 0 ? rest : rest.substr(0, cut);
      rest = cut == 0 ? std::string_view() : rest.substr(cut);
      if (!piece.empty()) {
        int right = x_ + Width(piece);
        // The areas need the y_ of this line, so they are recorded before it moves on.
        AddAreaPiece(linkOpen_, linkUrl_, linkStart_, right, links_);
        AddAreaPiece(hintOpen_, hintText_, hintStart_, right, hints_);
        Draw(piece);
        y_ += lineHeight_;
        NewLine();
        rest = TrimLeftBlanks(rest);
      }
      // The last part leaves x_ behind it, so that the text after the next tag goes on in the same
      // line.
      if (!rest.empty() && x_ + Width(rest) < columnEdge_) {
        Draw(rest);
        x_ += Width(rest);
        rest = {};
      }
    }
  }

  static bool IntValue(std::string_view text, int& value) { return TryStrToIntStrict(text, value); }

  // The value of a tag "<name=value>" when the tag has the prefix and more than minLength bytes.
  static bool Value(std::string_view tag, std::string_view prefix, std::size_t minLength, std::string_view& value) {
    // The length test rejects empty values: "<setx=>" has 7 bytes and fails, "<setx=5>" has 8 and
    // gives "5". A rejected tag ends up drawn as text.
    if (!StartsWith(tag, prefix) || tag.size() <= minLength) return false;
    value = tag.substr(prefix.size(), tag.size() - prefix.size() - 1);
    return true;
  }

  // Records the last or only part of a link or hint, from start to x_. If x_ is left of start, the
  // text has wrapped and the area begins at the left edge.
  void CloseArea(QPoint& start, const std::string& text, std::vector<THTMLPanelArea>& areas) {
    if (start.x() > x_) start.setX(leftEdge_);
    areas.push_back({text, QRect(QPoint(start.x(), start.y()), QPoint(x_ - 1, y_ + lineHeight_ - 1))});
  }

  // Applies one tag, brackets included, to the font, the position or the areas. Names must match
  // exactly, in lower case. Where a tag takes a number and the value is none, the tag is neither
  // applied nor drawn.
  void Tag(std::string_view tag) {
    std::string_view v;
    int n = 0;
    if (tag == "<b>") canvas_.SetBold(true);
    else if (tag == "</b>") canvas_.SetBold(false);
    else if (tag == "<i>") canvas_.SetItalic(true);
    else if (tag == "</i>") canvas_.SetItalic(false);
    else if (tag == "<u>") canvas_.SetUnderline(true);
    else if (tag == "</u>") canvas_.SetUnderline(false);
    else if (tag == "<s>") canvas_.SetStrikeOut(true);
    else if (tag == "</s>") canvas_.SetStrikeOut(false);
    else if (tag == "<p>" || tag == "<p2>" || tag == "<br>") {
      NewLine();
      y_ += lineHeight_ + (tag == "<p>" ? panel_.ParagraphHeight : tag == "<p2>" ? panel_.ParagraphHeight2 : 0);
    } else if (StartsWith(tag, "<col=") && (tag.size() == 12 || tag.size() == 9)) {
      std::string digits(tag.substr(5, tag.size() - 6));
      if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
      if (IntValue("$" + digits, n)) canvas_.SetFontColor(QColor((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF));
    } else if (tag == "</col>") {
      canvas_.SetFontColor(defaultColor_);
    } else if (Value(tag, "<a=", 5, v)) {
      // Remembered so that a link inside coloured text returns to that colour and not to the
      // default one.
      savedColor_ = canvas_.FontColor();
      canvas_.SetFontColor(panel_.LinkColor);
      linkUrl_ = v;
      linkStart_ = QPoint(x_, y_);
      linkOpen_ = true;
    } else if (tag == "</a>" && linkOpen_) {
      canvas_.SetFontColor(savedColor_);
      CloseArea(linkStart_, linkUrl_, links_);
      linkOpen_ = false;
    } else if (Value(tag, "<hint=", 7, v)) {
      hintText_ = v;
      hintStart_ = QPoint(x_, y_);
      hintOpen_ = true;
    } else if (tag == "</hint>" && hintOpen_) {
      CloseArea(hintStart_, hintText_, hints_);
      hintOpen_ = false;
    } else if (Value(tag, "<setx=", 7, v)) {
      // Counts from the panel's edge without padding, whereas "<setstartx=...>" adds the left
      // padding.
      if (IntValue(v, n)) x_ = n;
    } else if (Value(tag, "<sety=", 7, v)) {
      if (IntValue(v, n)) y_ = n;
    } else if (Value(tag, "<movex=", 8, v)) {
      if (IntValue(v, n)) x_ += n;
    } else if (Value(tag, "<movey=", 8, v)) {
      if (IntValue(v, n)) y_ += n;
    } else if (Value(tag, "<column=", 9, v)) {
      // Measured from the left edge in force now: with leftEdge_ 5, "<column=100>" wraps at 105. A
      // later "<setstartx=...>" does not move it.
      if (IntValue(v, n)) columnEdge_ = leftEdge_ + n;
    } else if (tag == "</column>") {
      columnEdge_ = rightLimit_;
    } else if (tag == "<remx>") {
      remX_ = x_;
    } else if (tag == "<remy>") {
      remY_ = y_;
    } else if (tag == "<setremx>") {
      x_ = remX_;
    } else if (tag == "<setremy>") {
      y_ = remY_;
    } else if (Value(tag, "<setstartx=", 12, v)) {
      if (IntValue(v, n)) leftEdge_ = n + panel_.Padding + panel_.PaddingLeft;
      x_ = leftEdge_;
    } else if (Value(tag, "<setendx=", 10, v)) {
      if (IntValue(v, n)) columnEdge_ = rightLimit_ - n;
    } else if (Value(tag, "<img=", 6, v)) {
      const QImage image = panel_.LoadImageResource(v);
      if (image.isNull()) return;
      if (!measuring_) canvas_.DrawImage(MirrorX(x_, image.width()), y_, image);
      // Lines the following text up with the image's bottom: for a 50 high image and a line of 16,
      // y_ goes down by 34, and the line ends at 50.
      y_ += image.height() - lineHeight_;
      x_ += image.width();
    } else {
      // An unknown tag is shown as it stands, without wrapping. PlainText follows the same rule.
      Draw(tag);
      x_ += Width(tag);
    }
  }

  THTMLPanel& panel_;
  gui::TCanvas& canvas_;
  bool measuring_;
  bool rtl_ = false;
  int width_;
  // References to the panel's members, not reset by a rendering, so a remembered position lasts
  // into the next one.
  int& remX_;
  int& remY_;
  std::vector<THTMLPanelArea>& links_;
  std::vector<THTMLPanelArea>& hints_;
  QColor defaultColor_, savedColor_;
  // x_ and y_ are the top left corner of the next piece, in left-to-right coordinates even when
  // the panel is mirrored.
  int lineHeight_ = 0, leftEdge_ = 0, x_ = 0, y_ = 0, greatestY_ = 0;
  int rightLimit_ = 0, columnEdge_ = 0;
  bool linkOpen_ = false, hintOpen_ = false;
  std::string linkUrl_, hintText_;
  // Where the part not yet recorded as an area begins; moved to the next line by AddAreaPiece.
  QPoint linkStart_, hintStart_;
};

}  // namespace

// The leading ":" makes Qt read from the resources built into the program. Static, so a change
// applies to every panel.
QString THTMLPanel::ImageFolder = QStringLiteral(":/images");

// Finds the file in ImageFolder whose name without its last suffix is the wanted one, in any
// letter case. Gives a null image when the name is empty, no file matches or loading fails.
QImage THTMLPanel::LoadImageResource(std::string_view name) const {
  const QString wanted = gui::ToQ(name);
  if (wanted.isEmpty()) return {};
  const QFileInfoList files = QDir(ImageFolder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
  const auto isBitmap = [](const QFileInfo& f) { return f.suffix().compare(QStringLiteral("bmp"), Qt::CaseInsensitive) == 0; };
  // Other formats before bitmaps; of one kind, the exact name before another letter case.
  const QFileInfo* found = nullptr;
  // The ranks run from 0 to 3, so 4 lets any match win: 0 is the exact name in another format, 3 a
  // bitmap in another letter case. Of equal ranks the first by name stays.
  int foundRank = 4;
  for (const QFileInfo& f : files) {
    const QString base = f.completeBaseName();
    if (base.compare(wanted, Qt::CaseInsensitive) != 0) continue;
    const int rank = (isBitmap(f) ? 2 : 0) + (base == wanted ? 0 : 1);
    if (rank < foundRank) {
      found = &f;
      foundRank = rank;
    }
  }
  if (found == nullptr) return {};
  QImage image(found->filePath());
  // The transparent colour applies to bitmaps only, and an invalid colour turns it off.
  if (image.isNull() || !isBitmap(*found) || !TransparentColorBitmapRes.isValid()) return image;
  // The loop below reads each line as 32-bit pixels and needs an alpha channel to write to.
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Alpha is masked out on both sides, so only red, green and blue are compared. A matching pixel
  // becomes 0, fully transparent.
  const QRgb key = TransparentColorBitmapRes.rgb() & RGB_MASK;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & RGB_MASK) == key) line[x] = 0;
  }
  return image;
}

THTMLPanel::THTMLPanel(QWidget* parent) : QWidget(parent) {
  resize(250, 50);
  // Without tracking, Qt reports moves only while a button is held, and hints and the hand cursor
  // would not follow the pointer.
  setMouseTracking(true);
  popup_ = new QMenu(this);
  openItem_ = popup_->addAction("Open Link");
  copyItem_ = popup_->addAction("Copy Link");
  // popupIndex_ is read when the item is chosen, not now; PopUpMenuPopup sets it before the menu
  // opens.
  QObject::connect(openItem_, &QAction::triggered, this, [this] { OpenLink(popupIndex_); });
  // The copied address goes without URLAppendix, unlike the opened one.
  QObject::connect(copyItem_, &QAction::triggered, this, [this] { gui::SetClipboardText(GetLinkURL(popupIndex_, false)); });
  gui::Props(this);
}

void THTMLPanel::SetHTML(std::string_view value) {
  // The two flags take effect here: changing them later does not alter the drawn text until
  // SetHTML is called again.
  html_ = AutoCreateLinks || AutoCreateLineBreaks ? PrepareHTML(value) : std::string(value);
  update();
  gui::InvalidatePreferredSize(this);
}

void THTMLPanel::SetPopUpMenuItemCaptionOpen(std::string_view value) { openItem_->setText(gui::ToQ(value)); }
void THTMLPanel::SetPopUpMenuItemCaptionCopy(std::string_view value) { copyItem_->setText(gui::ToQ(value)); }

void THTMLPanel::SetTexts(std::string_view html, std::string_view openCaption, std::string_view copyCaption) {
  SetPopUpMenuItemCaptionCopy(copyCaption);
  SetPopUpMenuItemCaptionOpen(openCaption);
  SetHTML(html);
}

// Turns line ends into "<p>" and bare addresses into links, as far as the flags ask. An address
// needs a blank before it and a slash with at least one character after the domain. One already
// linked follows "=" or ">", so a second run does not link it again.
std::string THTMLPanel::PrepareHTML(std::string_view text) const {
  std::string s(text);
  if (AutoCreateLineBreaks) s = RegexReplaceAll(s, "\\r\\n", "<p>");
  if (AutoCreateLinks) {
    const char* address = "([a-z0-9.-]+\\.[a-z]{2,4}/[a-z0-9.-]+)";
    s = RegexReplaceAll(s, std::string(" ") + address + "\\. ", " <a=$1>$1</a>\\. ");
    s = RegexReplaceAll(s, std::string(" ") + address + "\\.$", " <a=$1>$1</a>\\.");
    s = RegexReplaceAll(s, std::string(" ") + address + " ", " <a=$1>$1</a> ");
    s = RegexReplaceAll(s, std::string(" ") + address + "$", " <a=$1>$1</a>");
  }
  return s;
}

// Lays the text out for width and returns its height. With a painter it also draws; without one it
// measures through a canvas made from the font alone.
int THTMLPanel::RenderHTML(int width, QPainter* painter) {
  QFont f = font();
  if (painter != nullptr) {
    painter->setFont(f);
    gui::TCanvas canvas(*painter);
    TRenderer r(*this, canvas, width, false, remX_, remY_, links_, hints_);
    contentHeight_ = r.Run(html_);
  } else {
    gui::TCanvas canvas(f);
    TRenderer r(*this, canvas, width, true, remX_, remY_, links_, hints_);
    contentHeight_ = r.Run(html_);
  }
  return contentHeight_;
}

QSize THTMLPanel::CalculatePreferredSize(int forWidth) const {
  // Measuring changes the stored areas and height, hence the cast in a const method.
  auto* self = const_cast<THTMLPanel*>(this);
  int h = self->RenderHTML(forWidth >= 0 ? forWidth : width(), nullptr);
  return {width(), h > 0 ? h : height()};
}

void THTMLPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  RenderHTML(width(), &painter);
}

std::string THTMLPanel::GetLinkURL(int index, bool withAppendix) const {
  if (index < 0 || index >= static_cast<int>(links_.size())) return {};
  const std::string& a = links_[index].Text;
  // Must come before the address rules, which would turn "link:7" into a web address.
  if (StartsWith(a, "link:")) return a;
  std::string url;
  if (StartsWith(a, "http://www.") || StartsWith(a, "https://www.") || StartsWith(a, "http://") ||
      StartsWith(a, "https://"))
    url = a;
  else if (StartsWith(a, "es.") || StartsWith(a, "fr.") || StartsWith(a, "www."))
    url = "https://" + a;
  else
    url = "https://www." + a;
  // An empty URLAppendixForURLPart lets the appendix go to every web address, else only to those
  // containing that part in any letter case.
  if (withAppendix && !URLAppendix.empty() &&
      (URLAppendixForURLPart.empty() || Lower(url).find(Lower(URLAppendixForURLPart)) != std::string::npos))
    url += URLAppendix;
  return url;
}

void THTMLPanel::OpenLink(int index) {
  std::string url = GetLinkURL(index, true);
  if (url.empty()) return;
  // "link:12" calls OnLinkClick with 12 and opens nothing; "link:abc" has no number and does
  // nothing at all.
  if (StartsWith(url, "link:")) {
    std::string_view number = TrimBlanksView(std::string_view(url).substr(5));
    int id = 0;
    if (!number.empty() && TryStrToIntStrict(number, id) && OnLinkClick) OnLinkClick(this, id);
    return;
  }
  (void)gui::OpenURL(url);
}

void THTMLPanel::ClickAt(QPoint pos) {
  for (std::size_t i = 0; i < links_.size(); ++i) {
    if (links_[i].Rect.contains(pos)) {
      OpenLink(static_cast<int>(i));
      return;
    }
  }
}

// Where areas overlap the last one wins, whereas ClickAt takes the first.
std::string THTMLPanel::HintAt(QPoint pos) const {
  std::string hint;
  for (const THTMLPanelArea& a : hints_)
    if (a.Rect.contains(pos)) hint = a.Text;
  return hint;
}

// Tells whether the menu applies at pos and stores the link for its actions. A "link:" entry is a
// number for the program, not an address to open or copy, so it gets no menu.
bool THTMLPanel::PopUpMenuPopup(QPoint pos) {
  for (std::size_t i = 0; i < links_.size(); ++i) {
    if (!links_[i].Rect.contains(pos)) continue;
    if (StartsWith(links_[i].Text, "link:")) return false;
    popupIndex_ = static_cast<int>(i);
    return true;
  }
  return false;
}

// Gives the text as shown, with known tags removed and paragraph tags turned into line ends. The
// two lists must follow TRenderer::Tag: a tag handled there but missing here would appear in the
// text.
std::string THTMLPanel::PlainText() const {
  static constexpr std::string_view kTags[] = {
      "<b>",     "</b>",   "<i>",    "</i>",    "<u>",      "</u>",      "<s>",         "</s>",      "</col>",
      "</a>",    "</hint>", "</column>", "<remx>", "<remy>", "<setremx>", "<setremy>"};
  static constexpr std::string_view kValueTags[] = {"<col=",   "<a=",      "<hint=",      "<setx=",    "<sety=",
                                                    "<movex=", "<movey=",  "<column=",    "<setstartx=",
                                                    "<setendx=", "<img="};
  const std::string html = PrepareHTML(html_);
  std::string text;
  std::size_t pos = 0;
  while (pos < html.size()) {
    const std::size_t lt = html.find('<', pos);
    const std::size_t gt = lt == std::string::npos ? lt : html.find('>', lt);
    if (lt == std::string::npos || gt == std::string::npos) {
      text += html.substr(pos);
      break;
    }
    text += html.substr(pos, lt - pos);
    const std::string_view tag = std::string_view(html).substr(lt, gt - lt + 1);
    pos = gt + 1;
    if (tag == "<p>" || tag == "<p2>" || tag == "<br>") {
      text += '\n';
      continue;
    }
    bool known = std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
    for (std::string_view prefix : kValueTags) known = known || StartsWith(tag, prefix);
    if (!known) text += tag;
  }
  return text;
}

// Passes the scrolling keys to the nearest scroll area around the panel. Without one, or for other
// keys and any modifier, the base class gets the event.
void THTMLPanel::keyPressEvent(QKeyEvent* event) {
  QAbstractScrollArea* area = nullptr;
  for (QWidget* w = parentWidget(); w != nullptr && area == nullptr; w = w->parentWidget())
    area = qobject_cast<QAbstractScrollArea*>(w);
  QAbstractSlider::SliderAction action = QAbstractSlider::SliderNoAction;
  switch (event->key()) {
    case Qt::Key_Up: action = QAbstractSlider::SliderSingleStepSub; break;
    case Qt::Key_Down: action = QAbstractSlider::SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = QAbstractSlider::SliderPageStepSub; break;
    case Qt::Key_PageDown: action = QAbstractSlider::SliderPageStepAdd; break;
    case Qt::Key_Home: action = QAbstractSlider::SliderToMinimum; break;
    case Qt::Key_End: action = QAbstractSlider::SliderToMaximum; break;
    default: break;
  }
  if (area == nullptr || action == QAbstractSlider::SliderNoAction || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  area->verticalScrollBar()->triggerAction(action);
  event->accept();
}

void THTMLPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A click counts on release, and only while the pointer is still inside the panel.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    ClickAt(event->position().toPoint());
}

void THTMLPanel::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = event->position().toPoint();
  // An empty hint clears the tool tip when the pointer leaves the area.
  setToolTip(gui::ToQ(HintAt(p)));
  bool overLink = std::any_of(links_.begin(), links_.end(), [&](const THTMLPanelArea& a) { return a.Rect.contains(p); });
  if (overLink) setCursor(Qt::PointingHandCursor);
  else unsetCursor();
}

void THTMLPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (PopUpMenuPopup(event->pos())) popup_->popup(event->globalPos());
}

}  // namespace orv
