// Writes the intro movie and the animation control's stored block.
//
//   assetgen_movie OUTDIR        intro.swf and shockwaveflash1.state into OUTDIR
//   assetgen_movie --wav DIR     the three tunes as they were synthesised, tune1.wav ... tune3.wav
//   assetgen_movie --png DIR     the 28 bitmaps and a few composed frames, to look at
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cstdio>
#include <exception>

#include "intro_movie.h"
#include "mp3_encoder.h"
#include "tunes.h"

namespace {

// Highest first: the best that still fits the movie's length.
constexpr int kBitRates[] = {128, 112, 96, 80};

// A short write counts as a failure too. The message goes out here, so callers only have to pass
// on an exit code.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "assetgen_movie: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// A 44-byte header and then the samples, low byte first whatever the host's byte order. The
// samples must already be interleaved by channel.
QByteArray wav(const std::vector<int16_t>& pcm) {
  QByteArray out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i) & 0xFF));
  };
  auto u16 = [&](uint16_t v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
  const uint32_t data = uint32_t(pcm.size() * 2);
  out.append("RIFF");
  // The RIFF length leaves out its own eight bytes: 44 - 8 = 36, plus the samples.
  u32(36 + data);
  out.append("WAVEfmt ");
  u32(16);
  u16(1);
  u16(tunes::kChannels);
  u32(tunes::kSampleRate);
  // Bytes per second. The 4 here and in the block size below is two channels of two bytes, so both
  // depend on kChannels being 2.
  u32(tunes::kSampleRate * 4);
  u16(4);
  u16(16);
  out.append("data");
  u32(data);
  for (int16_t s : pcm) u16(uint16_t(s));
  return out;
}

// Tunes count from 0 here and in the results; file names and printed lines add 1.
std::array<mp3::Encoded, 3> encodeAll(int kbps) {
  std::array<mp3::Encoded, 3> out;
  for (int tune = 0; tune < 3; ++tune) out[size_t(tune)] = mp3::encode(tunes::render(tune), kbps);
  return out;
}

// Tries the rates from the top and writes the first movie that comes out at exactly the wanted
// length. The last rate, 80, is written whatever its length.
int writeMovie(const QString& dir) {
  // Render and encode once per bit rate tried; the rate is the highest that fits.
  for (int kbps : kBitRates) {
    const auto encoded = encodeAll(kbps);
    std::array<intro::Clip, 3> clips;
    // A decoder puts out the encoder's delay and its own before the first real sample. The sum
    // tells the player how many samples to skip, so that the tune starts on its beat.
    for (size_t i = 0; i < 3; ++i)
      clips[i] = {encoded[i].frames, encoded[i].encoderDelay + mp3::kDecoderDelay};
    // build pads a movie that is short enough, so a length that still differs means that this rate
    // left no room and the next lower one is tried.
    const intro::Movie movie = intro::build(clips, intro::kWantedLength);
    if (uint32_t(movie.swf.size()) != intro::kWantedLength &&
        kbps != kBitRates[std::size(kBitRates) - 1])
      continue;
    QDir().mkpath(dir);
    // Made from the same bytes as intro.swf, so the two outputs carry the same movie.
    const QByteArray state = intro::storedState(movie.swf);
    if (!writeFile(dir + "/intro.swf", movie.swf) ||
        !writeFile(dir + "/shockwaveflash1.state", state))
      return 1;
    std::printf("intro.swf: %lld bytes (%u of them padding), %d kbit/s MP3\n",
                qlonglong(movie.swf.size()), movie.paddingBytes, kbps);
    for (size_t i = 0; i < 3; ++i)
      std::printf("  clip %zu: %d MPEG frames, %lld bytes, encoder delay %d, SeekSamples %d\n",
                  i + 1, encoded[i].frameCount, qlonglong(encoded[i].frames.size()),
                  encoded[i].encoderDelay, clips[i].seekSamples);
    std::printf("shockwaveflash1.state: %lld bytes\n", qlonglong(state.size()));
    return 0;
  }
  return 1;
}

// An existing directory is fine for mkpath; one that cannot be made shows up as writeFile's error.
int writeWavs(const QString& dir) {
  QDir().mkpath(dir);
  for (int tune = 0; tune < 3; ++tune)
    if (!writeFile(QString("%1/tune%2.wav").arg(dir).arg(tune + 1), wav(tunes::render(tune))))
      return 1;
  return 0;
}

// --- looking at it

QImage toImage(const swf::writer::ColormappedBitmap& b) {
  QImage img(b.width, b.height, QImage::Format_RGB32);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // Rows follow each other without padding, so the index is y * width + x.
      const auto& c = b.table[b.indices[size_t(y * b.width + x)]];
      img.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
  return img;
}

// The rotateSkew pair goes in as m12 and m21: the first adds x to the new y, the second adds y to
// the new x. Swapped, the notes would turn the other way. An absent pair means no scaling or no
// turn.
QTransform toQt(const swf::writer::Matrix& m) {
  const double sx = m.scale ? m.scale->first : 1, sy = m.scale ? m.scale->second : 1;
  const double r0 = m.rotateSkew ? m.rotateSkew->first : 0,
               r1 = m.rotateSkew ? m.rotateSkew->second : 0;
  return QTransform(sx, r0, r1, sy, m.translateX, m.translateY);
}

