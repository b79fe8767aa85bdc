#pragma once
// The drawing routines of the collection: one for each kind of picture, each taking the
// size from the caller and its look from a record or a scene.
#include <QColor>
#include <QImage>
#include <QSize>
#include <QStringList>

namespace assetgen {

enum class Art { Sunset, Skyline, Bokeh, Waves, Rings, Stars, Stripes, Stage, Grid, Mountains };

struct Record {
  const char* title;
  int year;
  int number;  // catalogue number
  Art art;
  QRgb colours[4];  // sky, ground, accent, ink
  int firstTrack;   // into the song list
  int trackCount;
};

enum class Scene { Stage, Studio, Outdoor, Portrait };

struct Shot {
  Scene scene;
  int seed;
  QRgb light;  // colour of the stage lights, the sky or the wall
};

// The fonts are loaded from the font files themselves, so that text looks the same
// wherever the tool runs.
bool loadFonts();

QImage frontCover(QSize size, const Record& record, int layout);
QImage backCover(QSize size, const Record& record);
QImage disc(QSize size, const Record& record);
QImage poster(QSize size, const Record& record, int kind, int seed);
QImage photo(QSize size, const Shot& shot);
QImage videoStill(QSize size, const Shot& shot);
QImage ticket(QSize size, int seed);
QImage badge(QSize size, QRgb colour, const char* top, const char* bottom, int seed, bool grainy);
QImage mosaic(QSize size);
QImage envelope(QSize size);
QImage windowIcon(QSize size);
// The pointing hand: 0 clear, 1 outline, 2 fill.
QImage handCursor(QSize size);

// A small random generator with a fixed sequence (std:: distributions differ between
// library versions).
class Rng {
 public:
  explicit Rng(quint64 seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  quint32 next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return quint32((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  double unit() { return next() / 4294967296.0; }
  double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
  int below(int n) { return int(next() % quint32(n)); }

 private:
  quint64 state_;
};

}  // namespace assetgen
