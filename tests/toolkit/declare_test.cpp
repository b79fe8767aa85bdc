// Declared external functions: bound by name at the first call, kept, or a run-time error
// with no call made.
#include "toolkit/declare.h"

#include <QTest>

#include "fake_shell.h"
#include "toolkit/errors.h"

using Shell = tk::DeclaredFunction<int32_t(uintptr_t, const char*, const char*, const char*,
                                           const char*, int32_t)>;

class DeclareTest : public QObject {
  Q_OBJECT

 private slots:
  void bindsAtFirstCallAndKeepsTheBinding() {
    FakeShell fake(FAKE_SHELL);
    QVERIFY(fake.ok());
    Shell shell(FAKE_SHELL, "ShellExecuteA");
    // Constructing the declaration must not bind it: the entry stays null until the first call.
    QCOMPARE(shell.entry(), nullptr);
    fake.setResult(77);
    // The record lives in the library and is not cleared while that stays loaded, so a count taken
    // now gives the index of the next call: before is "first", before + 1 is "second".
    const int before = fake.calls();
    QCOMPARE(shell(0x1234, nullptr, "first", nullptr, nullptr, 1), 77);
    QCOMPARE(shell.entry(), fake.entry());
    // Another result for the second call shows that it reached the function again; a remembered
    // answer would still be 77.
    fake.setResult(5);
    QCOMPARE(shell(0, nullptr, "second", nullptr, nullptr, 1), 5);
    QCOMPARE(shell.entry(), fake.entry());
    QCOMPARE(fake.calls(), before + 2);
    QCOMPARE(fake.file(before), std::string("first"));
    QCOMPARE(fake.owner(before), uintptr_t(0x1234));
    QCOMPARE(fake.file(before + 1), std::string("second"));
  }

  // The two rows fail at different steps: the first library cannot be opened, while the second
  // opens but has no ShellExecuteW.
  void errorsWithoutACall_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such library")
        << "libbrennow_no_such_library.so"
        << "ShellExecuteA" << 53 << "Run-time error '53':\n\nFile not found";
    QTest::newRow("no such function") << FAKE_SHELL << "ShellExecuteW" << 453
                                      << "Run-time error '453':\n\nCan't find DLL entry point";
  }
  void errorsWithoutACall() {
    QFETCH(QString, library);
    QFETCH(QString, function);
    QFETCH(int, number);
    QFETCH(QString, message);
    FakeShell fake(FAKE_SHELL);
    const int before = fake.calls();
    Shell shell(library.toStdString(), function.toStdString());
    // The second attempt shows that a failed binding is not kept: it must raise the same error and
    // leave the entry null again.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        shell(0, nullptr, "x", nullptr, nullptr, 1);
        QFAIL("no error raised");
      } catch (const tk::RuntimeError& e) {
        QCOMPARE(e.number(), number);
        QCOMPARE(tk::runtimeErrorMessage(e), message);
      }
      QCOMPARE(shell.entry(), nullptr);
    }
    QCOMPARE(fake.calls(), before);
  }
};

// No widgets are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(DeclareTest)
#include "declare_test.moc"
