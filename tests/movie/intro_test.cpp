// The player on the real intro movie and its stored block, as the window carries them.
#include <QtTest>

#include "movie/mixer.h"
#include "movie/player.h"

namespace {

// A file that cannot be opened gives an empty array, which init() takes as the sign to skip the
// test.
QByteArray asset(const char* name) {
  QFile f(QString(BRENNOW_SOURCE_DIR "/assets/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the id of the first StartSound tag in the frame, or 0 when the frame starts no sound. The
// frame must lie between 1 and m.frames.size(): frame 0 would turn into a huge index.
uint16_t soundOf(const movie::Movie& m, int frame) {  // 1-based frame
  for (const auto& tag : m.frames[std::size_t(frame - 1)].tags)
    if (auto* s = std::get_if<movie::StartSound>(&tag)) return s->soundId;
  return 0;
}

// The three colour tests exclude one another. Red must pass 150 for reddish but stay under 110 for
// bluish and 130 for greenish, and blue must pass 150 for bluish but stay under 130 for greenish.
bool reddish(QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; }
bool bluish(QRgb c) { return qBlue(c) > 150 && qRed(c) < 110; }
bool greenish(QRgb c) { return qGreen(c) > 150 && qRed(c) < 130 && qBlue(c) < 130; }

// QRect's bottom() and right() are the last row and column inside the area, hence <=. The area
// must lie within the image; each true result adds 1.
int count(const QImage& img, QRect area, bool (*pred)(QRgb)) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += pred(img.pixel(x, y));
  return n;
}

}  // namespace

class IntroTest : public QObject {
  Q_OBJECT

  QByteArray block = asset("shockwaveflash1.state");
  // QtTest runs the slots on one object, so this time carries over from test to test. The tests
  // just add to it, and each new player reads it through the clock in its options.
  std::chrono::nanoseconds now{0};
  std::unique_ptr<QWidget> window;
  // Owned by the window as its child widget: window.reset() deletes it, and init() sets the
  // pointer anew.
  movie::Player* player = nullptr;
  static constexpr QPoint kAt{72, 384};
  static constexpr int kTileX[4] = {13, 40, 67, 96};  // tile centres across the strip
  // The top 80 of the control's 103 rows, so the tiles, clicked at y = 91, stay out of the pixel
  // counts.
  static constexpr QRect kRadio{0, 0, 110, 80};

  QPoint tile(int t) const { return kAt + QPoint(kTileX[t], 91); }
  // Beside the tile's label, where only its face colour shows.
  QRgb shown(int t) const { return player->grabFrame().pixel(kTileX[t] - 9, 96); }
  // Points are in window coordinates, as the events go to the top-level window: tile 1 is at (72 +
  // 40, 384 + 91) = (112, 475). The move comes first so that the pointer is over the tile before
  // the press.
  void click(int t) {
    QTest::mouseMove(window->windowHandle(), tile(t));
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, tile(t));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, tile(t));
  }
  const movie::Sound& sound(uint16_t id) const { return *player->movie()->sounds.at(id); }
  // Mixing is what moves the voices on: n sample frames advance their position by n. The result
  // keeps both channels interleaved, so it holds 2 * n values.
  std::vector<int16_t> play(std::size_t n) {
    std::vector<int16_t> out(2 * n);
    player->mixer().mix(out.data(), n);
    return out;
  }

