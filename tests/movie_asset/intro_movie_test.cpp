// The committed intro movie and its stored block, read back by a walk of their bytes written
// here, apart from the writer: what a player of the movie gets to see.
#include <mpg123.h>
#include <zlib.h>

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "tunes.h"

namespace {

// Parses the committed movie from raw bytes and compares what it finds with fixed expectations.
// walk() splits the file into tags numbered by frame; the bitmap, shape and button readers each
// pick their tag code from that list, and play() replays the placing tags into one display list
// per frame. Sounds go through decodeMp3() and are compared with freshly rendered tunes.
// initTestCase() must run first, as it starts mpg123 and fills the shared movie_ that the slots
// read.
QByteArray readAsset(const char* name) {
  QFile f(QStringLiteral(BRENNOW_SOURCE_DIR "/assets/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// Little-endian, as SWF stores its integers. Each byte goes through uint8_t first, since a signed
// char such as 0xFF would otherwise widen to -1 and spoil the upper byte. Both bytes must lie
// inside the array.
uint16_t u16(const QByteArray& b, qsizetype at) {
  return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t u32(const QByteArray& b, qsizetype at) {
  return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

// Reads bit fields from the highest bit of each byte downwards, crossing byte borders freely. It
// holds a reference, so the array must outlive the reader, and the position counts from the start
// of the array, not from the offset given.
class Bits {
 public:
  Bits(const QByteArray& b, qsizetype at) : b_(b), bit_(at * 8) {}
  uint32_t ub(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit_) v = v << 1 | (uint8_t(b_[bit_ / 8]) >> (7 - bit_ % 8) & 1u);
    return v;
  }
  // Sign-extends an n-bit two's complement field: with n = 3, the bits 101 read as 5, and 5 - 4 *
  // 2 gives -3. A width of 0 reads nothing and gives 0.
  int32_t sb(int n) {
    const uint32_t v = ub(n);
    return n > 0 && (v >> (n - 1) & 1) ? int32_t(v) - int32_t(1u << (n - 1)) * 2 : int32_t(v);
  }
  // Rounds up to the next whole byte, because bit-packed records are padded to a byte border:
  // after 57 bits the next field starts at byte 8, after 56 at byte 7.
  qsizetype byteAfter() const { return (bit_ + 7) / 8; }

 private:
  const QByteArray& b_;
  qsizetype bit_;
};

// The defaults are the identity, which is what remains when a stored matrix leaves out its
// optional pairs. The translation stays in twips, twentieths of a pixel.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1;
  int32_t tx = 0, ty = 0;
};

// Reads a MATRIX at `at`; returns it and the offset after it.
std::pair<Matrix, qsizetype> readMatrix(const QByteArray& body, qsizetype at) {
  Bits bits(body, at);
  Matrix m;
  // Scale and rotation each come with a presence bit and a field width of their own, and are 16.16
  // fixed point: a stored 1310720 divided by 65536 is a scale of 20. The translation has no
  // presence bit, so its width is always read, even if it is 0.
  if (bits.ub(1)) {
    const int n = int(bits.ub(5));
    m.a = bits.sb(n) / 65536.0;
    m.d = bits.sb(n) / 65536.0;
  }
  if (bits.ub(1)) {
    const int n = int(bits.ub(5));
    m.b = bits.sb(n) / 65536.0;
    m.c = bits.sb(n) / 65536.0;
  }
  const int n = int(bits.ub(5));
  m.tx = bits.sb(n);
  m.ty = bits.sb(n);
  return {m, bits.byteAfter()};
}

struct Tag {
  int code;
  bool longHeader;
  int frame;  // 1-based frame the tag belongs to
  QByteArray body;
};

struct Movie {
  QByteArray file;
  QString signature;
  int version = 0;
  uint32_t fileLength = 0;
  int32_t frame[4] = {};
  uint16_t rate = 0, frameCount = 0;
  std::vector<Tag> tags;
  int showFrames = 0;
  bool endsWithEnd = false;
};

Movie walk(const QByteArray& file) {
  Movie m;
  m.file = file;
  m.signature = QString::fromLatin1(file.left(3));
  m.version = uint8_t(file[3]);
  m.fileLength = u32(file, 4);
  // The rectangle follows the 8 fixed bytes and has a variable size. For 0, 2200, 0, 2060 the
  // width is 13 bits, so 5 + 4 * 13 = 57 bits fill 8 bytes; rate and frame count then sit at 16
  // and 18, and the tags begin at 20.
  Bits bits(file, 8);
  const int n = int(bits.ub(5));
  for (int32_t& v : m.frame) v = bits.sb(n);
  qsizetype at = bits.byteAfter();
  m.rate = u16(file, at);
  m.frameCount = u16(file, at + 2);
  at += 4;
  int frame = 1;
  while (at + 2 <= file.size()) {
    const uint16_t header = u16(file, at);
    at += 2;
    // The upper ten bits are the code and the lower six the length: 0x0243 is code 9 with 3 bytes
    // of body. A length field of 0x3F means that the real length follows as 32 bits, even when it
    // is small.
    Tag t{header >> 6, (header & 0x3F) == 0x3F, frame, {}};
    uint32_t length = header & 0x3F;
    if (t.longHeader) {
      length = u32(file, at);
      at += 4;
    }
    t.body = file.mid(at, length);
    at += length;
    // The End tag stops the walk and is not stored. The flag is set only if End is also the last
    // thing in the file, so trailing bytes or a missing End leave it false.
    if (t.code == 0) {
      m.endsWithEnd = at == file.size();
      break;
    }
    // The tag took its frame number before this increment, so a ShowFrame belongs to the frame it
    // closes. It is stored like the others, because play() needs it to know where a frame ends.
    if (t.code == 1) {
      ++m.showFrames;
      ++frame;
    }
    m.tags.push_back(t);
  }
  return m;
}

QByteArray inflate(const QByteArray& z, uLongf expected) {
  // The 16 spare bytes let a stream that inflates to slightly more than expected succeed with its
  // true size, so that the caller's size comparison notices it. A stream that fails to inflate
  // gives an empty array, which fails the same comparison.
  QByteArray out(qsizetype(expected + 16), '\0');
  uLongf size = uLongf(out.size());
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size())) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

// tableSize also carries failure: a negative value is the negated format of a bitmap that was not
// decoded, and 0 means that the inflated data had the wrong size. The colour fields stay 0 in both
// cases. Bitmaps are built by position in braces, so the field order matters.
struct Bitmap {
  int width, height, tableSize;
  double r, g, b;                 // average colour
  int cornerR, cornerG, cornerB;  // the top left pixel
  double redShare;                // of the pixels, those clearly red
};

enum class Hue { Red, Green, Blue, PaleYellow, Grey, Other };

// The order of the tests decides overlapping cases. An average of (255, 191, 100) satisfies both
// the pale yellow and the red condition and must come out as pale yellow, so that test stands
// before the red one.
Hue hueOf(const Bitmap& bm) {
  const double r = bm.r, g = bm.g, b = bm.b;
  if (std::abs(r - g) < 12 && std::abs(g - b) < 12) return Hue::Grey;
  if (r > 200 && g > 190 && b < 200 && b < g - 20) return Hue::PaleYellow;
  if (r > g + 60 && r > b + 60) return Hue::Red;
  if (g > r + 40 && g > b + 20) return Hue::Green;
  if (b > r + 60 && b > g + 30) return Hue::Blue;
  return Hue::Other;
}

std::map<int, Bitmap> readBitmaps(const Movie& m) {
  std::map<int, Bitmap> out;
  for (const Tag& t : m.tags) {
    if (t.code != 20) continue;
    const int id = u16(t.body, 0), format = uint8_t(t.body[2]), w = u16(t.body, 3),
              h = u16(t.body, 5);
    if (format != 3) {
      out[id] = {w, h, -format, 0, 0, 0, 0, 0, 0, 0};
      continue;
    }
    // The file stores the table size minus one, so that 256 colours fit in a byte. The inflated
    // data is the RGB table followed by rows of indices, each padded to a multiple of four: a 110
    // pixel row takes 112 bytes, and 110 x 80 with 256 colours takes 768 + 8960 = 9728.
    const int tableSize = uint8_t(t.body[7]) + 1;
    const int stride = (w + 3) & ~3;
    const QByteArray raw = inflate(t.body.mid(8), uLongf(tableSize * 3 + stride * h));
    Bitmap bm{w, h, raw.size() == tableSize * 3 + stride * h ? tableSize : 0, 0, 0, 0, 0, 0, 0, 0};
    if (bm.tableSize) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int i = uint8_t(raw[tableSize * 3 + y * stride + x]);
          const int r = uint8_t(raw[i * 3]), g = uint8_t(raw[i * 3 + 1]),
                    b = uint8_t(raw[i * 3 + 2]);
          bm.r += r, bm.g += g, bm.b += b;
          if (r > g + 80 && r > b + 80) bm.redShare += 1;
          if (x == 0 && y == 0) bm.cornerR = r, bm.cornerG = g, bm.cornerB = b;
        }
      bm.r /= w * h, bm.g /= w * h, bm.b /= w * h;
      bm.redShare /= w * h;
    }
    out[id] = bm;
  }
  return out;
}

// Bitmap ids that a DefineShape's fill styles use, and its solid fills' count.
struct ShapeFills {
  std::vector<int> bitmaps;
  int solids = 0;
};

// Parses each DefineShape only as far as the fill styles; line styles and outline are left unread.
// The bounds must still be stepped through bit by bit, since their size depends on their own width
// field.
std::map<int, ShapeFills> readShapes(const Movie& m) {
  std::map<int, ShapeFills> out;
  for (const Tag& t : m.tags) {
    if (t.code != 2) continue;
    ShapeFills s;
    Bits rect(t.body, 2);
    const int n = int(rect.ub(5));
    for (int i = 0; i < 4; ++i) rect.sb(n);
    qsizetype at = rect.byteAfter();
    const int count = uint8_t(t.body[at++]);
    for (int i = 0; i < count; ++i) {
      const int type = uint8_t(t.body[at++]);
      if (type == 0x00) {
        ++s.solids;
        // A plain DefineShape stores its colours as RGB without alpha, hence three bytes.
        at += 3;
      } else if (type >= 0x40 && type <= 0x43) {
        s.bitmaps.push_back(u16(t.body, at));
        at = readMatrix(t.body, at + 2).second;
      } else {
        // Other fill types have a layout this reader does not know, so it cannot find the next
        // style. It records -1, which is no bitmap id, and gives up on the rest of the list.
        s.bitmaps.push_back(-1);
        break;
      }
    }
    out[u16(t.body, 0)] = s;
  }
  return out;
}

struct Action {
  int code;
  int frameArg;  // GotoFrame's frame, -1 for others
  friend bool operator==(const Action&, const Action&) = default;
};

// Stops at the zero byte that ends a list, or at the end of the data. Codes from 0x80 up carry a
// 16-bit length and a payload, the lower ones are a single byte. For 81 02 00 78 00 06 00 the
// argument 120 is read at offset 3, the position moves on to 5, and the result is a jump to 120
// and then play.
std::vector<Action> readActions(const QByteArray& b, qsizetype at) {
  std::vector<Action> out;
  while (at < b.size() && uint8_t(b[at]) != 0) {
    const int code = uint8_t(b[at++]);
    int arg = -1;
    if (code >= 0x80) {
      const int len = u16(b, at);
      if (code == 0x81) arg = u16(b, at + 2);
      at += 2 + len;
    }
    out.push_back({code, arg});
  }
  return out;
}

const Action kPlay{0x06, -1}, kStop{0x07, -1}, kStopSounds{0x09, -1};
// GotoFrame counts frames from zero while Tag::frame counts from one, so gotoFrame(120) lands on
// the frame that the tags call 121.
Action gotoFrame(int zeroBased) { return {0x81, zeroBased}; }

struct ButtonRecord {
  int states, character, depth;
};
struct ButtonCond {
  int conditions;
  std::vector<Action> actions;
};
struct Button {
  int flags;
  std::vector<ButtonRecord> records;
  std::vector<ButtonCond> conds;
};

// Reads each DefineButton2: id, flags and the action offset in five bytes, then records up to a
// zero byte, then the condition blocks. An action offset of 0 means that the button has no
// conditions.
std::map<int, Button> readButtons(const Movie& m) {
  std::map<int, Button> out;
  for (const Tag& t : m.tags) {
    if (t.code != 34) continue;
    Button b;
    b.flags = uint8_t(t.body[2]);
    const int actionOffset = u16(t.body, 3);
    qsizetype at = 5;
    while (uint8_t(t.body[at]) != 0) {
      ButtonRecord r{uint8_t(t.body[at]), u16(t.body, at + 1), u16(t.body, at + 3)};
      at = readMatrix(t.body, at + 5).second;
      // CXFORMWITHALPHA
      Bits cx(t.body, at);
      const bool add = cx.ub(1), mult = cx.ub(1);
      const int n = int(cx.ub(4));
      // Read only to move the position on. With both term sets present the width can pass 32 bits,
      // so the value would be meaningless, but the bits are still counted. With neither set, zero
      // bits are skipped.
      cx.ub(n * 4 * (int(add) + int(mult)));
      at = cx.byteAfter();
      b.records.push_back(r);
    }
    ++at;
    // The offset counts from its own position, byte 3, which is why 3 is added. A mismatch turns
    // the flags into -1, a value no stored byte can have, so the check for 0 in buttons() fails.
    if (actionOffset != 0 && at != 3 + actionOffset) b.flags = -1;  // offset must point here
    while (actionOffset != 0 && at < t.body.size()) {
      // The size runs from the start of this block to the start of the next, and 0 marks the last
      // block. The conditions lie 2 bytes in and the actions 4 bytes in.
      const int size = u16(t.body, at);
      b.conds.push_back({u16(t.body, at + 2), readActions(t.body, at + 4)});
      if (size == 0) break;
      at += size;
    }
    out[u16(t.body, 0)] = b;
  }
  return out;
}

// The display list after each frame, played straight through: depth -> (id, x, y) in pixels.
struct Placed {
  int id;
  double x, y;
};
using Stage = std::map<int, Placed>;

std::vector<Stage> play(const Movie& m) {
  std::vector<Stage> frames;
  Stage stage;
  for (const Tag& t : m.tags) {
    if (t.code == 26) {
      const int flags = uint8_t(t.body[0]), depth = u16(t.body, 1);
      qsizetype at = 3;
      // Starts from what already stands at this depth, because a tag that only moves an object
      // leaves out its id, and one that only swaps the object may leave out its matrix. What is
      // left out keeps its old value.
      Placed p = stage.count(depth) ? stage[depth] : Placed{0, 0, 0};
      if (flags & 0x02) {
        p.id = u16(t.body, at);
        at += 2;
      }
      if (flags & 0x04) {
        const Matrix mx = readMatrix(t.body, at).first;
        p.x = mx.tx / 20.0, p.y = mx.ty / 20.0;
      }
      stage[depth] = p;
    } else if (t.code == 28) {
      stage.erase(u16(t.body, 0));
    } else if (t.code == 1) {
      // Stores a copy of the whole stage, so later changes do not reach back into earlier frames.
      // Entry 0 is frame 1.
      frames.push_back(stage);
    }
  }
  return frames;
}

struct Decoded {
  std::vector<int16_t> pcm;  // interleaved stereo
  long rate = 0;
  int channels = 0;
  bool ok = false;
};

Decoded decodeMp3(const QByteArray& frames) {
  Decoded d;
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (!h) return d;
  // Only what the movie says (SeekSamples) may trim the delay.
  mpg123_param(h, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
  // An encoder's info frame is then decoded like any other frame, so its samples count in the
  // output and in the delay measured against SeekSamples.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_IGNORE_INFOFRAME, 0);
  mpg123_format_none(h);
  // After all formats have been cleared, this is the one output allowed, so the buffer can be read
  // as interleaved 16-bit stereo.
  mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(h) != MPG123_OK) return d;
  std::vector<unsigned char> out(1 << 16);
  size_t done = 0;
  int r = mpg123_decode(h, reinterpret_cast<const unsigned char*>(frames.constData()),
                        size_t(frames.size()), out.data(), out.size(), &done);
  // The whole stream went in with the first call; later calls pass no input and only drain what is
  // left. The samples are appended before the result is looked at, because a call that asks for
  // more input may still have delivered some. NEED_MORE is therefore the normal end here, not an
  // error.
  for (;;) {
    if (r == MPG123_NEW_FORMAT) {
      int enc = 0;
      mpg123_getformat(h, &d.rate, &d.channels, &enc);
    }
    const auto* s = reinterpret_cast<const int16_t*>(out.data());
    d.pcm.insert(d.pcm.end(), s, s + done / 2);
    if (r == MPG123_ERR || r == MPG123_NEED_MORE || r == MPG123_DONE) break;
    r = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
  }
  d.ok = r != MPG123_ERR;
  mpg123_delete(h);
  return d;
}

}  // namespace

