// The scroll bar as it is drawn: raised buttons (the arrows and the thumb) where the mouse hits
// them, a thumb that walks the track with the value, held parts drawn held, and every pixel of
// the bar painted, as its opaque surface promises.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <memory>
#include <vector>

#include "toolkit/scroll_widget.h"

using tk::ScrollWidget;

namespace {

// The definition's HScroll1: 6375 x 495 twips, Max 49, both steps 1.
constexpr int kWidth = 425;
constexpr int kHeight = 33;
constexpr int kMax = 49;

struct Span {
  int left;
  int right;
  int centre() const { return (left + right) / 2; }
  bool operator==(const Span&) const = default;
};

// A raised button is a column of the light colour at its left edge and one of the shadow colour
// at its right; no other column of the bar is of one colour from top to bottom.
std::vector<Span> raisedButtons(const QImage& shot, const QPalette& pal) {
  auto column = [&](int x, QColor c, int fromY, int toY) {
    for (int y = fromY; y <= toY; ++y)
      if (shot.pixel(x, y) != c.rgb()) return false;
    return true;
  };
  std::vector<Span> out;
  int left = -1;
  for (int x = 0; x < shot.width(); ++x) {
    if (column(x, pal.color(QPalette::Light), 0, shot.height() - 2)) left = x;
    if (column(x, pal.color(QPalette::Shadow), 0, shot.height() - 1) && left >= 0) {
      out.push_back({left, x});
      left = -1;
    }
  }
  return out;
}

// Where the button text colour shows inside a span: the arrow's glyph.
QRect glyph(const QImage& shot, const QPalette& pal, Span s) {
  QRect r;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = s.left; x <= s.right; ++x)
      if (shot.pixel(x, y) == pal.color(QPalette::ButtonText).rgb()) r |= QRect(x, y, 1, 1);
  return r;
}

int luminanceSum(const QImage& shot, Span s) {
  int sum = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = s.left; x <= s.right; ++x) sum += qGray(shot.pixel(x, y));
  return sum;
}

}  // namespace

class ScrollBarLookTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ScrollWidget> bar_;

  QImage shot() const { return bar_->grab().toImage(); }
  // What the window shows now: the bar as it was last painted, not painted afresh.
  QImage onScreen() const {
    QCoreApplication::processEvents();
    return bar_->screen()->grabWindow(bar_->winId()).toImage();
  }
  QPalette pal() const { return bar_->palette(); }
  QPoint mid(int x) const { return QPoint(x, kHeight / 2); }

 private slots:
  void init() {
    bar_ = std::make_unique<ScrollWidget>(nullptr);
    bar_->resize(kWidth, kHeight);
    bar_->setRange(0, kMax);
    bar_->setSingleStep(1);
    bar_->setPageStep(1);
    bar_->show();
    QVERIFY(QTest::qWaitForWindowExposed(bar_.get()));
  }
  void cleanup() { bar_.reset(); }

  void arrowsAtTheEndsAndTheThumbWalkingWithTheValue() {
    int previous = -1;
    // Up one by one, then in jumps both ways; each time the bar on the screen is what painting
    // it afresh gives, with nothing left behind where the thumb was.
    for (int value = 0; value <= kMax; ++value) {
      bar_->setValue(value);
      const QImage screen = onScreen().convertToFormat(QImage::Format_RGB32);
      QCOMPARE(screen, shot().convertToFormat(QImage::Format_RGB32));
      const std::vector<Span> b = raisedButtons(screen, pal());
      QCOMPARE(b.size(), size_t(3));
      QCOMPARE(b.front().left, 0);
      QCOMPARE(b.back().right, kWidth - 1);
      const Span thumb = b[1];
      QVERIFY2(thumb.left > previous, qPrintable(QStringLiteral("value %1").arg(value)));
      if (value == 0) QCOMPARE(thumb.left, b.front().right + 1);
      if (value == kMax) QCOMPARE(thumb.right, b.back().left - 1);
      previous = thumb.left;
    }
    for (int value : {0, kMax, 3, 40, 1}) {
      bar_->setValue(value);
      QCOMPARE(onScreen().convertToFormat(QImage::Format_RGB32),
               shot().convertToFormat(QImage::Format_RGB32));
    }
  }

  // What the user sees is what he hits: the drawn thumb takes a drag, the track on either side
  // of it pages, the drawn arrows step.
  void drawnPartsAreWhereTheMouseHitsThem_data() {
    QTest::addColumn<int>("value");
    for (int v : {0, 1, 24, 48, 49}) QTest::addRow("value %d", v) << v;
  }
  void drawnPartsAreWhereTheMouseHitsThem() {
    QFETCH(int, value);
    bar_->setValue(value);
    const std::vector<Span> b = raisedButtons(shot(), pal());
    QCOMPARE(b.size(), size_t(3));
    const Span sub = b[0], thumb = b[1], add = b[2];

    for (int x : {thumb.left, thumb.centre(), thumb.right}) {
      QTest::mousePress(bar_.get(), Qt::LeftButton, {}, mid(x));
      QVERIFY2(bar_->isSliderDown(), qPrintable(QStringLiteral("x %1").arg(x)));
      QTest::mouseRelease(bar_.get(), Qt::LeftButton, {}, mid(x));
      QCOMPARE(bar_->value(), value);
    }
    struct Press {
      int x;
      int expected;
    };
    std::vector<Press> presses{{sub.left, std::max(value - 1, 0)},
                               {sub.right, std::max(value - 1, 0)},
                               {add.left, std::min(value + 1, kMax)},
                               {add.right, std::min(value + 1, kMax)}};
    if (thumb.left - 1 > sub.right) presses.push_back({thumb.left - 1, value - 1});
    if (thumb.right + 1 < add.left) presses.push_back({thumb.right + 1, value + 1});
    for (const Press& p : presses) {
      bar_->setValue(value);
      QTest::mouseClick(bar_.get(), Qt::LeftButton, {}, mid(p.x));
      QVERIFY2(bar_->value() == p.expected, qPrintable(QStringLiteral("x %1").arg(p.x)));
    }
  }

  // At the end of its travel, where the arrow changes nothing and so nothing else repaints.
  void heldArrowIsFlatWithItsGlyphPushedIn_data() {
    QTest::addColumn<bool>("left");
    QTest::newRow("left arrow at the minimum") << true;
    QTest::newRow("right arrow at the maximum") << false;
  }
  void heldArrowIsFlatWithItsGlyphPushedIn() {
    QFETCH(bool, left);
    const int value = left ? 0 : kMax;
    bar_->setValue(value);
    const QImage before = onScreen();
    const std::vector<Span> b = raisedButtons(before, pal());
    QCOMPARE(b.size(), size_t(3));
    const Span arrow = left ? b.front() : b.back();
    const QRect glyphUp = glyph(before, pal(), arrow);
    QVERIFY(!glyphUp.isEmpty());
    auto looksHeld = [&](const QImage& shot) {
      return raisedButtons(shot, pal()).size() == 2 &&
             shot.pixel(arrow.left, 0) == pal().color(QPalette::Dark).rgb() &&
             glyph(shot, pal(), arrow) == glyphUp.translated(1, 1);
    };
    auto looksUp = [&](const QImage& shot) {
      return raisedButtons(shot, pal()) == b && glyph(shot, pal(), arrow) == glyphUp;
    };

    QTest::mousePress(bar_.get(), Qt::LeftButton, {}, mid(arrow.centre()));
    QVERIFY(looksHeld(onScreen()));
    // Off the arrow with the button still down, it comes up; back on, it goes down again.
    QTest::mouseMove(bar_.get(), mid(kWidth / 2));
    QVERIFY(looksUp(onScreen()));
    QTest::mouseMove(bar_.get(), mid(arrow.centre()));
    QVERIFY(looksHeld(onScreen()));
    QTest::mouseRelease(bar_.get(), Qt::LeftButton, {}, mid(arrow.centre()));
    QVERIFY(looksUp(onScreen()));
    QCOMPARE(bar_->value(), value);
  }

  void heldTrackIsDarkWhileThePointerIsOnIt_data() {
    QTest::addColumn<bool>("left");
    QTest::newRow("track left of the thumb") << true;
    QTest::newRow("track right of the thumb") << false;
  }
  void heldTrackIsDarkWhileThePointerIsOnIt() {
    QFETCH(bool, left);
    bar_->setValue(24);
    const QImage before = onScreen();
    const std::vector<Span> b = raisedButtons(before, pal());
    QCOMPARE(b.size(), size_t(3));
    // A few pixels of track next to the arrow, which the thumb does not reach in one page.
    const Span track =
        left ? Span{b[0].right + 1, b[0].right + 20} : Span{b[2].left - 20, b[2].left - 1};

    QTest::mousePress(bar_.get(), Qt::LeftButton, {}, mid(track.centre()));
    QCOMPARE(bar_->value(), left ? 23 : 25);
    QVERIFY(luminanceSum(onScreen(), track) < luminanceSum(before, track));
    QTest::mouseMove(bar_.get(), QPoint(track.centre(), kHeight + 20));
    QCOMPARE(luminanceSum(onScreen(), track), luminanceSum(before, track));
    QTest::mouseMove(bar_.get(), mid(track.centre()));
    QVERIFY(luminanceSum(onScreen(), track) < luminanceSum(before, track));
    QTest::mouseRelease(bar_.get(), Qt::LeftButton, {}, mid(track.centre()));
    QCOMPARE(luminanceSum(onScreen(), track), luminanceSum(before, track));
  }

  // A new value repaints the bar alone, not the window beneath it first.
  void windowBeneathIsNotRepaintedWithTheBar() {
    struct Counting : QWidget {
      int paints = 0;
      void paintEvent(QPaintEvent*) override { ++paints; }
    } window;
    window.resize(kWidth + 20, kHeight + 20);
    auto* bar = new ScrollWidget(&window);
    bar->setGeometry(10, 10, kWidth, kHeight);
    bar->setRange(0, kMax);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    window.paints = 0;
    for (int value : {1, 2, 30}) {
      bar->setValue(value);
      QCoreApplication::processEvents();
    }
    QCOMPARE(window.paints, 0);
  }

  // Nothing beneath the bar is painted before it, so it must leave no pixel unpainted, even
  // when it is too short for all its parts.
  void everyPixelIsPainted_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("value");
    for (int v : {0, 1, 24, 49}) QTest::addRow("full width, value %d", v) << kWidth << v;
    QTest::newRow("shorter than two arrows") << 20 << 3;
    QTest::newRow("room for the arrows only") << 30 << 3;
  }
  void everyPixelIsPainted() {
    QFETCH(int, width);
    QFETCH(int, value);
    bar_->resize(width, kHeight);
    bar_->setValue(value);
    QImage canvas(bar_->size(), QImage::Format_RGB32);
    const QRgb unpainted = qRgb(255, 0, 255);
    canvas.fill(unpainted);
    bar_->render(&canvas, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.pixel(x, y) == unpainted)
          QFAIL(qPrintable(QStringLiteral("unpainted at %1,%2").arg(x).arg(y)));
  }
};

QTEST_MAIN(ScrollBarLookTest)
#include "scroll_bar_look_test.moc"
