/*
 * Builds the bytes of SWF structures and, from them, a whole movie. Bit-packed parts go through
 * BitWriter, highest bit first, and byte-sized fields through ByteWriter, low byte first. The
 * functions ending in Body return a tag's content without its header, which tagBytes() or
 * MovieWriter::add() puts in front. MovieWriter gathers tags in call order, and finish() sets the
 * file header and the End tag around them; writeStoredState() then wraps a movie with its
 * control's settings. A value too large for its bit field throws instead of being cut.
 */
#include "swf_writer.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

namespace swf::writer {

namespace {

[[noreturn]] void fail(const std::string& what) {
  throw std::invalid_argument("swf writer: " + what);
}

// 16.16 fixed point, rounded to the nearest step: 1.0 is 65536 and 0.5 is 32768.
int64_t toFixed(double v) { return std::llround(v * 65536.0); }

// The smallest two's complement width, sign bit included: 1 needs 2 bits, -1 needs 1, and both 127
// and -128 need 8. Zero needs none, so a group of zeros takes no value bits. Adding 1 before
// negating avoids overflow at the lowest int64_t.
int signedBits64(int64_t v) {
  if (v == 0) return 0;
  const uint64_t magnitude = v > 0 ? uint64_t(v) : uint64_t(-(v + 1));
  return int(std::bit_width(magnitude)) + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bits and bytes

void BitWriter::putUB(uint32_t value, int bits) {
  if (bits < 0 || bits > 32) fail("bit field width " + std::to_string(bits));
  // Tested before the first bit goes out, so a refused value leaves the writer as it was.
  if (bits < 32 && (uint64_t(value) >> bits) != 0)
    fail(std::to_string(value) + " does not fit UB[" + std::to_string(bits) + "]");
  // current_ fills from its low end while used_ counts its bits, and it moves to bytes_ only when
  // full. 5 in 3 bits goes out as 1, 0, 1.
  for (int i = bits - 1; i >= 0; --i) {
    current_ = uint8_t((current_ << 1) | ((value >> i) & 1u));
    if (++used_ == 8) {
      bytes_.append(char(current_));
      current_ = 0;
      used_ = 0;
    }
  }
}

void BitWriter::putSB(int32_t value, int bits) {
  if (bits < 0 || bits > 32) fail("bit field width " + std::to_string(bits));
  if (signedBits(value) > bits)
    fail(std::to_string(value) + " does not fit SB[" + std::to_string(bits) + "]");
  const uint32_t raw = uint32_t(value);
  // Keeps the low bits of the two's complement form: -3 in 4 bits is 1101. Width 32 is taken apart
  // because shifting 1u by 32 is undefined.
  putUB(bits == 32 ? raw : raw & ((1u << bits) - 1u), bits);
}

void BitWriter::putFB(double value, int bits) {
  const int64_t fixed = toFixed(value);
  // The range is tested on the 64-bit value, before the cast could cut it. bits includes the 16
  // fraction bits, so 1.0 needs 18.
  if (fixed < INT32_MIN || fixed > INT32_MAX || signedBits64(fixed) > bits)
    fail(std::to_string(value) + " does not fit FB[" + std::to_string(bits) + "]");
  putSB(int32_t(fixed), bits);
}

void BitWriter::align() {
  if (used_ > 0) putUB(0, 8 - used_);
}

void BitWriter::putBytes(const QByteArray& bytes) {
  // Byte runs start on a byte boundary; zero bits fill up a byte already begun.
  align();
  bytes_.append(bytes);
}

QByteArray BitWriter::bytes() const {
  // The padding goes into a copy, so the writer can be read halfway and then written on at the
  // same bit.
  QByteArray out = bytes_;
  if (used_ > 0) out.append(char(uint8_t(current_ << (8 - used_))));
  return out;
}

int BitWriter::unsignedBits(uint32_t value) { return int(std::bit_width(value)); }
int BitWriter::signedBits(int32_t value) { return signedBits64(value); }
int BitWriter::fixedBits(double value) { return signedBits64(toFixed(value)); }

ByteWriter& ByteWriter::u8(uint8_t v) {
  data_.append(char(v));
  return *this;
}
ByteWriter& ByteWriter::u16(uint16_t v) {
  data_.append(char(v & 0xFF));
  data_.append(char(v >> 8));
  return *this;
}
ByteWriter& ByteWriter::i16(int16_t v) { return u16(uint16_t(v)); }
ByteWriter& ByteWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) data_.append(char((v >> (8 * i)) & 0xFF));
  return *this;
}
ByteWriter& ByteWriter::bytes(const QByteArray& b) {
  data_.append(b);
  return *this;
}
ByteWriter& ByteWriter::string(const std::string& s) {
  // A zero ends the string for its reader, so one inside would cut it short and shift the fields
  // behind it.
  if (s.find('\0') != std::string::npos) fail("string with an embedded zero");
  data_.append(s.data(), qsizetype(s.size()));
  data_.append('\0');
  return *this;
}
ByteWriter& ByteWriter::rgb(Rgb c) { return u8(c.r).u8(c.g).u8(c.b); }
ByteWriter& ByteWriter::rgba(Rgba c) { return u8(c.r).u8(c.g).u8(c.b).u8(c.a); }

Matrix Matrix::translate(int32_t x, int32_t y) {
  Matrix m;
  m.translateX = x;
  m.translateY = y;
  return m;
}

Matrix Matrix::scaleTranslate(double sx, double sy, int32_t x, int32_t y) {
  Matrix m = translate(x, y);
  m.scale = std::pair{sx, sy};
  return m;
}

void putRect(BitWriter& w, const Rect& r) {
  // The four values share one width, which is itself stored in 5 bits, so a coordinate that needs
  // 32 bits throws. For 0, 2200, 0 and 2060 the width is 13 and the rectangle takes 5 + 4 * 13 =
  // 57 bits.
  const int n = std::max({BitWriter::signedBits(r.xMin), BitWriter::signedBits(r.xMax),
                          BitWriter::signedBits(r.yMin), BitWriter::signedBits(r.yMax)});
  w.putUB(uint32_t(n), 5);
  w.putSB(r.xMin, n);
  w.putSB(r.xMax, n);
  w.putSB(r.yMin, n);
  w.putSB(r.yMax, n);
}

void putMatrix(BitWriter& w, const Matrix& m) {
  // Scale comes before rotate and skew. Each has its own flag and width, and an absent pair costs
  // one bit. A scale of 20.0 needs 22 bits.
  for (const auto& pair : {m.scale, m.rotateSkew}) {
    w.putFlag(pair.has_value());
    if (!pair) continue;
    const int n = std::max(BitWriter::fixedBits(pair->first), BitWriter::fixedBits(pair->second));
    w.putUB(uint32_t(n), 5);
    w.putFB(pair->first, n);
    w.putFB(pair->second, n);
  }
  // The translation has no flag. When both parts are zero the width is 0 and no value follows, so
  // a matrix with nothing set is 7 zero bits.
  const int n = std::max(BitWriter::signedBits(m.translateX), BitWriter::signedBits(m.translateY));
  w.putUB(uint32_t(n), 5);
  w.putSB(m.translateX, n);
  w.putSB(m.translateY, n);
}

void putCxForm(BitWriter& w, const CxForm& c, bool withAlpha) {
  const int count = withAlpha ? 4 : 3;
  int n = 0;
  for (const auto& group : {c.add, c.mult})
    if (group)
      for (int i = 0; i < count; ++i) n = std::max(n, BitWriter::signedBits((*group)[i]));
  // The flags name add before mult, but the values below come with mult first, and a reader relies
  // on both orders. One width serves both groups; its 4-bit field caps it at 15.
  w.putFlag(c.add.has_value());
  w.putFlag(c.mult.has_value());
  w.putUB(uint32_t(n), 4);
  for (const auto& group : {c.mult, c.add})
    if (group)
      for (int i = 0; i < count; ++i) w.putSB((*group)[i], n);
}

// The Bytes forms pad to a whole byte, for use among byte fields. The put functions do not, so
// more bits can follow directly.
QByteArray rectBytes(const Rect& r) {
  BitWriter w;
  putRect(w, r);
  return w.bytes();
}
QByteArray matrixBytes(const Matrix& m) {
  BitWriter w;
  putMatrix(w, m);
  return w.bytes();
}
QByteArray cxFormBytes(const CxForm& c, bool withAlpha) {
  BitWriter w;
  putCxForm(w, c, withAlpha);
  return w.bytes();
}

// ---------------------------------------------------------------------------------------------
// Tags

QByteArray tagHeader(uint16_t code, uint32_t length, bool forceLong) {
  // The code takes the upper 10 bits and a short length the lower 6. There 0x3F announces a 32-bit
  // length, so 63 bytes and more cannot use the short form. Code 9 with length 3 becomes 0x0243,
  // written as 43 02.
  if (code > 0x3FF) fail("tag code " + std::to_string(code));
  // These codes get the long form at any length.
  static constexpr uint16_t alwaysLong[] = {6, 19, 20, 21, 35, 36};
  const bool mustBeLong =
      forceLong || length >= 0x3F ||
      std::find(std::begin(alwaysLong), std::end(alwaysLong), code) != std::end(alwaysLong);
  ByteWriter w;
  if (mustBeLong)
    w.u16(uint16_t(code << 6 | 0x3F)).u32(length);
  else
    w.u16(uint16_t(code << 6 | length));
  return w.data();
}

QByteArray tagBytes(uint16_t code, const QByteArray& body, bool forceLong) {
  return tagHeader(code, uint32_t(body.size()), forceLong) + body;
}

QByteArray zlibCompress(const QByteArray& data, int level) {
  // size goes in as the room in the buffer and comes back as the length written, to which the
  // buffer is cut afterwards.
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()),
                level) != Z_OK)
    fail("zlib failed");
  out.resize(qsizetype(size));
  return out;
}

