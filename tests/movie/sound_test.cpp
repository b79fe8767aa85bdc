// The mixer's voices and output, and the player with SDL's dummy driver or none at all.
#include <QtTest>

#include "movie/mixer.h"
#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;
// Lets QtTest carry a SoundInfo in a data column and fetch it back; it has to stand at global
// scope, before the first use.
Q_DECLARE_METATYPE(movie::SoundInfo)

namespace {

// Samples are interleaved stereo, so a sound of n frames needs 2 * n values, here all the same.
std::shared_ptr<const movie::Sound> constant(int16_t value, std::size_t frames) {
  auto s = std::make_shared<movie::Sound>();
  s->samples.assign(frames * 2, value);
  return s;
}
std::shared_ptr<const movie::Sound> counting(std::size_t frames) {  // frame i holds i
  auto s = std::make_shared<movie::Sound>();
  for (std::size_t i = 0; i < frames; ++i) s->samples.insert(s->samples.end(), 2, int16_t(i));
  return s;
}
// Mixes the next n frames, which moves the voices on, and keeps the left channel. The buffer
// starts out as ones, so a zero in the result shows that the mixer wrote silence itself.
std::vector<int16_t> left(movie::Mixer& m, std::size_t n) {
  std::vector<int16_t> out(2 * n, 1);
  m.mix(out.data(), n);
  std::vector<int16_t> l;
  for (std::size_t i = 0; i < n; ++i) l.push_back(out[2 * i]);
  return l;
}
movie::SoundInfo info(std::optional<uint32_t> in = {}, std::optional<uint32_t> out = {},
                      uint16_t loops = 1) {
  movie::SoundInfo i;
  i.inPoint = in;
  i.outPoint = out;
  i.loopCount = loops;
  return i;
}

}  // namespace

class SoundTest : public QObject {
  Q_OBJECT
 private slots:
  void mixesVoicesWithSaturation() {
    movie::Mixer m;
    // The first two frames sum to 40000 and are held at 32767. Then the shorter sound ends,
    // leaving 30000 for two frames, and silence follows.
    m.start(1, constant(30000, 4), {});
    m.start(2, constant(10000, 2), {});
    QCOMPARE(left(m, 6), (std::vector<int16_t>{32767, 32767, 30000, 30000, 0, 0}));
    // The earlier voices have run out by now, so only these two add up: -60000 is held at -32768.
    m.start(1, constant(-30000, 1), {});
    m.start(2, constant(-30000, 1), {});
    QCOMPARE(left(m, 2), (std::vector<int16_t>{-32768, 0}));
    QVERIFY(m.voices().empty());
  }

  void playsWhatTheSoundInfoSays_data() {
    QTest::addColumn<movie::SoundInfo>("soundInfo");
    QTest::addColumn<std::vector<int16_t>>("heard");
    QTest::newRow("once") << info() << std::vector<int16_t>{0, 1, 2, 3, 0, 0, 0, 0, 0, 0};
    // Three plays of four frames make twelve, of which only the first ten are listened to.
    QTest::newRow("three plays") << info({}, {}, 3)
                                 << std::vector<int16_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    QTest::newRow("loop count 0 plays once")
        << info({}, {}, 0) << std::vector<int16_t>{0, 1, 2, 3, 0, 0, 0, 0, 0, 0};
    // The out point is exclusive: from 1 to 3 means frames 1 and 2, heard twice.
    QTest::newRow("in and out points")
        << info(1, 3, 2) << std::vector<int16_t>{1, 2, 1, 2, 0, 0, 0, 0, 0, 0};
    // An out point beyond the sound is cut to its length of 4, while an in point beyond it leaves
    // nothing to play.
    QTest::newRow("out point past the end")
        << info(2, 99) << std::vector<int16_t>{2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("in point past the end") << info(9) << std::vector<int16_t>(10, 0);
  }
  void playsWhatTheSoundInfoSays() {
    QFETCH(movie::SoundInfo, soundInfo);
    QFETCH(std::vector<int16_t>, heard);
    movie::Mixer m;
    m.start(7, counting(4), soundInfo);
    QCOMPARE(left(m, 10), heard);
  }

  void syncFlagsAndStops() {
    movie::Mixer m;
    movie::SoundInfo noMultiple;
    noMultiple.syncNoMultiple = true;
    m.start(1, counting(100), {});
    // Sound 1 is already playing, so this start adds no voice.
    m.start(1, counting(100), noMultiple);
    QCOMPARE(m.voices().size(), std::size_t(1));
    m.start(1, counting(100), {});  // without the flag a second voice overlaps
    m.start(2, counting(100), {});
    QCOMPARE(m.voices().size(), std::size_t(3));
    movie::SoundInfo stop;
    stop.syncStop = true;
    // A stop request ends both voices of sound 1 and starts none, leaving just sound 2.
    m.start(1, counting(100), stop);
    QCOMPARE(m.voices().size(), std::size_t(1));
    QVERIFY(m.isPlaying(2));
    m.stopAll();
    QVERIFY(m.voices().empty());
    QCOMPARE(left(m, 3), std::vector<int16_t>(3, 0));
  }

  void keepsABoundedNumberOfVoices() {
    movie::Mixer m;
    // Starting more sounds than the limit allows must still let the newest in, at the back of the
    // list.
    for (int i = 0; i < 100; ++i) m.start(uint16_t(i), counting(10), {});
    QCOMPARE(m.voices().size(), movie::Mixer::kMaxVoices);
    QCOMPARE(m.voices().back().soundId, uint16_t(99));
  }

  void playsThroughTheDummyDevice() {
    Radio radio;
    movie::Player p(stored(radio.movie()));
    QVERIFY(p.audioDeviceOpen());
    // SDL's thread pulls the tune at the real-time pace.
    QTRY_VERIFY_WITH_TIMEOUT(!p.mixer().voices().empty() && p.mixer().voices()[0].position > 2000,
                             5000);
    QCOMPARE(p.currentFrame() >= 1, true);
  }

  void withoutADevicePlaysSilently() {
    const QByteArray saved = qgetenv("SDL_AUDIODRIVER");
    // Has to be set before the player is built, since the device's opening reads it.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    Radio radio;
    movie::Player::Options o;
    std::chrono::nanoseconds now{0};
    // The clock captures now by reference, so adding to it moves the player's time. Declared
    // before the player, it also outlives it.
    o.clock = [&] { return now; };
    o.ownTimer = false;
    movie::Player p(stored(radio.movie()), o);
    QVERIFY(p.hasMovie());
    QVERIFY(!p.audioDeviceOpen());  // waits for the device's opening, which reads the variable
    qputenv("SDL_AUDIODRIVER", saved);
    // The first frame starts a tune, yet without a device no voice is kept for it.
    QVERIFY(p.mixer().voices().empty());
    for (int i = 0; i < 3; ++i) {
      // A frame lasts a little over 83 ms, so each 84 ms step passes one deadline. Three steps go
      // from frame 1 to frame 4, short of the jump back in the section's sixth frame.
      now += std::chrono::milliseconds(84);
      p.pump();
    }
    QCOMPARE(p.currentFrame(), 4);
    QVERIFY(p.isPlaying());
  }
};

QTEST_MAIN(SoundTest)
#include "sound_test.moc"
