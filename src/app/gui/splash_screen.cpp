/*
 * Shows a picture in a borderless window while the main window starts up. ShowSplash checks the
 * options, records the main window's place, gets a centre point from SplashCentre and a picture
 * from ChooseSplashPicture, and hands both to ShowSplashScreen, which builds the window or reuses
 * the existing one. The pointer current ties this together: the constructor sets it, the
 * destructor clears it, and ShowSplashScreen reads it to keep to one window. Once shown, the timer
 * and the event filter decide when the window closes.
 */
#include "app/gui/splash_screen.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cmath>

#include "app/gui/main_window.h"
#include "app/prog_obj.h"
#include "app/settings_obj.h"
#include "platform/jpeg_image.h"

namespace orv {
namespace {

constexpr int kTicks = 5;

TSplashScreen* current = nullptr;

}  // namespace

TSplashScreen::TSplashScreen(int duration, const QImage& picture)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  current = this;
  setObjectName(QStringLiteral("SplashScreen"));
  setAttribute(Qt::WA_DeleteOnClose);
  resize(300, 200);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);

  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("SplashImage"));
  image_->setPixmap(QPixmap::fromImage(picture));
  image_->setCursor(Qt::PointingHandCursor);
  image_->installEventFilter(this);
  image_->setGeometry(0, 0, picture.width(), picture.height());
  // A modal window (a question, a message) must not open beneath the splash: it goes first.
  qApp->installEventFilter(this);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("SplashTimer"));
  // Integer division: a duration of 1234 gives 246 ms per tick, so the fifth tick comes after
  // about 1230 ms. A negative duration counts as 0, and the ticks then follow each other as fast
  // as the event loop runs.
  timer_->setInterval(std::max(0, duration) / kTicks);
  QObject::connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start();

  setFixedSize(picture.size());
}

TSplashScreen::~TSplashScreen() {
  if (current == this) current = nullptr;
}

void TSplashScreen::Tick() {
  if (++ticks_ < kTicks) {
    // Stays above the main window also where no window manager keeps it on top.
    raise();
    return;
  }
  timer_->stop();
  close();
}

// Installed both on image_, for the click, and on the application, where the events of its other
// objects pass through as well. Only the click is swallowed; a modal window's Show closes the
// splash but still reaches that window.
bool TSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image_ && event->type() == QEvent::MouseButtonPress) {
    timer_->stop();
    close();
    return true;
  }
  // The type check makes the cast below valid.
  if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
    const auto* window = static_cast<QWidget*>(watched);
    // After close() the object lives on until its deferred deletion; isVisible() keeps it from
    // being closed a second time in between.
    if (window->isWindow() && window->isModal() && isVisible()) {
      timer_->stop();
      close();
    }
  }
  return QWidget::eventFilter(watched, event);
}

TSplashScreen* CurrentSplashScreen() noexcept {
  return current;
}

QImage JpegToImage(const QByteArray& bytes) {
  platform::TRgbImage rgb;
  if (!platform::DecodeJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()), rgb))
    return {};
  QImage image(rgb.Width, rgb.Height, QImage::Format_RGB888);
  if (image.isNull()) return {};
  // The decoded rows follow each other without gaps, while QImage pads each scan line to a
  // multiple of 4 bytes: at width 5 a row has 15 bytes but the line takes 16. One copy for the
  // whole picture would shear it, so each row is copied to its own scanLine.
  const std::size_t rowBytes = static_cast<std::size_t>(rgb.Width) * 3;
  for (int y = 0; y < rgb.Height; ++y)
    std::copy_n(rgb.Pixels.data() + rowBytes * static_cast<std::size_t>(y), rowBytes, image.scanLine(y));
  return image;
}

QImage LoadJpegResource(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return JpegToImage(file.readAll());
}

const TSplashPictures& ProgramSplashPictures() {
  // Decoded at the first call and kept for the rest of the run; a picture that failed to load
  // stays null and is not tried again.
  static const TSplashPictures pictures{LoadJpegResource(QStringLiteral(":/orvalis/splash_en.jpg")),
                                        LoadJpegResource(QStringLiteral(":/orvalis/splash_de.jpg"))};
  return pictures;
}

