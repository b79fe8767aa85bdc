// The gallery view as a real X server shows it, and a toggle pressed by real input from
// xdotool rather than by events made inside the program.
#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QtTest>

#include "built_form.h"
#include "window_test_guard.h"

using gallerytest::BuiltForm;

namespace {

const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kPink(0xFF, 0xB0, 0xC0);
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kCyan(0x00, 0xFF, 0xFF);
const QColor kGoldenYellow(0xFF, 0xE0, 0x00);

// What the X server shows of the window's client area now.
QImage grab(BuiltForm& b) {
  QCoreApplication::processEvents();
  QWidget* w = b.form().widget();
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  return w->screen()
      ->grabWindow(0, origin.x(), origin.y(), w->width(), w->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

QColor at(const QImage& image, QPoint p) { return image.pixelColor(p); }

// The control's rectangle in the window.
QRect rectOf(BuiltForm& b, const std::string& id) {
  QWidget* w = b.get(id).widget();
  return QRect(w->mapTo(b.form().widget(), QPoint(0, 0)), w->size());
}

int count(const QImage& image, const QRect& r, const QColor& c) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y) == c;
  return n;
}

bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A real click at a point of the window, through the X server.
bool realClick(BuiltForm& b, QPoint inWindow) {
  const QPoint g = b.form().widget()->mapToGlobal(inWindow);
  // Not --sync: it waits for a motion that never comes when the pointer is there already.
  return xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"});
}

}  // namespace

class GalleryWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
      QSKIP("xdotool is not installed");
  }

  void galleryViewColours() {
    BuiltForm b;
    QVERIFY(realClick(b, b.pointIn("Command1")));
    QTRY_VERIFY(!b.visible("Picture6"));
    QTRY_COMPARE(at(grab(b), QPoint(20, 20)), kLightGrey);
    const QImage shot = grab(b);
    shot.save(QDir::temp().filePath(QStringLiteral("brennow-gallery-view.png")));

    // The page's light grey where no picture lies; the window's pink below the page, left of
    // the bar and between the page and the bar.
    QCOMPARE(at(shot, QPoint(20, 20)), kLightGrey);
    QCOMPARE(at(shot, QPoint(793, 440)), kLightGrey);  // the page runs past the right edge
    QCOMPARE(at(shot, QPoint(793, 452)), kPink);
    QCOMPARE(at(shot, QPoint(10, 460)), kPink);
    QCOMPARE(at(shot, QPoint(400, 470)), kPink);
    QCOMPARE(at(shot, QPoint(10, 560)), kPink);
    QCOMPARE(at(shot, QPoint(790, 570)), kPink);

    // INDIETRO's yellow face, the thanks line's blue with yellow text.
    const QRect indietro = rectOf(b, "CommandButton1");
    QCOMPARE(at(shot, QPoint(indietro.left() + 6, indietro.center().y())), kYellow);
    const QRect thanks = rectOf(b, "Label5");
    QCOMPARE(at(shot, QPoint(thanks.left() + 3, thanks.center().y())), kBlue);
    QVERIFY(count(shot, thanks, kYellow) > 20);

    // The number in white on red, in the middle of the label.
    const QRect number = rectOf(b, "Label2");
    QCOMPARE(at(shot, number.topLeft() + QPoint(2, 2)), kRed);
    QCOMPARE(at(shot, number.bottomRight() - QPoint(2, 2)), kRed);
    QVERIFY(count(shot, number, kWhite) > 20);
    QCOMPARE(count(shot, number.adjusted(0, 0, -number.width() * 3 / 4, 0), kWhite), 0);
  }

  void toggleFaceAfterARealClick() {
    BuiltForm b;
    QVERIFY(realClick(b, b.pointIn("Command1")));
    QTRY_VERIFY(!b.visible("Picture6"));
    const QRect face = rectOf(b, "TAVRIN");
    const QPoint probe(face.left() + 6, face.center().y());
    QTRY_COMPARE(at(grab(b), probe), kCyan);

    QVERIFY(realClick(b, face.center()));
    QTRY_COMPARE(b.button("TAVRIN").Caption(), QString("BACK"));
    QTRY_COMPARE(at(grab(b), probe), kGoldenYellow);
    grab(b).save(QDir::temp().filePath(QStringLiteral("brennow-toggle-back.png")));
    QVERIFY(b.visible("bac(0)"));
    QVERIFY(!b.visible("fro(0)"));

    QVERIFY(realClick(b, face.center()));
    QTRY_COMPARE(b.button("TAVRIN").Caption(), QString("FRONT"));
    QTRY_COMPARE(at(grab(b), probe), kCyan);
  }

  // Real keys reach the scroll bar, which has the focus beneath the panel from the start.
  void realKeysBeneathThePanel() {
    BuiltForm b;
    // Without a window manager the keyboard follows the pointer.
    const QPoint g = b.form().widget()->mapToGlobal(QPoint(600, 300));
    QVERIFY(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y())}));
    QVERIFY(xdotool({"key", "Right", "Right", "Right"}));
    QTRY_COMPARE(b.scrollBar().Value(), int16_t(3));
    QVERIFY(b.visible("Picture6"));
    QVERIFY(realClick(b, b.pointIn("Command1")));
    QTRY_VERIFY(!b.visible("Picture6"));
    QCOMPARE(b.visiblePages(), std::set<int>{3});
    QCOMPARE(b.label2(), QString("4"));
    const QRect number = rectOf(b, "Label2");
    QTRY_VERIFY(count(grab(b), number, kWhite) > 20);
  }
};

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QApplication app(argc, argv);
  GalleryWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "gallery_window_test.moc"
