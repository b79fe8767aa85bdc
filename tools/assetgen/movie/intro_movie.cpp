/*
 * Builds an SWF movie of three looping musical sections and one still off frame, with tile buttons
 * that jump between them. build makes the bitmaps, shapes and buttons once, and author writes them
 * out, followed by the sounds and the frames in order. Display changes go through Timeline, which
 * writes each tag and keeps a matching picture of the stage for previews. When a length is asked
 * for, the first pass measures the movie and a second repeats it with a padding tag. storedState
 * then wraps the finished bytes for the control.
 */
#include "intro_movie.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "pictures.h"
#include "tunes.h"

namespace intro {

using namespace swf::writer;

namespace {

constexpr int kTwips = swf::kTwipsPerPixel;
constexpr double kFps = 12.0;

// Character ids. Bitmaps first, each picture's shape 28 above its bitmap.
constexpr uint16_t radioBitmap(int tune, int pose) {
  // Four poses to a tune give ids 1 to 12: tune 2, pose 1 is 1 + 2 * 4 + 1 = 10.
  return uint16_t(1 + tune * pictures::kPosesPerTune + pose);
}
constexpr uint16_t kOffBitmap = 13;
constexpr uint16_t noteBitmap(int tune) { return uint16_t(14 + tune); }
constexpr uint16_t tileBitmap(int tile, pictures::TileFace face) {
  // Tile 3 starts at 17 + 9 = 26, and its third face is 28, the last bitmap id.
  return uint16_t(17 + tile * 3 + int(face));
}
constexpr uint16_t kBitmapCount = 28;
constexpr uint16_t shapeOf(uint16_t bitmap) { return uint16_t(bitmap + kBitmapCount); }
// The same number as shapeOf(noteBitmap(tune)), 14 + 28 = 42, so notes keep to the rule above
// though their shapes are outlines, not rectangles.
constexpr uint16_t noteShape(int tune) { return uint16_t(42 + tune); }
// Bitmaps, shapes, buttons and sounds share one id space in an SWF, so these ranges must not
// overlap: shapes end at 58, buttons take 59 to 62 and sounds 63 to 65.
constexpr uint16_t kHitNarrow = 57, kHitWide = 58;
constexpr uint16_t tileButton(int tile) { return uint16_t(59 + tile); }
constexpr uint16_t clipSound(int tune) { return uint16_t(63 + tune); }

// Depths: the radio picture, the rising notes above it, the tiles.
constexpr uint16_t kRadioDepth = 1;
constexpr uint16_t kFirstNoteDepth = 2;
// Notes use depths 2 to 9. More slots may be added only while they stay below the tiles at 20.
constexpr int kNoteSlots = 8;
constexpr uint16_t tileDepth(int tile) { return uint16_t(20 + tile); }

int tileLeft(int tile) {
  int x = 0;
  for (int i = 0; i < tile; ++i) x += pictures::kTileWidths[size_t(i)];
  return x;
}

// sineCycles takes its angle in whole turns, so 90 degrees goes in as 0.25. The cosine is the sine
// a quarter turn ahead.
double sinDeg(double d) { return tunes::sineCycles(d / 360.0); }
double cosDeg(double d) { return tunes::sineCycles(d / 360.0 + 0.25); }

// --- the notes' outlines, in pixels around the note head's centre

struct P {
  double x, y;
};
// Rounds to the nearest twip, also for negative values: -0.8 becomes -16. Edges and bounds both
// pass through here, so they agree.
int32_t tw(double px) { return int32_t(std::lround(px * kTwips)); }

// Collects parts given in pixels, with y growing downwards, into one shape. Call setTexture first,
// then the parts, and finish last; until then the shape has fills but no records or bounds. The
// shape is held by reference and must outlive the outline.
class Outline {
 public:
  explicit Outline(Shape& s) : shape_(s) {}

