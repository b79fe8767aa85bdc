#pragma once
// Reads the animation control's stored block and the SWF movie inside it (version 5 and
// below) into plain data: the dictionary of characters and, per frame, its control tags and
// actions. Anything malformed ends in a ReadError; nothing here draws or plays.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace movie {

enum class ErrorCode {
  None,
  BadSignature,  // stored block or SWF signature not what we read
  BadLength,     // a length field that does not fit its container
  Truncated,     // data ends inside a structure
  Unsupported,   // version or encoding this player does not read
  BadValue,      // a field holds a code that means nothing
  BadBitmap,     // zlib that does not inflate, or pixel data that does not fit
  BadSound,      // sound data that does not decode
  TooLarge,      // past the caps we put on memory and work
};

struct ReadError {
  ErrorCode code = ErrorCode::None;
  std::string message;
  std::size_t offset = 0;  // byte offset in the stored block (or movie) where it was found
  explicit operator bool() const { return code != ErrorCode::None; }
};

const char* errorCodeName(ErrorCode code);

// Colour transform: c' = clamp(c * mult / 256 + add).
struct ColorTransform {
  int mult[4] = {256, 256, 256, 256};  // r, g, b, a
  int add[4] = {0, 0, 0, 0};
  bool isIdentity() const;
  QColor apply(QColor c) const;
  ColorTransform then(const ColorTransform& outer) const;  // this first, then outer
  bool operator==(const ColorTransform&) const = default;
};

struct Gradient {
  struct Stop {
    int ratio;
    QColor color;
  };
  std::vector<Stop> stops;
};

struct FillStyle {
  uint8_t type = 0;
  QColor color;         // solid
  uint16_t bitmapId = 0;
  QTransform matrix;    // bitmap pixels or gradient square to shape twips
  Gradient gradient;
  bool isBitmap() const { return type >= 0x40 && type <= 0x43; }
  bool repeats() const { return type == 0x40 || type == 0x42; }
  bool smoothed() const { return type == 0x40 || type == 0x41; }
};

struct LineStyle {
  int width = 0;  // twips
  QColor color;
};

// One layer of a shape: its styles, and per style the outline built from the edge records.
struct ShapeLayer {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<QPainterPath> fillPaths;  // index = fill style index - 1, odd-even
  std::vector<QPainterPath> linePaths;  // index = line style index - 1
};

struct Shape {
  QRectF bounds;  // twips
  std::vector<ShapeLayer> layers;
  bool hits(QPointF twips) const;  // inside any filled area
};

struct ButtonRecord {
  uint8_t states = 0;  // swf::ButtonState bits
  uint16_t characterId = 0;
  uint16_t depth = 0;
  QTransform matrix;
  ColorTransform cxform;
};

struct Action {
  uint8_t code = 0;
  uint16_t frame = 0;  // GotoFrame
  std::string text;    // GoToLabel
};
using ActionList = std::vector<Action>;

struct ButtonAction {
  uint16_t conditions = 0;  // swf::ButtonCondition bits
  ActionList actions;
};

struct Button {
  bool trackAsMenu = false;
  std::vector<ButtonRecord> records;
  std::vector<ButtonAction> actions;  // in file order
};

// Sound as we play it: 44,100 Hz, 16-bit, interleaved stereo.
struct Sound {
  std::vector<int16_t> samples;
  std::size_t frames() const { return samples.size() / 2; }
};

struct SoundInfo {
  bool syncStop = false;
  bool syncNoMultiple = false;
  std::optional<uint32_t> inPoint;   // sample frames at 44.1 kHz
  std::optional<uint32_t> outPoint;
  uint16_t loopCount = 1;            // total plays
};

using Character = std::variant<Shape, Button, QImage>;

// A placing's matrix as the file holds it (16.16 fixed-point scale and rotation, twips): the
// movie keeps one per PlaceObject, at a third of a QTransform's size.
struct PlaceMatrix {
  int32_t sx = 1 << 16, r0 = 0, r1 = 0, sy = 1 << 16;
  int32_t tx = 0, ty = 0;
  QTransform transform() const {
    return QTransform(sx / 65536.0, r0 / 65536.0, r1 / 65536.0, sy / 65536.0, tx, ty);
  }
};

struct PlaceObject {
  uint16_t depth = 0;
  bool move = false;
  std::optional<uint16_t> characterId;
  std::optional<uint16_t> ratio;
  std::optional<uint16_t> clipDepth;
  std::optional<PlaceMatrix> matrix;
  std::optional<ColorTransform> cxform;
};
struct RemoveObject {
  uint16_t depth = 0;
};
struct StartSound {
  uint16_t soundId = 0;
  SoundInfo info;
};
using ControlTag = std::variant<PlaceObject, RemoveObject, StartSound>;

struct Frame {
  std::vector<ControlTag> tags;     // in tag order
  std::vector<ActionList> actions;  // DoAction bodies, in tag order
  std::string label;
};

struct Movie {
  int version = 0;
  QRectF frameRect;        // twips
  double frameRate = 12;   // frames per second
  QColor background = Qt::white;
  std::map<uint16_t, Character> characters;
  std::map<uint16_t, std::shared_ptr<const Sound>> sounds;  // absent: a format we do not play
  std::vector<Frame> frames;
};

// A setting of the control as stored after the movie: text or truth value.
struct StoredSetting {
  uint16_t type = 0;
  QString text;
  bool flag = false;
};

struct StoredState {
  std::shared_ptr<const Movie> movie;
  std::vector<StoredSetting> settings;
  uint32_t extentWidth = 0;   // HIMETRIC in the low 16 bits
  uint32_t extentHeight = 0;
};

struct ReadResult {
  StoredState state;
  ReadError error;
};

ReadResult readStoredState(const QByteArray& block);

struct MovieResult {
  std::shared_ptr<const Movie> movie;
  ReadError error;
};
MovieResult readMovie(const QByteArray& swf);

// Limits on what one movie may make us allocate or do.
inline constexpr std::size_t kMaxBitmapPixels = 4096 * 4096;
inline constexpr std::size_t kMaxTotalPixels = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxSoundFrames = 44100 * 60 * 10;       // one sound
inline constexpr std::size_t kMaxTotalSoundFrames = 44100 * 60 * 30;  // all sounds

}  // namespace movie
