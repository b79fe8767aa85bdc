/*
 * Draws small pictures by painting shapes over one another on a canvas with several samples per
 * pixel, then averaging each pixel's samples down to 8-bit colour. A shape is a function that
 * tells whether a local point lies inside it. The canvas turns its samples into local points with
 * the current transform, which stays in force until it is set again. The radio, note and tile
 * functions each build their own canvas and return its picture. A separate last step turns a
 * finished picture into a colour table with one index per pixel.
 */
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "tunes.h"

namespace pictures {

using swf::writer::Rgb;

namespace {

// Sixteen samples a pixel, so time and memory grow with the square of this number.
constexpr int kSuper = 4;  // samples per pixel along each axis

struct Colour {
  double r, g, b;
};

Colour rgb(int hex) {
  return {double(hex >> 16 & 0xFF), double(hex >> 8 & 0xFF), double(hex & 0xFF)};
}
Colour mixColour(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Only the top is clamped: 212 * 1.25 = 265 becomes 255, which keeps the later cast to uint8_t in
// range.
Colour scaled(Colour a, double k) {
  return {std::min(255.0, a.r * k), std::min(255.0, a.g * k), std::min(255.0, a.b * k)};
}

double sinDeg(double deg) { return tunes::sineCycles(deg / 360.0); }
double cosDeg(double deg) { return tunes::sineCycles(deg / 360.0 + 0.25); }

// Local drawing coordinates to pixels: x' = a x + c y + e, y' = b x + d y + f.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Transform place(double x, double y, double degrees, double sx, double sy) {
    // Scales first, then turns, then moves, so the local origin lands on (x, y). With y down, a
    // positive angle turns clockwise on screen.
    const double cs = cosDeg(degrees), sn = sinDeg(degrees);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }
  std::pair<double, double> map(double x, double y) const {
    return {a * x + c * y + e, b * x + d * y + f};
  }
  std::pair<double, double> unmap(double x, double y) const {
    // For a transform from place() this is sx * sy, so neither scale may be zero.
    const double det = a * d - b * c;
    const double px = x - e, py = y - f;
    return {(d * px - c * py) / det, (-b * px + a * py) / det};
  }
};

using Inside = std::function<bool(double, double)>;

struct Box {
  double x0, y0, x1, y1;
};

// Holds one colour per sample, in doubles so that nothing is rounded before picture(). Paint is
// opaque: a later call replaces the samples of an earlier one, so the order of calls is the order
// of the layers.
class Canvas {
 public:
  Canvas(int width, int height, Colour background)
      : width_(width),
        height_(height),
        samples_(size_t(width * kSuper) * size_t(height * kSuper), background) {}

  void setTransform(const Transform& t) { t_ = t; }

  // Paints every sample whose centre lies inside, tested in local coordinates.
  void fill(const Box& local, const Inside& inside, Colour c) {
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    // All four corners are mapped because a tilted box can have its extremes at any of them. The
    // result, widened a little and cut to the canvas, limits the scan; the inside test decides, so
    // the box must enclose the shape.
    for (double x : {local.x0, local.x1})
      for (double y : {local.y0, local.y1}) {
        const auto [px, py] = t_.map(x, y);
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
      }
    const int sx0 = std::max(0, int(std::floor(minX * kSuper)) - 1);
    const int sy0 = std::max(0, int(std::floor(minY * kSuper)) - 1);
    const int sx1 = std::min(width_ * kSuper - 1, int(std::ceil(maxX * kSuper)) + 1);
    const int sy1 = std::min(height_ * kSuper - 1, int(std::ceil(maxY * kSuper)) + 1);
    for (int sy = sy0; sy <= sy1; ++sy)
      for (int sx = sx0; sx <= sx1; ++sx) {
        // The half moves to the sample's centre: sample 0 stands at pixel 0.125.
        const auto [lx, ly] = t_.unmap((sx + 0.5) / kSuper, (sy + 0.5) / kSuper);
        if (inside(lx, ly)) samples_[size_t(sy) * size_t(width_ * kSuper) + size_t(sx)] = c;
      }
  }

