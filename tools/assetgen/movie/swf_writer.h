#pragma once
// A writer of small SWF movies: the intro movie is authored with it, and tests use it to make
// the little movies they need, well formed or deliberately not.
//
// Three layers, each usable on its own:
//   1. BitWriter and ByteWriter, and the bit-packed structures (RECT, MATRIX, CXFORM);
//   2. tag bodies: one function per tag kind, each returning the body bytes only, and
//      tagBytes() framing any body (short or long header), so that a test can frame a wrong
//      body or an unknown tag just as easily as a right one;
//   3. MovieWriter, which collects framed tags, counts ShowFrames and writes the header with
//      the file length and the frame count when it is finished.
// Plus writeStoredState(): the block the window definition keeps for the animation control.
//
// Units: coordinates are twips (1/20 px), as in the file. Nothing here checks the meaning of
// what it writes (ids defined before use, depths free, ...); it only checks that a value fits
// its field, and throws std::invalid_argument when it does not.
//
// A two-frame movie with a red square that stops on its last frame:
//   swf::writer::MovieWriter m;                         // FWS 5, 110 x 103 px, 12 fps
//   m.defineShape(1, solidRectShape({255, 0, 0}, 0, 0, 400, 400));
//   m.placeObject2(PlaceObject2::place(1, 1));
//   m.showFrame();
//   m.doAction({ActionRecord::stop()});
//   m.showFrame();
//   QByteArray file = m.finish();                        // End, length and frame count
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "movie/stored_state.h"
#include "movie/swf_format.h"

namespace swf::writer {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// ---------------------------------------------------------------------------------------------
// 1. Bits and bytes

// Bit fields, most significant bit first. Every put* checks that the value fits the width.
class BitWriter {
 public:
  void putUB(uint32_t value, int bits);
  void putSB(int32_t value, int bits);
  void putFB(double value, int bits);  // 16.16 fixed point, rounded to nearest
  void putFlag(bool on) { putUB(on ? 1 : 0, 1); }
  // Pads with zero bits to the next byte boundary (nothing when already there).
  void align();
  // Aligns, then appends whole bytes (used for the style arrays inside shape records).
  void putBytes(const QByteArray& bytes);
  // The bytes so far, padded with zero bits to a whole byte.
  QByteArray bytes() const;

  // Smallest field widths for a value: unsigned, signed two's complement, and 16.16 fixed.
  // A zero needs no bits (a field of width 0 reads as 0).
  static int unsignedBits(uint32_t value);
  static int signedBits(int32_t value);
  static int fixedBits(double value);

 private:
  QByteArray bytes_;
  uint8_t current_ = 0;
  int used_ = 0;  // bits used in current_
};

// Little-endian byte-aligned values.
class ByteWriter {
 public:
  ByteWriter& u8(uint8_t v);
  ByteWriter& u16(uint16_t v);
  ByteWriter& i16(int16_t v);
  ByteWriter& u32(uint32_t v);
  ByteWriter& bytes(const QByteArray& b);
  ByteWriter& string(const std::string& s);  // with its closing zero
  ByteWriter& rgb(Rgb c);
  ByteWriter& rgba(Rgba c);
  const QByteArray& data() const { return data_; }
  int size() const { return int(data_.size()); }

 private:
  QByteArray data_;
};

struct Rect {
  int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

// x' = scaleX*x + rotateSkew1*y + translateX, y' = rotateSkew0*x + scaleY*y + translateY.
// Scale and rotate are written only when set (an unset pair is 1,1 or 0,0 to a reader).
struct Matrix {
  std::optional<std::pair<double, double>> scale;       // scaleX, scaleY
  std::optional<std::pair<double, double>> rotateSkew;  // rotateSkew0, rotateSkew1
  int32_t translateX = 0, translateY = 0;

