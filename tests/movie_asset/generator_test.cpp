// The committed movie and block are what the committed generator writes, byte for byte.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the generator program ASSETGEN_MOVIE in a temporary directory and checks what it leaves
// there. One run must reproduce both committed assets exactly; the other, with --wav, must write
// three tunes as WAV files. Each slot starts its own process with a fresh directory, so neither
// depends on the other.
class GeneratorTest : public QObject {
  Q_OBJECT

 private slots:
  void sameBytesAsCommitted() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess generator;
    generator.start(ASSETGEN_MOVIE, {dir.path()});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitCode(), 0);
    for (const char* name : {"intro.swf", "shockwaveflash1.state"}) {
      QFile fresh(dir.filePath(name)),
          committed(QStringLiteral(BRENNOW_SOURCE_DIR "/assets/") + name);
      QVERIFY(fresh.open(QIODevice::ReadOnly));
      QVERIFY(committed.open(QIODevice::ReadOnly));
      QVERIFY2(fresh.readAll() == committed.readAll(), name);
    }
  }

  void wavesOfTheTunes() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess generator;
    generator.start(ASSETGEN_MOVIE, {"--wav", dir.path()});
    QVERIFY(generator.waitForFinished(120000));
    QCOMPARE(generator.exitCode(), 0);
    for (int i = 1; i <= 3; ++i) {
      QFile wav(dir.filePath(QString("tune%1.wav").arg(i)));
      QVERIFY(wav.open(QIODevice::ReadOnly));
      // Bytes 4 to 7, the RIFF size, are not compared; the length is checked on the whole file
      // instead: 44 + 437760 * 4 = 1,751,084 bytes.
      const QByteArray head = wav.read(44);
      QCOMPARE(head.left(4), QByteArray("RIFF"));
      QCOMPARE(head.mid(8, 8), QByteArray("WAVEfmt "));
      // 437,760 stereo 16-bit sample frames after the 44-byte header.
      QCOMPARE(wav.size(), qint64(44 + 437760 * 4));
    }
  }
};

QTEST_GUILESS_MAIN(GeneratorTest)
#include "generator_test.moc"