class IntroMovieTest : public QObject {
  Q_OBJECT

  Movie movie_;

 private slots:
  void initTestCase() {
    QCOMPARE(mpg123_init(), MPG123_OK);
    const QByteArray file = readAsset("intro.swf");
    QVERIFY2(!file.isEmpty(), "assets/intro.swf is missing");
    movie_ = walk(file);
  }
  void cleanupTestCase() { mpg123_exit(); }

  void header() {
    QCOMPARE(movie_.signature, QString("FWS"));
    QCOMPARE(movie_.version, 5);
    QCOMPARE(movie_.fileLength, uint32_t(movie_.file.size()));
    QCOMPARE(movie_.file.size(), 516834);
    // In twips: 2200 / 20 by 2060 / 20 is 110 x 103 pixels, which is the 80 pixel picture with the
    // 23 pixel row of tiles under it.
    QCOMPARE(std::vector<int32_t>(movie_.frame, movie_.frame + 4),
             (std::vector<int32_t>{0, 2200, 0, 2060}));
    QCOMPARE(movie_.rate, uint16_t(12 << 8));
    QCOMPARE(int(movie_.frameCount), 361);
    // Three sections of 120 frames and one last frame for the off state make 361. The header's
    // count and the ShowFrame tags actually present are checked separately, as either could be
    // wrong alone.
    QCOMPARE(movie_.showFrames, 361);
    QVERIFY(movie_.endsWithEnd);
    // The first SetBackgroundColor counts: white.
    auto bg = std::find_if(movie_.tags.begin(), movie_.tags.end(),
                           [](const Tag& t) { return t.code == 9; });
    QVERIFY(bg != movie_.tags.end());
    QCOMPARE(bg->body.toHex(), QByteArray("ffffff"));
  }

