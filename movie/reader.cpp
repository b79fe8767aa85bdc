/*
 * Turns the bytes of a movie, bare or inside a control's stored block, into a Movie or an error
 * value. Both public functions go through readSwf(), which checks the header, starts decoding some
 * MP3 sounds on other threads and then walks the tags in order. Each tag is parsed through a
 * cursor limited to its own length. Definitions go into the movie by id, while placements,
 * removals, sound starts and actions gather in the current frame until ShowFrame closes it. Faults
 * travel as ParseFailure exceptions and become values only in the two public functions.
 */
#include "movie/reader.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>

#include "movie/bits.h"
#include "movie/shape_builder.h"
#include "movie/sound_decode.h"
#include "movie/stored_state.h"
#include "movie/swf_format.h"

namespace movie {

const char* errorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "none";
    case ErrorCode::BadSignature: return "bad signature";
    case ErrorCode::BadLength: return "bad length";
    case ErrorCode::Truncated: return "truncated";
    case ErrorCode::Unsupported: return "unsupported";
    case ErrorCode::BadValue: return "bad value";
    case ErrorCode::BadBitmap: return "bad bitmap";
    case ErrorCode::BadSound: return "bad sound";
    case ErrorCode::TooLarge: return "too large";
  }
  return "unknown";
}

bool ColorTransform::isIdentity() const {
  return *this == ColorTransform{};
}

QColor ColorTransform::apply(QColor c) const {
  // A multiplier of 256 stands for 1: the value 200 with multiplier 128 and offset 10 gives 200 *
  // 128 / 256 + 10 = 110. Clamping comes last, so an offset can bring an overshoot back into
  // range.
  auto f = [&](int v, int i) { return std::clamp(v * mult[i] / 256 + add[i], 0, 255); };
  return QColor(f(c.red(), 0), f(c.green(), 1), f(c.blue(), 2), f(c.alpha(), 3));
}

// This transform acts first and outer second, so this one's offset is scaled by outer's multiplier
// as well. Nothing is clamped between the two, so the result can differ from calling apply() twice
// where the first step would have clipped.
ColorTransform ColorTransform::then(const ColorTransform& outer) const {
  ColorTransform r;
  for (int i = 0; i < 4; ++i) {
    r.mult[i] = mult[i] * outer.mult[i] / 256;
    r.add[i] = add[i] * outer.mult[i] / 256 + outer.add[i];
  }
  return r;
}

bool Shape::hits(QPointF p) const {
  // The filled area itself, not the stored bounds, which a file may get wrong.
  for (const ShapeLayer& layer : layers)
    for (const QPainterPath& path : layer.fillPaths)
      if (!path.isEmpty() && path.contains(p)) return true;
  return false;
}