 private slots:
  void init() {
    if (block.isEmpty()) QSKIP("the intro movie is not in assets/ yet");
    window = std::make_unique<QWidget>();
    window->resize(794, 575);
    movie::Player::Options o;
    o.clock = [this] { return now; };
    // With the clock above and no timer, a test moves the movie by adding to now and then calling
    // pump().
    o.ownTimer = false;
    o.audio = movie::Player::Audio::Manual;
    player = new movie::Player(block, o, window.get());
    player->setGeometry(QRect(kAt, QSize(110, 103)));
    window->show();
    // The mouse helpers need windowHandle(), which is null until the window has been created by
    // showing it.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() { window.reset(); }

  void readsTheMovieAsTheWindowKeepsIt() {
    QVERIFY2(player->hasMovie(), player->loadError().message.c_str());
    const movie::Movie& m = *player->movie();
    QCOMPARE(m.version, 5);
    QCOMPARE(m.frameRect, QRectF(0, 0, 2200, 2060));
    QCOMPARE(m.frameRate, 12.0);
    QCOMPARE(m.frames.size(), std::size_t(361));
    QCOMPARE(m.background, QColor(Qt::white));
    QCOMPARE(m.sounds.size(), std::size_t(3));
    // The first frames of the three sections of 120 frames; frame 361, after them, is the silent
    // one.
    for (int f : {1, 121, 241}) {
      const movie::Sound& s = sound(soundOf(m, f));
      QCOMPARE(s.frames(), std::size_t(437760));
      int peak = 0;
      for (int16_t v : s.samples) peak = std::max(peak, std::abs(int(v)));
      QVERIFY(peak > 3000);
      // The encoder's delay is gone: the tune starts at once, not after a silent gap.
      bool early = false;
      // Looks at the first 2000 sample frames, two values each. The length check above ensures
      // that they exist.
      for (std::size_t i = 0; i < 2 * 2000; ++i) early |= std::abs(int(s.samples[i])) > 200;
      QVERIFY(early);
    }
    QCOMPARE(player->sizeHint(), QSize(110, 103));
  }

  void firstFrameShowsTheRedRadioAndTuneOne() {
    QCOMPARE(player->currentFrame(), 1);
    const QImage img = player->grabFrame();
    img.save("/tmp/movie_intro_frame1.png");
    QVERIFY(count(img, kRadio, reddish) > 400);
    QVERIFY(reddish(shown(0)));
    for (int t = 1; t < 4; ++t) QVERIFY(bluish(shown(t)));
    const auto voices = player->mixer().voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].soundId, soundOf(*player->movie(), 1));
  }

  void theRadioMovesAndTuneOneRepeats() {
    // Ending tune 1 first means that a voice found later can come just from a new start.
    play(437760);  // the whole clip, once: then it has ended
    QVERIFY(player->mixer().voices().empty());
    const QImage first = player->grabFrame();
    int changedFrames = 0;
    QImage last = first;
    for (int i = 1; i < 119; ++i) {
      // A twelfth of a second is 83,333,333.3 ns. Rounding up makes each step pass a whole frame
      // period; rounding down would leave the first step just short of it.
      now += std::chrono::nanoseconds(83'333'334);
      player->pump();
      const QImage img = player->grabFrame();
      changedFrames += img != last;
      last = img;
    }
    QCOMPARE(player->currentFrame(), 119);
    QVERIFY2(changedFrames > 30, qPrintable(QString::number(changedFrames)));
    QVERIFY(player->mixer().voices().empty());
    // Frame 120 goes back to frame 1 at once, which starts the tune again.
    now += std::chrono::nanoseconds(83'333'334);
    player->pump();
    QCOMPARE(player->currentFrame(), 1);
    // 118 steps led to frame 119 and one more led through frame 120 to frame 1. The jump back is
    // not counted as an advance.
    QCOMPARE(player->framesAdvanced(), 119LL);
    const auto voices = player->mixer().voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].position, std::size_t(0));
  }

  void tilesSwitchTunesAndOffSilences() {
    const movie::Movie& m = *player->movie();
    play(20000);
    QTest::mouseMove(window->windowHandle(), tile(1));
    QVERIFY(greenish(shown(1)));
    click(1);
    QCOMPARE(player->currentFrame(), 121);
    auto voices = player->mixer().voices();
    QCOMPARE(voices.size(), std::size_t(1));
    QCOMPARE(voices[0].soundId, soundOf(m, 121));
    const std::vector<int16_t> heard = play(1000);
    const auto& tune2 = sound(soundOf(m, 121)).samples;
    // Both sides are interleaved, so this compares 2000 values. A remainder of tune 1 in the mix
    // would make them differ.
    QVERIFY(std::equal(heard.begin(), heard.end(), tune2.begin()));
    player->grabFrame().save("/tmp/movie_intro_tune2.png");
    QVERIFY(reddish(shown(1)));

    click(1);  // the current tile: nothing
    // Still where play(1000) left it; a restart would have put it back to 0.
    QCOMPARE(player->mixer().voices().at(0).position, std::size_t(1000));

    click(3);
    QCOMPARE(player->currentFrame(), 361);
    QVERIFY(!player->isPlaying());
    QVERIFY(player->mixer().voices().empty());
    const QImage off = player->grabFrame();
    off.save("/tmp/movie_intro_off.png");
    // Counts bright yellow tones, which the radio must not show when off. White does not count, as
    // its blue is 255.
    QCOMPARE(count(off, kRadio,
                   [](QRgb c) { return qRed(c) > 240 && qGreen(c) > 230 && qBlue(c) < 210; }),
             0);
    QVERIFY(reddish(shown(3)));
    for (int t = 0; t < 3; ++t) QVERIFY(bluish(shown(t)));
    // Three seconds are 36 frame periods, so a movie still playing would have left this frame.
    now += std::chrono::seconds(3);
    player->pump();
    QCOMPARE(player->currentFrame(), 361);

    click(2);
    QCOMPARE(player->currentFrame(), 241);
    QCOMPARE(player->mixer().voices().at(0).soundId, soundOf(m, 241));
    QVERIFY(player->isPlaying());
  }

  // What the renderer keeps from one frame to the next (bitmaps padded with their edges, the
  // pixels a fill reaches) depends on the view's scale: a player resized while it plays draws
  // every frame as a player made at that size does.
  void resizedPlayerDrawsAsANewOne_data() {
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("then");
    QTest::newRow("own size, then double") << QSize(110, 103) << QSize(220, 206);
    QTest::newRow("double, then own size") << QSize(220, 206) << QSize(110, 103);
    // This size also changes the proportions: the width shrinks while the height grows.
    QTest::newRow("own size, then narrow") << QSize(110, 103) << QSize(97, 140);
  }
  void resizedPlayerDrawsAsANewOne() {
    QFETCH(QSize, first);
    QFETCH(QSize, then);
    movie::Player::Options o;
    o.ownTimer = false;
    o.audio = movie::Player::Audio::Manual;
    movie::Player resized(block, o), fresh(block, o);
    resized.resize(first);
    fresh.resize(then);
    // Drawing each frame at the first size fills what the renderer keeps. The fresh player takes
    // the same 40 steps undrawn, so it has nothing kept from another size.
    for (int i = 0; i < 40; ++i) {
      resized.stepFrame();
      resized.grabFrame();
    }
    resized.resize(then);
    for (int i = 0; i < 40; ++i) fresh.stepFrame();
    for (int i = 0; i < 80; ++i) {
      // Compared before stepping, so the first round draws the very frame on which the resize
      // happened.
      QCOMPARE(resized.grabFrame(), fresh.grabFrame());
      resized.stepFrame();
      fresh.stepFrame();
      // Nothing mixes here, so a voice started by a frame would otherwise stay in the mixer.
      resized.mixer().stopAll();
      fresh.mixer().stopAll();
    }
  }
};

QTEST_MAIN(IntroTest)
#include "intro_test.moc"
