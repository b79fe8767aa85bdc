// A frame drawn by the player, compared pixel by pixel with what the movie says.
#include <QtTest>

#include "movie/player.h"
#include "test_movies.h"

using namespace testmovies;

namespace {

// Shape coordinates are in twips, twenty to a pixel, so 10 * px is 200. The probes further down
// use whole pixels instead.
constexpr int px = 20;  // twips

w::ColormappedBitmap checker() {
  // 4 x 4, every pixel its own colour.
  w::ColormappedBitmap b;
  // Table entry i belongs to pixel i, counted row by row, so the index bytes simply run from 0 to
  // 15. The largest product is 15 * 16 = 240, which still fits a byte.
  b.width = b.height = 4;
  for (int i = 0; i < 16; ++i) {
    b.table.push_back({uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i % 4 * 60)});
    b.indices.push_back(uint8_t(i));
  }
  return b;
}
// Must repeat the formula in checker(), or the bitmap probes compare against the wrong colours.
// Pixel (1, 2) has i = 9 and gives (144, 111, 60).
QRgb checkerAt(int x, int y) {
  const int i = y * 4 + x;
  return qRgb(i * 16, 255 - i * 16, i % 4 * 60);
}

// Takes whole pixels and fills with character 1, so the checker has to be defined under that id.
// The bitmap's origin is set to the rectangle's own corner, which makes checkerAt(0, 0) the top
// left pixel of the shape. Bounds list both x edges and then both y edges, unlike rect(), which
// takes a corner and a size.
w::Shape bitmapFill(uint8_t type, int x, int y, int wPx, int hPx) {
  w::Shape s;
  s.bounds = {x * px, (x + wPx) * px, y * px, (y + hPx) * px};
  s.fills = {w::FillStyle::bitmap(1, x * px, y * px, type)};
  s.records = w::ShapeBuilder().fill1(1).rect(x * px, y * px, wPx * px, hPx * px).records();
  return s;
}

QByteArray testFrame() {
  w::MovieWriter m;
  m.setBackgroundColor({200, 200, 200});
  m.defineBitsLossless(1, checker());
  // Red, drawn clockwise with fill1.
  m.defineShape(2, w::solidRectShape({255, 0, 0}, 10 * px, 10 * px, 40 * px, 20 * px));
  // Blue, drawn anticlockwise with fill0: the inside is on the left of each edge.
  {
    w::Shape s;
    s.bounds = {60 * px, 100 * px, 10 * px, 30 * px};
    s.fills = {w::FillStyle::solid(w::Rgb{0, 0, 255})};
    s.records = w::ShapeBuilder()
                    .fill0(1)
                    .moveTo(60 * px, 10 * px)
                    .lineTo(60 * px, 30 * px)
                    .lineTo(100 * px, 30 * px)
                    .lineTo(100 * px, 10 * px)
                    .lineTo(60 * px, 10 * px)
                    .records();
    m.defineShape(3, s);
  }
  // The three bitmap shapes differ in how they relate to the 4 x 4 checker: this one fits it
  // exactly, the next is three tiles wide, and the last is twice its size both ways, so most of it
  // lies beyond the bitmap's edges.
  m.defineShape(4, bitmapFill(swf::kFillClippedBitmap, 10, 40, 4, 4));
  m.defineShape(5, bitmapFill(swf::kFillRepeatingBitmap, 30, 40, 12, 4));
  m.defineShape(6, bitmapFill(swf::kFillClippedBitmapHard, 60, 40, 8, 8));
  {
    // A green line two pixels wide, no fill.
    w::Shape s;
    // The bounds allow for the line's thickness: centred on y = 70 and two pixels wide, it covers
    // rows 69 and 70.
    s.bounds = {10 * px, 50 * px, 69 * px, 71 * px};
    s.lines = {{uint16_t(2 * px), {0, 160, 0, 255}}};
    s.records =
        w::ShapeBuilder().line(1).moveTo(10 * px, 70 * px).lineTo(50 * px, 70 * px).records();
    m.defineShape(7, s);
  }
  // The first argument is the depth and the second the character id. The placed shapes do not
  // overlap, so each probe sees one shape or the background.
  m.placeObject2(w::PlaceObject2::place(1, 2));
  m.placeObject2(w::PlaceObject2::place(2, 3));
  m.placeObject2(w::PlaceObject2::place(3, 4));
  m.placeObject2(w::PlaceObject2::place(4, 5));
  m.placeObject2(w::PlaceObject2::place(5, 6));
  m.placeObject2(w::PlaceObject2::place(6, 7));
  // The red rectangle again, lower down, turned yellow by a colour transform.
  w::PlaceObject2 tinted = w::PlaceObject2::place(7, 2, w::Matrix::translate(0, 65 * px));
  // The first array multiplies, with 256 standing for 1, and the second adds. Red (255, 0, 0)
  // keeps its red, gains 255 green and becomes (255, 255, 0).
  tinted.cxform =
      w::CxForm{std::array<int16_t, 4>{256, 0, 0, 256}, std::array<int16_t, 4>{0, 255, 0, 0}};
  m.placeObject2(tinted);
  m.showFrame();
  return m.finish();
}

}  // namespace