namespace {

using swf::Tag;

QRectF readRect(Bits& b) {
  b.align();
  const int n = int(b.ub(5));
  // The four values are stored x, x, y, y, not corner by corner. Separate declarators run left to
  // right; as arguments of one call their order would be unspecified.
  const int x0 = b.sb(n), x1 = b.sb(n), y0 = b.sb(n), y1 = b.sb(n);
  b.align();
  // Swaps reversed edges, so the width and height that readSwf() checks are not negative.
  return QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized();
}

// Two optional pairs, each behind a flag bit and with a bit width of its own, then a third pair
// that is always stored. A pair that is absent keeps PlaceMatrix's defaults; a width of 0 yields
// zeros without reading further bits.
PlaceMatrix readPlaceMatrix(Bits& b) {
  b.align();
  PlaceMatrix m;
  if (b.ub(1)) {
    const int n = int(b.ub(5));
    m.sx = b.sb(n);
    m.sy = b.sb(n);
  }
  if (b.ub(1)) {
    const int n = int(b.ub(5));
    m.r0 = b.sb(n);
    m.r1 = b.sb(n);
  }
  const int n = int(b.ub(5));
  m.tx = b.sb(n);
  m.ty = b.sb(n);
  b.align();
  return m;
}

QTransform readMatrix(Bits& b) { return readPlaceMatrix(b).transform(); }

ColorTransform readCxform(Bits& b, bool withAlpha) {
  b.align();
  ColorTransform c;
  // The add flag comes before the multiply flag, yet the multipliers are stored before the
  // offsets. Swapping the two loops below would exchange their values.
  const bool hasAdd = b.ub(1), hasMult = b.ub(1);
  const int n = int(b.ub(4));
  const int count = withAlpha ? 4 : 3;
  if (hasMult)
    for (int i = 0; i < count; ++i) c.mult[i] = b.sb(n);
  if (hasAdd)
    for (int i = 0; i < count; ++i) c.add[i] = b.sb(n);
  b.align();
  return c;
}

QColor readColor(Bits& b, bool alpha) {
  // The three components are read in a declaration, which fixes their order, before the optional
  // alpha byte.
  const int r = b.u8(), g = b.u8(), bl = b.u8();
  return QColor(r, g, bl, alpha ? b.u8() : 255);
}

// --- actions -------------------------------------------------------------------------------

ActionList readActions(Bits& b) {
  // Keeps just the actions that the player acts on and steps over the rest, so the list can be
  // empty for a non-empty block. Reading stops at a zero code or at the end of b, so a missing
  // closing zero is accepted.
  ActionList list;
  while (b.remaining() > 0) {
    const uint8_t code = b.u8();
    if (code == 0) break;
    // Codes below 0x80 are a single byte; those from 0x80 up carry a 16-bit length and a payload.
    if (code < 0x80) {
      if ((code >= uint8_t(swf::Action::NextFrame) && code <= uint8_t(swf::Action::Stop)) ||
          code == uint8_t(swf::Action::StopSounds))
        list.push_back({code, 0, {}});
      continue;  // everything else without a payload: nothing to do for it
    }
    const uint16_t len = b.u16();
    b.need(len, "an action's payload");
    // The payload gets a cursor of its own and b moves past it at once. Operand reads therefore
    // cannot run into the next action, and payload bytes left unread do no harm.
    Bits p(b.here(), len, b.absolute());
    b.skip(len, "an action's payload");
    std::size_t trailing = 0;  // code blocks that follow some records and are not in Length
    switch (code) {
      case uint8_t(swf::Action::GotoFrame):
        list.push_back({code, p.u16(), {}});
        break;
      case uint8_t(swf::Action::GoToLabel):
        list.push_back({code, 0, p.string()});
        break;
      case 0x9B: {  // DefineFunction
        // The name and parameters are read just to reach the body's size. The body is then
        // skipped, because its actions must not run as if they stood in the frame itself.
        p.string();
        const uint16_t params = p.u16();
        for (uint16_t i = 0; i < params; ++i) p.string();
        trailing = p.u16();
        break;
      }
      case 0x8E: {  // DefineFunction2
        p.string();
        const uint16_t params = p.u16();
        p.u8();
        p.u16();
        for (uint16_t i = 0; i < params; ++i) {
          p.u8();
          p.string();
        }
        trailing = p.u16();
        break;
      }
      case 0x94:  // With
        trailing = p.u16();
        break;
      case 0x8F: {  // Try
        p.u8();
        // The three block sizes are summed as std::size_t, since three 16-bit values can exceed
        // 65535.
        const std::size_t t = p.u16(), c = p.u16(), f = p.u16();
        trailing = t + c + f;
        break;
      }
      default:
        break;  // skipped by its length
    }
    if (trailing > b.remaining())
      b.fail(ErrorCode::BadLength, "an action's code block runs past its container");
    b.skip(trailing, "an action's code block");
  }
  return list;
}

// --- shapes --------------------------------------------------------------------------------

std::size_t readCount(Bits& b, bool extended) {
  std::size_t n = b.u8();
  // A count of 255 or more is escaped: the bytes FF 2C 01 mean 300. Without the extended form, FF
  // is simply 255.
  if (n == 0xFF && extended) n = b.u16();
  return n;
}

std::vector<FillStyle> readFills(Bits& b, int version) {
  const std::size_t count = readCount(b, version >= 2);
  std::vector<FillStyle> fills;
  for (std::size_t i = 0; i < count; ++i) {
    FillStyle f;
    f.type = b.u8();
    switch (f.type) {
      case swf::kFillSolid:
        // Colours carry an alpha byte from shape version 3 on; reading it in an earlier version
        // would shift everything after it.
        f.color = readColor(b, version >= 3);
        break;
      case swf::kFillLinearGradient:
      case swf::kFillRadialGradient:
      case swf::kFillFocalGradient: {
        f.matrix = readMatrix(b);
        // Only the low four bits hold the number of stops, so there are at most 15.
        const int n = b.u8() & 0x0F;
        for (int k = 0; k < n; ++k) {
          const int ratio = b.u8();
          f.gradient.stops.push_back({ratio, readColor(b, version >= 3)});
        }
        // The focal gradient's extra 16-bit value is read to keep the position right and is not
        // stored.
        if (f.type == swf::kFillFocalGradient) b.u16();
        break;
      }
      case swf::kFillRepeatingBitmap:
      case swf::kFillClippedBitmap:
      case swf::kFillRepeatingBitmapHard:
      case swf::kFillClippedBitmapHard:
        f.bitmapId = b.u16();
        f.matrix = readMatrix(b);
        break;
      default:
        // A style has no length field, so an unknown one cannot be stepped over: the start of the
        // next style would be unknown.
        b.fail(ErrorCode::BadValue, "unknown fill style type " + std::to_string(f.type));
    }
    fills.push_back(std::move(f));
  }
  return fills;
}

std::vector<LineStyle> readLines(Bits& b, int version) {
  const std::size_t count = readCount(b, version >= 2);
  std::vector<LineStyle> lines;
  for (std::size_t i = 0; i < count; ++i) {
    LineStyle l;
    l.width = b.u16();
    l.color = readColor(b, version >= 3);
    lines.push_back(l);
  }
  return lines;
}

// Gathers the edges of one style layer, one list per style: fill[i] belongs to layer.fills[i] and
// line[i] to layer.lines[i]. Shape records number styles from 1, with 0 for none, hence the - 1
// where edges are added.
struct LayerEdges {
  ShapeLayer layer;
  std::vector<std::vector<Edge>> fill, line;
  void reset(std::vector<FillStyle> fills, std::vector<LineStyle> lines) {
    layer = ShapeLayer{};
    layer.fills = std::move(fills);
    layer.lines = std::move(lines);
    fill.assign(layer.fills.size(), {});
    line.assign(layer.lines.size(), {});
  }
  // Adds a path for every style, even one without edges, so path indexes keep matching style
  // indexes. The layer is moved out, so reset() must come before this object is used again.
  void finish(Shape& shape) {
    for (auto& edges : fill) layer.fillPaths.push_back(fillPath(edges));
    for (auto& edges : line) layer.linePaths.push_back(linePath(edges));
    shape.layers.push_back(std::move(layer));
  }
};

Shape readShape(Bits& b, int version) {
  Shape shape;
  shape.bounds = readRect(b);
  LayerEdges cur;
  // Fills and lines are read in statements of their own because, as arguments of reset(), their
  // reading order would be unspecified.
  auto fills = readFills(b, version);
  auto lines = readLines(b, version);
  cur.reset(std::move(fills), std::move(lines));
  uint8_t nbits = b.u8();
  // The high half is the width of fill indexes, the low half that of line indexes: 0x21 means 2
  // bits and 1 bit.
  int fillBits = nbits >> 4, lineBits = nbits & 0x0F;
  QPoint pen(0, 0);
  std::size_t fill0 = 0, fill1 = 0, line = 0;
  for (;;) {
    // A leading 0 bit marks a style or move record, a 1 bit an edge. Records follow one another
    // without byte alignment.
    if (b.ub(1) == 0) {
      const uint32_t flags = b.ub(5);
      // A style record with no flags set ends the shape.
      if (flags == 0) break;
      if (flags & 0x01) {
        const int n = int(b.ub(5));
        const int x = b.sb(n), y = b.sb(n);
        // Moves are absolute in the shape's own coordinates, whereas edges are relative to the
        // pen.
        pen = QPoint(x, y);
      }
      // These indexes use the bit widths in force before any new style tables of the same record,
      // so they must be read before the block below replaces fillBits and lineBits.
      if (flags & 0x02) fill0 = b.ub(fillBits);
      if (flags & 0x04) fill1 = b.ub(fillBits);
      if (flags & 0x08) line = b.ub(lineBits);
      if (flags & 0x10) {
        // New tables start a new layer. The edges so far must be closed first, as reset() discards
        // them.
        cur.finish(shape);
        b.align();
        auto newFills = readFills(b, version);
        auto newLines = readLines(b, version);
        cur.reset(std::move(newFills), std::move(newLines));
        nbits = b.u8();
        fillBits = nbits >> 4;
        lineBits = nbits & 0x0F;
      }
      // An index past the table counts as no style. The check follows a possible change of tables,
      // so a kept index that no longer fits is dropped too; the edge code indexes the lists
      // without checking again.
      if (fill0 > cur.fill.size()) fill0 = 0;
      if (fill1 > cur.fill.size()) fill1 = 0;
      if (line > cur.line.size()) line = 0;
      continue;
    }
    Edge e;
    e.from = pen;
    const bool straight = b.ub(1);
    // The width is stored less 2, so the 4-bit field covers 2 to 17 bits.
    const int n = int(b.ub(4)) + 2;
    if (straight) {
      int dx = 0, dy = 0;
      // A 1 bit means both deltas follow; otherwise a second bit tells vertical (1) from
      // horizontal (0), and one delta is stored.
      if (b.ub(1)) {
        dx = b.sb(n);
        dy = b.sb(n);
      } else if (b.ub(1)) {
        dy = b.sb(n);
      } else {
        dx = b.sb(n);
      }
      e.to = pen + QPoint(dx, dy);
      // A straight edge has its control point at its end, so the field is set for both kinds of
      // edge.
      e.control = e.to;
    } else {
      // The end is relative to the control point, not to the pen: from (0, 0), the values 10, 0,
      // 10, 10 give a control point of (10, 0) and an end of (20, 10).
      const int cx = b.sb(n), cy = b.sb(n), ax = b.sb(n), ay = b.sb(n);
      e.control = pen + QPoint(cx, cy);
      e.to = e.control + QPoint(ax, ay);
      e.curved = true;
    }
    pen = e.to;
    // An edge may border two fills, one on each side. The fill0 copy is reversed, so both outlines
    // run with their area on the same side and fillPath() gets edges of consistent direction.
    if (fill1) cur.fill[fill1 - 1].push_back(e);
    if (fill0) cur.fill[fill0 - 1].push_back(e.reversed());
    if (line) cur.line[line - 1].push_back(e);
  }
  // The last layer has no following table to close it.
  cur.finish(shape);
  b.align();
  return shape;
}

// --- bitmaps -------------------------------------------------------------------------------

// An MP3 sound decoded ahead of the tag walk, with the arguments it was decoded with.
struct EarlySound {
  // The first four members are compared with the walk's own arguments before the result is used; a
  // mismatch means the sound is decoded again.
  std::size_t size;
  int seek;
  uint32_t sampleCount;
  std::size_t budget;
  std::future<DecodeResult> result;
};

// What the tag walk carries between tags: the totals that limit all bitmaps and all sounds
// together, and the sounds being decoded ahead.
struct Context {
  Movie& movie;
  std::size_t totalPixels = 0;
  std::size_t totalSoundFrames = 0;
  // Futures from std::async wait in their destructor, so even when the walk throws, no decoding
  // thread outlives this map and goes on reading the movie's bytes.
  std::map<const uint8_t*, EarlySound> earlySounds;  // by the first byte of their MPEG data
};

QByteArray inflateExactly(Bits& b, std::size_t expected) {
  // zlib expands at most about 1032:1; a claim beyond that cannot be honest data.
  if (expected > b.remaining() * 1032 + 64)
    b.fail(ErrorCode::BadBitmap, "pixel data cannot fit in the compressed stream");
  // Left uninitialised, which is sound because a stream that yields fewer bytes than expected is
  // refused below.
  QByteArray out(qsizetype(expected), Qt::Uninitialized);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) b.fail(ErrorCode::BadBitmap, "zlib did not start");
  z.next_in = const_cast<Bytef*>(b.here());
  z.avail_in = uInt(std::min<std::size_t>(b.remaining(), 0x7FFFFFFF));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(expected);
  int ret = Z_OK;
  // Stops as soon as the expected bytes are out, so surplus data and the stream's closing checksum
  // may go unread. With nothing expected, inflate() is not called at all.
  while (z.avail_out > 0) {
    ret = inflate(&z, Z_NO_FLUSH);
    if (ret != Z_OK) break;
  }
  const std::size_t got = expected - z.avail_out;
  // Released before the checks below, because fail() throws and would leave zlib's state
  // allocated.
  inflateEnd(&z);
  if (ret != Z_OK && ret != Z_STREAM_END && !(ret == Z_BUF_ERROR && got == expected))
    b.fail(ErrorCode::BadBitmap, "zlib stream does not inflate");
  if (got < expected) b.fail(ErrorCode::BadBitmap, "pixel data shorter than the bitmap");
  return out;
}

