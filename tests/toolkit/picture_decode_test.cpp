// The toolkit's own picture decoding: every embedded picture, icon and cursor comes out as
// Qt's image readers see it, a GIF of the kinds the embedded one is not (interlaced, with
// transparency and a local colour table) too, and damaged data gives a null image.
#include "toolkit/picture_decode.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>
#include <vector>

#include "assets/manifest.h"

namespace {

QByteArray assetBytes(std::string_view file) {
  QFile f(QStringLiteral(":/assets/") + QString::fromLatin1(file.data(), qsizetype(file.size())));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What Qt's readers make of the data, in one format for comparing.
QImage byQt(const QByteArray& data, const char* format = nullptr) {
  return QImage::fromData(data, format).convertToFormat(QImage::Format_ARGB32);
}

QString firstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return QStringLiteral("size %1x%2 against %3x%4")
        .arg(a.width())
        .arg(a.height())
        .arg(b.width())
        .arg(b.height());
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return QStringLiteral("pixel %1,%2: %3 against %4")
            .arg(x)
            .arg(y)
            .arg(a.pixel(x, y), 8, 16)
            .arg(b.pixel(x, y), 8, 16);
  return {};
}

// GIF image data as plain codes of minCodeSize + 1 bits, a clear code before every two, so the
// code width never grows; enough to give a decoder any picture.
QByteArray lzwPlain(const std::vector<uint8_t>& indexes, int minCodeSize) {
  const int clear = 1 << minCodeSize, width = minCodeSize + 1;
  QByteArray out;
  uint32_t bits = 0;
  int count = 0;
  auto put = [&](int code) {
    bits |= uint32_t(code) << count;
    count += width;
    while (count >= 8) {
      out.append(char(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  };
  for (size_t i = 0; i < indexes.size(); ++i) {
    if (i % 2 == 0) put(clear);
    put(indexes[i]);
  }
  put(clear + 1);
  if (count > 0) out.append(char(bits & 0xFF));
  return out;
}

void u16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}

// An 8x6 GIF89a: a global table, an image with a local table, interlaced, index 3 transparent.
QByteArray smallGif() {
  QByteArray b("GIF89a");
  u16(b, 8);
  u16(b, 6);
  b.append(char(0x81)).append('\0').append('\0');  // 4-entry global table
  for (int c : {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00}) {
    b.append(char(c >> 16)).append(char(c >> 8 & 0xFF)).append(char(c & 0xFF));
  }
  b.append("\x21\xF9\x04\x01\x00\x00\x03\x00", 8);  // transparent index 3
  b.append(char(0x2C));
  u16(b, 0);
  u16(b, 0);
  u16(b, 8);
  u16(b, 6);
  b.append(char(0x80 | 0x40 | 0x01));  // local 4-entry table, interlaced
  for (int c : {0x102030, 0x405060, 0x708090, 0xA0B0C0}) {
    b.append(char(c >> 16)).append(char(c >> 8 & 0xFF)).append(char(c & 0xFF));
  }
  std::vector<uint8_t> indexes;
  for (int i = 0; i < 48; ++i) indexes.push_back(uint8_t((i * 7 + i / 8) % 4));
  const QByteArray data = lzwPlain(indexes, 2);
  b.append(char(2));
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray part = data.mid(at, 255);
    b.append(char(part.size())).append(part);
  }
  b.append('\0').append(char(0x3B));
  return b;
}

}  // namespace

class PictureDecodeTest : public QObject {
  Q_OBJECT

