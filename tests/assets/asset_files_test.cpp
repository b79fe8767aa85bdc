// The committed pictures, icon and cursors against the manifest: first by their own header
// bytes, then as Qt's readers decode them for the window.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

#include "assets/manifest.h"

using assets::Asset;
using assets::Format;

namespace {

QString fileName(const Asset& a) {
  return QString::fromLatin1(a.file.data(), qsizetype(a.file.size()));
}

QString pathOf(const Asset& a) {
  return QStringLiteral(BRENNOW_SOURCE_DIR "/assets/") + fileName(a);
}

bool isImageFile(Format f) { return assets::isPicture(f) || f == Format::Ico || f == Format::Cur; }

// Returns a reference into kAssets. An unknown name ends the whole run, since there is no entry to
// return.
const Asset& assetNamed(const QString& name) {
  for (const Asset& a : assets::kAssets)
    if (fileName(a) == name) return a;
  qFatal("no asset %s", qPrintable(name));
}

// An offset past the end gives -1, which no byte can be, and the readers below stay negative too,
// so a truncated file fails its comparison. le32() is 64 bits wide to keep values from 0x80000000
// up positive; the bytes 28 00 00 00 give 40.
int u8(const QByteArray& b, qsizetype at) { return at < b.size() ? quint8(b[at]) : -1; }
int le16(const QByteArray& b, qsizetype at) { return u8(b, at) | u8(b, at + 1) << 8; }
int be16(const QByteArray& b, qsizetype at) { return u8(b, at) << 8 | u8(b, at + 1); }
qint64 le32(const QByteArray& b, qsizetype at) {
  return qint64(le16(b, at)) | qint64(le16(b, at + 2)) << 16;
}

// Walks the JPEG markers up to the first start-of-frame.
void checkJpeg(const QByteArray& b, const Asset& a) {
  QCOMPARE(be16(b, 0), 0xFFD8);
  qsizetype at = 2;
  for (;;) {
    QVERIFY2(at + 4 <= b.size(), "no start of frame");
    QCOMPARE(u8(b, at), 0xFF);
    const int marker = u8(b, at + 1);
    // Step by one byte: the next 0xFF may be the one that introduces the real marker.
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // Compressed data without a length follows a scan header, so the walk could not step over it.
    QVERIFY2(marker != 0xDA, "scan before any start of frame");
    // C0 to CF start a frame, except C4 (Huffman tables), C8 (reserved) and CC (arithmetic coding
    // conditions).
    const bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (sof) {
      QCOMPARE(marker, a.format == Format::JpegProgressive ? 0xC2 : 0xC0);
      QCOMPARE(u8(b, at + 4), 8);  // sample precision
      QCOMPARE(be16(b, at + 5), a.height);
      QCOMPARE(be16(b, at + 7), a.width);
      QCOMPARE(u8(b, at + 9), 3);
      return;
    }
    // The segment length includes its own two bytes but not the marker's two: a length of 16 moves
    // the walk on by 18.
    at += 2 + be16(b, at + 2);
  }
}

// A sub-block is a length byte and that many data bytes; length 0 ends the chain. at is left
// behind that terminator, or beyond the end of a truncated file, where the caller's trailer check
// fails.
void skipSubBlocks(const QByteArray& b, qsizetype& at) {
  while (at < b.size() && u8(b, at) != 0) at += 1 + u8(b, at);
  ++at;
}

void checkGif(const QByteArray& b, const Asset& a) {
  QCOMPARE(b.left(6), QByteArray("GIF89a"));
  QCOMPARE(le16(b, 6), a.width);
  QCOMPARE(le16(b, 8), a.height);
  const int packed = u8(b, 10);
  QVERIFY2(packed & 0x80, "no global colour table");
  QCOMPARE(2 << (packed & 7), 1 << a.bitsPerPixel);
  // The header and screen descriptor take 13 bytes, then come 3 bytes per colour. With 7 in the
  // low bits the table has 2 << 7 = 256 colours, so the blocks start at 781.
  qsizetype at = 13 + 3 * (2 << (packed & 7));
  int images = 0;
  for (;;) {
    QVERIFY2(at < b.size(), "no trailer");
    const int block = u8(b, at);
    if (block == 0x3B) break;
    if (block == 0x21) {
      const int label = u8(b, at + 1);
      if (label == 0xF9)
        QVERIFY2(!(u8(b, at + 3) & 1), "graphic control with a transparent colour");
      at += 2;
      skipSubBlocks(b, at);
    } else {
      QCOMPARE(block, 0x2C);
      ++images;
      QCOMPARE(le16(b, at + 5), a.width);
      QCOMPARE(le16(b, at + 7), a.height);
      const int flags = u8(b, at + 9);
      QVERIFY2(!(flags & 0x40), "interlaced");
      at += 10;
      if (flags & 0x80) at += 3 * (2 << (flags & 7));
      ++at;  // LZW minimum code size
      skipSubBlocks(b, at);
    }
  }
  QCOMPARE(images, 1);
}

void checkBmp(const QByteArray& b, const Asset& a) {
  QCOMPARE(b.left(2), QByteArray("BM"));
  QCOMPARE(le32(b, 2), qint64(b.size()));
  QCOMPARE(le32(b, 14), 40);
  QCOMPARE(le32(b, 18), a.width);
  QCOMPARE(le32(b, 22), a.height);
  QCOMPARE(le16(b, 26), 1);
  QCOMPARE(le16(b, 28), a.bitsPerPixel);
  QCOMPARE(le32(b, 30), 0);  // BI_RGB
  // The pixels must run from their offset to the end of the file, at 3 bytes a pixel with rows
  // padded to 4 bytes. A width of 5 gives 15 bytes, stored as 16.
  QCOMPARE(le32(b, 10) + qint64(((a.width * 3 + 3) & ~3) * a.height), qint64(b.size()));
}

void checkIconOrCursor(const QByteArray& b, const Asset& a) {
  const bool cursor = a.format == Format::Cur;
  QCOMPARE(le16(b, 0), 0);
  QCOMPARE(le16(b, 2), cursor ? 2 : 1);
  QCOMPARE(le16(b, 4), 1);
  QCOMPARE(u8(b, 6), a.width);
  QCOMPARE(u8(b, 7), a.height);
  // The colour count is a single byte, so 256 does not fit and is written as 0.
  QCOMPARE(u8(b, 8), a.bitsPerPixel >= 8 ? 0 : 1 << a.bitsPerPixel);
  // The same four bytes hold the hotspot in a cursor, but the plane count and bit depth in an
  // icon.
  if (cursor) {
    QCOMPARE(le16(b, 10), a.hotspotX);
    QCOMPARE(le16(b, 12), a.hotspotY);
  } else {
    QCOMPARE(le16(b, 10), 1);
    QCOMPARE(le16(b, 12), a.bitsPerPixel);
  }
  const qint64 bytes = le32(b, 14), offset = le32(b, 18);
  QCOMPARE(offset + bytes, qint64(b.size()));
  QCOMPARE(le32(b, offset), 40);
  QCOMPARE(le32(b, offset + 4), a.width);
  QCOMPARE(le32(b, offset + 8), 2 * a.height);  // the colour image and its mask
  QCOMPARE(le16(b, offset + 14), a.bitsPerPixel);
  QCOMPARE(le32(b, offset + 16), 0);
  // Colour and mask rows are each padded to 32 bits. At 32 by 32 with 4 bits a pixel, a row pair
  // is 128 + 32 = 160 bits or 20 bytes, so the image takes 40 + 64 + 640 = 744 bytes.
  const qint64 rowBits = ((a.width * a.bitsPerPixel + 31) / 32) * 32 + ((a.width + 31) / 32) * 32;
  QCOMPARE(bytes, 40 + 4 * (qint64(1) << a.bitsPerPixel) + rowBits / 8 * a.height);
}

void addRows() {
  QTest::addColumn<QString>("file");
  for (const Asset& a : assets::kAssets)
    if (isImageFile(a.format)) QTest::newRow(a.file.data()) << fileName(a);
}

QImage decode(const Asset& a) {
  QImageReader reader(pathOf(a));
  QImage image = reader.read();
  if (image.isNull()) qWarning("%s: %s", qPrintable(pathOf(a)), qPrintable(reader.errorString()));
  return image;
}

}  // namespace