uint32_t premultiplied(int a, int r, int g, int bl) {
  // Colours of the alpha variant are stored premultiplied; keep them valid if they are not.
  return qRgba(std::min(r, a), std::min(g, a), std::min(bl, a), a);
}

QImage readBitmap(Bits& b, bool alpha, Context& ctx) {
  const uint8_t format = b.u8();
  const int w = b.u16(), h = b.u16();
  std::size_t colours = 0;
  // The colour table's size is stored less one, so a byte of 255 means 256 colours.
  if (format == swf::kBitmapColormapped8)
    colours = std::size_t(b.u8()) + 1;
  else if (!(format == swf::kBitmapRgb24 || (format == swf::kBitmapRgb15 && !alpha)))
    b.fail(ErrorCode::BadValue, "unknown bitmap format " + std::to_string(format));
  // The sides are 16-bit, so the product is formed in std::size_t. Both limits are checked before
  // any pixel memory is asked for.
  const std::size_t pixels = std::size_t(w) * std::size_t(h);
  if (pixels > kMaxBitmapPixels) b.fail(ErrorCode::TooLarge, "bitmap too large");
  if (ctx.totalPixels + pixels > kMaxTotalPixels)
    b.fail(ErrorCode::TooLarge, "bitmaps too large together");
  ctx.totalPixels += pixels;
  std::size_t stride = 0, table = 0;
  // Rows are padded to 4 bytes: a width of 5 takes 8 bytes of indexes, and a width of 3 takes 8
  // bytes of 15-bit pixels. Rows of 4-byte pixels need no padding.
  if (format == swf::kBitmapColormapped8) {
    stride = (std::size_t(w) + 3) & ~std::size_t(3);
    table = colours * (alpha ? 4 : 3);
  } else if (format == swf::kBitmapRgb15) {
    stride = 2 * ((std::size_t(w) + 1) & ~std::size_t(1));
  } else {
    stride = 4 * std::size_t(w);
  }
  const QByteArray data = inflateExactly(b, table + stride * std::size_t(h));
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  // An image without area still has its compressed data checked, then yields a null image.
  if (pixels == 0) return QImage();
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) b.fail(ErrorCode::TooLarge, "no memory for the bitmap");
  // All 256 entries exist whatever the table's size, so any index byte is in range. Indexes past
  // the table show transparent, or black where there is no alpha.
  std::vector<uint32_t> palette(256, alpha ? 0u : 0xFF000000u);
  for (std::size_t i = 0; i < colours; ++i) {
    const uint8_t* c = d + i * (alpha ? 4 : 3);
    palette[i] = alpha ? premultiplied(c[3], c[0], c[1], c[2]) : qRgb(c[0], c[1], c[2]);
  }
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(img.scanLine(y));
    const uint8_t* row = d + table + std::size_t(y) * stride;
    for (int x = 0; x < w; ++x) {
      if (format == swf::kBitmapColormapped8) {
        out[x] = palette[row[x]];
      } else if (format == swf::kBitmapRgb15) {
        // These pixels are stored high byte first, unlike the little-endian fields that Bits
        // reads.
        const int v = (row[2 * x] << 8) | row[2 * x + 1];
        // Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 |
        // 7 = 255, and 16 becomes 128 | 4 = 132.
        auto expand = [](int c) { return (c << 3) | (c >> 2); };
        out[x] = qRgb(expand((v >> 10) & 31), expand((v >> 5) & 31), expand(v & 31));
      } else {
        // The bytes run alpha, red, green, blue; without alpha the first is ignored.
        const uint8_t* p = row + 4 * x;
        out[x] = alpha ? premultiplied(p[0], p[1], p[2], p[3]) : qRgb(p[1], p[2], p[3]);
      }
    }
  }
  return img;
}