  void bitmaps() {
    const auto bitmaps = readBitmaps(movie_);
    QCOMPARE(int(bitmaps.size()), 28);
    for (const Tag& t : movie_.tags)
      if (t.code == 20) QVERIFY2(t.longHeader, "bitmap tags take the long header");
    std::map<std::pair<int, int>, int> sizes;
    for (const auto& [id, b] : bitmaps) {
      QVERIFY2(b.tableSize == 256,
               qPrintable(QString("bitmap %1: table %2").arg(id).arg(b.tableSize)));
      ++sizes[{b.width, b.height}];
    }
    // Every bitmap is the paint of some shape.
    std::set<int> used;
    for (const auto& [id, s] : readShapes(movie_))
      for (int b : s.bitmaps) used.insert(b);
    for (const auto& [id, b] : bitmaps)
      QVERIFY2(used.count(id), qPrintable(QString("bitmap %1 unused").arg(id)));
  }

  void sounds_data() {
    QTest::addColumn<int>("clip");
    for (int i = 0; i < 3; ++i) QTest::newRow(qPrintable(QString("clip %1").arg(i + 1))) << i;
  }
  void sounds() {
    QFETCH(int, clip);
    std::vector<const Tag*> defs;
    for (const Tag& t : movie_.tags)
      if (t.code == 14) defs.push_back(&t);
    QCOMPARE(int(defs.size()), 3);
    const QByteArray& b = defs[size_t(clip)]->body;
    const int flags = uint8_t(b[2]);
    QCOMPARE(flags >> 4, 2);      // MP3
    QCOMPARE(flags >> 2 & 3, 3);  // 44,100 Hz
    QCOMPARE(flags >> 1 & 1, 1);  // 16-bit
    QCOMPARE(flags & 1, 1);       // stereo
    // 437,760 is 380 MP3 frames of 1152. At 44,100 Hz and 12 frames a second a movie frame lasts
    // 3675 samples, so the tune fills a little over 119 of the 120 frames in its section.
    QCOMPARE(u32(b, 3), uint32_t(437760));
    const int seek = int16_t(u16(b, 7));
    QVERIFY(seek > 0);

    const Decoded d = decodeMp3(b.mid(9));
    QVERIFY(d.ok);
    QCOMPARE(d.rate, 44100L);
    QCOMPARE(d.channels, 2);
    const long frames = long(d.pcm.size() / 2);
    // Enough to drop the delay and play the whole clip, and not a frame more than that.
    QVERIFY2(frames >= seek + 437760, qPrintable(QString("%1 sample frames decoded").arg(frames)));
    // 1152 sample frames make up one MPEG-1 Layer III frame, so with a smaller surplus no whole
    // MP3 frame could be dropped from the end.
    QVERIFY(frames - (seek + 437760) < 1152);

    // What plays is the tune as synthesised, from its first sample: compared around the
    // delay, the match is best exactly at SeekSamples.
    const std::vector<int16_t> tune = tunes::render(clip);
    // Error energy divided by signal energy, so 0 is a perfect match. The lag counts sample frames
    // and is doubled for the interleaved channels. The odd step of 7 takes left and right samples
    // in turn: 0 is left, 7 right, 14 left.
    auto residual = [&](int lag) {
      double err = 0, sig = 0;
      for (size_t i = 0; i < tune.size(); i += 7) {
        const double e = double(d.pcm[size_t(2 * (seek + lag)) + i]) - tune[i];
        err += e * e;
        sig += double(tune[i]) * tune[i];
      }
      return err / sig;
    };
    const double atSeek = residual(0);
    for (int lag : {-3, -2, -1, 1, 2, 3})
      QVERIFY2(residual(lag) > atSeek, qPrintable(QString("lag %1").arg(lag)));
    QVERIFY2(atSeek < 0.1, qPrintable(QString("relative error %1").arg(atSeek)));

    // Levels as it plays: no clipping, and no stretch of silence (50 ms windows).
    const int16_t* played = d.pcm.data() + 2 * seek;
    int peak = 0;
    double quietest = 1e9;
    // 2205 sample frames are 50 ms at 44,100 Hz. 198 full windows fit into the clip; the 1,170
    // frames left over do not fill one and are not measured. Both channels go into one sum, hence
    // the division by 2 * 2205.
    for (int w = 0; w + 2205 <= 437760; w += 2205) {
      double sum = 0;
      for (int i = 2 * w; i < 2 * (w + 2205); ++i) {
        peak = std::max(peak, std::abs(int(played[i])));
        sum += double(played[i]) * played[i];
      }
      quietest = std::min(quietest, std::sqrt(sum / (2 * 2205)));
    }
    qInfo("clip %d: SeekSamples %d, peak %d, quietest 50 ms RMS %.0f, relative error %.4f",
          clip + 1, seek, peak, quietest, atSeek);
    QVERIFY2(peak < 32000, qPrintable(QString("peak %1").arg(peak)));
    QVERIFY2(quietest > 300, qPrintable(QString("quietest 50 ms RMS %1").arg(quietest)));
  }