// --- actions

ActionRecord ActionRecord::gotoFrame(uint16_t zeroBasedFrame) {
  return {uint8_t(Action::GotoFrame), ByteWriter().u16(zeroBasedFrame).data()};
}
ActionRecord ActionRecord::getUrl(const std::string& url, const std::string& target) {
  // Each string brings its own ending zero, and that alone separates url from target.
  return {uint8_t(Action::GetURL), ByteWriter().string(url).string(target).data()};
}
ActionRecord ActionRecord::goToLabel(const std::string& label) {
  return {uint8_t(Action::GoToLabel), ByteWriter().string(label).data()};
}
ActionRecord ActionRecord::setTarget(const std::string& name) {
  return {uint8_t(Action::SetTarget), ByteWriter().string(name).data()};
}
ActionRecord ActionRecord::waitForFrame(uint16_t frame, uint8_t skipCount) {
  return {uint8_t(Action::WaitForFrame), ByteWriter().u16(frame).u8(skipCount).data()};
}

QByteArray actionListBytes(const std::vector<ActionRecord>& actions) {
  ByteWriter w;
  for (const auto& a : actions) {
    // Zero ends a list, so used as a code it would hide the actions behind it.
    if (a.code == 0) fail("action code 0 inside a list");
    w.u8(a.code);
    // Codes from 0x80 up carry a 16-bit length and a payload. Lower codes are single bytes, so a
    // payload there would be read as further actions.
    if (a.code >= 0x80) {
      if (a.payload.size() > 0xFFFF) fail("action payload too long");
      w.u16(uint16_t(a.payload.size())).bytes(a.payload);
    } else if (!a.payload.isEmpty()) {
      fail("payload on an action below 0x80");
    }
  }
  w.u8(0);
  return w.data();
}