// --- buttons -------------------------------------------------------------------------------

std::vector<ButtonRecord> readButtonRecords(Bits& b, bool withCxform) {
  std::vector<ButtonRecord> records;
  for (;;) {
    const uint8_t flags = b.u8();
    // A zero flags byte closes the list; there is no count.
    if (flags == 0) break;
    ButtonRecord r;
    r.states = flags & 0x0F;
    r.characterId = b.u16();
    r.depth = b.u16();
    r.matrix = readMatrix(b);
    if (withCxform) r.cxform = readCxform(b, true);
    records.push_back(r);
  }
  return records;
}

Button readButton1(Bits& b) {
  Button button;
  button.records = readButtonRecords(b, false);
  // This older form has one action list and no condition field, so it gets the condition for a
  // release over the button.
  button.actions.push_back({swf::kCondOverDownToOverUp, readActions(b)});
  return button;
}

Button readButton2(Bits& b) {
  Button button;
  button.trackAsMenu = b.u8() & 0x01;
  // The offset counts from its own field, not from the tag's start: with the field at 3 and an
  // offset of 20, the actions start at 23.
  const std::size_t offsetField = b.pos();
  const uint16_t actionOffset = b.u16();
  button.records = readButtonRecords(b, true);
  if (actionOffset == 0) return button;
  const std::size_t start = offsetField + actionOffset;
  // A start before the end of the records just read would make the subtraction in the skip below
  // wrap.
  if (start < b.pos() || start > b.size())
    b.fail(ErrorCode::BadLength, "button action offset outside its tag");
  b.skip(start - b.pos(), "button records");
  for (;;) {
    const uint16_t size = b.u16();
    const uint16_t conditions = b.u16();
    std::size_t len = b.remaining();
    if (size != 0) {
      // The size includes the 4 bytes of size and conditions, so 10 leaves a body of 6. A size of
      // 0 marks the last block, which takes the rest of the tag.
      if (size < 4 || size - 4u > b.remaining())
        b.fail(ErrorCode::BadLength, "button condition block size outside its tag");
      len = size - 4u;
    }
    Bits body(b.here(), len, b.absolute());
    button.actions.push_back({conditions, readActions(body)});
    b.skip(len, "button condition block");
    if (size == 0) break;
  }
  return button;
}

