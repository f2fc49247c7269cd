// TSplashScreen: the borderless picture window shown for a short time at a window start
// while the main window is prepared. It stays above the other windows and closes itself
// after five ticks of a fifth of its duration each, at once when the picture is clicked,
// and as soon as a modal window (a question, a message) shows, which it would hide.
//
// The program's pictures are JPEGs among its resources (":/orvalis/splash_en.jpg" and
// "splash_de.jpg"), decoded through libjpeg. At most one splash window exists; it frees
// itself when it closes. GUI thread only.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "i18n/languages.h"

class QLabel;
class QTimer;

namespace orv {

class TMainWindow;

class TSplashScreen : public QWidget {
 public:
  // Use ShowSplashScreen.
  TSplashScreen(int duration, const QImage& picture);
  ~TSplashScreen() override;

  QTimer* SplashTimer() const noexcept { return timer_; }
  QLabel* SplashImage() const noexcept { return image_; }
  int Ticks() const noexcept { return ticks_; }
  // One tick, as the timer gives it: the fifth closes the window (tests step through the
  // duration without waiting for it).
  void Tick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:

  QTimer* timer_ = nullptr;
  QLabel* image_ = nullptr;
  int ticks_ = 0;
};

// The splash window now shown (none before the first and after it closed).
TSplashScreen* CurrentSplashScreen() noexcept;

// Builds the window unless one exists, with the JPEG of the resource resourceName when it
// names one that decodes, else with picture; the window's centre is (x, y) in screen pixels,
// or the screen's centre for (0, 0). Then shows the window (again). None when there is no
// window and neither gives a picture.
TSplashScreen* ShowSplashScreen(int duration, const QString& resourceName, const QImage* picture, int x, int y);

// A JPEG picture as a QImage through libjpeg; a null image when the bytes do not decode.
QImage JpegToImage(const QByteArray& bytes);
// The JPEG of a resource (":/orvalis/splash_en.jpg"); a null image when missing or damaged.
QImage LoadJpegResource(const QString& name);

// The program's two splash pictures, read once.
struct TSplashPictures {
  QImage EN;
  QImage DE;
};
const TSplashPictures& ProgramSplashPictures();

// German with a German picture takes it; otherwise the English one; none when that is
// empty too.
const QImage* ChooseSplashPicture(TLanguageId language, const TSplashPictures& pictures);

// Where the main window stands, for the splash's centre.
struct TSplashPlacement {
  bool Restored = false;  // the window's place came from the settings
  bool Maximized = false;
  QRect Window;                 // left, top, width, height of the restored window
  std::vector<QSize> Monitors;  // sizes of the screens in order
  QSize WorkArea;               // the primary screen's available size
};
// (0, 0) when the window's place was not restored: the splash is centred on the screen.
QPoint SplashCentre(const TSplashPlacement& placement);

// The start step: when the program object's automatic splash and the user's splash option
// are on and the window is not kept on top, shows the program's picture for the language
// about the main window's place. The window shown, or none.
TSplashScreen* ShowSplash(TMainWindow& window);

}  // namespace orv