  // Each part gets a fill style of its own (the same paint), so overlapping parts add up
  // instead of cutting holes in each other under the even-odd rule.
  void beginPart(P start) {
    // Reads the current texture, so a later setTexture affects only later parts. The new fill's
    // number is the list's size after the push, as fills count from 1.
    shape_.fills.push_back(FillStyle::bitmap(texture_, tw(-4), tw(-17)));
    b_.fill1(uint32_t(shape_.fills.size())).moveTo(tw(start.x), tw(start.y));
    grow(start);
  }
  void line(P to) {
    b_.lineTo(tw(to.x), tw(to.y));
    grow(to);
  }
  void curve(P control, P to) {
    b_.curveTo(tw(control.x), tw(control.y), tw(to.x), tw(to.y));
    // A quadratic curve stays inside the triangle of its three points, so taking in the control
    // point may make the bounds a little large but never too small.
    grow(control);
    grow(to);
  }
  // Closes itself, so the first point is not repeated in the list, which must not be empty.
  void polygon(std::initializer_list<P> points) {
    beginPart(*points.begin());
    for (auto it = points.begin() + 1; it != points.end(); ++it) line(*it);
    line(*points.begin());
  }
  // Clockwise on screen, eight quadratic segments.
  void ellipse(P c, double rx, double ry, double tiltDegrees) {
    // Each segment spans 45 degrees, and its control point lies where the tangents at its two ends
    // meet: 1 / cos 22.5 = 1.082 times the radius. For rx = 3.6 that is about 3.9.
    const double k = 1.0 / cosDeg(22.5);
    auto at = [&](double deg, double r) {
      // The point is stretched to the two radii before it is turned; the other way round, the tilt
      // would skew the ellipse.
      const double u = rx * r * cosDeg(deg), v = ry * r * sinDeg(deg);
      return P{c.x + u * cosDeg(tiltDegrees) - v * sinDeg(tiltDegrees),
               c.y + u * sinDeg(tiltDegrees) + v * cosDeg(tiltDegrees)};
    };
    beginPart(at(0, 1));
    for (int i = 0; i < 8; ++i) curve(at(i * 45 + 22.5, k), at((i + 1) * 45, 1));
  }
  void setTexture(uint16_t id) { texture_ = id; }
  void finish() {
    // The bounds go in as left, right, top, bottom.
    shape_.records = b_.records();
    shape_.bounds = {tw(minX_), tw(maxX_), tw(minY_), tw(maxY_)};
  }