// --- sounds --------------------------------------------------------------------------------

SoundInfo readSoundInfo(Bits& b) {
  SoundInfo info;
  const uint8_t flags = b.u8();
  info.syncStop = flags & 0x20;
  info.syncNoMultiple = flags & 0x10;
  // The optional fields follow in the order of these tests, not behind markers of their own, so
  // the order must stay.
  if (flags & 0x01) info.inPoint = b.u32();
  if (flags & 0x02) info.outPoint = b.u32();
  if (flags & 0x04) info.loopCount = b.u16();
  if (flags & 0x08) {
    const uint8_t points = b.u8();
    // Envelope points take 8 bytes each and are skipped, so volume changes are not applied.
    b.skip(std::size_t(points) * 8, "sound envelope");
  }
  return info;
}

void readSound(Bits& b, Context& ctx, uint16_t id) {
  const uint8_t flags = b.u8();
  // The format is in the high four bits, then two bits of rate, one for 16-bit samples and one for
  // stereo: 0x2F gives format 2, rate 3, both set.
  const int format = flags >> 4, rate = (flags >> 2) & 3;
  const bool sixteen = flags & 2, stereo = flags & 1;
  const uint32_t sampleCount = b.u32();
  // The smaller of the limit for one sound and what the limit for all sounds still leaves.
  const std::size_t budget = std::min(kMaxSoundFrames, kMaxTotalSoundFrames - ctx.totalSoundFrames);
  DecodeResult r;
  switch (format) {
    case swf::kSoundMp3: {
      if (rate == 0) b.fail(ErrorCode::BadValue, "MP3 sound at 5.5 kHz");
      const int seek = b.s16();
      // The key is the address of the MPEG data, which matches because both passes run over the
      // same bytes. It must be looked up after the seek value is read, where startEarlySounds()
      // takes it too. If earlier sounds have reduced the budget, the early result does not match
      // and is left unused.
      auto early = ctx.earlySounds.find(b.here());
      if (early != ctx.earlySounds.end() && early->second.size == b.remaining() &&
          early->second.seek == seek && early->second.sampleCount == sampleCount &&
          early->second.budget == budget)
        r = early->second.result.get();
      else
        r = decodeMp3(b.here(), b.remaining(), seek, sampleCount, budget);
      break;
    }
    case swf::kSoundRawNative:
    case swf::kSoundRawLittle:
      r = decodeRaw(b.here(), b.remaining(), rate, sixteen, stereo, sampleCount, budget);
      break;
    case swf::kSoundAdpcm:
    case 4: case 5: case 6: case 11:
      return;  // real formats this player does not play: the sound stays silent
    default:
      b.fail(ErrorCode::BadValue, "unknown sound format " + std::to_string(format));
  }
  if (!r.error.empty()) b.fail(ErrorCode::BadSound, r.error);
  // Counted before the samples are moved away. A sound whose id is already taken still uses up the
  // total, though its samples are dropped.
  ctx.totalSoundFrames += r.sound.frames();
  if (!ctx.movie.sounds.count(id))
    ctx.movie.sounds.emplace(id, std::make_shared<const Sound>(std::move(r.sound)));
}