  // Paints every sample with a colour computed from its local position.
  void shade(const Box& local, const Inside& inside,
             const std::function<Colour(double, double)>& paint) {
    // Unlike fill(), this visits the whole canvas and tests the box in local coordinates, sample
    // by sample.
    const int sx1 = width_ * kSuper, sy1 = height_ * kSuper;
    for (int sy = 0; sy < sy1; ++sy)
      for (int sx = 0; sx < sx1; ++sx) {
        const auto [lx, ly] = t_.unmap((sx + 0.5) / kSuper, (sy + 0.5) / kSuper);
        if (lx < local.x0 || lx > local.x1 || ly < local.y0 || ly > local.y1) continue;
        if (inside(lx, ly)) samples_[size_t(sy) * size_t(sx1) + size_t(sx)] = paint(lx, ly);
      }
  }

  Picture picture() const {
    Picture p{width_, height_, {}};
    p.pixels.reserve(size_t(width_) * size_t(height_));
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        Colour sum{0, 0, 0};
        for (int j = 0; j < kSuper; ++j)
          for (int i = 0; i < kSuper; ++i) {
            const Colour& s =
                samples_[size_t(y * kSuper + j) * size_t(width_ * kSuper) + size_t(x * kSuper + i)];
            sum.r += s.r, sum.g += s.g, sum.b += s.b;
          }
        // A pixel with 4 samples at 255 and 12 at 55 gets (1020 + 660) / 16 = 105.
        const double n = kSuper * kSuper;
        p.pixels.push_back({uint8_t(std::lround(sum.r / n)), uint8_t(std::lround(sum.g / n)),
                            uint8_t(std::lround(sum.b / n))});
      }
    return p;
  }

 private:
  int width_, height_;
  std::vector<Colour> samples_;
  Transform t_;
};

// --- shapes as inside tests

Inside ellipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    const double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1.0;
  };
}
Box ellipseBox(double cx, double cy, double rx, double ry) {
  return {cx - rx, cy - ry, cx + rx, cy + ry};
}

Inside roundRect(double x, double y, double w, double h, double r) {
  return [=](double px, double py) {
    if (px < x || px > x + w || py < y || py > y + h) return false;
    // The nearest point of the rectangle shrunk by r on each side. Along a straight side dx or dy
    // is zero, so only the corners are cut. r must not exceed half of w or h, because std::clamp
    // needs its lower bound at or below the upper one.
    const double cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    const double dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= r * r;
  };
}