class RenderTest : public QObject {
  Q_OBJECT
 private slots:
  void drawsTheFrameAsTheMovieSays() {
    movie::Player::Options o;
    // With no timer of its own and no pump() call here, the player stays on the first frame while
    // it is grabbed.
    o.ownTimer = false;
    o.audio = movie::Player::Audio::Manual;
    movie::Player p(stored(testFrame()), o);
    // At this size one movie pixel is one widget pixel, so probe coordinates can be read straight
    // from testFrame().
    p.resize(110, 103);
    QVERIFY(p.hasMovie());
    const QImage img = p.grabFrame();
    img.save("/tmp/movie_render_test.png");

    const QRgb grey = qRgb(200, 200, 200), red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    struct Probe {
      int x, y;
      QRgb want;
      const char* what;
    };
    // Edges are half open: the red shape starts at x = 10 and is 40 wide, so x = 49 is red and x =
    // 50 is grey. For the repeating bitmap take the offset modulo 4: x = 41 is 11 from the left,
    // column 3. For the large clipped one cap it at 3: x = 66 is 6 from the left, also column 3.
    const std::vector<Probe> probes = {
        {0, 0, grey, "background"},
        {5, 50, grey, "background"},
        {10, 10, red, "fill1 corner"},
        {49, 29, red, "fill1 far corner"},
        {50, 20, grey, "right of fill1"},
        {30, 30, grey, "below fill1"},
        {60, 10, blue, "fill0 corner"},
        {99, 29, blue, "fill0 far corner"},
        {100, 20, grey, "right of fill0"},
        {10, 40, checkerAt(0, 0), "clipped bitmap"},
        {13, 43, checkerAt(3, 3), "clipped bitmap"},
        {12, 41, checkerAt(2, 1), "clipped bitmap"},
        {14, 41, grey, "right of the clipped bitmap"},
        {30, 40, checkerAt(0, 0), "repeating bitmap"},
        {35, 42, checkerAt(1, 2), "repeating bitmap, second tile"},
        {41, 43, checkerAt(3, 3), "repeating bitmap, third tile"},
        {63, 43, checkerAt(3, 3), "clipped bitmap inside"},
        {66, 41, checkerAt(3, 1), "clipped bitmap, edge pixels repeated right"},
        {61, 46, checkerAt(1, 3), "clipped bitmap, edge pixels repeated down"},
        {67, 47, checkerAt(3, 3), "clipped bitmap, corner repeated"},
        {30, 69, qRgb(0, 160, 0), "line"},
        {30, 70, qRgb(0, 160, 0), "line"},
        {30, 67, grey, "above the line"},
        {30, 80, qRgb(255, 255, 0), "colour transform"},
    };
    // Colours must match exactly, and the first mismatch ends the test. The message prints both
    // values in hexadecimal, alpha first.
    for (const Probe& pr : probes)
      QVERIFY2(img.pixel(pr.x, pr.y) == pr.want, qPrintable(QString("%1 at %2,%3: %4 instead of %5")
                                                                .arg(pr.what)
                                                                .arg(pr.x)
                                                                .arg(pr.y)
                                                                .arg(img.pixel(pr.x, pr.y), 8, 16)
                                                                .arg(pr.want, 8, 16)));
  }

  void showAllScalesAndCentres() {
    // Twice the frame's width and the same height: drawn 1:1, centred across.
    movie::Player::Options o;
    o.ownTimer = false;
    o.audio = movie::Player::Audio::Manual;
    movie::Player p(stored(testFrame()), o);
    p.resize(220, 103);
    const QImage img = p.grabFrame();
    // The spare width is 220 - 110 = 110, half on each side, so everything shifts right by 55. The
    // red edge moves from 10 to 65, and the pixel before it is still background.
    QCOMPARE(img.pixel(55 + 10, 10), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(55 + 9, 10), qRgb(200, 200, 200));
  }
};

QTEST_MAIN(RenderTest)
#include "render_test.moc"