// --- tags ----------------------------------------------------------------------------------

PlaceObject readPlace2(Bits& b) {
  PlaceObject p;
  // Each flag announces one optional field, stored in the order tested below; fields not announced
  // keep their defaults, so "not given" stays distinct from a given value.
  const uint8_t flags = b.u8();
  p.depth = b.u16();
  p.move = flags & 0x01;
  if (flags & 0x02) p.characterId = b.u16();
  if (flags & 0x04) p.matrix = readPlaceMatrix(b);
  if (flags & 0x08) p.cxform = readCxform(b, true);
  if (flags & 0x10) p.ratio = b.u16();
  // The instance name is read just to get past it.
  if (flags & 0x20) b.string();
  if (flags & 0x40) p.clipDepth = b.u16();
  return p;  // clip actions (0x80) belong to sprites, which this player does not run
}

void defineCharacter(Movie& m, uint16_t id, Character c) {
  m.characters.emplace(id, std::move(c));  // a second definition of an id is ignored
}

// Decoding the MP3 sounds is most of the reading: each of the first few starts on a thread of
// its own before the tag walk, which takes its result where it would have made the same call
// itself. Only sounds that the walk is sure to decode with the full budget qualify, so that
// every result, error and limit stays as the walk alone gives it.
void startEarlySounds(Bits b, Context& ctx) {
  // b is a copy of the walk's cursor, so looking ahead does not move the walk.
  constexpr std::size_t kMaxEarly = 8;
  std::size_t claimed = 0;  // frames the sounds so far can keep at most
  try {
    while (b.remaining() >= 2 && ctx.earlySounds.size() < kMaxEarly) {
      const uint16_t head = b.u16();
      const uint16_t code = head >> 6;
      std::size_t len = head & 0x3F;
      if (len == 0x3F) len = b.u32();
      if (code == uint16_t(Tag::End) || len > b.remaining()) return;
      Bits t(b.here(), len, b.absolute());
      b.skip(len, "a tag");
      // 9 bytes are the fields before the MPEG data: id 2, flags 1, sample count 4, seek 2.
      // Shorter tags are left for the walk to report.
      if (code != uint16_t(Tag::DefineSound) || len < 9) continue;
      t.u16();  // id
      const uint8_t flags = t.u8();
      const uint32_t sampleCount = t.u32();
      if ((flags >> 4) != swf::kSoundMp3) {
        // A sample count of 0 says nothing about the length, so the limit for one sound is
        // assumed.
        const std::size_t frames = sampleCount ? sampleCount : kMaxSoundFrames;
        claimed += std::min(frames, kMaxSoundFrames) * 8;  // raw sounds repeat up to 8 times
        continue;
      }
      const int seek = t.s16();
      const std::size_t frames = sampleCount ? sampleCount : kMaxSoundFrames;
      claimed += std::min(frames, kMaxSoundFrames);
      // The walk fails at a rate of 0, so later sounds would be decoded in vain. Once the claims
      // pass the total, the walk may arrive with a smaller budget, and looking further ahead no
      // longer pays.
      if (((flags >> 2) & 3) == 0 || claimed > kMaxTotalSoundFrames) return;
      ctx.earlySounds.emplace(
          t.here(), EarlySound{t.remaining(), seek, sampleCount, kMaxSoundFrames,
                               std::async(std::launch::async, decodeMp3, t.here(), t.remaining(),
                                          seek, sampleCount, kMaxSoundFrames)});
    }
  } catch (const ParseFailure&) {
    // The walk finds the same fault and reports it.
  }
}