// The result points into pictures, which must therefore outlive it.
const QImage* ChooseSplashPicture(TLanguageId language, const TSplashPictures& pictures) {
  if (language == kLangIdDE && !pictures.DE.isNull()) return &pictures.DE;
  if (!pictures.EN.isNull()) return &pictures.EN;
  return nullptr;
}

QPoint SplashCentre(const TSplashPlacement& p) {
  if (!p.Restored) return {};
  // Halves round away from zero: left 100 and width 801 give 100 + 401 = 501.
  if (!p.Maximized) {
    return {p.Window.left() + static_cast<int>(std::lround(p.Window.width() * 0.5)),
            p.Window.top() + static_cast<int>(std::lround(p.Window.height() * 0.5))};
  }
  // Treats the screens as standing side by side from x = 0 in list order. With widths 1920 and
  // 1280 and a left edge of 2000, the sum reaches 3200 at the second screen, whose centre is 3200
  // - 640 = 2560. A left edge beyond the last screen gives (0, 0), the same as a place that was
  // not restored.
  if (p.Monitors.size() > 1) {
    int sum = 0;
    for (const QSize& monitor : p.Monitors) {
      sum += monitor.width();
      if (p.Window.left() < sum) return {sum - monitor.width() / 2, monitor.height() / 2};
    }
    return {};
  }
  return {p.WorkArea.width() / 2, p.WorkArea.height() / 2};
}

TSplashScreen* ShowSplashScreen(int duration, const QString& resourceName, const QImage* picture, int x, int y) {
  // While a window exists, duration, picture and position are ignored and it is only shown or
  // raised.
  if (current == nullptr) {
    QImage chosen;
    if (!resourceName.isEmpty()) chosen = LoadJpegResource(resourceName);
    if (chosen.isNull() && picture != nullptr) chosen = *picture;
    if (chosen.isNull()) return nullptr;
    auto* splash = new TSplashScreen(duration, chosen);
    if (x != 0 || y != 0) {
      splash->move(x - chosen.width() / 2, y - chosen.height() / 2);
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      splash->move(area.center() - QPoint(chosen.width() / 2, chosen.height() / 2));
    }
  }
  // Not null here: either it was set before, or the constructor above has just set it.
  if (current->isVisible()) {
    current->raise();
  } else {
    current->show();
  }
  return current;
}

TSplashScreen* ShowSplash(TMainWindow& window) {
  const THvnProgObj& prog = window.ProgObj();
  const TSettingsObj& settings = window.Settings();
  if (!prog.SplashScreenAutoShow || !settings.ShowSplashScreen || prog.WindowFormStyle() == fsSystemStayOnTop)
    return nullptr;
  TSplashPlacement placement;
  placement.Restored = window.PositionRestored();
  placement.Maximized = (window.windowState() & Qt::WindowMaximized) != 0;
  placement.Window = QRect(window.pos(), window.size());
  for (QScreen* screen : QGuiApplication::screens()) placement.Monitors.push_back(screen->geometry().size());
  if (QScreen* screen = QGuiApplication::primaryScreen()) placement.WorkArea = screen->availableGeometry().size();
  const QPoint centre = SplashCentre(placement);
  const QImage* picture = ChooseSplashPicture(settings.Language(), ProgramSplashPictures());
  if (picture == nullptr) return nullptr;
  // The empty resource name makes ShowSplashScreen use picture, which it copies.
  TSplashScreen* splash = ShowSplashScreen(prog.SplashScreenDuration, {}, picture, centre.x(), centre.y());
  // Painted now: the main window's start keeps the event loop away until it is done.
  if (splash != nullptr) {
    splash->repaint();
    // Clicks and keys stay queued until the event loop runs, so they cannot reach the main window
    // while it is still starting.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return splash;
}

}  // namespace orv