QByteArray doActionBody(const std::vector<ActionRecord>& actions) {
  return actionListBytes(actions);
}

// --- bitmaps

QByteArray defineBitsLosslessBody(uint16_t id, const ColormappedBitmap& b, int zlibLevel) {
  if (b.width <= 0 || b.height <= 0 || b.width > 0xFFFF || b.height > 0xFFFF) fail("bitmap size");
  if (b.table.empty() || b.table.size() > 256)
    fail("colour table of " + std::to_string(b.table.size()));
  // The rows below are copied straight from memory by width and height, so the count has to match
  // first.
  if (b.indices.size() != size_t(b.width) * size_t(b.height)) fail("bitmap index count");
  QByteArray raw;
  for (const Rgb& c : b.table) raw.append(char(c.r)).append(char(c.g)).append(char(c.b));
  // Stored rows are padded to a multiple of 4 bytes: 27 becomes 28 and 110 becomes 112. The rows
  // in b.indices have no padding.
  const int stride = (b.width + 3) & ~3;
  for (int y = 0; y < b.height; ++y) {
    raw.append(reinterpret_cast<const char*>(b.indices.data() + size_t(y) * size_t(b.width)),
               b.width);
    raw.append(QByteArray(stride - b.width, '\0'));
  }
  // Only the table and the rows are compressed. The table's size is stored minus one, so that 256
  // fits into a byte.
  return ByteWriter()
      .u16(id)
      .u8(kBitmapColormapped8)
      .u16(uint16_t(b.width))
      .u16(uint16_t(b.height))
      .u8(uint8_t(b.table.size() - 1))
      .bytes(zlibCompress(raw, zlibLevel))
      .data();
}

