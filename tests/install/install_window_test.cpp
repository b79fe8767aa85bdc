// The installed program runs from its prefix: its window comes up under X, and "OFFICIAL SITE"
// reaches the desktop's program through the shell library installed beside it.
#include <QTest>

#include "desktop_fixture.h"
#include "install_common.h"
#include "window_test_guard.h"

namespace {

QString xdotool(const QStringList& args, bool* ok) {
  QProcess p;
  p.start("xdotool", args);
  *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (!*ok) p.kill();
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class InstallWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void installedProgramShowsItsWindowAndHandsOff();
};

void InstallWindowTest::installedProgramShowsItsWindowAndHandsOff() {
  install::Prefix prefix;
  install::installInto(prefix);
  QVERIFY2(prefix.installed, qPrintable(prefix.log));

  const handoff::Desktop desktop;
  QVERIFY(desktop.isValid());
  QProcessEnvironment env = desktop.environment();
  env.remove("LD_LIBRARY_PATH");
  // Under AddressSanitizer the RUNPATH is not searched (see cmake/BrennowTesting.cmake): the
  // folder it names is given instead, and install_test checks the RUNPATH itself.
  if (BRENNOW_SANITIZED) env.insert("LD_LIBRARY_PATH", prefix.path("lib/brennow"));
  QProcess program;
  program.setProcessEnvironment(env);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(prefix.path("bin/brennow"), {});
  QVERIFY(program.waitForStarted());

  bool ok = false;
  const QString window =
      xdotool({"search", "--sync", "--onlyvisible", "--all", "--pid",
               QString::number(program.processId()), "--name", "Cover dei Brennow"},
              &ok);
  QVERIFY2(ok, "no window of the installed program");
  const QString id = window.split('\n').first();

  // "OFFICIAL SITE": 4320, 6480 twips on the intro panel, 3615 x 615; its middle in pixels.
  xdotool({"mousemove", "--window", id, "408", "452", "click", "1"}, &ok);
  QVERIFY(ok);
  QVERIFY2(desktop.waitForRecords(1), "the installed program handed nothing over");
  QCOMPARE(desktop.records(), (QList<QList<QByteArray>>{{"http://www.brennow.example/index.htm"}}));

  program.kill();
  QVERIFY(program.waitForFinished(30000));
  QVERIFY(desktop.waitUntilHandlersDone());
  QCOMPARE(desktop.records().size(), 1);
}

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QCoreApplication app(argc, argv);
  InstallWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "install_window_test.moc"
