// The radio's tiles driven by real mouse events through the window, with the mixer read
// directly: what plays, and from where.
#include <QtTest>

#include "movie/mixer.h"
#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;

class ButtonsTest : public QObject {
  Q_OBJECT

  Radio radio;
  std::chrono::nanoseconds now{0};
  std::unique_ptr<QWidget> window;
  movie::Player* player = nullptr;
  static constexpr QPoint kAt{72, 384};  // where the window puts the control

  QWindow* win() { return window->windowHandle(); }
  QPoint tile(int t) const { return kAt + Radio::tileCentre(t); }
  QRgb shown(int t) const { return player->grabFrame().pixel(Radio::tileCentre(t)); }
  void click(QPoint at) {
    QTest::mouseMove(win(), at);
    QTest::mousePress(win(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(win(), Qt::LeftButton, {}, at);
  }
  // Plays n sample frames and returns them, left channel.
  std::vector<int16_t> play(std::size_t n) {
    std::vector<int16_t> out(2 * n);
    player->mixer().mix(out.data(), n);
    std::vector<int16_t> left;
    for (std::size_t i = 0; i < n; ++i) left.push_back(out[2 * i]);
    return left;
  }
  static std::vector<int16_t> ramp(int tune, int from, int n) {
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i) v.push_back(rampSample(Radio::kSoundBase[tune], from + i));
    return v;
  }
  int playingTune() const {
    auto v = player->mixer().voices();
    return v.size() == 1 ? v[0].soundId : v.empty() ? 0 : -1;
  }

 private slots:
  void init() {
    window = std::make_unique<QWidget>();
    window->resize(400, 600);
    movie::Player::Options o;
    o.clock = [this] { return now; };
    o.ownTimer = false;
    o.audio = movie::Player::Audio::Manual;
    player = new movie::Player(stored(radio.movie()), o, window.get());
    player->setGeometry(QRect(kAt, QSize(110, 103)));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(player->hasMovie());
  }
  void cleanup() { window.reset(); }

  void tuneOnePlaysAtStart() {
    QCOMPARE(player->currentFrame(), 1);
    QCOMPARE(playingTune(), 1);
    QCOMPARE(play(50), ramp(0, 0, 50));
    QCOMPARE(shown(0), qRgb(220, 0, 0));  // the current tile: red
    QCOMPARE(shown(1), qRgb(0, 0, 220));  // a button: blue
    QCOMPARE(player->cursor().shape(), Qt::ArrowCursor);
  }

  void tilesTurnGreenUnderThePointer() {
    QTest::mouseMove(win(), tile(2));
    QCOMPARE(shown(2), qRgb(0, 200, 0));
    QCOMPARE(shown(1), qRgb(0, 0, 220));
    QTest::mousePress(win(), Qt::LeftButton, {}, tile(2));
    QCOMPARE(shown(2), qRgb(0, 200, 0));
    // Dragged off while held: shown as over; let go outside: no click, back to up.
    QTest::mouseMove(win(), kAt + QPoint(50, 30));
    QCOMPARE(shown(2), qRgb(0, 200, 0));
    QTest::mouseRelease(win(), Qt::LeftButton, {}, kAt + QPoint(50, 30));
    QCOMPARE(shown(2), qRgb(0, 0, 220));
    QCOMPARE(playingTune(), 1);
    QCOMPARE(player->currentFrame(), 1);
    QTest::mouseMove(win(), QPoint(5, 5));  // out of the control altogether
    QCOMPARE(shown(2), qRgb(0, 0, 220));
  }

  void anotherTileStopsTheTuneAndStartsItsOwn() {
    play(4000);  // tune 1 well under way
    click(tile(1));
    QCOMPARE(playingTune(), 2);
    QCOMPARE(player->mixer().voices()[0].position, std::size_t(0));
    QCOMPARE(play(300), ramp(1, 0, 300));  // tune 2 from its first sample, nothing of tune 1
    QCOMPARE(player->currentFrame(), radio.section + 1);
    QVERIFY(player->isPlaying());
    QCOMPARE(shown(1), qRgb(220, 0, 0));
    QCOMPARE(shown(0), qRgb(0, 0, 220));

    // The current tile is no button: clicking it changes nothing.
    click(tile(1));
    QCOMPARE(playingTune(), 2);
    QCOMPARE(play(10), ramp(1, 300, 10));
    QCOMPARE(player->currentFrame(), radio.section + 1);
  }

  void offSilencesAndATuneComesBack() {
    click(tile(3));
    QCOMPARE(playingTune(), 0);
    QCOMPARE(play(100), std::vector<int16_t>(100, 0));
    QCOMPARE(player->currentFrame(), radio.offFrame() + 1);
    QVERIFY(!player->isPlaying());
    now += std::chrono::seconds(5);
    player->pump();
    QCOMPARE(player->currentFrame(), radio.offFrame() + 1);
    QCOMPARE(shown(3), qRgb(220, 0, 0));
    for (int t = 0; t < 3; ++t) QCOMPARE(shown(t), qRgb(0, 0, 220));

    click(tile(2));
    QCOMPARE(playingTune(), 3);
    QCOMPARE(play(20), ramp(2, 0, 20));
    QCOMPARE(player->currentFrame(), 2 * radio.section + 1);
    QVERIFY(player->isPlaying());
    // Playing again from the click: the next frame comes one period later.
    now += std::chrono::milliseconds(84);
    player->pump();
    QCOMPARE(player->currentFrame(), 2 * radio.section + 2);
  }

  void aPressBegunOutsideNeverClicks() {
    QTest::mouseMove(win(), kAt + QPoint(50, 30));
    QTest::mousePress(win(), Qt::LeftButton, {}, kAt + QPoint(50, 30));
    QTest::mouseMove(win(), tile(2));
    QTest::mouseRelease(win(), Qt::LeftButton, {}, tile(2));
    QCOMPARE(playingTune(), 1);
    QCOMPARE(player->currentFrame(), 1);
    QCOMPARE(shown(2), qRgb(0, 200, 0));  // now simply under the pointer
  }

  void hidingTheWindowNeitherPausesNorRestarts() {
    // The program hides the panel the control stands on; the movie plays on, and sounds.
    now += std::chrono::milliseconds(84);
    player->pump();
    window->hide();
    for (int i = 0; i < 2; ++i) {
      now += std::chrono::milliseconds(84);
      player->pump();
    }
    QCOMPARE(player->currentFrame(), 4);
    QCOMPARE(playingTune(), 1);
    window->show();
    QCOMPARE(player->currentFrame(), 4);
    QCOMPARE(player->mixer().voices().size(), std::size_t(1));
  }

  void sectionsRepeatTheirTune() {
    // The last frame of a section goes back to its first, which starts the tune again.
    for (int i = 0; i < radio.section - 1; ++i) {
      now += std::chrono::milliseconds(84);
      player->pump();
    }
    QCOMPARE(player->currentFrame(), 1);
    QCOMPARE(player->mixer().voices().size(), std::size_t(2));  // the old voice runs out by itself
    QCOMPARE(player->mixer().voices().back().position, std::size_t(0));
  }
};

QTEST_MAIN(ButtonsTest)
#include "buttons_test.moc"