// Fills each fill style's loops: enough for the shapes this movie has (fill1 only, closed).
void drawShape(QPainter& p, const intro::Movie& movie, const swf::writer::Shape& s) {
  using namespace swf::writer;
  // One path per fill style, so a fill's loops are filled together and the even-odd rule works
  // within that fill only.
  std::map<uint32_t, QPainterPath> paths;
  uint32_t fill = 0;
  // Edges are stored as steps from the last point, so the pen must advance even while no fill is
  // set.
  QPointF pen;
  for (const ShapeRecord& r : s.records) {
    if (const auto* c = std::get_if<StyleChange>(&r)) {
      if (c->fillStyle1) fill = *c->fillStyle1;
      if (c->moveTo) {
        // A move is measured from the shape's origin, not from the pen.
        pen = QPointF(c->moveTo->first, c->moveTo->second);
        if (fill) paths[fill].moveTo(pen);
      }
    } else if (const auto* e = std::get_if<StraightEdge>(&r)) {
      pen += QPointF(e->dx, e->dy);
      if (fill) paths[fill].lineTo(pen);
    } else if (const auto* q = std::get_if<CurvedEdge>(&r)) {
      const QPointF control = pen + QPointF(q->controlDx, q->controlDy);
      // The anchor's step starts at the control point, not at the curve's start.
      pen = control + QPointF(q->anchorDx, q->anchorDy);
      if (fill) paths[fill].quadTo(control, pen);
    }
  }
  for (auto& [index, path] : paths) {
    // Fill numbers start at 1, with 0 for no fill; the fill checks above keep 0 out of the map.
    const FillStyle& f = s.fills[index - 1];
    path.setFillRule(Qt::OddEvenFill);
    if (f.type == swf::kFillSolid) {
      p.fillPath(path, QColor(f.color.r, f.color.g, f.color.b));
    } else {
      QBrush brush(toImage(movie.bitmaps.at(f.bitmapId)));
      brush.setTransform(toQt(f.matrix));
      p.fillPath(path, brush);
    }
  }
}

// Draws one recorded frame at four times its size. hotTile is the tile to show as if the pointer
// were over it, or -1 for none; it has no effect on the current tile, which is placed as a plain
// shape. frame counts from 0 and must be within the movie.
QImage composeFrame(const intro::Movie& movie, int frame, int hotTile) {
  constexpr int kZoom = 4;
  QImage img(110 * kZoom, 103 * kZoom, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  for (const auto& [depth, placed] : movie.frames[size_t(frame)]) {
    // The object's own matrix comes first, then the change from twips to image pixels: 20 twips
    // make one movie pixel, which is 4 here.
    p.setTransform(toQt(placed.matrix) * QTransform::fromScale(kZoom / 20.0, kZoom / 20.0));
    if (auto s = movie.shapes.find(placed.id); s != movie.shapes.end()) {
      drawShape(p, movie, s->second);
    } else if (auto b = movie.buttons.find(placed.id); b != movie.buttons.end()) {
      // Tile depths start at 20, as tileDepth in the movie's code has it; change both together.
      const uint8_t state = depth - 20 == hotTile ? swf::kStateOver : swf::kStateUp;
      for (const auto& r : b->second.records)
        if (r.states & state) drawShape(p, movie, movie.shapes.at(r.characterId));
    }
  }
  return img;
}

int writePngs(const QString& dir) {
  QDir().mkpath(dir);
  std::array<intro::Clip, 3> silent;
  for (auto& c : silent) c.mp3Frames = QByteArray(4, '\0');
  // No target length, so the movie is not padded.
  const intro::Movie movie = intro::build(silent, std::nullopt);
  for (const auto& [id, b] : movie.bitmaps)
    toImage(b)
        .scaled(b.width * 4, b.height * 4)
        .save(QString("%1/bitmap%2.png").arg(dir).arg(id, 2, 10, QChar('0')));
  // The first second of each state, one row each, to see the animation run.
  QImage sheet(110 * 4 * 12, 103 * 4 * 4, QImage::Format_RGB32);
  // Off has a single frame, so the rest of its row stays white.
  sheet.fill(Qt::white);
  QPainter p(&sheet);
  for (int section = 0; section < 4; ++section)
    for (int k = 0; k < (section < 3 ? 12 : 1); ++k)
      p.drawImage(k * 440, section * 412, composeFrame(movie, section * 120 + k, -1));
  // Painting has to end before the sheet is saved.
  p.end();
  sheet.save(dir + "/sheet.png");
  // Frames count from 0 here and from 1 in the file names: 360, the off frame, becomes
  // frame361.png. Frame 60 shows tile 1 hot and frame 300 tile 3.
  for (int frame : {0, 3, 5, 60, 120, 125, 200, 240, 243, 300, 360})
    composeFrame(movie, frame,
                 frame == 60    ? 1
                 : frame == 300 ? 3
                                : -1)
        .save(QString("%1/frame%2.png").arg(dir).arg(frame + 1, 3, 10, QChar('0')));
  return 0;
}

}  // namespace

// Returns 0 when all is written, 1 when the work failed and 2 for wrong arguments.
int main(int argc, char** argv) {
  try {
    if (argc == 3 && QByteArray(argv[1]) == "--wav") return writeWavs(argv[2]);
    if (argc == 3 && QByteArray(argv[1]) == "--png") return writePngs(argv[2]);
    // The dash test keeps a lone --wav or --png from being taken for an output directory.
    if (argc == 2 && argv[1][0] != '-') return writeMovie(argv[1]);
    std::fprintf(stderr, "usage: assetgen_movie OUTDIR | --wav DIR | --png DIR\n");
    return 2;
  } catch (const std::exception& e) {
    // The movie code throws when its bitmap or frame count is off; that ends here as exit code 1.
    std::fprintf(stderr, "assetgen_movie: %s\n", e.what());
    return 1;
  }
}