  void frameActions() {
    std::map<int, std::vector<Action>> actions;
    for (const Tag& t : movie_.tags)
      if (t.code == 12) {
        QVERIFY2(!actions.count(t.frame), "one DoAction a frame");
        actions[t.frame] = readActions(t.body, 0);
      }
    // The keys count frames from one, the jumps from zero: frame 120 goes back to frame 1, so each
    // tune's section loops on itself, and frame 361 holds still. The order of actions within a
    // frame is compared too.
    const std::map<int, std::vector<Action>> expected = {
        {120, {gotoFrame(0), kPlay}},
        {240, {gotoFrame(120), kPlay}},
        {360, {gotoFrame(240), kPlay}},
        {361, {kStop}},
    };
    QVERIFY(actions == expected);
  }

  void startSounds() {
    std::vector<int> soundIds;
    for (const Tag& t : movie_.tags)
      if (t.code == 14) soundIds.push_back(u16(t.body, 0));
    std::vector<std::pair<int, int>> starts;  // frame, sound
    for (const Tag& t : movie_.tags)
      if (t.code == 15) {
        starts.push_back({t.frame, u16(t.body, 0)});
        QCOMPARE(t.body.size(), 3);  // no sound info: plays once, no sync, no envelope
        QCOMPARE(int(uint8_t(t.body[2])), 0);
      }
    QCOMPARE(soundIds.size(), size_t(3));
    const std::vector<std::pair<int, int>> expected = {
        {1, soundIds[0]}, {121, soundIds[1]}, {241, soundIds[2]}};
    QVERIFY(starts == expected);
    // Defined before the first frame ends.
    for (const Tag& t : movie_.tags)
      if (t.code == 14 || t.code == 20 || t.code == 2 || t.code == 34) QCOMPARE(t.frame, 1);
  }