void readTags(Bits& b, Context& ctx) {
  Movie& m = ctx.movie;
  Frame frame;
  bool backgroundSet = false;
  for (;;) {
    // The End tag is the one regular way out of this loop, so a movie that merely stops is an
    // error.
    if (b.remaining() == 0) b.fail(ErrorCode::Truncated, "movie ends without its End tag");
    const std::size_t tagStart = b.absolute();
    const uint16_t head = b.u16();
    // The upper 10 bits are the code and the lower 6 the length: 0x0243 is code 9 with 3 bytes. A
    // length of 63 means that the real one follows in 32 bits.
    const uint16_t code = head >> 6;
    std::size_t len = head & 0x3F;
    if (len == 0x3F) len = b.u32();
    // Thrown directly rather than through fail(), so the offset points at the tag's header and not
    // past its length.
    if (len > b.remaining())
      throw ParseFailure{ErrorCode::BadLength,
                         "tag " + std::to_string(code) + " longer than the movie", tagStart};
    Bits t(b.here(), len, b.absolute());
    // The walk moves on before the body is parsed, so bytes that a case leaves unread do not
    // disturb the next tag.
    b.skip(len, "a tag");
    try {
      switch (Tag(code)) {
        case Tag::End:
          // Tags after the last ShowFrame never show; a movie without one has that one frame.
          if (m.frames.empty()) m.frames.push_back(std::move(frame));
          m.frames.shrink_to_fit();
          return;
        case Tag::ShowFrame:
          frame.tags.shrink_to_fit();  // kept for the whole run: no room left for growth
          m.frames.push_back(std::move(frame));
          // A moved-from frame has no specified contents, so a fresh one is assigned; otherwise a
          // label or actions could carry over.
          frame = Frame{};
          if (m.frames.size() > 65535) t.fail(ErrorCode::TooLarge, "too many frames");
          break;
        case Tag::DefineShape:
        case Tag::DefineShape2:
        case Tag::DefineShape3: {
          const uint16_t id = t.u16();
          const int v = code == uint16_t(Tag::DefineShape) ? 1 : code == uint16_t(Tag::DefineShape2) ? 2 : 3;
          defineCharacter(m, id, readShape(t, v));
          break;
        }
        case Tag::PlaceObject: {
          PlaceObject p;
          p.characterId = t.u16();
          p.depth = t.u16();
          p.matrix = readPlaceMatrix(t);
          // The colour transform is optional and has no flag: bytes left in the tag mean it is
          // there.
          if (t.remaining() > 0) p.cxform = readCxform(t, false);
          frame.tags.push_back(p);
          break;
        }
        case Tag::RemoveObject: {
          // The character id is dropped, since removal goes by depth alone.
          t.u16();
          frame.tags.push_back(RemoveObject{t.u16()});
          break;
        }
        case Tag::RemoveObject2:
          frame.tags.push_back(RemoveObject{t.u16()});
          break;
        case Tag::PlaceObject2: {
          PlaceObject p = readPlace2(t);
          // A record that neither changes an object nor names a character has nothing to place, so
          // it is left out of the frame.
          if (p.move || p.characterId) frame.tags.push_back(p);
          break;
        }
        case Tag::DefineButton: {
          const uint16_t id = t.u16();
          defineCharacter(m, id, readButton1(t));
          break;
        }
        case Tag::DefineButton2: {
          const uint16_t id = t.u16();
          defineCharacter(m, id, readButton2(t));
          break;
        }
        case Tag::SetBackgroundColor: {
          const QColor c = readColor(t, false);
          // The first background colour holds for the whole movie; later ones are read but
          // ignored.
          if (!backgroundSet) m.background = c;
          backgroundSet = true;
          break;
        }
        case Tag::DoAction:
          frame.actions.push_back(readActions(t));
          break;
        case Tag::DefineSound: {
          const uint16_t id = t.u16();
          readSound(t, ctx, id);
          break;
        }
        case Tag::StartSound: {
          StartSound s;
          s.soundId = t.u16();
          s.info = readSoundInfo(t);
          frame.tags.push_back(s);
          break;
        }
        case Tag::DefineBitsLossless:
        case Tag::DefineBitsLossless2: {
          const uint16_t id = t.u16();
          defineCharacter(m, id, readBitmap(t, code == uint16_t(Tag::DefineBitsLossless2), ctx));
          break;
        }
        case Tag::FrameLabel:
          frame.label = t.string();
          break;
        default:
          break;  // skipped by its length
      }
    } catch (ParseFailure& f) {
      // Running out of a tag's body means its length was wrong.
      if (f.code == ErrorCode::Truncated) f.code = ErrorCode::BadLength;
      // f is a reference to the exception in flight, so the bare throw passes on the changed code
      // and message with the original offset.
      f.message = "tag " + std::to_string(code) + ": " + f.message;
      throw;
    }
  }
}