 private slots:
  void embeddedFilesAsQtReadsThem_data() {
    QTest::addColumn<QString>("file");
    for (const assets::Asset& a : assets::kAssets)
      if (a.format != assets::Format::Swf && a.format != assets::Format::StoredState)
        QTest::newRow(a.file.data()) << QString::fromLatin1(a.file.data(), a.file.size());
  }
  void embeddedFilesAsQtReadsThem() {
    QFETCH(QString, file);
    const QByteArray data = assetBytes(file.toStdString());
    QVERIFY(!data.isEmpty());
    const bool icon = file.endsWith(QLatin1String(".ico")) || file.endsWith(QLatin1String(".cur"));
    const QImage ours = icon ? tk::decodeIconImage(data) : tk::decodePicture(data);
    QVERIFY(!ours.isNull());
    // Kept in the screen's own formats: opaque, or premultiplied where something shows through.
    QVERIFY(ours.format() == QImage::Format_RGB32 ||
            ours.format() == QImage::Format_ARGB32_Premultiplied);
    const QString difference = firstDifference(ours.convertToFormat(QImage::Format_ARGB32),
                                               byQt(data, icon ? "ICO" : nullptr));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
  }

  void interlacedTransparentGif() {
    const QImage ours = tk::decodePicture(smallGif());
    QCOMPARE(ours.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(ours.size(), QSize(8, 6));
    // The rows arrive as 0, 4 (every 8th from 0 and from 4), 2 (every 4th from 2), 1, 3, 5.
    const int rowOrder[] = {0, 4, 2, 1, 3, 5};
    const QRgb local[] = {0xFF102030, 0xFF405060, 0xFF708090, 0};
    for (int i = 0; i < 48; ++i) {
      const int x = i % 8, y = rowOrder[i / 8];
      QCOMPARE(ours.pixel(x, y), local[(i * 7 + i / 8) % 4]);
    }
  }

  void damagedDataGivesNoPicture_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("icon");
    const QByteArray jpeg = assetBytes("picture1.jpg");
    const QByteArray gif = assetBytes("picture6.gif");
    const QByteArray bmp = assetBytes("picture10.bmp");
    const QByteArray cur = assetBytes("hand.cur");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not a picture") << QByteArray("PK\x03\x04 something else") << false;
    QTest::newRow("jpeg header only") << jpeg.left(200) << false;
    QTest::newRow("gif header only") << gif.left(13) << false;
    QTest::newRow("gif cut in its colour table") << gif.left(400) << false;
    QTest::newRow("gif without image data") << gif.left(800 + 13).append(char(0x3B)) << false;
    QByteArray badCode = smallGif();
    badCode[badCode.indexOf(char(0x2C)) + 10 + 12 + 1 + 1] = char(0xFF);  // a code not yet defined
    QTest::newRow("gif with an undefined code") << badCode << false;
    QTest::newRow("bmp cut in its pixels") << bmp.left(bmp.size() - 40) << false;
    QByteArray huge = bmp;
    huge[18] = huge[19] = huge[20] = char(0xFF);  // width 16 million
    huge[21] = char(0x00);
    QTest::newRow("bmp of an absurd size") << huge << false;
    QByteArray badOffset = cur;
    badOffset[18] = badOffset[19] = char(0xFF);
    QTest::newRow("cursor image outside the file") << badOffset << true;
    QTest::newRow("cursor cut in its bitmap") << cur.left(100) << true;
    QTest::newRow("icon directory only") << cur.left(6) << true;
  }
  void damagedDataGivesNoPicture() {
    QFETCH(QByteArray, data);
    QFETCH(bool, icon);
    const QImage image = icon ? tk::decodeIconImage(data) : tk::decodePicture(data);
    QVERIFY(image.isNull());
  }

  // A picture cut short keeps what arrived, as Qt's readers do, and never reads past the end.
  void truncatedAnywhereIsSafe() {
    for (const char* file : {"picture6.gif", "picture10.bmp", "fro_0.jpg", "form1.cur"}) {
      const QByteArray data = assetBytes(file);
      for (qsizetype n = 0; n < data.size(); n += std::max<qsizetype>(1, data.size() / 97)) {
        const QByteArray cut = data.left(n);
        const bool icon = QByteArray(file).endsWith(".cur");
        const QImage image = icon ? tk::decodeIconImage(cut) : tk::decodePicture(cut);
        if (!image.isNull()) QVERIFY(image.width() > 0 && image.height() > 0);
      }
    }
  }
};

QTEST_GUILESS_MAIN(PictureDecodeTest)
#include "picture_decode_test.moc"
