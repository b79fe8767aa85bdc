// The toolkit's own reaction to a run-time error no handler caught: a message naming the
// error, then the program ends. Run in a program of its own, since it ends.
#include <QProcess>
#include <QTest>

class ErrorTest : public QObject {
  Q_OBJECT

 private slots:
  void messageThenTheProgramEnds() {
    QProcess p;
    p.start(QStringLiteral(ERROR_HELPER), {});
    QVERIFY(p.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    QCOMPARE(out, QStringLiteral("title: brennow\n"
                                 "text: Run-time error '9':\n\nSubscript out of range\n"
                                 "caption kept: changed\n"
                                 "exit 1\n"));
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError())
                .contains(QStringLiteral("Run-time error '9': Subscript out of range")));
  }
};

QTEST_GUILESS_MAIN(ErrorTest)
#include "error_test.moc"