  void buttons() {
    const auto buttons = readButtons(movie_);
    const auto shapes = readShapes(movie_);
    const auto bitmaps = readBitmaps(movie_);
    // Gives Other unless the shape exists and has exactly one bitmap fill, so a button state drawn
    // in another way fails the colour checks.
    auto hueOfShape = [&](int shape) {
      if (!shapes.count(shape) || shapes.at(shape).bitmaps.size() != 1) return Hue::Other;
      return hueOf(bitmaps.at(shapes.at(shape).bitmaps[0]));
    };
    QCOMPARE(int(buttons.size()), 4);

    // Which tile a button is: where the movie places it.
    std::map<int, int> tileOf;
    // Goes through every frame, because the tile of the current state is a plain shape and not a
    // button, so a single frame may lack one of the four. The tiles start at 0, 27, 54 and 81
    // pixels, and dividing by 27 numbers them 0 to 3.
    for (const Stage& s : play(movie_))
      for (const auto& [depth, p] : s)
        if (buttons.count(p.id)) tileOf[p.id] = int(p.x) / 27;
    QCOMPARE(int(tileOf.size()), 4);

    const std::vector<Action> expected[4] = {
        {kStopSounds, gotoFrame(0), kPlay},
        {kStopSounds, gotoFrame(120), kPlay},
        {kStopSounds, gotoFrame(240), kPlay},
        {gotoFrame(360), kPlay, kStopSounds},
    };
    for (const auto& [id, b] : buttons) {
      QCOMPARE(b.flags, 0);  // a plain push button, not a menu
      std::map<int, std::vector<int>> byState;
      // The states are bits: 1 up, 2 over, 4 down, 8 the area that reacts to the mouse. One record
      // may serve several of them and is then counted under each; a record with 9 is both the up
      // picture and the area.
      for (const ButtonRecord& r : b.records)
        for (int state : {1, 2, 4, 8})
          if (r.states & state) byState[state].push_back(r.character);
      for (int state : {1, 2, 4, 8}) QCOMPARE(int(byState[state].size()), 1);
      QCOMPARE(int(hueOfShape(byState[1][0])), int(Hue::Blue));
      QCOMPARE(int(hueOfShape(byState[2][0])), int(Hue::Green));
      QCOMPARE(int(hueOfShape(byState[4][0])), int(Hue::Green));
      QVERIFY(shapes.count(byState[8][0]));
      QCOMPARE(int(b.conds.size()), 1);
      QCOMPARE(b.conds[0].conditions, 0x0008);  // OverDownToOverUp: released over it
      QVERIFY(b.conds[0].actions == expected[tileOf.at(id)]);
    }
  }

