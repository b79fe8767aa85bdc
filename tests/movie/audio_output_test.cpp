// The sound reaches the audio output: SDL's disk driver writes what it plays to a file.
#include <QtTest>

#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;

class AudioOutputTest : public QObject {
  Q_OBJECT
 private slots:
  void tuneReachesTheOutput() {
    const QString path = qEnvironmentVariable("SDL_DISKAUDIOFILE");
    QVERIFY(!path.isEmpty());
    QFile::remove(path);
    {
      Radio radio;
      movie::Player p(stored(radio.movie()));
      QVERIFY(p.audioDeviceOpen());
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(path).size() > 40000, 10000);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    const auto* s = reinterpret_cast<const int16_t*>(raw.constData());
    const qsizetype n = raw.size() / 2;
    // The first of tune 1's samples, as the movie holds them, must be in there.
    int matches = 0, loud = 0;
    for (qsizetype i = 0; i + 1 < n; i += 2) {
      if (s[i] != 0) ++loud;
      if (s[i] == rampSample(Radio::kSoundBase[0], 0) && i + 2 * 999 < n &&
          s[i + 2 * 999] == rampSample(Radio::kSoundBase[0], 999))
        ++matches;
    }
    QVERIFY2(loud > 5000, qPrintable(QString::number(loud)));
    QVERIFY(matches >= 1);
  }
};

QTEST_MAIN(AudioOutputTest)
#include "audio_output_test.moc"