QByteArray defineBitsLossless24Body(uint16_t id, int width, int height,
                                    const std::vector<Rgb>& pixels, int zlibLevel) {
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) fail("bitmap size");
  if (pixels.size() != size_t(width) * size_t(height)) fail("bitmap pixel count");
  QByteArray raw;
  raw.reserve(qsizetype(pixels.size() * 4));
  // Four bytes a pixel, the first one zero, so rows are multiples of 4 without padding.
  for (const Rgb& c : pixels)
    raw.append('\0').append(char(c.r)).append(char(c.g)).append(char(c.b));
  return ByteWriter()
      .u16(id)
      .u8(kBitmapRgb24)
      .u16(uint16_t(width))
      .u16(uint16_t(height))
      .bytes(zlibCompress(raw, zlibLevel))
      .data();
}

// --- shapes

namespace {

QByteArray styleArrays(const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                       int version) {
  ByteWriter w;
  // A count takes one byte. From version 2 on, 255 announces a 16-bit count instead: 300 styles
  // are written as FF 2C 01.
  auto count = [&](size_t n) {
    if (version == 1) {
      if (n >= 255) fail("DefineShape holds at most 254 styles of a kind");
      w.u8(uint8_t(n));
    } else if (n >= 255) {
      if (n > 0xFFFF) fail("too many styles");
      w.u8(0xFF).u16(uint16_t(n));
    } else {
      w.u8(uint8_t(n));
    }
  };
  // Alpha is written from version 3 on; below that it is dropped without an error.
  auto colour = [&](Rgba c) {
    if (version >= 3)
      w.rgba(c);
    else
      w.rgb({c.r, c.g, c.b});
  };
  count(fills.size());
  for (const FillStyle& f : fills) {
    w.u8(f.type);
    switch (f.type) {
      case kFillSolid:
        colour(f.color);
        break;
      case kFillRepeatingBitmap:
      case kFillClippedBitmap:
      case kFillRepeatingBitmapHard:
      case kFillClippedBitmapHard:
        w.u16(f.bitmapId).bytes(matrixBytes(f.matrix));
        break;
      default:
        fail("fill style type " + std::to_string(f.type) + " is not written");
    }
  }
  count(lines.size());
  for (const LineStyle& l : lines) {
    w.u16(l.width);
    colour(l.color);
  }
  return w.data();
}

// Writes one shape record per call. The two widths are state: a record with new styles changes
// them for the records after it, so one writer must serve all of a shape's records, in order.
struct RecordWriter {
  BitWriter& w;
  int fillBits;
  int lineBits;
  int version;

