// ShellExecuteA against the real GIO launcher, with the recorder as the desktop's program for
// http, https and mailto. Each hand-off runs in a process of its own (shell_call), as in the
// program, so that every case gets a desktop of its own.
#include <QFile>
#include <QProcess>
#include <QTest>

#include "desktop_fixture.h"

using handoff::Desktop;

namespace {

// What one run of shell_call gave: results holds one number per file, in the order of the
// arguments. ran stays false if the process failed or its handlers did not finish in time, so
// tests check it before anything else.
struct Calls {
  bool ran = false;
  QList<int> results;
};

Calls shellCall(const Desktop& desktop, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(BRENNOW_SHELL_CALL), args);
  Calls calls;
  // Covers a program that could not start, one that hung and one that ended with an error code,
  // such as 3 when the library does not load. The results then stay empty.
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    qWarning() << "shell_call failed:" << p.readAllStandardError();
    return calls;
  }
  // A call may return before the recorder has written its file. Without this wait a test could
  // read records() too early and miss a hand-off, or overlook one that should not have happened.
  calls.ran = desktop.waitUntilHandlersDone();
  // Each result ends in a line break, so "42\n31\n" splits into 42, 31 and an empty piece, which
  // is skipped.
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) calls.results.append(line.toInt());
  return calls;
}

Calls shellCall(const Desktop& desktop, const QStringList& args) {
  return shellCall(desktop, args, desktop.environment());
}

// A file for shell_call: hexadecimal, so that bytes that are no UTF-8 get through too.
QString file(const QByteArray& b) {
  // "--null" goes through as it is, because shell_call compares it before decoding. Empty bytes
  // become an empty argument, which arrives as an empty string and not as a null pointer.
  return b == "--null" ? QStringLiteral("--null") : QString::fromLatin1(b.toHex());
}

}  // namespace

class ShellTest : public QObject {
  Q_OBJECT
 private slots:
  void exportsOnlyShellExecuteA();
  void handOff_data();
  void handOff();
  void twoCallsMakeTwoHandOffs();
  void returnsWithoutWaitingForTheProgram();
};

void ShellTest::exportsOnlyShellExecuteA() {
  QProcess nm;
  // In this format a line starts with the symbol's name and its type letter, so fields 0 and 1 are
  // enough. The whole list is compared below: one more exported symbol fails the test just as a
  // missing one does.
  nm.start("nm", {"-D", "--defined-only", "--format=posix", BRENNOW_SHELL_LIBRARY});
  QVERIFY(nm.waitForFinished(30000));
  QCOMPARE(nm.exitCode(), 0);
  QStringList defined;
  for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    // The version script's own node is an absolute symbol, not code.
    if (fields.size() >= 2 && fields[1] != "A") defined << QString::fromLatin1(fields[0]);
  }
  QCOMPARE(defined, QStringList{"ShellExecuteA"});
}

enum class Setup { Recorder, NoProgram, LauncherCannotStart };
// Lets the enum be stored in a test data column and fetched again by QFETCH.
Q_DECLARE_METATYPE(Setup)

void ShellTest::handOff_data() {
  // The values of each row must follow in the order of these columns and have exactly their types.
  QTest::addColumn<Setup>("setup");
  QTest::addColumn<QByteArray>("operation");  // empty: none given
  QTest::addColumn<QByteArray>("file");       // "--null": no file; @DIR@: the desktop's folder
  QTest::addColumn<int>("result");
  QTest::addColumn<bool>("recorded");  // the file reached the recorder, alone, once

  const auto R = Setup::Recorder;
  // Null and not merely empty: handOff() asks isNull(), so an empty but non-null text would pass
  // "-o" with an empty operation.
  const QByteArray none;
  // Every hostile text also tries to create @DIR@/ran through a shell; nothing may.
  QTest::newRow("web address") << R << none << QByteArray("http://www.brennow.example/index.htm")
                               << 42 << true;
  QTest::newRow("secure web address")
      << R << none << QByteArray("https://www.brennow.example/index.htm") << 42 << true;
  QTest::newRow("mail address") << R << none << QByteArray("mailto:autore@brennow.example") << 42
                                << true;
  QTest::newRow("prefix twice") << R << none << QByteArray("mailto:mailto:autore@brennow.example")
                                << 42 << true;
  // Blanks and quotes would show a text split into several arguments, and the %u at the end one
  // whose field codes are expanded again.
  QTest::newRow("hostile web text")
      << R << none
      << QByteArray(
             "http://www.brennow.example/a b \"c\" 'd' ;e$(touch @DIR@/ran)`touch @DIR@/ran`|f&g%u")
      << 42 << true;
  QTest::newRow("hostile mail text")
      << R << none
      << QByteArray("mailto:-oProxyCommand=$(touch @DIR@/ran) x@brennow.example; touch @DIR@/ran")
      << 42 << true;
  QTest::newRow("blanks at the end kept")
      << R << none << QByteArray("http://www.brennow.example/index.htm  ") << 42 << true;
  QTest::newRow("line break inside kept")
      << R << none << QByteArray("http://www.brennow.example/a\nb") << 42 << true;
  // A lone byte E8 is not valid UTF-8, so this row fails if the text is converted on its way to
  // the recorder.
  QTest::newRow("8-bit byte kept")
      << R << none << QByteArray("http://www.brennow.example/caff\xe8") << 42 << true;
  QTest::newRow("blank in front: no URI")
      << R << none << QByteArray(" http://www.brennow.example/index.htm") << 2 << false;
  QTest::newRow("dash in front: no URI")
      << R << none << QByteArray("-http://www.brennow.example/$(touch @DIR@/ran)") << 2 << false;
  // Sent as 2d2d68656c70, so shell_call does not see an option; the text reaches ShellExecuteA as
  // a file.
  QTest::newRow("option-like text") << R << none << QByteArray("--help") << 2 << false;
  QTest::newRow("no scheme") << R << none << QByteArray("www.brennow.example/index.htm") << 2
                             << false;
  // This row passes a pointer to an empty string, the next one a null pointer; both must give the
  // same result.
  QTest::newRow("empty text") << R << none << QByteArray("") << 2 << false;
  QTest::newRow("no file") << R << none << QByteArray("--null") << 2 << false;
  QTest::newRow("file URI to nothing")
      << R << none << QByteArray("file://@DIR@/missing.htm") << 2 << false;
  // A well-formed address, yet nothing is registered for its scheme: 31, where the texts above
  // that are no URI give 2.
  QTest::newRow("scheme without program")
      << R << none << QByteArray("gopher://www.brennow.example/") << 31 << false;
  QTest::newRow("operation open") << R << QByteArray("open")
                                  << QByteArray("http://www.brennow.example/index.htm") << 42
                                  << true;
  QTest::newRow("operation Open") << R << QByteArray("Open")
                                  << QByteArray("mailto:autore@brennow.example") << 42 << true;
  // The address is the one that succeeds with "open", so the operation alone accounts for the
  // refusal.
  QTest::newRow("operation print")
      << R << QByteArray("print") << QByteArray("http://www.brennow.example/index.htm") << 31
      << false;
  QTest::newRow("no browser") << Setup::NoProgram << none
                              << QByteArray("http://www.brennow.example/index.htm") << 31 << false;
  QTest::newRow("no mail program")
      << Setup::NoProgram << none << QByteArray("mailto:autore@brennow.example") << 31 << false;
  // The recorder is registered here, unlike in the two rows before, and only starting it fails.
  // That has to stay distinguishable: 27 and not 31.
  QTest::newRow("launcher cannot start")
      << Setup::LauncherCannotStart << none << QByteArray("http://www.brennow.example/index.htm")
      << 27 << false;
}