  // Tile roles and the upper picture on the first frame of each state.
  void states_data() {
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("ground");  // Hue of the upper picture
    QTest::newRow("tune 1") << 1 << 0 << int(Hue::PaleYellow);
    QTest::newRow("tune 2") << 121 << 1 << int(Hue::PaleYellow);
    QTest::newRow("tune 3") << 241 << 2 << int(Hue::PaleYellow);
    QTest::newRow("off") << 361 << 3 << int(Hue::Grey);
  }
  void states() {
    QFETCH(int, frame);
    QFETCH(int, current);
    QFETCH(int, ground);
    const auto frames = play(movie_);
    const auto buttons = readButtons(movie_);
    const auto shapes = readShapes(movie_);
    const auto bitmaps = readBitmaps(movie_);
    const Stage& s = frames[size_t(frame - 1)];
    QVERIFY(!s.empty());

    // The lowest object is the upper picture, 110 x 80 at the frame's corner.
    const Placed& bottom = s.begin()->second;
    QVERIFY(shapes.count(bottom.id));
    const Bitmap& picture = bitmaps.at(shapes.at(bottom.id).bitmaps.at(0));
    QCOMPARE(picture.width, 110);
    QCOMPARE(picture.height, 80);
    // Wraps the corner pixel as a one-pixel bitmap so that hueOf() can judge the background by
    // itself; the average of the whole picture would mix in the red of the radio.
    const Bitmap corner{
        1, 1, 256, double(picture.cornerR), double(picture.cornerG), double(picture.cornerB), 0,
        0, 0, 0};
    QCOMPARE(int(hueOf(corner)), ground);
    QVERIFY2(picture.redShare > 0.15, "a red radio on it");

    const int lefts[4] = {0, 27, 54, 81};
    const int widths[4] = {27, 27, 27, 31};
    for (int tile = 0; tile < 4; ++tile) {
      // Comparing doubles for equality works here because the positions are whole pixels: 540
      // twips / 20 is exactly 27.
      auto it = std::find_if(s.begin(), s.end(), [&](const auto& e) {
        return e.second.x == lefts[tile] && e.second.y == 80;
      });
      QVERIFY2(it != s.end(), qPrintable(QString("tile %1").arg(tile)));
      const int id = it->second.id;
      if (tile == current) {
        QVERIFY2(shapes.count(id), "the current tile is a shape, not a button");
        const Bitmap& face = bitmaps.at(shapes.at(id).bitmaps.at(0));
        QCOMPARE(int(hueOf(face)), int(Hue::Red));
        QCOMPARE(face.width, widths[tile]);
        QCOMPARE(face.height, 23);
      } else {
        QVERIFY2(buttons.count(id), qPrintable(QString("tile %1 is a button").arg(tile)));
        for (const ButtonRecord& r : buttons.at(id).records) {
          // A record that defines the mouse area is passed over, since buttons() only asks it to
          // be a shape and it need not have a bitmap to look up.
          if (r.states & 8) continue;
          const Bitmap& face = bitmaps.at(shapes.at(r.character).bitmaps.at(0));
          QCOMPARE(face.width, widths[tile]);
          QCOMPARE(face.height, 23);
        }
      }
    }
    // Off: the radio alone with its tiles, no notes.
    if (current == 3) QCOMPARE(int(s.size()), 5);
  }