class AssetFiles : public QObject {
  Q_OBJECT

 private slots:
  void headersMatchTheManifest_data() { addRows(); }
  void headersMatchTheManifest() {
    QFETCH(QString, file);
    const Asset& a = assetNamed(file);
    QFile f(pathOf(a));
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    const QByteArray b = f.readAll();
    // A failed check inside a helper returns from that helper alone, so nothing that relies on its
    // success may follow the switch.
    switch (a.format) {
      case Format::JpegBaseline:
      case Format::JpegProgressive:
        checkJpeg(b, a);
        break;
      case Format::Gif:
        checkGif(b, a);
        break;
      case Format::Bmp:
        checkBmp(b, a);
        break;
      case Format::Ico:
      case Format::Cur:
        checkIconOrCursor(b, a);
        break;
      default:
        QFAIL("not an image file");
    }
  }

  // Every picture fills its box, so none may have a see-through pixel.
  void qtDecodesEachFileToItsSize_data() { addRows(); }
  void qtDecodesEachFileToItsSize() {
    QFETCH(QString, file);
    const Asset& a = assetNamed(file);
    const QImage image = decode(a);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(a.width, a.height));
    // Icons and cursors stop here, as they may have transparent pixels.
    if (!assets::isPicture(a.format)) return;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
      for (int x = 0; x < argb.width(); ++x)
        if (qAlpha(argb.pixel(x, y)) != 255)
          QFAIL(qPrintable(QString("see-through at %1,%2").arg(x).arg(y)));
  }

  // The pointer's position is the hotspot: it must be the top of the finger.
  void handHotspotIsTheFingertip() {
    const Asset& hand = assets::asset("hand.cur");
    const QImage image = decode(hand).convertToFormat(QImage::Format_ARGB32);
    // The outer loop ends after the first row with an opaque pixel. An image that failed to decode
    // has no rows, leaves top at -1 and fails the comparison before a pixel is read.
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y)
      for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) == 255) top = y;
    QCOMPARE(top, hand.hotspotY);
    const QRgb tip = image.pixel(hand.hotspotX, hand.hotspotY);
    QCOMPARE(qAlpha(tip), 255);
    QVERIFY2(qGray(tip) < 64, "the fingertip is not on the dark outline");
    QCOMPARE(qAlpha(image.pixel(hand.hotspotX, hand.hotspotY - 1)), 0);
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        white += qAlpha(image.pixel(x, y)) == 255 && qGray(image.pixel(x, y)) > 220;
    QVERIFY2(white > 100, "the hand is not white");
  }

  // This compares decoded pixels; a difference in the hotspots would not show here.
  void windowCursorIsTheSameHand() {
    const QImage hand = decode(assets::asset("hand.cur")).convertToFormat(QImage::Format_ARGB32);
    const QImage window = decode(assets::asset("form1.cur")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(window, hand);
  }
};

QTEST_GUILESS_MAIN(AssetFiles)
#include "asset_files_test.moc"