void ShellTest::handOff() {
  QFETCH(Setup, setup);
  QFETCH(QByteArray, operation);
  QFETCH(QByteArray, file);
  QFETCH(int, result);
  QFETCH(bool, recorded);

  const Desktop desktop(setup == Setup::NoProgram ? Desktop::Handler::None
                                                  : Desktop::Handler::Recorder);
  QVERIFY(desktop.isValid());
  // Has to come before both uses of the text, as argument and as expected record; otherwise the
  // two would differ or the shell check would look in the wrong folder.
  file.replace("@DIR@", desktop.root().toUtf8());
  QProcessEnvironment env = desktop.environment();
  // GIO starts every program through this helper; one that is not there cannot be started.
  if (setup == Setup::LauncherCannotStart)
    env.insert("GIO_LAUNCH_DESKTOP", desktop.root() + "/missing-launch-helper");

  QStringList args;
  if (!operation.isNull()) args << "-o" << QString::fromLatin1(operation);
  // The leading colons are needed because the fetched column of the same name hides the function.
  args << ::file(file);
  const Calls calls = shellCall(desktop, args, env);
  QVERIFY(calls.ran);
  QCOMPARE(calls.results, QList<int>{result});

  // One run with one argument. A text split at a blank would give a longer inner list, a second
  // launch a longer outer one.
  const QList<QList<QByteArray>> expected =
      recorded ? QList<QList<QByteArray>>{{file}} : QList<QList<QByteArray>>{};
  QCOMPARE(desktop.records(), expected);
  QVERIFY2(!QFile::exists(desktop.root() + "/ran"), "a shell ran part of the text");
}

void ShellTest::twoCallsMakeTwoHandOffs() {
  const Desktop desktop;
  QVERIFY(desktop.isValid());
  const QByteArray site = "http://www.brennow.example/index.htm";
  const QByteArray mail = "mailto:autore@brennow.example";
  // The same address twice in one process, to show that repeated calls are not merged into one
  // hand-off.
  const Calls calls = shellCall(desktop, {file(site), file(site), file(mail)});
  QVERIFY(calls.ran);
  QCOMPARE(calls.results, (QList<int>{42, 42, 42}));
  // Records come in the order of their file names, which begin with process numbers, so they are
  // sorted before comparing. The expected list is in sorted order too: "http" before "mailto".
  QList<QList<QByteArray>> records = desktop.records();
  std::sort(records.begin(), records.end());
  QCOMPARE(records, (QList<QList<QByteArray>>{{site}, {site}, {mail}}));
}

// The recorder stays until shell_call has its result back: a layer that waited for the
// program would hold both until the recorder gave up.
void ShellTest::returnsWithoutWaitingForTheProgram() {
  const Desktop desktop;
  QVERIFY(desktop.isValid());
  QProcessEnvironment env = desktop.environment();
  // The file must not exist yet, which the fresh folder ensures. shell_call creates it after its
  // last call has returned, and that releases the recorder; without it the recorder gives up after
  // 3000 rounds of 10 ms, about 30 seconds.
  env.insert("BRENNOW_RECORDER_HOLD", desktop.root() + "/returned");
  const Calls calls = shellCall(desktop, {file("http://www.brennow.example/index.htm")}, env);
  QVERIFY(calls.ran);
  QCOMPARE(calls.results, QList<int>{42});
  QCOMPARE(desktop.records().size(), 1);
  // The recorder writes its record before it starts to wait, so the count above cannot reveal a
  // blocked call; this marker can.
  QVERIFY2(!QFile::exists(desktop.recordDir() + "/held-too-long"),
           "the call waited for the program");
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(ShellTest)
#include "shell_test.moc"
