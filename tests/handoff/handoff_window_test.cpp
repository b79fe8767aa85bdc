// The real program in a real X window, clicked with xdotool: "OFFICIAL SITE" and the envelope
// reach the desktop's program, once per click; with no program registered the window stays
// as it was and alone.
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "desktop_fixture.h"
#include "gallery/definition.h"
#include "window_test_guard.h"

namespace {

using Records = QList<QList<QByteArray>>;

QString xdotool(const QStringList& args, bool* ok) {
  QProcess p;
  p.start("xdotool", args);
  *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!*ok) p.kill();
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// Where a single control lies in the window, in pixels (15 twips each), from its definition.
QRect rectOf(std::string_view name) {
  const tk::Definition& d = gallery::form1Definition();
  for (const tk::ControlRecord& r : d.controls) {
    if (r.name != name || r.index >= 0) continue;
    const QRect own(r.left / 15, r.top / 15, r.width / 15, r.height / 15);
    return r.container.name == d.form.name ? own
                                           : own.translated(rectOf(r.container.name).topLeft());
  }
  return {};
}

QPoint middleOf(std::string_view name) { return rectOf(name).center(); }

QImage grab(const QString& window) {
  QProcess p;
  p.start("import", {"-window", window, "png:-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return QImage::fromData(p.readAllStandardOutput(), "PNG");
}

class Program {
 public:
  explicit Program(const handoff::Desktop& desktop, const QString& path = BRENNOW_PROGRAM) {
    QProcessEnvironment env = desktop.environment();
    // Only the program's RUNPATH may lead to the shell library.
    if (path != BRENNOW_PROGRAM) env.remove("LD_LIBRARY_PATH");
    process_.setProcessEnvironment(env);
    // Kept for the test only where it looks at it; elsewhere a full pipe could stall the program.
    if (path == BRENNOW_PROGRAM) process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setReadChannel(QProcess::StandardError);
    process_.start(path, {});
  }
  // Killed: how the program ends is not what these tests are about.
  ~Program() {
    process_.kill();
    process_.waitForFinished(30000);
  }
  qint64 pid() const { return process_.processId(); }
  bool waitForErrorOutput(const QString& text) {
    QDeadlineTimer deadline(30000);
    while (!errors_.contains(text) && !deadline.hasExpired()) {
      process_.waitForReadyRead(100);
      errors_ += errorOutput();
    }
    return errors_.contains(text);
  }
  bool running() {
    if (process_.waitForFinished(0) || process_.state() != QProcess::Running) {
      qWarning() << "program ended:" << process_.exitStatus() << process_.exitCode();
      return false;
    }
    return true;
  }
  // Its visible windows, once it has one.
  QStringList windows(bool* ok) {
    return xdotool({"search", "--sync", "--onlyvisible", "--all", "--pid",
                    QString::number(process_.processId()), "--name", "."},
                   ok)
        .split('\n');
  }
  QString errorOutput() { return QString::fromLocal8Bit(process_.readAllStandardError()); }
  bool click(const QString& window, QPoint at) {
    bool ok = false;
    xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y()),
             "click", "1"},
            &ok);
    return ok;
  }
  // Clicks "ENTER" and waits until the intro picture Picture1 has gone: X delivers events in
  // order and a handler runs to its end, so every earlier click has then been handled.
  bool settle(const QString& window) {
    const QRect picture1 = rectOf("Picture1");
    const QImage intro = grab(window).copy(picture1);
    if (intro.isNull() || !click(window, middleOf("Command1"))) return false;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
      const QImage now = grab(window).copy(picture1);
      if (!now.isNull() && now != intro) return true;
      QThread::msleep(20);
    }
    return false;
  }

 private:
  QProcess process_;
  QString errors_;
};

Records sorted(Records r) {
  std::sort(r.begin(), r.end());
  return r;
}

}  // namespace

class HandoffWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void clicksHandOffOncePerClick();
  void noProgramLeavesTheWindowAlone();
  void missingLibraryShowsTheRunTimeError();
};

void HandoffWindowTest::clicksHandOffOncePerClick() {
  const handoff::Desktop desktop;
  QVERIFY(desktop.isValid());
  Program program(desktop);
  bool ok = false;
  const QStringList windows = program.windows(&ok);
  QVERIFY(ok);
  QCOMPARE(windows.size(), 1);

  for (const char* control : {"Command2", "Picture10", "Command2", "Picture10"})
    QVERIFY(program.click(windows.first(), middleOf(control)));
  QVERIFY2(desktop.waitForRecords(4), "fewer hand-offs than clicks");
  QVERIFY(program.settle(windows.first()));
  QVERIFY(desktop.waitUntilHandlersDone());
  const QByteArray site = "http://www.brennow.example/index.htm";
  const QByteArray mail = "mailto:autore@brennow.example";
  QCOMPARE(sorted(desktop.records()), (Records{{site}, {site}, {mail}, {mail}}));
}

void HandoffWindowTest::noProgramLeavesTheWindowAlone() {
  const handoff::Desktop desktop(handoff::Desktop::Handler::None);
  QVERIFY(desktop.isValid());
  Program program(desktop);
  bool ok = false;
  const QStringList windows = program.windows(&ok);
  QVERIFY(ok);
  QCOMPARE(windows.size(), 1);

  QVERIFY(program.click(windows.first(), middleOf("Command2")));
  QVERIFY(program.click(windows.first(), middleOf("Picture10")));
  QVERIFY(program.settle(windows.first()));
  // No message, no second window, and the program goes on.
  QCOMPARE(program.windows(&ok), windows);
  QVERIFY(program.running());
}

// The program copied where no shell library lies beside it: the click raises the toolkit's
// run-time error, shown in its message box, and nothing is handed over.
void HandoffWindowTest::missingLibraryShowsTheRunTimeError() {
  const handoff::Desktop desktop;
  QVERIFY(desktop.isValid());
  QTemporaryDir alone;
  QVERIFY(alone.isValid());
  const QString copy = QDir(alone.path()).filePath("bin/brennow");
  QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
  QVERIFY(QFile::copy(BRENNOW_PROGRAM, copy));
  Program program(desktop, copy);
  bool ok = false;
  const QStringList windows = program.windows(&ok);
  QVERIFY(ok);
  QCOMPARE(windows.size(), 1);

  QVERIFY(program.click(windows.first(), middleOf("Command2")));
  const QString box = xdotool({"search", "--sync", "--onlyvisible", "--all", "--pid",
                               QString::number(program.pid()), "--name", "^brennow$"},
                              &ok);
  QVERIFY2(ok, "no message box");
  QVERIFY(!box.isEmpty());
  QVERIFY(desktop.waitUntilHandlersDone());
  QCOMPARE(desktop.records(), Records{});
  QVERIFY(program.waitForErrorOutput("Run-time error '53'"));
}

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QCoreApplication app(argc, argv);
  HandoffWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "handoff_window_test.moc"