  void operator()(const StyleChange& c) {
    if (!c.moveTo && !c.fillStyle0 && !c.fillStyle1 && !c.lineStyle && !c.newStyles)
      fail("empty style change record (it would read as the end of the shape)");
    w.putUB(0, 1);
    w.putFlag(c.newStyles.has_value());
    w.putFlag(c.lineStyle.has_value());
    w.putFlag(c.fillStyle1.has_value());
    w.putFlag(c.fillStyle0.has_value());
    w.putFlag(c.moveTo.has_value());
    if (c.moveTo) {
      const int n =
          std::max(BitWriter::signedBits(c.moveTo->first), BitWriter::signedBits(c.moveTo->second));
      w.putUB(uint32_t(n), 5);
      w.putSB(c.moveTo->first, n);
      w.putSB(c.moveTo->second, n);
    }
    // The values come in the reverse order of the flags, from moveTo to newStyles. These indices
    // still use the widths in force before this record's own new styles.
    if (c.fillStyle0) w.putUB(*c.fillStyle0, fillBits);
    if (c.fillStyle1) w.putUB(*c.fillStyle1, fillBits);
    if (c.lineStyle) w.putUB(*c.lineStyle, lineBits);
    if (c.newStyles) {
      // putBytes() aligns first, so the style arrays start on a byte. The new widths must hold
      // indices from 0 up to the number of styles: 3 fills need 2 bits, 4 need 3.
      w.putBytes(styleArrays(c.newStyles->first, c.newStyles->second, version));
      fillBits = BitWriter::unsignedBits(uint32_t(c.newStyles->first.size()));
      lineBits = BitWriter::unsignedBits(uint32_t(c.newStyles->second.size()));
      w.putUB(uint32_t(fillBits), 4);
      w.putUB(uint32_t(lineBits), 4);
    }
  }

  static int edgeBits(std::initializer_list<int32_t> values) {
    // Edges store n - 2 in 4 bits, so the width runs from 2 to 17 and a delta from -65536 to
    // 65535.
    int n = 2;
    for (int32_t v : values) n = std::max(n, BitWriter::signedBits(v));
    if (n > 17) fail("edge longer than 17-bit deltas allow");
    return n;
  }

  void operator()(const StraightEdge& e) {
    w.putUB(0b11, 2);
    // A line along an axis stores one delta and a flag for its direction; with both deltas zero it
    // counts as vertical. A dx of 540 needs 11 bits, 2 + 4 + 2 + 11 = 19 for the whole record.
    if (e.dx != 0 && e.dy != 0) {
      const int n = edgeBits({e.dx, e.dy});
      w.putUB(uint32_t(n - 2), 4);
      w.putFlag(true);
      w.putSB(e.dx, n);
      w.putSB(e.dy, n);
    } else {
      const bool vertical = e.dx == 0;
      const int32_t d = vertical ? e.dy : e.dx;
      const int n = edgeBits({d});
      w.putUB(uint32_t(n - 2), 4);
      w.putFlag(false);
      w.putFlag(vertical);
      w.putSB(d, n);
    }
  }

  void operator()(const CurvedEdge& e) {
    const int n = edgeBits({e.controlDx, e.controlDy, e.anchorDx, e.anchorDy});
    w.putUB(0b10, 2);
    w.putUB(uint32_t(n - 2), 4);
    w.putSB(e.controlDx, n);
    w.putSB(e.controlDy, n);
    w.putSB(e.anchorDx, n);
    w.putSB(e.anchorDy, n);
  }
};

}  // namespace

// Style and move calls in a row share one record, until an edge or a raw record closes it. The
// reference points into records_, so it holds only until the next record is added.
StyleChange& ShapeBuilder::pendingChange() {
  if (!lastIsChange_) {
    records_.emplace_back(StyleChange{});
    lastIsChange_ = true;
  }
  return std::get<StyleChange>(records_.back());
}

ShapeBuilder& ShapeBuilder::moveTo(int32_t x, int32_t y) {
  // A record has room for one move. A second move in a row starts a new record, so that the first
  // is not overwritten.
  if (lastIsChange_ && std::get<StyleChange>(records_.back()).moveTo) lastIsChange_ = false;
  pendingChange().moveTo = std::pair{x, y};
  x_ = x;
  y_ = y;
  return *this;
}

ShapeBuilder& ShapeBuilder::lineTo(int32_t x, int32_t y) {
  // Callers give absolute points but records hold differences, so x_ and y_ must follow every edge
  // and move.
  records_.emplace_back(StraightEdge{x - x_, y - y_});
  lastIsChange_ = false;
  x_ = x;
  y_ = y;
  return *this;
}