  static Matrix identity() { return {}; }
  static Matrix translate(int32_t x, int32_t y);
  static Matrix scaleTranslate(double sx, double sy, int32_t x, int32_t y);
  // Pixel space of a bitmap to twips, 1:1 on screen, top-left corner at (x, y) twips.
  static Matrix bitmapAt(int32_t x, int32_t y) { return scaleTranslate(20.0, 20.0, x, y); }
};

// Colour transform: c' = c * mult / 256 + add. Absent groups are not written.
struct CxForm {
  std::optional<std::array<int16_t, 4>> mult;  // r, g, b, a (a only with alpha)
  std::optional<std::array<int16_t, 4>> add;
};

void putRect(BitWriter& w, const Rect& r);
void putMatrix(BitWriter& w, const Matrix& m);
void putCxForm(BitWriter& w, const CxForm& c, bool withAlpha);
// Each starts and ends on a byte boundary, as these structures do in tags.
QByteArray rectBytes(const Rect& r);
QByteArray matrixBytes(const Matrix& m);
QByteArray cxFormBytes(const CxForm& c, bool withAlpha);

// ---------------------------------------------------------------------------------------------
// 2. Tags

// Short header (code << 6 | length) when the body has fewer than 63 bytes, else long. The
// bitmap tags (6, 20, 21, 35, 36) and SoundStreamBlock (19) always take the long form, since
// players were seen to drop them otherwise; forceLong asks for it for any tag.
QByteArray tagHeader(uint16_t code, uint32_t length, bool forceLong = false);
QByteArray tagBytes(uint16_t code, const QByteArray& body, bool forceLong = false);
inline QByteArray tagBytes(Tag code, const QByteArray& body, bool forceLong = false) {
  return tagBytes(uint16_t(code), body, forceLong);
}

// zlib (RFC 1950) at the given level, deterministic for one zlib version.
QByteArray zlibCompress(const QByteArray& data, int level = 9);

// --- actions

struct ActionRecord {
  uint8_t code = 0;
  QByteArray payload;  // written with a UI16 length when code >= 0x80

  static ActionRecord play() { return {uint8_t(Action::Play), {}}; }
  static ActionRecord stop() { return {uint8_t(Action::Stop), {}}; }
  static ActionRecord stopSounds() { return {uint8_t(Action::StopSounds), {}}; }
  static ActionRecord nextFrame() { return {uint8_t(Action::NextFrame), {}}; }
  static ActionRecord previousFrame() { return {uint8_t(Action::PreviousFrame), {}}; }
  static ActionRecord gotoFrame(uint16_t zeroBasedFrame);
  static ActionRecord getUrl(const std::string& url, const std::string& target);
  static ActionRecord goToLabel(const std::string& label);
  static ActionRecord setTarget(const std::string& name);
  static ActionRecord waitForFrame(uint16_t frame, uint8_t skipCount);
};

// Records followed by the closing 0x00 (the body of a DoAction, or a button's action list).
QByteArray actionListBytes(const std::vector<ActionRecord>& actions);
QByteArray doActionBody(const std::vector<ActionRecord>& actions);

// --- bitmaps

// An 8-bit colormapped picture. indices holds width*height entries, rows top to bottom, not
// padded (the writer pads each row to a multiple of 4 bytes). The table has 1 to 256 colours.
struct ColormappedBitmap {
  int width = 0, height = 0;
  std::vector<Rgb> table;
  std::vector<uint8_t> indices;
};

// DefineBitsLossless, format 3.
QByteArray defineBitsLosslessBody(uint16_t id, const ColormappedBitmap& bitmap, int zlibLevel = 9);
// DefineBitsLossless, format 5 (00 R G B per pixel), width*height colours, rows top to bottom.
QByteArray defineBitsLossless24Body(uint16_t id, int width, int height,
                                    const std::vector<Rgb>& pixels, int zlibLevel = 9);

// --- shapes

struct FillStyle {
  uint8_t type = kFillSolid;
  Rgba color;             // solid fills; alpha is written only in DefineShape3
  uint16_t bitmapId = 0;  // bitmap fills
  Matrix matrix;          // bitmap fills: bitmap pixels to shape twips