// Stays squared so that callers compare with r * r and need no root. t is the nearest place along
// the segment, held between its ends, which gives the round caps; a segment of no length counts as
// a point.
double segmentDistance2(double px, double py, double x0, double y0, double x1, double y1) {
  const double vx = x1 - x0, vy = y1 - y0;
  const double len2 = vx * vx + vy * vy;
  double t = len2 > 0 ? ((px - x0) * vx + (py - y0) * vy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double dx = px - (x0 + t * vx), dy = py - (y0 + t * vy);
  return dx * dx + dy * dy;
}

struct Stroke {
  std::vector<std::pair<double, double>> points;
};

// A round-capped polyline of the given width.
void stroke(Canvas& c, const Stroke& s, double width, Colour colour) {
  const double r = width / 2;
  // Each segment is filled by itself with both caps, so the joints come out round. Fewer than two
  // points draw nothing, and writing i + 1 < size() keeps an empty list from wrapping around.
  for (size_t i = 0; i + 1 < s.points.size(); ++i) {
    const auto [x0, y0] = s.points[i];
    const auto [x1, y1] = s.points[i + 1];
    c.fill(
        {std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r},
        [=](double x, double y) { return segmentDistance2(x, y, x0, y0, x1, y1) <= r * r; },
        colour);
  }
}

// Points on an elliptic arc, angles in degrees, y down (so 90 is straight below).
Stroke arc(double cx, double cy, double rx, double ry, double from, double to, int steps = 24) {
  Stroke s;
  // The curve has steps segments and so steps + 1 points. from may be greater than to, which runs
  // the arc the other way.
  for (int i = 0; i <= steps; ++i) {
    const double a = from + (to - from) * i / steps;
    s.points.push_back({cx + rx * cosDeg(a), cy + ry * sinDeg(a)});
  }
  return s;
}

// --- the labels, drawn as strokes in a 7 x 11 box

std::vector<Stroke> glyph(char ch) {
  switch (ch) {
    case '1':
      return {{{{1.6, 2.6}, {3.7, 0.9}, {3.7, 10.1}}}, {{{1.7, 10.1}, {5.7, 10.1}}}};
    case '2': {
      Stroke top = arc(3.5, 3.3, 2.5, 2.4, -165, 35);
      top.points.push_back({1.0, 10.1});
      top.points.push_back({6.2, 10.1});
      return {top};
    }
    case '3':
      // The upper arc ends at y 3.0 + 2.1 = 5.1 and the lower one starts at 7.5 - 2.6 = 4.9, so
      // the two bowls join within the stroke's width.
      return {arc(3.4, 3.0, 2.4, 2.1, -160, 90), arc(3.4, 7.5, 2.7, 2.6, -90, 160)};
    case 'O':
      return {arc(3.5, 5.5, 2.7, 4.6, 0, 360, 36)};
    case 'f': {
      // Runs from the right over the top to (2.2, 3.0), straight above the added point, which
      // makes the stem.
      Stroke s = arc(4.0, 3.0, 1.8, 2.0, -20, -180, 10);
      s.points.push_back({2.2, 10.1});
      return {s, {{{0.8, 4.8}, {4.4, 4.8}}}};
    }
  }
  throw std::invalid_argument("no glyph");
}

double glyphAdvance(char ch) { return ch == 'f' ? 5.7 : 7.6; }

void label(Canvas& c, const std::string& text, double centreX, double top, double scale, Colour ink,
           Colour shadow) {
  // "Off" is 7.6 + 5.7 + 5.7 - 1.0 = 18 units wide, 20.7 pixels at scale 1.15. A character without
  // a glyph makes glyph() throw.
  double width = 0;
  for (char ch : text) width += glyphAdvance(ch);
  width -= 1.0;  // the last glyph's spacing
  const double x0 = centreX - width * scale / 2;
  // The whole text is drawn in the shadow colour, one pixel right and down, before any ink, so no
  // letter's shadow falls on its neighbour's ink.
  for (int pass = 0; pass < 2; ++pass) {
    double x = x0;
    for (char ch : text) {
      const double off = pass == 0 ? 1.0 : 0.0;
      c.setTransform(Transform::place(x + off, top + off, 0, scale, scale));
      for (const Stroke& s : glyph(ch)) stroke(c, s, 1.9, pass == 0 ? shadow : ink);
      x += glyphAdvance(ch) * scale;
    }
  }
  c.setTransform({});
}

// --- the radio

const Colour kPaleYellow = rgb(0xFFF4B0);
const Colour kShadowYellow = rgb(0xE8D688);
const Colour kGrey = rgb(0xB4B4B4);
const Colour kShadowGrey = rgb(0x9A9A9A);
const Colour kRed = rgb(0xD8302A);
const Colour kRedLight = rgb(0xF2705E);
const Colour kRedDark = rgb(0x7A1410);
const Colour kSpeaker = rgb(0x3A1412);
const Colour kGrille = rgb(0x93342A);
const Colour kCream = rgb(0xFFF0C4);
const Colour kChrome = rgb(0x9AA0A8);
const Colour kKnob = rgb(0x404044);

// The rows in pose() fill these fields by position, so another order here would change the poses.
// The defaults are the radio standing still.
struct Pose {
  double lift = 0;        // pixels above the ground
  double degrees = 0;     // tilt, clockwise on screen
  double sx = 1, sy = 1;  // squash and stretch
  double dx = 0;          // sideways hop
  double antenna = 0;     // antenna sway, degrees
  double speaker = 1;     // speaker cone pulse
};

Pose pose(int tune, int index) {
  static const Pose poses[3][kPosesPerTune] = {
      // A bounce: landed and squashed, standing, rising, at the top.
      {{0, 0, 1.08, 0.9, 0, -6, 1.12},
       {0, 0, 1, 1, 0, 0, 1.0},
       {4, 0, 0.98, 1.03, 0, 5, 0.95},
       {8, 0, 0.97, 1.05, 0, 9, 0.92}},
      // A waltz sway, rocking on its feet.
      {{1, -9, 1, 1, -2, -12, 1.05},
       {0, -3.5, 1, 1, -1, -5, 1.0},
       {0, 3.5, 1, 1, 1, 5, 1.0},
       {1, 9, 1, 1, 2, 12, 1.05}},
      // A polka hop: squashed, stretched up, leaning left, leaning right.
      {{0, 0, 1.12, 0.85, 0, 0, 1.14},
       {6, 0, 0.92, 1.1, 0, 0, 0.95},
       {3, -6, 1, 1, -3, -10, 1.0},
       {3, 6, 1, 1, 3, 10, 1.0}},
  };
  return poses[tune][index];
}

// The line the feet stand on, in pixels from the top. The feet reach 3 units below the local
// origin, which is why drawRadio() puts the origin 3 above this line.
constexpr double kGround = 74;

// Paints from back to front. Antenna and handle start at y -39, below the body's top edge at -41,
// so the body painted after them hides their ends.
void drawRadio(Canvas& c, const Pose& p, double needle, bool on) {
  // Its shadow stays on the ground and shrinks as the radio rises.
  const double shrink = 1.0 - p.lift / 20.0;
  // The shadow is placed in plain pixels, so tilt and squash do not touch it. At a lift of 8 its
  // half width is 31 * 0.6 = 18.6; the lift has to stay below 20.
  c.setTransform({});
  c.fill(ellipseBox(55 + p.dx, kGround + 1.5, 31 * shrink, 3.2),
         ellipse(55 + p.dx, kGround + 1.5, 31 * shrink, 3.2), on ? kShadowYellow : kShadowGrey);

  // Local coordinates: the bottom centre of the body at the origin, y down.
  c.setTransform(Transform::place(55 + p.dx, kGround - p.lift - 3, p.degrees, p.sx, p.sy));
  // Feet.
  for (double x : {-22.0, 15.0}) c.fill({x, -1, x + 7, 4}, roundRect(x, -1, 7, 4, 1.5), kRedDark);
  // Antenna, swaying from its foot on the top right.
  {
    const double len = on ? 21 : 12;
    const double a = -68 + p.antenna;  // degrees from the x axis, y down: up and to the right
    // Without sway the tip of the long antenna is at about (26.9, -58.5).
    const double x1 = 19 + len * cosDeg(a), y1 = -39 + len * sinDeg(a);
    stroke(c, {{{19, -39}, {x1, y1}}}, 1.8, kChrome);
    c.fill(ellipseBox(x1, y1, 2.6, 2.6), ellipse(x1, y1, 2.6, 2.6),
           on ? rgb(0xFF5A3C) : rgb(0x8A5A50));
    c.fill(ellipseBox(x1 - 0.8, y1 - 0.8, 0.9, 0.9), ellipse(x1 - 0.8, y1 - 0.8, 0.9, 0.9),
           rgb(0xFFD0C0));
  }
  // Handle.
  stroke(c, arc(0, -39, 17, 8, 180, 360), 3.2, kRedDark);
  // Thinner and shorter on the same curve, which leaves a dark rim around the red.
  stroke(c, arc(0, -39, 17, 8, 195, 345), 1.4, kRed);
  // Body with its outline and a shine along the top.
  c.fill({-32, -41, 32, 0}, roundRect(-32, -41, 64, 41, 8.5), kRedDark);
  // Inset by 1.5 on all sides, so the dark red beneath remains as the outline.
  c.fill({-30.5, -39.5, 30.5, -1.5}, roundRect(-30.5, -39.5, 61, 38, 7.2), kRed);
  c.fill({-26, -37.5, 18, -33.5}, roundRect(-26, -37.5, 44, 3.6, 1.8), kRedLight);
  // Speaker with its grille rings.
  const double r = 11.5 * p.speaker;
  c.fill(ellipseBox(-13, -18, r, r), ellipse(-13, -18, r, r), kSpeaker);
  for (double k : {0.78, 0.52}) {
    // Each ring is 1.3 wide inside radius rr: with the speaker at 1, the outer one runs from 7.67
    // to 11.5 * 0.78 = 8.97.
    const double rr = r * k;
    c.fill(
        ellipseBox(-13, -18, rr, rr),
        [=](double x, double y) {
          const double dx = x + 13, dy = y + 18, d2 = dx * dx + dy * dy;
          return d2 <= rr * rr && d2 >= (rr - 1.3) * (rr - 1.3);
        },
        kGrille);
  }
  c.fill(ellipseBox(-13, -18, 2.6, 2.6), ellipse(-13, -18, 2.6, 2.6), kGrille);
  // Tuning dial: a cream window, its scale, and the needle on the station playing.
  c.fill({3.5, -32, 27.5, -18.5}, roundRect(3.5, -32, 24, 13.5, 2.5), kRedDark);
  c.fill({4.8, -30.7, 26.2, -19.8}, roundRect(4.8, -30.7, 21.4, 10.9, 1.8),
         on ? kCream : rgb(0xCFC6A8));
  for (int i = 0; i < 7; ++i) {
    const double x = 7.3 + i * 2.7;
    stroke(c, {{{x, -29.0}, {x, i % 2 ? -27.6 : -26.8}}}, 0.7, rgb(0x8A6A50));
  }
  if (on) {
    // Needle values 0, 0.5 and 1 stand at x 8.5, 15.5 and 22.5, within the window from 4.8 to
    // 26.2.
    const double x = 8.5 + needle * 14.0;
    stroke(c, {{{x, -29.8}, {x, -20.6}}}, 1.2, rgb(0xE0201A));
  }
  // Two knobs.
  for (double x : {9.5, 21.5}) {
    c.fill(ellipseBox(x, -9.5, 4.4, 4.4), ellipse(x, -9.5, 4.4, 4.4), kKnob);
    c.fill(ellipseBox(x - 1.2, -10.7, 1.6, 1.6), ellipse(x - 1.2, -10.7, 1.6, 1.6), rgb(0x8A8A90));
  }
  c.setTransform({});
}

}  // namespace