ShapeBuilder& ShapeBuilder::curveTo(int32_t controlX, int32_t controlY, int32_t anchorX,
                                    int32_t anchorY) {
  // The control point is stored relative to the current point, and the anchor relative to the
  // control point.
  records_.emplace_back(
      CurvedEdge{controlX - x_, controlY - y_, anchorX - controlX, anchorY - controlY});
  lastIsChange_ = false;
  x_ = anchorX;
  y_ = anchorY;
  return *this;
}

// Fill indices count from 1, and 0 means no fill. A second call before the next edge replaces the
// first.
ShapeBuilder& ShapeBuilder::fill0(uint32_t index) {
  pendingChange().fillStyle0 = index;
  return *this;
}
ShapeBuilder& ShapeBuilder::fill1(uint32_t index) {
  pendingChange().fillStyle1 = index;
  return *this;
}
ShapeBuilder& ShapeBuilder::line(uint32_t index) {
  pendingChange().lineStyle = index;
  return *this;
}

ShapeBuilder& ShapeBuilder::rect(int32_t x, int32_t y, int32_t width, int32_t height) {
  // With positive sizes and y down this runs clockwise on screen, so the inside lies to the right
  // of each edge, the side that fill1 paints.
  return moveTo(x, y)
      .lineTo(x + width, y)
      .lineTo(x + width, y + height)
      .lineTo(x, y + height)
      .lineTo(x, y);
}

ShapeBuilder& ShapeBuilder::raw(ShapeRecord record) {
  records_.push_back(std::move(record));
  // Cleared even after a style change, so that later calls start a record of their own and leave
  // the one handed in as it is.
  lastIsChange_ = false;
  if (const auto* c = std::get_if<StyleChange>(&records_.back()); c && c->moveTo) {
    x_ = c->moveTo->first;
    y_ = c->moveTo->second;
  } else if (const auto* e = std::get_if<StraightEdge>(&records_.back())) {
    x_ += e->dx;
    y_ += e->dy;
  } else if (const auto* q = std::get_if<CurvedEdge>(&records_.back())) {
    x_ += q->controlDx + q->anchorDx;
    y_ += q->controlDy + q->anchorDy;
  }
  return *this;
}

Shape bitmapRectShape(uint16_t bitmapId, int32_t x, int32_t y, int widthPx, int heightPx) {
  // x and y are already in twips while the sizes are in pixels: 27 pixels become 540.
  const int32_t w = widthPx * kTwipsPerPixel, h = heightPx * kTwipsPerPixel;
  Shape s;
  s.bounds = {x, x + w, y, y + h};
  s.fills = {FillStyle::bitmap(bitmapId, x, y)};
  s.records = ShapeBuilder().fill1(1).rect(x, y, w, h).records();
  return s;
}

Shape solidRectShape(Rgb color, int32_t x, int32_t y, int32_t width, int32_t height) {
  Shape s;
  // Here width and height are in the same unit as x and y, unlike in bitmapRectShape().
  s.bounds = {x, x + width, y, y + height};
  s.fills = {FillStyle::solid(color)};
  s.records = ShapeBuilder().fill1(1).rect(x, y, width, height).records();
  return s;
}

QByteArray defineShapeBody(uint16_t id, const Shape& shape, int version) {
  if (version < 1 || version > 3) fail("DefineShape version " + std::to_string(version));
  BitWriter w;
  // Id, bounds and styles are whole bytes; the bit fields start behind them.
  w.putBytes(ByteWriter().u16(id).bytes(rectBytes(shape.bounds)).data());
  w.putBytes(styleArrays(shape.fills, shape.lines, version));
  RecordWriter records{w, BitWriter::unsignedBits(uint32_t(shape.fills.size())),
                       BitWriter::unsignedBits(uint32_t(shape.lines.size())), version};
  w.putUB(uint32_t(records.fillBits), 4);
  w.putUB(uint32_t(records.lineBits), 4);
  // std::visit gets the writer itself and not a copy, so widths changed by one record reach the
  // next.
  for (const ShapeRecord& r : shape.records) std::visit(records, r);
  w.putUB(0, 6);  // EndShapeRecord
  return w.bytes();
}

// --- display list

