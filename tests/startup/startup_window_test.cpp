// The real program on a real X server: what the window system learns of its window.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTest>

#include "window_test_guard.h"
#include "x11_window.h"

class StartupWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void theRealWindow() {
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(BRENNOW_BINARY_DIR "/bin/brennow"), {});
    QVERIFY(program.waitForStarted());
    X11Session x;
    QVERIFY(x.ok());

    std::optional<unsigned long> w;
    QElapsedTimer clock;
    clock.start();
    while (!(w = x.findWindow(program.processId())) && clock.elapsed() < 30000) QTest::qWait(50);
    QVERIFY2(w, "the window did not show");
    QTest::qWait(200);
    const X11WindowFacts f = x.facts(*w);

    QCOMPARE(QString::fromStdString(f.name),
             QStringLiteral("Cover dei Brennow(Risoluzione consigliata 800*600)"));
    QCOMPARE(QSize(f.width, f.height), QSize(794, 575));
    // No window manager here, so the window sits where the program put its client area.
    QCOMPARE(QPoint(f.x, f.y), QPoint(4, 23));

    // Not resizable: its smallest and largest sizes are the same.
    QVERIFY(f.hasMinMax);
    QCOMPARE(QSize(f.minWidth, f.minHeight), QSize(794, 575));
    QCOMPARE(QSize(f.maxWidth, f.maxHeight), QSize(794, 575));

    // No maximise: neither the function nor its button among the decorations.
    QVERIFY(f.motifHints.size() >= 3);
    const unsigned long kFunctions = 1, kDecorations = 2, kAll = 1;
    const unsigned long kFuncMinimize = 0x08, kFuncMaximize = 0x10, kFuncClose = 0x20;
    const unsigned long kDecorMaximize = 0x40;
    QCOMPARE(f.motifHints[0] & (kFunctions | kDecorations), kFunctions | kDecorations);
    QCOMPARE(f.motifHints[1] & (kAll | kFuncMaximize), 0ul);
    QCOMPARE(f.motifHints[1] & (kFuncMinimize | kFuncClose), kFuncMinimize | kFuncClose);
    QCOMPARE(f.motifHints[2] & (kAll | kDecorMaximize), 0ul);

    // The icon: the 16 x 16 image of form1.ico.
    QCOMPARE(f.icon.size(), size_t(2 + 16 * 16));
    QCOMPARE(f.icon[0], 16ul);
    QCOMPARE(f.icon[1], 16ul);
    const QImage ico = QImage(QStringLiteral(BRENNOW_SOURCE_DIR "/assets/form1.ico"))
                           .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(ico.size(), QSize(16, 16));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        QCOMPARE(uint32_t(f.icon[2 + size_t(y * 16 + x)]), uint32_t(ico.pixel(x, y)));

    // Closing the window ends the program.
    x.close(*w);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }
};

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  QCoreApplication app(argc, argv);
  StartupWindowTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "startup_window_test.moc"