  static FillStyle solid(Rgb c) { return {kFillSolid, {c.r, c.g, c.b, 255}, 0, {}}; }
  static FillStyle solid(Rgba c) { return {kFillSolid, c, 0, {}}; }
  // A bitmap drawn 1:1 with its top-left corner at (x, y) twips; clipped, not tiled.
  static FillStyle bitmap(uint16_t id, int32_t x = 0, int32_t y = 0,
                          uint8_t type = kFillClippedBitmap) {
    return {type, {}, id, Matrix::bitmapAt(x, y)};
  }
};

struct LineStyle {
  uint16_t width = 20;  // twips
  Rgba color;
};

// The records of a shape. Move coordinates are absolute (from the shape's origin); edge
// coordinates are deltas from the pen, as in the file.
struct StyleChange {
  std::optional<std::pair<int32_t, int32_t>> moveTo;
  std::optional<uint32_t> fillStyle0;  // 1-based, 0 = none
  std::optional<uint32_t> fillStyle1;
  std::optional<uint32_t> lineStyle;
  // New style arrays: the following indices select from these.
  std::optional<std::pair<std::vector<FillStyle>, std::vector<LineStyle>>> newStyles;
};
struct StraightEdge {
  int32_t dx = 0, dy = 0;
};
struct CurvedEdge {
  int32_t controlDx = 0, controlDy = 0;  // control point relative to the pen
  int32_t anchorDx = 0, anchorDy = 0;    // anchor relative to the control point
};
using ShapeRecord = std::variant<StyleChange, StraightEdge, CurvedEdge>;

struct Shape {
  Rect bounds;
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<ShapeRecord> records;  // the EndShapeRecord is added by the writer
};

// Builds shape records from absolute pen positions.
class ShapeBuilder {
 public:
  ShapeBuilder& moveTo(int32_t x, int32_t y);
  ShapeBuilder& lineTo(int32_t x, int32_t y);
  ShapeBuilder& curveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY);
  // Style selection, merged into one style change record with a moveTo that follows directly.
  ShapeBuilder& fill0(uint32_t index);
  ShapeBuilder& fill1(uint32_t index);
  ShapeBuilder& line(uint32_t index);
  // A closed axis-aligned rectangle, clockwise on screen (inside on the fill1 side).
  ShapeBuilder& rect(int32_t x, int32_t y, int32_t width, int32_t height);
  ShapeBuilder& raw(ShapeRecord record);
  const std::vector<ShapeRecord>& records() const { return records_; }
  std::pair<int32_t, int32_t> pen() const { return {x_, y_}; }

 private:
  StyleChange& pendingChange();
  std::vector<ShapeRecord> records_;
  bool lastIsChange_ = false;
  int32_t x_ = 0, y_ = 0;
};

// The usual shape: a rectangle filled with a bitmap shown 1:1, top-left at (x, y) twips.
Shape bitmapRectShape(uint16_t bitmapId, int32_t x, int32_t y, int widthPx, int heightPx);
// A rectangle with a solid fill.
Shape solidRectShape(Rgb color, int32_t x, int32_t y, int32_t width, int32_t height);

// version 1 (DefineShape), 2 (DefineShape2) or 3 (DefineShape3, colours with alpha).
QByteArray defineShapeBody(uint16_t id, const Shape& shape, int version = 1);

// --- display list

struct PlaceObject2 {
  uint16_t depth = 1;
  bool move = false;
  std::optional<uint16_t> characterId;
  std::optional<Matrix> matrix;
  std::optional<CxForm> cxform;  // written with alpha
  std::optional<uint16_t> ratio;
  std::optional<std::string> name;
  std::optional<uint16_t> clipDepth;

  static PlaceObject2 place(uint16_t depth, uint16_t id, const Matrix& m = {}) {
    PlaceObject2 p;
    p.depth = depth;
    p.characterId = id;
    p.matrix = m;
    return p;
  }
  static PlaceObject2 moveTo(uint16_t depth, const Matrix& m) {
    PlaceObject2 p;
    p.depth = depth;
    p.move = true;
    p.matrix = m;
    return p;
  }
};

QByteArray placeObject2Body(const PlaceObject2& p);
QByteArray removeObject2Body(uint16_t depth);
QByteArray setBackgroundColorBody(Rgb color);

// --- buttons

struct ButtonRecord {
  uint8_t states = 0;  // kStateUp | kStateOver | kStateDown | kStateHitTest
  uint16_t characterId = 0;
  uint16_t depth = 1;
  Matrix matrix;
  CxForm cxform;  // DefineButton2 always carries one; empty = the single byte 00
};

struct ButtonCondAction {
  uint16_t conditions = kCondOverDownToOverUp;  // ButtonCondition bits, KeyPress in bits 9-15
  std::vector<ActionRecord> actions;
};

struct Button2 {
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonCondAction> actions;  // none gives ActionOffset 0
};

QByteArray defineButton2Body(uint16_t id, const Button2& button);

// --- sounds

enum SoundRate : uint8_t { kRate5512 = 0, kRate11025 = 1, kRate22050 = 2, kRate44100 = 3 };

struct Sound {
  uint8_t format = kSoundMp3;
  uint8_t rate = kRate44100;
  bool sixteenBit = true;
  bool stereo = true;
  uint32_t sampleCount = 0;  // sample frames (a stereo pair is one)
  QByteArray data;           // for MP3 see mp3SoundData()
};

// MP3 sound data: SeekSamples (sample frames a player drops after decoding) then the frames.
QByteArray mp3SoundData(int16_t seekSamples, const QByteArray& mpegFrames);
QByteArray defineSoundBody(uint16_t id, const Sound& sound);

struct EnvelopePoint {
  uint32_t pos44 = 0;  // in 44.1 kHz samples
  uint16_t left = 32768, right = 32768;
};

struct SoundInfo {
  bool syncStop = false;
  bool syncNoMultiple = false;
  std::optional<uint32_t> inPoint;
  std::optional<uint32_t> outPoint;
  std::optional<uint16_t> loopCount;
  std::vector<EnvelopePoint> envelope;  // written when not empty
};

QByteArray soundInfoBytes(const SoundInfo& info);
QByteArray startSoundBody(uint16_t soundId, const SoundInfo& info = {});

// ---------------------------------------------------------------------------------------------
// 3. The movie

struct MovieHeader {
  char signature[3] = {'F', 'W', 'S'};  // only uncompressed movies are written
  uint8_t version = 5;
  Rect frame{0, 2200, 0, 2060};
  uint16_t frameRate = 12 << 8;  // 8.8 fixed point
};

class MovieWriter {
 public:
  explicit MovieWriter(const MovieHeader& header = {});