  void notesRiseWhileATunePlays() {
    const auto frames = play(movie_);
    for (int section = 0; section < 3; ++section) {
      std::set<int> pictures;
      size_t most = 0;
      // Counts from zero to match the indices of play(): section 1 covers entries 120 to 239,
      // which are frames 121 to 240. More than five objects means something besides the picture
      // and the four tiles.
      for (int f = section * 120; f < section * 120 + 120; ++f) {
        pictures.insert(frames[size_t(f)].begin()->second.id);
        most = std::max(most, frames[size_t(f)].size());
      }
      QVERIFY2(pictures.size() >= 3, "the radio moves");
      QVERIFY2(most > 5, "notes besides the radio and the tiles");
    }
  }

  void storedBlock() {
    const QByteArray block = readAsset("shockwaveflash1.state");
    QVERIFY(!block.isEmpty());
    QCOMPARE(u32(block, 0), 0x55665566u);
    const uint32_t length = u32(block, 4);
    QCOMPARE(length, uint32_t(movie_.file.size()));
    QVERIFY(block.mid(8, length) == movie_.file);
    qsizetype at = 8 + length;
    QCOMPARE(u32(block, at), 0x00000300u);
    QCOMPARE(u32(block, at + 4), (0x0040u << 16) | 2910u);
    QCOMPARE(u32(block, at + 8), (0x0040u << 16) | 2725u);
    at += 12;

    struct Setting {
      int type;
      QString text;
    };
    const QString path = "intro.swf";
    // The settings have no names in the block, so their order is the only thing that identifies
    // them. Type 8 is a string and type 11 a boolean, numbered as in COM's variants.
    const Setting table[15] = {{8, path},   {8, path}, {8, "Window"}, {11, {}},  {11, {}},
                               {8, "High"}, {8, ""},   {11, {}},      {8, path}, {8, "ShowAll"},
                               {11, {}},    {11, {}},  {8, ""},       {8, ""},   {8, "below"}};
    for (int i = 0; i < 15; ++i) {
      const QString where = QString("setting %1").arg(i + 1);
      QVERIFY2(at + 2 <= block.size(), qPrintable(where));
      QCOMPARE(int(u16(block, at)), table[i].type);
      at += 2;
      if (table[i].type == 11) {
        QCOMPARE(int16_t(u16(block, at)), int16_t(-1));
        at += 2;
      } else {
        const uint32_t count = u32(block, at);
        // The count is in bytes and includes the two of the closing zero: "Window" gives 6 * 2 + 2
        // = 14, and an empty text still gives 2. The loop below stops before that zero, which is
        // checked separately.
        QCOMPARE(count, uint32_t(table[i].text.size() * 2 + 2));
        QString text;
        for (uint32_t k = 0; k + 2 < count; k += 2) text.append(QChar(u16(block, at + 4 + k)));
        QCOMPARE(text, table[i].text);
        QCOMPARE(u16(block, at + 4 + count - 2), uint16_t(0));
        at += 4 + count;
      }
    }
    // The last setting must end exactly at the end of the block, so neither extra bytes nor a
    // sixteenth setting can go unnoticed.
    QCOMPARE(at, block.size());
  }
};

QTEST_GUILESS_MAIN(IntroMovieTest)
#include "intro_movie_test.moc"