Picture radio(int tune, int poseIndex) {
  Canvas c(kFrameWidth, kRadioHeight, kPaleYellow);
  // Dividing by 2.0 and not by 2 keeps tune 1 in the middle of the dial. Both arguments index the
  // pose table unchecked.
  drawRadio(c, pose(tune, poseIndex), tune / 2.0, true);
  return c.picture();
}

Picture radioOff() {
  Canvas c(kFrameWidth, kRadioHeight, kGrey);
  // The needle's value has no effect here, because it is drawn only when the radio is on.
  drawRadio(c, Pose{}, 0, false);
  return c.picture();
}

Picture noteTexture(int tune) {
  static const int dark[3] = {0x5A2A8C, 0x1E4E9E, 0x1E7A3C};
  static const int light[3] = {0xB468E0, 0x4CA0F0, 0x52C870};
  const Colour d = rgb(dark[tune]), l = rgb(light[tune]);
  const int n = kNoteTextureSize;
  Canvas c(n, n, d);
  c.shade(
      {0, 0, double(n), double(n)}, [](double, double) { return true; },
      [=](double x, double y) {
        // Light from the top left, with a glossy band across.
        const double t = std::clamp((x + y) / (2.0 * n), 0.0, 1.0);
        Colour base = mixColour(l, d, t);
        // At size 20 the band is where x - y lies between -3 and 1, a stripe along the diagonal
        // and mostly below it.
        const double band = (x - y) / n;
        if (band > -0.15 && band < 0.05) base = mixColour(base, rgb(0xFFFFFF), 0.35);
        return base;
      });
  return c.picture();
}