 private:
  void grow(P p) {
    minX_ = std::min(minX_, p.x), maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y), maxY_ = std::max(maxY_, p.y);
  }
  Shape& shape_;
  ShapeBuilder b_;
  uint16_t texture_ = 0;
  // Started inside out, so the first point replaces all four. At least one part must be added
  // before finish.
  double minX_ = 1e9, maxX_ = -1e9, minY_ = 1e9, maxY_ = -1e9;
};

// Tune 1 an eighth note, tune 2 two beamed eighths, tune 3 two beamed sixteenths.
Shape makeNote(int tune) {
  Shape s;
  Outline o(s);
  o.setTexture(noteBitmap(tune));
  o.ellipse({0, 0}, 3.6, 2.6, -22);
  // The stem ends at -0.8, inside the head, so no gap shows between them.
  o.polygon({{2.3, -14}, {3.7, -14}, {3.7, -0.8}, {2.3, -0.8}});
  if (tune == 0) {
    o.beginPart({3.0, -14});
    o.curve({5.6, -10.8}, {8.8, -7.4});
    o.curve({9.3, -5.6}, {7.9, -3.9});
    o.curve({7.4, -7.4}, {3.0, -10.4});
    o.line({3.0, -14});
  } else {
    // The second note is the first moved by (10, -2.5): its stem top is -14 - 2.5 = -16.5, and the
    // beams slope to match.
    o.ellipse({10, -2.5}, 3.6, 2.6, -22);
    o.polygon({{12.3, -16.5}, {13.7, -16.5}, {13.7, -3.3}, {12.3, -3.3}});
    o.polygon({{2.3, -14}, {13.7, -16.5}, {13.7, -13.3}, {2.3, -10.8}});
    if (tune == 2) o.polygon({{2.3, -9.4}, {13.7, -11.9}, {13.7, -9.2}, {2.3, -6.7}});
  }
  o.finish();
  return s;
}

// --- the timeline

// The tile of each state is red and inert; the others are buttons.
Button2 makeButton(int tile) {
  Button2 b;
  // The hit-test shape is never shown; it only marks where the pointer counts as over the button.
  b.records = {
      {swf::kStateUp, shapeOf(tileBitmap(tile, pictures::TileFace::Idle)), 1, {}, {}},
      {swf::kStateOver | swf::kStateDown,
       shapeOf(tileBitmap(tile, pictures::TileFace::Hot)),
       1,
       {},
       {}},
      {swf::kStateHitTest, tile == 3 ? kHitWide : kHitNarrow, 1, {}, {}},
  };
  std::vector<ActionRecord> actions;
  // Stopping the sounds first leaves the new section's tune to start alone. The play is needed
  // because the off frame has stopped the movie.
  if (tile < 3)
    actions = {ActionRecord::stopSounds(),
               ActionRecord::gotoFrame(uint16_t(tile * kFramesPerSection)), ActionRecord::play()};
  else  // Off: the goto lands on the frame that stops the movie
    actions = {ActionRecord::gotoFrame(uint16_t(3 * kFramesPerSection)), ActionRecord::play(),
               ActionRecord::stopSounds()};
  // Runs when the mouse button is let go over the tile, not when it is pressed.
  b.actions = {{swf::kCondOverDownToOverUp, actions}};
  return b;
}

// Which pose of its tune the radio takes at a moment of the section.
int poseAt(int tune, double seconds) {
  const tunes::TuneInfo info = tunes::info(tune);
  // Beats since the section began, with a fraction; phase is how far the current beat has gone,
  // from 0 up to 1.
  const double beat = seconds * tunes::kSampleRate / info.samplesPerBeat;
  const double phase = beat - std::floor(beat);
  switch (tune) {
    case 0: {  // bounce once a beat, landing on it
      if (phase < 0.1) return 0;
      // Half a sine wave per beat. Phase 0.25 gives 0.71 and pose 2, phase 0.5 gives 1 and pose 3,
      // and the way down mirrors the way up.
      const double height = sinDeg(180.0 * phase);
      return height < 0.35 ? 1 : height < 0.8 ? 2 : 3;
    }
    case 1: {  // rock left and right over two bars
      // One full swing in two bars. It starts at angle 0, pose 2, and reaches 9, pose 3, a quarter
      // of the way through.
      const double angle = 9.0 * sinDeg(360.0 * beat / (2.0 * info.beatsPerBar));
      return angle < -5.5 ? 0 : angle < 0 ? 1 : angle < 5.5 ? 2 : 3;
    }
    default: {  // hop: squash on the beat, up, then lean, alternating sides
      // q is the place within a pair of beats, p within the single beat. Beat 3.7 gives q = 1.7
      // and p = 0.7, so pose 3; beat 2.7 leans the other way, pose 2.
      const double q = beat - 2.0 * std::floor(beat / 2.0);
      const double p = q - std::floor(q);
      if (p < 0.3) return 0;
      if (p < 0.6) return 1;
      return q < 1.0 ? 2 : 3;
    }
  }
}

// The slot fixes the note's depth for its whole life, so no two living notes may share one.
// Position is in pixels; wobble is a share of a full turn that puts notes out of step.
struct Note {
  int slot = -1;
  int born = 0;  // frame of the section
  int life = 0;
  double x = 0, y = 0, wobble = 0;
};

struct NotePlan {
  int life;
  int everyBeats;   // a note every so many beats...
  int offsetBeats;  // ...from this one
  bool alsoThird;   // and on the third beat of a bar
};

// Lives are in frames: 28 at 12 frames a second is about 2.3 seconds. The middle plan, in
// three-beat bars, gives notes on beats 0, 2, 3, 5 and so on.
NotePlan notePlan(int tune) {
  switch (tune) {
    case 0:
      return {28, 1, 0, false};
    case 1:
      return {32, 3, 0, true};
    default:
      return {20, 1, 0, false};
  }
}

// Where a note stands in a given frame of its section. It depends only on the note and the frame,
// so no position has to be carried over. life must not be 0.
Matrix noteMatrix(const Note& n, int frame) {
  const int age = frame - n.born;
  const double u = double(age) / n.life;
  // Grows from 0.45 at birth to full size at age 4.
  const double scale = std::min(1.0, 0.45 + 0.15 * age);
  const double turn = 14.0 * sinDeg(360.0 * (u + n.wobble));
  const double x = n.x + 4.0 * sinDeg(360.0 * (1.5 * u + n.wobble));
  // Rises 68 pixels over its life while it sways 4 pixels to either side, one and a half times.
  const double y = n.y - 68.0 * u;
  Matrix m = Matrix::translate(tw(x), tw(y));
  const double c = scale * cosDeg(turn), s = scale * sinDeg(turn);
  m.scale = std::pair{c, c};
  // With y pointing down, a positive turn is clockwise.
  m.rotateSkew = std::pair{s, -s};
  return m;
}

// Keeps stage_ in step with the tags it writes. Objects placed or removed on the writer directly
// would be missing from the recorded frames.
class Timeline {
 public:
  explicit Timeline(MovieWriter& w) : w_(w) {}

