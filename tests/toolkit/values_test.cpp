// The value operations and units of the layer.
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>
#include <limits>

#include "toolkit/basic.h"
#include "toolkit/errors.h"
#include "toolkit/units.h"

using namespace tk;

// Qt Test calls the private slots. A slot whose name ends in _data fills a table, and the slot of
// the same name without the suffix then runs once for each row, reading it with QFETCH. The other
// slots run once and hold their cases themselves.
class ValuesTest : public QObject {
  Q_OBJECT

 private slots:
  void add16_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("sum");  // -99999: overflow
    QTest::newRow("small") << 49 << 1 << 50;
    QTest::newRow("negative") << -5 << 3 << -2;
    QTest::newRow("to the top") << 32766 << 1 << 32767;
    QTest::newRow("past the top") << 32767 << 1 << -99999;
    QTest::newRow("to the bottom") << -32767 << -1 << -32768;
    QTest::newRow("past the bottom") << -32768 << -1 << -99999;
  }
  void add16() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, sum);
    // The marker lies outside the 16-bit range, so it can't be mistaken for a real sum.
    if (sum != -99999) {
      // The tk:: is needed: inside the class the bare name finds the slot, which takes no
      // arguments and hides the function.
      QCOMPARE(int(tk::add16(int16_t(a), int16_t(b))), sum);
      return;
    }
    try {
      tk::add16(int16_t(a), int16_t(b));
      // Reached only if add16 returned normally, so a missing exception fails the row instead of
      // passing unnoticed.
      QFAIL("no overflow raised");
    } catch (const RuntimeError& e) {
      QCOMPARE(e.number(), 6);
      QCOMPARE(runtimeErrorMessage(e), QStringLiteral("Run-time error '6':\n\nOverflow"));
    }
  }

  void toText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("fifty") << 50 << "50";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("negative") << -7 << "-7";
    // This value has no positive counterpart in 16 bits, so a conversion that negated it at that
    // width would go wrong.
    QTest::newRow("smallest") << -32768 << "-32768";
  }
  void toText() {
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(tk::toText(int16_t(value)), text);
  }

  void textEqual_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("equal");
    QTest::newRow("same") << "FRONT"
                          << "FRONT" << true;
    QTest::newRow("case") << "Front"
                          << "FRONT" << false;
    QTest::newRow("trailing blank") << "FRONT "
                                    << "FRONT" << false;
    QTest::newRow("empty") << ""
                           << "FRONT" << false;
    QTest::newRow("both empty") << ""
                                << "" << true;
  }
  void textEqual() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    QCOMPARE(tk::textEqual(a, b), equal);
  }

  void joinPutsLeftFirst() {
    QCOMPARE(tk::join(QStringLiteral("mailto:"), QStringLiteral("a@b.example")),
             QStringLiteral("mailto:a@b.example"));
  }

  void toAnsiIsLatin1ZeroTerminated() {
    const QByteArray ascii = toAnsi(QStringLiteral(" http://x.example/ "));
    QCOMPARE(ascii, QByteArray(" http://x.example/ "));
    // Index size() is one past the last character, where QByteArray keeps its terminator; size()
    // does not count it.
    QCOMPARE(ascii.constData()[ascii.size()], '\0');
    // U+00E8 fits in one byte, E8, while U+20AC below lies beyond FF and has no Latin-1 form.
    QCOMPARE(toAnsi(QStringLiteral("caff\u00e8")), QByteArray("caff\xe8"));
    QCOMPARE(toAnsi(QStringLiteral("\u20ac")), QByteArray("?"));
  }

  void colours_data() {
    QTest::addColumn<uint>("value");
    QTest::addColumn<QColor>("colour");
    // Red is in the lowest byte: C0B0FF splits into blue C0 = 192, green B0 = 176 and red FF =
    // 255.
    QTest::newRow("pink") << 0x00C0B0FFu << QColor(255, 176, 192);
    QTest::newRow("golden yellow") << 0x0000E0FFu << QColor(255, 224, 0);
    QTest::newRow("cyan") << 0x00FFFF00u << QColor(0, 255, 255);
    QTest::newRow("red") << 0x000000FFu << QColor(255, 0, 0);
    QTest::newRow("blue") << 0x00FF0000u << QColor(0, 0, 255);
    // With the top bit set the low byte picks a palette role instead of giving a colour.
    QTest::newRow("window background") << 0x80000005u << QColor(1, 2, 3);
    QTest::newRow("window text") << 0x80000008u << QColor(4, 5, 6);
    QTest::newRow("button face") << 0x8000000Fu << QColor(7, 8, 9);
    QTest::newRow("button text") << 0x80000012u << QColor(10, 11, 12);
  }
  void colours() {
    QFETCH(uint, value);
    QFETCH(QColor, colour);
    // Each role gets a colour of its own, so a value resolved through the wrong role can't pass.
    QPalette p;
    p.setColor(QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Text, QColor(4, 5, 6));
    p.setColor(QPalette::Button, QColor(7, 8, 9));
    p.setColor(QPalette::ButtonText, QColor(10, 11, 12));
    QCOMPARE(resolveColor(value, p), colour);
  }

  void twips() {
    // A pixel is 15 twips: 11910 / 15 = 794, and back, 333 * 15 = 4995.
    QCOMPARE(twipsToPixels(11910), 794);
    QCOMPARE(twipsToPixels(8625), 575);
    QCOMPARE(pixelsToTwips(331 + 2), 4995);
  }

  void pointsToPixels_data() {
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("pixels");
    // A point is 4/3 of a pixel, at 96 pixels to 72 points: 9.75 * 96 / 72 = 13.
    QTest::newRow("9.75") << 9.75 << 13;
    QTest::newRow("12") << 12.0 << 16;
    QTest::newRow("18") << 18.0 << 24;
  }
  void pointsToPixels() {
    QFETCH(double, points);
    QFETCH(int, pixels);
    QCOMPARE(tk::pointsToPixels(points), pixels);
    // pixelSize() is -1 for a font sized in points, so this also requires makeFont to set the size
    // in pixels.
    QCOMPARE(makeFont({"MS Sans Serif", points, 400}).pixelSize(), pixels);
  }

  void standInFonts() {
    const QFontInfo black(makeFont({"Arial Black", 12, 700}));
    QCOMPARE(black.family(), QStringLiteral("Lato"));
    QCOMPARE(black.weight(), int(QFont::Black));
    QCOMPARE(black.styleName(), QStringLiteral("Black"));
    const QFontInfo sans(makeFont({"MS Sans Serif", 9.75, 400}));
    QCOMPARE(sans.family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(sans.weight(), int(QFont::Normal));
    QCOMPARE(QFontInfo(makeFont({"MS Sans Serif", 9.75, 700})).weight(), int(QFont::Bold));
  }

  void cursorKeepsTheFilesHotspot() {
    QFile f(QStringLiteral(BRENNOW_SOURCE_DIR "/tests/toolkit/fixtures/tk_hand.cur"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(curHotspot(bytes), std::optional<QPoint>(QPoint(5, 7)));
    const std::optional<QCursor> c = cursorFromCur(bytes);
    QVERIFY(c);
    QCOMPARE(c->hotSpot(), QPoint(5, 7));
    QCOMPARE(c->pixmap().size(), QSize(32, 32));
    // An icon file is no cursor: its entry holds planes and bit count there, not a hotspot.
    QByteArray ico = bytes;
    // Byte 2 is the low byte of the file's type: 1 for an icon, 2 for a cursor.
    ico[2] = 1;
    QVERIFY(!curHotspot(ico));
    // The header takes 6 bytes and a directory entry 16, so 20 bytes end inside the first entry.
    QVERIFY(!cursorFromCur(bytes.left(20)));
  }
};

QTEST_MAIN(ValuesTest)
#include "values_test.moc"
