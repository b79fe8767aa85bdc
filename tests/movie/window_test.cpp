// The whole program under X: the radio animates in the window, xdotool clicks on its tiles
// switch the tunes, and the tunes reach the audio output (SDL's disk driver writes them to a
// file as it plays them).
#include <sys/prctl.h>

#include <QtTest>
#include <csignal>

#include "movie/reader.h"
#include "window_test_guard.h"

namespace {

QByteArray run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(10000);
  return p.readAllStandardOutput();
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString audioPath;
  QProcess app;
  QString wid;
  QPoint origin;  // the window's client area on the screen
  std::shared_ptr<const movie::Movie> intro;

  QImage radio() {
    QImage shot;
    shot.loadFromData(run("import", {"-window", wid, "png:-"}), "PNG");
    return shot.copy(72, 384, 110, 103);
  }
  void clickTile(int x) {
    const QPoint at = origin + QPoint(72 + x, 384 + 91);
    run("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(150);
    run("xdotool", {"click", "1"});
  }
  qint64 audioFrames() const { return QFileInfo(audioPath).size() / 4; }
  // Sample frame in the output where the tune of this movie frame starts, from `after` on.
  qint64 tuneStart(int frame, qint64 after) const {
    uint16_t id = 0;
    for (const auto& t : intro->frames[std::size_t(frame - 1)].tags)
      if (auto* s = std::get_if<movie::StartSound>(&t)) id = s->soundId;
    const auto& pcm = intro->sounds.at(id)->samples;
    QFile f(audioPath);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray raw = f.readAll();
    const auto* s = reinterpret_cast<const int16_t*>(raw.constData());
    const qint64 n = raw.size() / 4;
    for (qint64 i = std::max<qint64>(after, 0); i + 256 < n; ++i)
      if (std::equal(pcm.begin(), pcm.begin() + 512, s + 2 * i)) return i;
    return -1;
  }
  qint64 loudFrames(qint64 from) const {
    QFile f(audioPath);
    f.open(QIODevice::ReadOnly);
    const QByteArray raw = f.readAll();
    const auto* s = reinterpret_cast<const int16_t*>(raw.constData());
    qint64 loud = 0;
    for (qint64 i = 2 * from; i < raw.size() / 2; ++i) loud += s[i] != 0;
    return loud;
  }

 private slots:
  void initTestCase() {
    QFile block(BRENNOW_SOURCE_DIR "/assets/shockwaveflash1.state");
    QVERIFY(block.open(QIODevice::ReadOnly));
    intro = movie::readStoredState(block.readAll()).state.movie;
    QVERIFY(intro);
    audioPath = dir.filePath("audio.raw");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", audioPath);
    app.setProcessEnvironment(env);
    // Should this test die on the way (its X server gone), the program goes with it.
    app.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    app.start(BRENNOW_BINARY_DIR "/bin/brennow", {});
    QVERIFY(app.waitForStarted());
    const QStringList search = {"search", "--onlyvisible",
                                "--pid",  QString::number(app.processId()),
                                "--name", "Cover dei Brennow"};
    QTRY_VERIFY2_WITH_TIMEOUT(
        !(wid = QString(run("xdotool", search)).split('\n').first()).isEmpty(),
        app.readAllStandardError().constData(), 20000);
    const QString geometry = run("xdotool", {"getwindowgeometry", "--shell", wid});
    for (const QString& line : geometry.split('\n')) {
      if (line.startsWith("X=")) origin.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) origin.setY(line.mid(2).toInt());
    }
  }
  void cleanupTestCase() {
    if (app.state() != QProcess::NotRunning) {
      app.kill();
      app.waitForFinished();
    }
  }

  void radioAnimatesAndTuneOnePlays() {
    QTRY_VERIFY_WITH_TIMEOUT(audioFrames() > 44100, 10000);
    const QImage a = radio();
    QTest::qWait(400);
    const QImage b = radio();
    QVERIFY(!a.isNull());
    QVERIFY(a != b);
    a.save("/tmp/movie_window_radio.png");
    // Within one movie frame (83 ms) of the start.
    const qint64 start = tuneStart(1, 0);
    QVERIFY(start >= 0);
    QVERIFY2(start < 3675, qPrintable(QString::number(start)));
  }

  void tileTwoSwitchesTheTune() {
    const qint64 before = audioFrames();
    clickTile(40);
    QTRY_VERIFY_WITH_TIMEOUT(tuneStart(121, before) >= 0, 5000);
    const QImage shot = radio();
    QVERIFY(qRed(shot.pixel(31, 96)) > 150 &&
            qBlue(shot.pixel(31, 96)) < 100);  // tile 2 is red now
  }

  void offSilences() {
    clickTile(96);
    QTest::qWait(300);
    const qint64 quietFrom = audioFrames() + 4096;
    QTRY_VERIFY_WITH_TIMEOUT(audioFrames() > quietFrom + 22050, 5000);
    QCOMPARE(loudFrames(quietFrom), 0);
    const qint64 before = audioFrames() - 4096;
    clickTile(13);
    QTRY_VERIFY_WITH_TIMEOUT(tuneStart(1, before) >= 0, 5000);
  }

  void endsWhenAskedTo() {
    // SDL's audio must not take the termination signal away from the program.
    app.terminate();
    QVERIFY(app.waitForFinished(5000));
  }
};

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QApplication app(argc, argv);
  WindowTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "window_test.moc"