  // Any framed tag, as is.
  void addRaw(const QByteArray& framedTag);
  void add(uint16_t code, const QByteArray& body, bool forceLong = false);
  void add(Tag code, const QByteArray& body, bool forceLong = false) {
    add(uint16_t(code), body, forceLong);
  }

  void setBackgroundColor(Rgb c) { add(Tag::SetBackgroundColor, setBackgroundColorBody(c)); }
  void defineBitsLossless(uint16_t id, const ColormappedBitmap& b) {
    add(Tag::DefineBitsLossless, defineBitsLosslessBody(id, b));
  }
  void defineShape(uint16_t id, const Shape& s) { add(Tag::DefineShape, defineShapeBody(id, s)); }
  void defineButton2(uint16_t id, const Button2& b) {
    add(Tag::DefineButton2, defineButton2Body(id, b));
  }
  void defineSound(uint16_t id, const Sound& s) { add(Tag::DefineSound, defineSoundBody(id, s)); }
  void startSound(uint16_t id, const SoundInfo& info = {}) {
    add(Tag::StartSound, startSoundBody(id, info));
  }
  void placeObject2(const PlaceObject2& p) { add(Tag::PlaceObject2, placeObject2Body(p)); }
  void removeObject2(uint16_t depth) { add(Tag::RemoveObject2, removeObject2Body(depth)); }
  void doAction(const std::vector<ActionRecord>& a) { add(Tag::DoAction, doActionBody(a)); }
  void showFrame();

  int frameCount() const { return frames_; }
  // Bytes the finished file would have now, End tag and header included.
  uint32_t finishedSize() const;

  // Appends End and writes the header. FrameCount is the number of ShowFrames unless
  // frameCountOverride is given (for tests of readers that must not trust it).
  QByteArray finish(std::optional<uint16_t> frameCountOverride = {}) const;

 private:
  MovieHeader header_;
  QByteArray tags_;
  int frames_ = 0;
};

// ---------------------------------------------------------------------------------------------
// The animation control's stored block (layout in movie/stored_state.h).

struct StoredSetting {
  uint16_t type = stored::kTypeText;
  QString text;
  bool value = false;

  static StoredSetting textValue(const QString& t) { return {stored::kTypeText, t, false}; }
  static StoredSetting boolValue(bool v) { return {stored::kTypeBool, {}, v}; }
};

// The fifteen settings as the window definition keeps them, with moviePath in the three
// path settings.
std::vector<StoredSetting> controlSettings(const QString& moviePath);

struct StoredBlock {
  uint32_t signature = stored::kSignature;
  QByteArray movie;
  uint32_t unnamed = stored::kUnnamedValue;
  uint32_t extentWidth = (stored::kExtentHigh << 16) | stored::kExtentWidth;
  uint32_t extentHeight = (stored::kExtentHigh << 16) | stored::kExtentHeight;
  std::vector<StoredSetting> settings;
  std::optional<uint32_t> movieLengthOverride;  // for tests of readers; normally movie.size()
};

QByteArray writeStoredState(const StoredBlock& block);

}  // namespace swf::writer