Picture tile(int index, TileFace face) {
  // Indexed by TileFace, so the order must follow the enum: current, idle, hot.
  static const int base[3] = {0xD42A26, 0x2A5AD0, 0x24A448};
  const Colour b = rgb(base[int(face)]);
  const int w = kTileWidths[size_t(index)], h = kStripHeight;
  Canvas c(w, h, scaled(b, 0.5));
  c.shade(
      {1, 1, w - 1.0, h - 1.0}, [](double, double) { return true; },
      [=](double, double y) {
        // y runs from 1 to h - 1 inside the border, so the mix goes from 0 at the top to 1 at the
        // bottom.
        return mixColour(scaled(b, 1.25), scaled(b, 0.85), (y - 1) / (h - 2));
      });
  c.fill(
      {1, 1, w - 1.0, 2}, [](double, double) { return true; }, mixColour(b, rgb(0xFFFFFF), 0.55));
  c.fill(
      {1, 1, 2, h - 1.0}, [](double, double) { return true; }, mixColour(b, rgb(0xFFFFFF), 0.4));
  c.fill(
      {1, h - 2.0, w - 1.0, h - 1.0}, [](double, double) { return true; }, scaled(b, 0.65));
  c.fill(
      {w - 2.0, 1, w - 1.0, h - 1.0}, [](double, double) { return true; }, scaled(b, 0.65));
  static const char* const text[4] = {"1", "2", "3", "Off"};
  label(c, text[index], w / 2.0 + 0.3, 5.0, 1.15, rgb(0xFFFFFF), scaled(b, 0.45));
  return c.picture();
}

// --- colour tables