  // The depth must be empty: to change what stands there, use replace, or remove it first.
  void place(uint16_t depth, uint16_t id, const Matrix& m = {}) {
    w_.placeObject2(PlaceObject2::place(depth, id, m));
    stage_[depth] = {id, m};
  }
  void replace(uint16_t depth, uint16_t id) {
    PlaceObject2 p;
    p.depth = depth;
    // move together with an id and no matrix swaps the character where it stands, so the old
    // matrix stays in the movie and in stage_ alike.
    p.move = true;
    p.characterId = id;
    w_.placeObject2(p);
    stage_[depth].id = id;
  }
  void move(uint16_t depth, const Matrix& m) {
    w_.placeObject2(PlaceObject2::moveTo(depth, m));
    stage_[depth].matrix = m;
  }
  void remove(uint16_t depth) {
    w_.removeObject2(depth);
    stage_.erase(depth);
  }
  void showFrame() {
    w_.showFrame();
    // A copy of the whole stage, since objects stay from frame to frame until they are removed.
    frames_.push_back(stage_);
  }
  std::vector<Stage> frames() const { return frames_; }

 private:
  MovieWriter& w_;
  Stage stage_;
  std::vector<Stage> frames_;
};

struct Library {
  std::map<uint16_t, ColormappedBitmap> bitmaps;
  std::map<uint16_t, Shape> shapes;
  std::map<uint16_t, Button2> buttons;
};

Library makeLibrary() {
  Library lib;
  for (int tune = 0; tune < 3; ++tune)
    for (int pose = 0; pose < pictures::kPosesPerTune; ++pose)
      lib.bitmaps[radioBitmap(tune, pose)] = pictures::colormapped(pictures::radio(tune, pose));
  lib.bitmaps[kOffBitmap] = pictures::colormapped(pictures::radioOff());
  for (int tune = 0; tune < 3; ++tune)
    lib.bitmaps[noteBitmap(tune)] = pictures::colormapped(pictures::noteTexture(tune));
  for (int tile = 0; tile < 4; ++tile)
    for (auto face :
         {pictures::TileFace::Current, pictures::TileFace::Idle, pictures::TileFace::Hot})
      lib.bitmaps[tileBitmap(tile, face)] = pictures::colormapped(pictures::tile(tile, face));
  // Two bitmaps given the same id would overwrite each other and make the count too small.
  if (lib.bitmaps.size() != kBitmapCount) throw std::logic_error("bitmap count");

  // Note bitmaps only serve as paint, so they get no rectangle; the outlines below take those ids.
  for (const auto& [id, b] : lib.bitmaps)
    if (id != noteBitmap(0) && id != noteBitmap(1) && id != noteBitmap(2))
      lib.shapes[shapeOf(id)] = bitmapRectShape(id, 0, 0, b.width, b.height);
  for (int tune = 0; tune < 3; ++tune) lib.shapes[noteShape(tune)] = makeNote(tune);
  lib.shapes[kHitNarrow] =
      solidRectShape({0, 0, 255}, 0, 0, 27 * kTwips, pictures::kStripHeight * kTwips);
  lib.shapes[kHitWide] =
      solidRectShape({0, 0, 255}, 0, 0, 31 * kTwips, pictures::kStripHeight * kTwips);
  for (int tile = 0; tile < 4; ++tile) lib.buttons[tileButton(tile)] = makeButton(tile);
  return lib;
}

QByteArray paddingTag(uint32_t bytes) {
  // Metadata: players show nothing of it. A short header up to 62 bytes of body, else long.
  const bool isShort = bytes - 2 <= 62;
  // bytes counts the header too: 40 gives a short header and 38 of body, 100 a long one and 94.
  const uint32_t body = bytes - (isShort ? 2 : 6);
  QByteArray text = "<?xml version=\"1.0\"?><radio>three tunes and off</radio>";
  // The text and its closing zero need 56 bytes; a smaller body gets spaces alone.
  if (uint32_t(text.size()) + 1 > body) text = QByteArray(qsizetype(body - 1), ' ');
  text.append(QByteArray(qsizetype(body - 1) - text.size(), ' '));
  text.append('\0');
  // The header form has to be passed on. For 65 bytes the body is 59, which would fit a short
  // header, and the tag would then come out four bytes too small.
  return tagBytes(uint16_t(77), text, !isShort);
}

// Writes the whole movie in one pass. The same input must give the same tags, because build counts
// on a second pass growing by just the padding.
Movie author(const Library& lib, const std::array<Clip, 3>& clips, const QByteArray& padding) {
  MovieWriter w;  // FWS 5, 2200 x 2060 twips, 12 fps
  Timeline t(w);

  w.setBackgroundColor({255, 255, 255});
  if (!padding.isEmpty()) w.addRaw(padding);
  // Shapes refer to bitmaps and buttons to shapes, and a character must be defined before it is
  // used, so this order matters.
  for (const auto& [id, b] : lib.bitmaps) w.defineBitsLossless(id, b);
  for (const auto& [id, s] : lib.shapes) w.defineShape(id, s);
  for (const auto& [id, b] : lib.buttons) w.defineButton2(id, b);
  for (int tune = 0; tune < 3; ++tune) {
    Sound s;
    s.sampleCount = tunes::kSamplesPerClip;
    // The format stores the samples to skip as a signed 16-bit number, so the delay must fit in
    // one.
    s.data = mp3SoundData(int16_t(clips[size_t(tune)].seekSamples), clips[size_t(tune)].mp3Frames);
    w.defineSound(clipSound(tune), s);
  }

  const uint16_t stripTop = uint16_t(pictures::kRadioHeight * kTwips);
  auto tileCharacter = [](int tile, int state) {
    return tile == state ? shapeOf(tileBitmap(tile, pictures::TileFace::Current))
                         : tileButton(tile);
  };

  std::vector<Note> notes;
  // Section 3 is off: one frame, with no sound and no notes.
  for (int section = 0; section <= 3; ++section) {
    const int frames = section < 3 ? kFramesPerSection : 1;
    for (int k = 0; k < frames; ++k) {
      // The first frame of a section: its sound, its picture, its tiles, no notes left over.
      if (k == 0) {
        if (section < 3) w.startSound(clipSound(section));
        // Done before the list is cleared, as the slots tell which depths to empty.
        for (const Note& n : notes) t.remove(uint16_t(kFirstNoteDepth + n.slot));
        notes.clear();
        const uint16_t picture =
            section < 3 ? shapeOf(radioBitmap(section, poseAt(section, 0))) : shapeOf(kOffBitmap);
        if (section == 0)
          t.place(kRadioDepth, picture);
        else
          t.replace(kRadioDepth, picture);
        for (int tile = 0; tile < 4; ++tile) {
          if (section == 0) {
            t.place(tileDepth(tile), tileCharacter(tile, 0),
                    Matrix::translate(tileLeft(tile) * kTwips, stripTop));
          } else if (tile == section || tile == section - 1) {
            // Only two tiles change: on entering section 2, tile 2 turns into the red shape and
            // tile 1 back into a button. The old one goes first because place needs an empty
            // depth.
            t.remove(tileDepth(tile));
            t.place(tileDepth(tile), tileCharacter(tile, section),
                    Matrix::translate(tileLeft(tile) * kTwips, stripTop));
          }
        }
      }

      if (section < 3) {
        const int tune = section;
        const double seconds = k / kFps;
        if (k > 0) {
          const uint16_t picture = shapeOf(radioBitmap(tune, poseAt(tune, seconds)));
          // The pose is worked out again for the frame before, so a tag is written only when the
          // picture changes.
          const uint16_t before = shapeOf(radioBitmap(tune, poseAt(tune, (k - 1) / kFps)));
          if (picture != before) t.replace(kRadioDepth, picture);
        }
        // Notes that have risen out of sight go; the others rise.
        for (auto it = notes.begin(); it != notes.end();) {
          // This runs before new notes are made, so a slot freed here can be used again in the
          // same frame.
          if (k - it->born >= it->life) {
            t.remove(uint16_t(kFirstNoteDepth + it->slot));
            it = notes.erase(it);
          } else {
            t.move(uint16_t(kFirstNoteDepth + it->slot), noteMatrix(*it, k));
            ++it;
          }
        }
        // A new note on the beats of the plan, from alternate sides of the radio.
        const tunes::TuneInfo info = tunes::info(tune);
        const NotePlan plan = notePlan(tune);
        auto beatOf = [&](int frame) {
          // The tiny addition keeps a frame that falls right on a beat from being rounded down
          // into the beat before.
          return int(std::floor(frame / kFps * tunes::kSampleRate / info.samplesPerBeat + 1e-9));
        };
        const int beat = beatOf(k);
        // Several frames share a beat, and only the first of them may start a note. Frame 0 has
        // none before it, so it always counts.
        const bool newBeat = k == 0 || beat != beatOf(k - 1);
        const bool planned = (beat - plan.offsetBeats) % plan.everyBeats == 0 ||
                             (plan.alsoThird && beat % info.beatsPerBar == 2);
        if (newBeat && planned) {
          // Takes the lowest free slot. With all eight in use, the note is left out.
          int slot = 0;
          while (slot < kNoteSlots && std::any_of(notes.begin(), notes.end(),
                                                  [&](const Note& n) { return n.slot == slot; }))
            ++slot;
          if (slot < kNoteSlots) {
            const bool left = beat % 2 == 0;
            // Beat 5 is odd, so it starts at the right, x = 90, at height 60 + 2 * 3 = 66 and a
            // quarter turn out of step.
            Note n{
                slot, k, plan.life, left ? 11.0 : 90.0, 60.0 + (beat % 3) * 3.0, (beat % 4) * 0.25};
            notes.push_back(n);
            t.place(uint16_t(kFirstNoteDepth + slot), noteShape(tune), noteMatrix(n, k));
          }
        }
      }

      // The last frame of a section goes back to its first and plays on; the off frame stops.
      if (section < 3 && k == frames - 1)
        w.doAction(
            {ActionRecord::gotoFrame(uint16_t(section * kFramesPerSection)), ActionRecord::play()});
      // Actions belong to the frame that the next showFrame ends, so they are written before it.
      if (section == 3) w.doAction({ActionRecord::stop()});
      t.showFrame();
    }
  }
  // Guards the frame count that the header declares against the frames written here.
  if (w.frameCount() != kFrameCount) throw std::logic_error("frame count");

  Movie m;
  m.swf = w.finish();
  m.frames = t.frames();
  m.shapes = lib.shapes;
  m.bitmaps = lib.bitmaps;
  m.buttons = lib.buttons;
  m.paddingBytes = uint32_t(padding.size());
  return m;
}

}  // namespace

Movie build(const std::array<Clip, 3>& clips, std::optional<uint32_t> padTo) {
  const Library lib = makeLibrary();
  Movie m = author(lib, clips, {});
  // A movie already too long, or a single byte short, is returned unpadded, and the caller can
  // tell by its size. The test also keeps the unsigned subtraction from wrapping.
  if (padTo && uint32_t(m.swf.size()) + 2 <= *padTo)
    m = author(lib, clips, paddingTag(*padTo - uint32_t(m.swf.size())));
  return m;
}

// The block holds the complete movie along with the settings, which name the movie file.
QByteArray storedState(const QByteArray& swf) {
  StoredBlock block;
  block.movie = swf;
  block.settings = controlSettings(QString::fromLatin1(kMovieFileName));
  return writeStoredState(block);
}

}  // namespace intro