QByteArray placeObject2Body(const PlaceObject2& p) {
  // Each flag but the move flag announces a field, and the fields follow in the order of their
  // bits. Moving what already stands at a depth takes 0x05, move and matrix.
  uint8_t flags = 0;
  if (p.move) flags |= 0x01;
  if (p.characterId) flags |= 0x02;
  if (p.matrix) flags |= 0x04;
  if (p.cxform) flags |= 0x08;
  if (p.ratio) flags |= 0x10;
  if (p.name) flags |= 0x20;
  if (p.clipDepth) flags |= 0x40;
  ByteWriter w;
  w.u8(flags).u16(p.depth);
  if (p.characterId) w.u16(*p.characterId);
  if (p.matrix) w.bytes(matrixBytes(*p.matrix));
  if (p.cxform) w.bytes(cxFormBytes(*p.cxform, true));
  if (p.ratio) w.u16(*p.ratio);
  if (p.name) w.string(*p.name);
  if (p.clipDepth) w.u16(*p.clipDepth);
  return w.data();
}

QByteArray removeObject2Body(uint16_t depth) { return ByteWriter().u16(depth).data(); }

QByteArray setBackgroundColorBody(Rgb color) { return ByteWriter().rgb(color).data(); }

// --- buttons

QByteArray defineButton2Body(uint16_t id, const Button2& button) {
  ByteWriter records;
  for (const ButtonRecord& r : button.records) {
    if (r.states == 0) fail("button record without a state (it would end the list)");
    records.u8(r.states)
        .u16(r.characterId)
        .u16(r.depth)
        .bytes(matrixBytes(r.matrix))
        .bytes(cxFormBytes(r.cxform, true));
  }
  // A zero where the next record's states would stand ends the list.
  records.u8(0);

  ByteWriter conditions;
  for (size_t i = 0; i < button.actions.size(); ++i) {
    const QByteArray list = actionListBytes(button.actions[i].actions);
    const bool last = i + 1 == button.actions.size();
    // A block's length covers its own 2 bytes, the 2 for the conditions and the list; the last
    // block has 0 instead. One action without payload makes a list of 2 bytes and so a block of 6.
    const uint32_t size = last ? 0 : uint32_t(4 + list.size());
    if (size > 0xFFFF) fail("button condition block too long");
    conditions.u16(uint16_t(size)).u16(button.actions[i].conditions).bytes(list);
  }

  // Counted from the offset field itself, hence the 2 added to the records. 0 says that there are
  // no actions.
  const uint32_t actionOffset = button.actions.empty() ? 0 : uint32_t(2 + records.size());
  if (actionOffset > 0xFFFF) fail("button records too long");
  return ByteWriter()
      .u16(id)
      .u8(button.trackAsMenu ? 1 : 0)
      .u16(uint16_t(actionOffset))
      .bytes(records.data())
      .bytes(conditions.data())
      .data();
}

// --- sounds

QByteArray mp3SoundData(int16_t seekSamples, const QByteArray& mpegFrames) {
  return ByteWriter().i16(seekSamples).bytes(mpegFrames).data();
}

QByteArray defineSoundBody(uint16_t id, const Sound& s) {
  if (s.format > 15 || s.rate > 3) fail("sound format or rate");
  // Format in the top 4 bits, then 2 bits of rate, then one each for sample size and stereo:
  // format 2 at rate 3 in 16-bit stereo is 0x2F.
  const uint8_t flags =
      uint8_t(s.format << 4 | s.rate << 2 | (s.sixteenBit ? 2 : 0) | (s.stereo ? 1 : 0));
  return ByteWriter().u16(id).u8(flags).u32(s.sampleCount).bytes(s.data).data();
}

QByteArray soundInfoBytes(const SoundInfo& info) {
  uint8_t flags = 0;
  if (info.syncStop) flags |= 0x20;
  if (info.syncNoMultiple) flags |= 0x10;
  if (!info.envelope.empty()) flags |= 0x08;
  if (info.loopCount) flags |= 0x04;
  if (info.outPoint) flags |= 0x02;
  if (info.inPoint) flags |= 0x01;
  ByteWriter w;
  w.u8(flags);
  // The values follow from the lowest flag bit upwards; the two sync flags have none.
  if (info.inPoint) w.u32(*info.inPoint);
  if (info.outPoint) w.u32(*info.outPoint);
  if (info.loopCount) w.u16(*info.loopCount);
  if (!info.envelope.empty()) {
    if (info.envelope.size() > 255) fail("more than 255 envelope points");
    w.u8(uint8_t(info.envelope.size()));
    for (const EnvelopePoint& e : info.envelope) w.u32(e.pos44).u16(e.left).u16(e.right);
  }
  return w.data();
}