void readSwf(const uint8_t* data, std::size_t size, std::size_t base, Movie& m) {
  Bits h(data, size, base);
  // The signature is read straight from data below, so this check must come first.
  h.need(8, "the movie header");
  if (data[0] == 'C' && data[1] == 'W' && data[2] == 'S')
    h.fail(ErrorCode::Unsupported, "compressed movie (version 6 and later)");
  if (!(data[0] == 'F' && data[1] == 'W' && data[2] == 'S'))
    h.fail(ErrorCode::BadSignature, "not an SWF movie");
  h.skip(3, "signature");
  m.version = h.u8();
  if (m.version > 5) h.fail(ErrorCode::Unsupported, "movie version " + std::to_string(m.version));
  const uint32_t fileLength = h.u32();
  if (fileLength < 8) h.fail(ErrorCode::BadLength, "movie length smaller than its header");
  if (fileLength > size) h.fail(ErrorCode::Truncated, "movie shorter than its header says");
  // A second cursor ends at the length the header states, so bytes after it are not taken for
  // tags. It starts at the first byte again to keep offsets counted from the movie's start.
  Bits b(data, fileLength, base);
  b.skip(8, "header");
  m.frameRect = readRect(b);
  // The rate is in 256ths of a frame per second: 3072 gives 12.
  const uint16_t rate = b.u16();
  b.u16();  // frame count: the ShowFrame tags count, not this
  // A rate of 0 would never advance; keep it within what a timer can do.
  m.frameRate = std::clamp(rate / 256.0, 1.0, 120.0);
  if (m.frameRect.width() <= 0 || m.frameRect.height() <= 0)
    b.fail(ErrorCode::BadValue, "movie frame has no area");
  Context ctx{m, 0, 0, {}};
  // Must precede the walk, which looks its sounds up in ctx.
  startEarlySounds(b, ctx);
  readTags(b, ctx);
}

ReadError toError(const ParseFailure& f) { return ReadError{f.code, f.message, f.offset}; }

}  // namespace

MovieResult readMovie(const QByteArray& swf) {
  MovieResult r;
  auto m = std::make_shared<Movie>();
  try {
    readSwf(reinterpret_cast<const uint8_t*>(swf.constData()), std::size_t(swf.size()), 0, *m);
    // Handed over only after a complete read, so a failure leaves a null movie beside the error.
    r.movie = std::move(m);
  } catch (const ParseFailure& f) {
    r.error = toError(f);
  } catch (const std::bad_alloc&) {
    r.error = {ErrorCode::TooLarge, "out of memory", 0};
  }
  return r;
}

ReadResult readStoredState(const QByteArray& block) {
  ReadResult r;
  const auto* data = reinterpret_cast<const uint8_t*>(block.constData());
  Bits b(data, std::size_t(block.size()));
  try {
    b.need(8, "the stored block's head");
    if (b.u32() != swf::stored::kSignature)
      b.fail(ErrorCode::BadSignature, "stored block signature");
    const uint32_t length = b.u32();
    if (length > b.remaining()) b.fail(ErrorCode::BadLength, "movie length past the stored block");
    auto m = std::make_shared<Movie>();
    // Passing the absolute position as base makes offsets in the movie's errors count from the
    // start of the stored block.
    readSwf(b.here(), length, b.absolute(), *m);
    // Steps by the block's length, not the movie's own, which may be smaller; the fields below
    // start after the block's.
    b.skip(length, "movie");
    b.u32();  // unnamed value
    r.state.extentWidth = b.u32();
    r.state.extentHeight = b.u32();
    for (int i = 0; i < swf::stored::kSettingCount; ++i) {
      StoredSetting s;
      s.type = b.u16();
      if (s.type == swf::stored::kTypeText) {
        const uint32_t bytes = b.u32();
        // The byte count includes a two-byte closing zero, so it is even and at least 2: a count
        // of 8 holds 3 characters.
        if (bytes < 2 || bytes % 2 != 0 || bytes > b.remaining())
          b.fail(ErrorCode::BadLength, "setting text length");
        const uint8_t* t = b.here();
        const std::size_t chars = bytes / 2 - 1;
        if (t[2 * chars] != 0 || t[2 * chars + 1] != 0)
          b.fail(ErrorCode::BadValue, "setting text without its closing zero");
        std::u16string u(chars, u'\0');
        // Joined byte by byte, low byte first, so neither the data's alignment nor the machine's
        // byte order matters.
        for (std::size_t k = 0; k < chars; ++k) u[k] = char16_t(t[2 * k] | (t[2 * k + 1] << 8));
        s.text = QString::fromStdU16String(u);
        b.skip(bytes, "setting text");
      } else if (s.type == swf::stored::kTypeBool) {
        s.flag = b.s16() != 0;
      } else {
        b.fail(ErrorCode::BadValue, "setting of unknown type " + std::to_string(s.type));
      }
      r.state.settings.push_back(std::move(s));
    }
    // Set last, so a fault in the settings also leaves no movie, although the sizes and settings
    // read before it stay in r.state.
    r.state.movie = std::move(m);
  } catch (const ParseFailure& f) {
    r.error = toError(f);
  } catch (const std::bad_alloc&) {
    r.error = {ErrorCode::TooLarge, "out of memory", 0};
  }
  return r;
}

}  // namespace movie
