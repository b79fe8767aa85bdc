// A playing movie's frames go straight onto its X window: each frame must land exactly where
// the player lies, pixel for pixel as Qt would paint it, wherever the player sits and at any
// size; a covered player falls back to Qt's painting; an exposed window shows the current
// frame, not Qt's older copy of it.
#include <xcb/xcb.h>

#include <QtTest>
#include <cstdlib>

#include "movie/player.h"
#include "window_test_guard.h"

namespace {

QByteArray introBlock() {
  QFile f(BRENNOW_SOURCE_DIR "/assets/shockwaveflash1.state");
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

movie::Player::Options stepped() {
  movie::Player::Options o;
  o.ownTimer = false;
  o.audio = movie::Player::Audio::Manual;
  return o;
}

// What the X server shows of the window in rect, read back over Qt's own connection (after
// everything sent before it, on that same connection, has been carried out).
QImage onScreen(QWidget& window, const QRect& rect) {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11->connection();
  auto* reply = xcb_get_image_reply(
      c,
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_drawable_t(window.winId()), int16_t(rect.x()),
                    int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
      nullptr);
  if (!reply) return {};
  const QImage view(xcb_get_image_data(reply), rect.width(), rect.height(), rect.width() * 4,
                    QImage::Format_RGB32);
  QImage copy = view.copy();
  std::free(reply);
  return copy;
}

QImage expected(const movie::Player& p) {
  return p.grabFrame().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class WindowOutputTest : public QObject {
  Q_OBJECT

 private slots:
  void frameLandsOnThePlayer_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("movedTo");
    QTest::addColumn<QSize>("resizedTo");
    QTest::newRow("corner") << QPoint(0, 0) << QSize(110, 103) << QPoint(0, 0) << QSize(110, 103);
    QTest::newRow("inside") << QPoint(72, 384) << QSize(110, 103) << QPoint(72, 384)
                            << QSize(110, 103);
    QTest::newRow("moved") << QPoint(10, 10) << QSize(110, 103) << QPoint(237, 151)
                           << QSize(110, 103);
    QTest::newRow("larger") << QPoint(30, 40) << QSize(110, 103) << QPoint(30, 40)
                            << QSize(220, 206);
    QTest::newRow("other shape") << QPoint(5, 7) << QSize(300, 120) << QPoint(5, 7)
                                 << QSize(120, 300);
  }

  void frameLandsOnThePlayer() {
    QFETCH(QPoint, at);
    QFETCH(QSize, size);
    QFETCH(QPoint, movedTo);
    QFETCH(QSize, resizedTo);
    QWidget window;
    window.setFixedSize(794, 575);
    QWidget holder(&window);  // the player one level down, as in the form
    holder.setGeometry(0, 0, 794, 575);
    movie::Player p(introBlock(), stepped(), &holder);
    QVERIFY(p.hasMovie());
    p.setGeometry(QRect(at, size));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);

    for (int i = 0; i < 3; ++i) {
      const QImage before = onScreen(window, p.geometry());
      // No event is processed between the step and the read: what shows came straight.
      p.stepFrame();
      const QImage shown = onScreen(window, p.geometry());
      QVERIFY(shown != before);
      QCOMPARE(shown, expected(p));
    }
    p.setGeometry(QRect(movedTo, resizedTo));
    QTest::qWait(50);  // Qt repaints what the move uncovered
    p.stepFrame();
    QCOMPARE(onScreen(window, p.geometry()), expected(p));
  }

  void coveredPlayerIsPaintedByQt() {
    QWidget window;
    window.setFixedSize(400, 300);
    movie::Player p(introBlock(), stepped(), &window);
    p.setGeometry(20, 20, 110, 103);
    QWidget cover(&window);
    cover.setGeometry(60, 60, 50, 50);
    cover.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    cover.setPalette(pal);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    for (int i = 0; i < 3; ++i) {
      p.stepFrame();
      QCOMPARE(onScreen(window, QRect(60, 60, 50, 50)).pixel(25, 25), qRgb(0x12, 0x34, 0x56));
      QTest::qWait(20);
      const QImage frame = expected(p);
      const QImage shown = onScreen(window, p.geometry());
      QCOMPARE(shown.pixel(5, 5), frame.pixel(5, 5));
      QCOMPARE(shown.copy(0, 0, 110, 35), frame.copy(0, 0, 110, 35));
    }
  }

  void exposedWindowShowsTheCurrentFrame() {
    QWidget window;
    window.setFixedSize(300, 200);
    movie::Player p(introBlock(), stepped(), &window);
    p.setGeometry(40, 30, 110, 103);
    window.move(0, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    for (int i = 0; i < 5; ++i) p.stepFrame();  // Qt's copy still holds the first frame
    const QImage current = expected(p);
    {
      QWidget over;  // another top-level over the first, then gone: the first is exposed
      over.setFixedSize(300, 200);
      over.move(window.pos());
      over.show();
      QVERIFY(QTest::qWaitForWindowExposed(&over));
      QTest::qWait(50);
    }
    QTest::qWait(100);
    QCOMPARE(onScreen(window, p.geometry()), current);
  }
};

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QApplication app(argc, argv);
  WindowOutputTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "window_output_test.moc"
