// Our GIF writer's LZW stream, read back by Qt's GIF reader: the code widths must grow and
// the table must be cleared exactly where a reader expects it.
#include <QBuffer>
#include <QImageReader>
#include <QTest>

#include "writers.h"

using assetgen::Indexed;

namespace {

Indexed fixture(int width, int height, int colours, quint32 seed) {
  Indexed image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < 256; ++i) image.palette.append(qRgb(i, 255 - i, (i * 7) & 255));
  quint32 state = seed * 2654435761u + 1;
  for (int i = 0; i < width * height; ++i) {
    state = state * 1664525u + 1013904223u;
    image.pixels.append(static_cast<unsigned char>((state >> 16) % quint32(colours)));
  }
  return image;
}

// Empty when it reads back the same, else where it does not.
QString mismatch(const Indexed& image) {
  QByteArray bytes = assetgen::gif(image);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  const QImage decoded = reader.read();
  if (decoded.size() != QSize(image.width, image.height)) return "size " + reader.errorString();
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((decoded.pixel(x, y) | 0xff000000u) != image.palette[image.pixels[y * image.width + x]])
        return QString("pixel %1,%2").arg(x).arg(y);
  return {};
}

}  // namespace

class GifWriter : public QObject {
  Q_OBJECT

 private slots:
  void readsBack_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("colours");
    QTest::newRow("one pixel") << 1 << 1 << 1;
    QTest::newRow("one colour, long runs") << 200 << 150 << 1;
    QTest::newRow("four colours") << 810 << 40 << 4;
    QTest::newRow("noise, the table cleared many times") << 300 << 300 << 256;
  }
  void readsBack() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, colours);
    QCOMPARE(mismatch(fixture(width, height, colours, 1)), QString());
  }

  // In noise nearly every pixel adds a code, so these lengths end the stream just before,
  // on and just after each width step (512, 1024, 2048 codes) and the clear at 4096.
  void everyEndingAroundTheWidthSteps() {
    for (int step : {512, 1024, 2048, 4096})
      for (int n = step - 258 - 24; n <= step - 258 + 24; ++n) {
        const QString where = mismatch(fixture(n, 1, 256, quint32(n)));
        QVERIFY2(where.isEmpty(), qPrintable(QString("%1 pixels: %2").arg(n).arg(where)));
      }
  }
};

QTEST_GUILESS_MAIN(GifWriter)
#include "gif_writer_test.moc"