QByteArray startSoundBody(uint16_t soundId, const SoundInfo& info) {
  return ByteWriter().u16(soundId).bytes(soundInfoBytes(info)).data();
}

// ---------------------------------------------------------------------------------------------
// The movie

MovieWriter::MovieWriter(const MovieHeader& header) : header_(header) {}

// Expects a tag with its header in place and does not look inside, so a ShowFrame added here is
// not counted in frames_.
void MovieWriter::addRaw(const QByteArray& framedTag) { tags_.append(framedTag); }

void MovieWriter::add(uint16_t code, const QByteArray& body, bool forceLong) {
  tags_.append(tagBytes(code, body, forceLong));
  // Counting here covers showFrame() as well, which also goes through add().
  if (code == uint16_t(Tag::ShowFrame)) ++frames_;
}

void MovieWriter::showFrame() { add(Tag::ShowFrame, {}); }

uint32_t MovieWriter::finishedSize() const {
  // Signature, version, the length field itself, frame rectangle, rate, frame count, the tags so
  // far and 2 bytes for the End tag. It can be asked between additions to see how long the file
  // would be.
  return uint32_t(3 + 1 + 4 + rectBytes(header_.frame).size() + 2 + 2 + tags_.size() + 2);
}

QByteArray MovieWriter::finish(std::optional<uint16_t> frameCountOverride) const {
  // An override is written as given, so the counted frames need to fit 16 bits only without one.
  if (!frameCountOverride && frames_ > 0xFFFF) fail("more than 65535 frames");
  ByteWriter w;
  w.bytes(QByteArray(header_.signature, 3))
      .u8(header_.version)
      .u32(finishedSize())
      .bytes(rectBytes(header_.frame))
      .u16(header_.frameRate)
      .u16(frameCountOverride.value_or(uint16_t(frames_)))
      .bytes(tags_)
      .bytes(tagBytes(Tag::End, {}));
  return w.data();
}

// ---------------------------------------------------------------------------------------------
// Stored block

std::vector<StoredSetting> controlSettings(const QString& moviePath) {
  using S = StoredSetting;
  // Settings are written without names, so position alone tells them apart. The path stands first,
  // second and ninth.
  return {S::textValue(moviePath), S::textValue(moviePath), S::textValue("Window"),
          S::boolValue(true),      S::boolValue(true),      S::textValue("High"),
          S::textValue(""),        S::boolValue(true),      S::textValue(moviePath),
          S::textValue("ShowAll"), S::boolValue(true),      S::boolValue(true),
          S::textValue(""),        S::textValue(""),        S::textValue("below")};
}

QByteArray writeStoredState(const StoredBlock& block) {
  ByteWriter w;
  // The override replaces only the length number; the movie's bytes are written in full either
  // way.
  w.u32(block.signature)
      .u32(block.movieLengthOverride.value_or(uint32_t(block.movie.size())))
      .bytes(block.movie)
      .u32(block.unnamed)
      .u32(block.extentWidth)
      .u32(block.extentHeight);
  for (const StoredSetting& s : block.settings) {
    w.u16(s.type);
    if (s.type == stored::kTypeText) {
      // The length is in bytes and includes the ending zero: "High" gives (4 + 1) * 2 = 10. size()
      // counts UTF-16 units just as the loop does, so the two agree for any text.
      w.u32(uint32_t((s.text.size() + 1) * 2));
      for (QChar c : s.text) w.u16(c.unicode());
      w.u16(0);
    } else if (s.type == stored::kTypeBool) {
      // True is written with all sixteen bits set, as FF FF.
      w.i16(s.value ? -1 : 0);
    } else {
      fail("setting type " + std::to_string(s.type));
    }
  }
  return w.data();
}

}  // namespace swf::writer