namespace {

using Key = uint32_t;
// Red is in the top byte, and channel() takes the parts out again with 0 for red, 1 for green and
// 2 for blue.
Key key(Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
int channel(Key k, int ch) { return int(k >> (16 - 8 * ch) & 0xFF); }

struct Entry {
  Key colour;
  uint32_t count;
};

// Weighted by pixels: three at 10 and one at 50 give 20. The range must not be empty, or n would
// be zero.
Rgb average(const std::vector<Entry>& entries, size_t from, size_t to) {
  double sum[3] = {0, 0, 0}, n = 0;
  for (size_t i = from; i < to; ++i) {
    for (int ch = 0; ch < 3; ++ch)
      sum[ch] += double(channel(entries[i].colour, ch)) * entries[i].count;
    n += entries[i].count;
  }
  return {uint8_t(std::lround(sum[0] / n)), uint8_t(std::lround(sum[1] / n)),
          uint8_t(std::lround(sum[2] / n))};
}

}  // namespace

// The picture needs at least one pixel, since the table is filled up from its first entry. With
// 256 colours or fewer the table holds them exactly and no pixel changes.
swf::writer::ColormappedBitmap colormapped(const Picture& picture) {
  std::map<Key, uint32_t> histogram;
  for (const Rgb& p : picture.pixels) ++histogram[key(p)];
  std::vector<Entry> entries;
  // The map gives the colours in rising key order, so the table depends on the pixels alone.
  for (const auto& [k, n] : histogram) entries.push_back({k, n});

  std::vector<Rgb> table;
  if (entries.size() <= 256) {
    for (const Entry& e : entries)
      table.push_back({uint8_t(e.colour >> 16), uint8_t(e.colour >> 8), uint8_t(e.colour)});
  } else {
    // Median cut: split the box with the widest channel at its weighted median.
    struct Range {
      size_t from, to;
    };
    // Half-open ranges of entries that together cover them all, each with at least one colour.
    std::vector<Range> boxes = {{0, entries.size()}};
    while (boxes.size() < 256) {
      int best = -1, bestChannel = 0, bestSpread = 0;
      for (size_t b = 0; b < boxes.size(); ++b) {
        if (boxes[b].to - boxes[b].from < 2) continue;
        for (int ch = 0; ch < 3; ++ch) {
          int lo = 255, hi = 0;
          for (size_t i = boxes[b].from; i < boxes[b].to; ++i) {
            lo = std::min(lo, channel(entries[i].colour, ch));
            hi = std::max(hi, channel(entries[i].colour, ch));
          }
          // Strictly greater, so on a tie the earlier box and channel win.
          if (hi - lo > bestSpread) best = int(b), bestChannel = ch, bestSpread = hi - lo;
        }
      }
      if (best < 0) break;
      Range& box = boxes[size_t(best)];
      // Only this box's range is reordered, so the other boxes keep their colours. A stable sort
      // leaves equal values in their former order, which gives the same table with any standard
      // library.
      std::stable_sort(entries.begin() + long(box.from), entries.begin() + long(box.to),
                       [&](const Entry& a, const Entry& b) {
                         return channel(a.colour, bestChannel) < channel(b.colour, bestChannel);
                       });
      uint64_t total = 0, seen = 0;
      for (size_t i = box.from; i < box.to; ++i) total += entries[i].count;
      size_t cut = box.from + 1;
      // Stops before the last entry so that both halves get one. Counts 5, 1, 1, 1 are cut after
      // the first, as 5 * 2 >= 8; counts 1, 1, 1, 5 do not reach half in time and are cut before
      // the last.
      for (size_t i = box.from; i < box.to - 1; ++i) {
        seen += entries[i].count;
        cut = i + 1;
        if (seen * 2 >= total) break;
      }
      // Copied before box.to changes. The push_back comes last because it may move the vector's
      // memory and leave box dangling.
      const Range upper{cut, box.to};
      box.to = cut;
      boxes.push_back(upper);
    }
    for (const Range& r : boxes) table.push_back(average(entries, r.from, r.to));
  }

  swf::writer::ColormappedBitmap out;
  out.width = picture.width;
  out.height = picture.height;
  out.indices.reserve(picture.pixels.size());
  std::map<Key, uint8_t> nearest;
  for (const Rgb& p : picture.pixels) {
    // Each distinct colour is searched once, and its later pixels take the stored index. The
    // starting distance is above the largest possible one, 3 * 255 * 255 = 195075.
    auto [it, fresh] = nearest.try_emplace(key(p), 0);
    if (fresh) {
      int bestDistance = 1 << 30;
      for (size_t i = 0; i < table.size(); ++i) {
        const int dr = p.r - table[i].r, dg = p.g - table[i].g, db = p.b - table[i].b;
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) bestDistance = d, it->second = uint8_t(i);
      }
    }
    out.indices.push_back(it->second);
  }
  // Always a full table; the unused entries repeat the first colour.
  while (table.size() < 256) table.push_back(table.front());
  out.table = std::move(table);
  return out;
}

}  // namespace pictures
