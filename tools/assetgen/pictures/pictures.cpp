/*
 * Paints the pictures with QPainter and hands them back as QImage objects. Most of the public
 * functions fill a canvas, paint on it, end the painter and then lay grain over the finished
 * pixels. Covers, discs and tour posters pass a record to art() with the seed from seedOf(), so a
 * record keeps its motif wherever it appears, while photo() builds its scenes from person() and
 * drums(). The font families are shared variables that loadFonts() must set before text is
 * painted. Random detail comes from local generators with fixed seeds, so adding, removing or
 * moving a random draw changes whatever is drawn after it.
 */
#include "pictures.h"

#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The songs of the records, in the order the records take them.
// clang-format off
const char* const kSongs[] = {
    "Vetro e vento", "Le mani in tasca", "Pioggia d'agosto", "Stazione Nord", "Candele", "Piccola radio",
    "Il giorno dopo", "Sabbia", "Finestre aperte", "Ninna nanna per adulti", "Neon", "Notturno elettrico",
    "Tram 11", "Ombre lunghe", "Midnight Laundry", "Fari nella nebbia", "Cartoline", "L'ultimo bar",
    "Ferro e velluto", "Ritorno", "Lanterne", "Festa di paese", "Lucciole", "Il ballo delle sedie",
    "Campane", "Carta da zucchero", "Stelle cadenti", "Slow Parade", "Fuochi d'artificio", "Domenica",
    "Salt and Static", "Low Tide", "Harbour Lights", "Sea Glass", "Onde corte", "Gabbiani", "Marea",
    "Driftwood Heart", "Telegramma", "Lighthouse Keeper", "Cerchi nell'acqua", "Sassi piatti",
    "Il lago d'inverno", "Ripples", "Controcorrente", "Vortice", "Sottosopra", "Goccia a goccia", "Pietre",
    "Ancora una volta", "Paper Satellites", "Orbita bassa", "Cosmonauta", "Countdown", "Polvere di luna",
    "Signal Lost", "Gravita zero", "Radio Silence", "Costellazioni", "Rientro", "Estate lontana",
    "Ghiaccioli", "Autostrada del sole", "Sunburn Waltz", "Ombrelloni", "Cicale", "Giugno", "Cabriolet",
    "Settembre", "Fine stagione", "Intro", "Vetro e vento (live)", "Neon (live)", "Lanterne (live)",
    "Low Tide (live)", "Cosmonauta (live)", "Estate lontana (live)", "Grazie a tutti", "Bis", "Buonanotte",
    "Quadrati", "Linee parallele", "Angolo retto", "Blue Square", "Compasso", "Prospettiva", "Simmetria",
    "Triangoli", "Punto e a capo", "Geometrie sentimentali",
};
// clang-format on

QString gFamilySans, gFamilyBlack, gFamilySerif, gFamilyCond;

// Sizes are in pixels rather than points, so the lettering does not depend on the screen
// resolution Qt reports. The size is rounded and kept at 1 or more, because Qt rejects a pixel
// size of zero. Hinting is turned off so that glyphs keep their proportions when pictures of
// different sizes show the same text. The weight uses Qt's numeric scale, where 400 is normal and
// 900 black.
QFont font(const QString& family, double px, int weight = 400, bool italic = false) {
  QFont f(family);
  f.setPixelSize(std::max(1, int(std::lround(px))));
  f.setWeight(QFont::Weight(weight));
  f.setItalic(italic);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

// Shrinks a font until the text fits the width.
QFont fit(QFont f, const QString& text, double width) {
  // Goes down one pixel at a time and stops at 6 even if the text is still too wide, so very long
  // text in a narrow space can stick out. A font that starts at 6 or less comes back unchanged.
  while (f.pixelSize() > 6 && QFontMetricsF(f).horizontalAdvance(text) > width)
    f.setPixelSize(f.pixelSize() - 1);
  return f;
}

// Leaves its font and pen set on the painter. A shape drawn next is therefore outlined in the text
// colour unless the caller sets the pen again.
void text(QPainter& p, const QRectF& r, int flags, const QString& s, const QFont& f, QColor c) {
  p.setFont(f);
  p.setPen(c);
  p.drawText(r, flags, s);
}

// Text over a picture: a soft edge of the opposite lightness keeps it readable.
void textOver(QPainter& p, const QRectF& r, int flags, const QString& s, const QFont& f, QColor c) {
  // The four faint copies, one pixel off along the diagonals, overlap each other and so grow
  // denser close to the letters. They go down first, so that the real text covers their middle.
  QColor edge = c.lightness() > 128 ? QColor(0, 0, 0, 70) : QColor(255, 255, 255, 70);
  for (const QPointF d : {QPointF(1, 1), QPointF(-1, 1), QPointF(1, -1), QPointF(-1, -1)})
    text(p, r.translated(d), flags, s, f, edge);
  text(p, r, flags, s, f, c);
}

// Puts a thin space (U+2009) between the characters but not before the first, so a seven-letter
// name becomes 13 characters. Measure the spaced string, not the original, when fitting it to a
// width.
QString spaced(const QString& s) {
  QString out;
  for (QChar c : s) {
    if (!out.isEmpty()) out += QChar(0x2009);
    out += c;
  }
  return out;
}

// Gives a at t = 0 and b at t = 1. Callers keep t within that range, since channels outside 0 to 1
// are not valid colours. The alpha of both inputs is dropped and the result is opaque.
QColor mix(QColor a, QColor b, double t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                          float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Hashes the bytes of the title, letting the unsigned product wrap round. The cast to an unsigned
// byte keeps accented letters from being sign-extended. The title is the sole input, so renaming a
// record changes its artwork, while changing its year or number does not.
quint64 seedOf(const Record& rec) {
  quint64 h = 1469598103934665603ull;
  for (const char* c = rec.title; *c; ++c) h = (h ^ quint64(quint8(*c))) * 1099511628211ull;
  return h;
}

// The 32-bit format is what lets grain() treat a scan line as an array of QRgb. The fill is needed
// because a new QImage has undefined contents.
QImage canvas(QSize size, QColor fill) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(fill);
  return img;
}

// Film grain: the same noise in all three channels, a little colour besides.
void grain(QImage& img, quint64 seed, int amount) {
  // Call it after the painter has ended and on 32-bit images only, since it writes straight to the
  // scan lines. It takes two random values per pixel, row by row.
  Rng rng(seed);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      // With amount 9 this is next() % 19 - 9, a value from -9 to 9. The second value, from -2 to
      // 2, is added to red and taken from blue, which tints the grain without shifting green.
      // Clamping keeps dark and bright pixels from wrapping round.
      const int n = int(rng.next() % quint32(2 * amount + 1)) - amount;
      const int c = int(rng.next() % 5) - 2;
      line[x] =
          qRgb(std::clamp(qRed(line[x]) + n + c, 0, 255), std::clamp(qGreen(line[x]) + n, 0, 255),
               std::clamp(qBlue(line[x]) + n - c, 0, 255));
    }
  }
}

// Blurs by shrinking and enlarging again: at factor 2.2 a width of 220 goes down to 100 and back
// to 220. A side never falls below one pixel, which would give a null image. The final conversion
// matters because smooth scaling may return another pixel format, and videoStill() writes QRgb
// values into the result.
QImage soften(const QImage& img, double factor) {
  const QSize small(std::max(1, int(img.width() / factor)),
                    std::max(1, int(img.height() / factor)));
  return img.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .scaled(img.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_RGB32);
}

// The common smoothing set-up. mosaic() and envelope() leave it out on purpose of their hard,
// pixel-exact edges: with it their one-pixel lines and joints would blur into neighbouring pixels.
void begin(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// ---- people and instruments ----

enum class Holds { Nothing, Guitar, Bass, Mic, Sticks };

// Long adds a shape behind the shoulders and otherwise shares the fringe of Short. Curly is a row
// of small circles. Cap draws no hair at all and uses the hair colour for the cap itself.
enum class Hair { Short, Long, Curly, Cap };

// Describes one figure independently of its place and size. The clothes colour also yields the
// shading of the body, the sleeves and the collar, so changing that one field dresses the whole
// upper half.
struct Person {
  QColor clothes, trousers, skin, hair;
  Holds holds;
  Hair style;
  bool glasses;
};

// Paints a standing figure whose soles are at feet and whose height is h, with the parts placed as
// fractions of h so that it works at any scale. Later parts cover earlier ones: long hair, legs,
// body, head, instrument, then arms and hands. The painter's state is restored at the end, so
// neither the lean nor the pens leak out to the caller.
void person(QPainter& p, QPointF feet, double h, const Person& who, double lean = 0) {
  const double top = feet.y() - h, x = feet.x();
  p.save();
  // Moves the feet to the origin, turns, and moves back, so the figure leans about its feet and
  // they stay on the ground. The angle is in degrees, clockwise when positive.
  p.translate(x, feet.y());
  p.rotate(lean);
  p.translate(-x, -feet.y());
  p.setPen(Qt::NoPen);
  if (who.style == Hair::Long) {  // falls behind the shoulders
    p.setBrush(who.hair);
    p.drawRoundedRect(QRectF(x - 0.075 * h, top + 0.01 * h, 0.15 * h, 0.22 * h), 0.05 * h,
                      0.05 * h);
  }
  // legs
  p.setBrush(who.trousers);
  p.drawRoundedRect(QRectF(x - 0.095 * h, top + 0.48 * h, 0.08 * h, 0.52 * h), 0.02 * h, 0.02 * h);
  p.drawRoundedRect(QRectF(x + 0.015 * h, top + 0.48 * h, 0.08 * h, 0.52 * h), 0.02 * h, 0.02 * h);
  p.setBrush(who.trousers.darker(160));
  // The shoes are drawn after the legs and cover their rounded ends.
  p.drawEllipse(QRectF(x - 0.12 * h, top + 0.97 * h, 0.11 * h, 0.04 * h));
  p.drawEllipse(QRectF(x + 0.01 * h, top + 0.97 * h, 0.11 * h, 0.04 * h));
  // body
  QPainterPath body;
  // The shoulders are 0.25 h wide and the hem 0.2 h. The hem lies at 0.52 h while the legs start
  // at 0.48 h, and this overlap keeps a gap from showing at the waist.
  body.moveTo(x - 0.125 * h, top + 0.21 * h);
  body.quadTo(x - 0.125 * h, top + 0.165 * h, x - 0.07 * h, top + 0.163 * h);
  body.lineTo(x + 0.07 * h, top + 0.163 * h);
  body.quadTo(x + 0.125 * h, top + 0.165 * h, x + 0.125 * h, top + 0.21 * h);
  body.lineTo(x + 0.1 * h, top + 0.52 * h);
  body.lineTo(x - 0.1 * h, top + 0.52 * h);
  body.closeSubpath();
  // Runs across the body from a lighter left to a darker right, in step with the width of the
  // shoulders.
  QLinearGradient shade(x - 0.12 * h, 0, x + 0.12 * h, 0);
  shade.setColorAt(0, who.clothes.lighter(115));
  shade.setColorAt(1, who.clothes.darker(140));
  p.setBrush(shade);
  p.drawPath(body);
  // neck and head
  p.setBrush(who.skin.darker(115));
  p.drawRect(QRectF(x - 0.025 * h, top + 0.115 * h, 0.05 * h, 0.06 * h));
  p.setBrush(who.hair);
  // The hair goes down before the face, which then covers its middle and leaves a rim around the
  // top of the head. A cap hides that rim, so it is left out there.
  if (who.style != Hair::Cap)
    p.drawEllipse(QRectF(x - 0.062 * h, top - 0.005 * h, 0.124 * h, 0.1 * h));
  p.setBrush(who.skin);
  p.drawEllipse(QRectF(x - 0.052 * h, top + 0.015 * h, 0.104 * h, 0.12 * h));
  p.setBrush(who.hair);
  switch (who.style) {
    case Hair::Short:
    case Hair::Long:
      // Qt measures these angles in sixteenths of a degree, anticlockwise from the right, so 0 and
      // 180 * 16 mean the upper half of the ellipse.
      p.drawChord(QRectF(x - 0.058 * h, top, 0.116 * h, 0.08 * h), 0, 180 * 16);
      break;
    case Hair::Curly:
      for (int i = 0; i < 7; ++i) {
        // Spreads seven curls over the top of the head from 9 to 171 degrees. The sine is
        // subtracted below because y grows downwards.
        const double a = kPi * (0.05 + 0.9 * i / 6.0);
        p.drawEllipse(
            QPointF(x + std::cos(a) * 0.055 * h, top + 0.045 * h - std::sin(a) * 0.04 * h),
            0.024 * h, 0.024 * h);
      }
      break;
    case Hair::Cap:
      p.drawChord(QRectF(x - 0.06 * h, top - 0.01 * h, 0.12 * h, 0.1 * h), 0, 180 * 16);
      p.setBrush(who.hair.lighter(140));
      p.drawRect(QRectF(x - 0.06 * h, top + 0.032 * h, 0.12 * h, 0.014 * h));
      break;
  }
  // At a height of 150 the radius of an eye is 0.006 * 150 = 0.9 pixels, so on smaller figures the
  // features would be mere specks. The test sees the height as passed in and knows nothing of a
  // zoom set on the painter.
  if (h > 150) {  // near enough to see a face
    const QColor dark = who.skin.darker(230);
    p.setBrush(who.skin.darker(108));
    p.drawEllipse(QRectF(x - 0.062 * h, top + 0.06 * h, 0.016 * h, 0.03 * h));
    p.drawEllipse(QRectF(x + 0.046 * h, top + 0.06 * h, 0.016 * h, 0.03 * h));
    p.setBrush(dark);
    p.drawEllipse(QPointF(x - 0.021 * h, top + 0.07 * h), 0.006 * h, 0.005 * h);
    p.drawEllipse(QPointF(x + 0.021 * h, top + 0.07 * h), 0.006 * h, 0.005 * h);
    p.setPen(QPen(who.hair.darker(110), 0.005 * h, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x - 0.033 * h, top + 0.058 * h), QPointF(x - 0.011 * h, top + 0.056 * h));
    p.drawLine(QPointF(x + 0.011 * h, top + 0.056 * h), QPointF(x + 0.033 * h, top + 0.058 * h));
    p.setPen(QPen(who.skin.darker(135), 0.004 * h, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, top + 0.075 * h), QPointF(x - 0.005 * h, top + 0.092 * h));
    p.setPen(QPen(QColor(150, 70, 60), 0.005 * h, Qt::SolidLine, Qt::RoundCap));
    // Starts at 200 degrees and runs for 140, along the underside of the ellipse, which curves the
    // mouth upwards at its ends.
    p.drawArc(QRectF(x - 0.016 * h, top + 0.094 * h, 0.032 * h, 0.012 * h), 200 * 16, 140 * 16);
    if (who.glasses) {
      p.setPen(QPen(QColor(25, 25, 25), 0.005 * h));
      p.setBrush(QColor(255, 255, 255, 40));
      p.drawEllipse(QPointF(x - 0.021 * h, top + 0.07 * h), 0.016 * h, 0.013 * h);
      p.drawEllipse(QPointF(x + 0.021 * h, top + 0.07 * h), 0.016 * h, 0.013 * h);
      p.drawLine(QPointF(x - 0.005 * h, top + 0.068 * h), QPointF(x + 0.005 * h, top + 0.068 * h));
    }
    // The features above were drawn with a pen. Without this reset the shirt and the collar would
    // get an outline.
    p.setPen(Qt::NoPen);
    // shirt under the jacket
    p.setBrush(QColor(235, 232, 225));
    p.drawRect(QRectF(x - 0.022 * h, top + 0.17 * h, 0.044 * h, 0.33 * h));
    // collar
    p.setBrush(who.clothes.darker(150));
    QPolygonF collar;
    collar << QPointF(x - 0.04 * h, top + 0.165 * h) << QPointF(x, top + 0.215 * h)
           << QPointF(x + 0.04 * h, top + 0.165 * h);
    p.drawPolygon(collar);
  }

  // By default the arms hang at the sides. The branches below move the hands to wherever the
  // instrument is held, and the arms are drawn after it, so that they lie in front.
  QPointF shoulderL(x - 0.11 * h, top + 0.2 * h), shoulderR(x + 0.11 * h, top + 0.2 * h);
  QPointF handL(x - 0.14 * h, top + 0.5 * h), handR(x + 0.14 * h, top + 0.5 * h);
  if (who.holds == Holds::Guitar || who.holds == Holds::Bass) {
    const double len = who.holds == Holds::Bass ? 0.42 : 0.34;
    const QColor wood = who.holds == Holds::Bass ? QColor(40, 30, 28) : QColor(170, 40, 30);
    p.save();
    // The instrument is drawn in its own coordinates with the origin at the hips, then turned so
    // that the neck rises to the right. The body covers the near end of the neck because it is
    // drawn second.
    p.translate(x, top + 0.5 * h);
    p.rotate(-28);
    p.setBrush(QColor(35, 30, 28));
    p.drawRect(QRectF(0.04 * h, -0.018 * h, len * h, 0.036 * h));
    p.drawRect(QRectF((0.04 + len) * h, -0.03 * h, 0.06 * h, 0.06 * h));
    p.setBrush(wood);
    p.drawEllipse(QRectF(-0.14 * h, -0.08 * h, 0.17 * h, 0.16 * h));
    p.drawEllipse(QRectF(-0.05 * h, -0.06 * h, 0.13 * h, 0.12 * h));
    p.setBrush(wood.lighter(160));
    p.drawEllipse(QRectF(-0.06 * h, -0.02 * h, 0.04 * h, 0.04 * h));
    p.restore();
    // These points are back in the figure's coordinates. The right hand sits on the neck: 0.26 h
    // to the side at 28 degrees means a rise of about 0.14 h, from 0.5 h to 0.36 h. If the angle
    // changes, this point has to move too.
    handL = QPointF(x - 0.03 * h, top + 0.52 * h);
    handR = QPointF(x + 0.26 * h, top + 0.36 * h);
  } else if (who.holds == Holds::Mic) {
    // The width is kept at one pixel or more, so the stand does not fade away on small figures: at
    // h = 50 it would otherwise be 0.6.
    p.setPen(QPen(QColor(30, 30, 30), std::max(1.0, 0.012 * h)));
    p.drawLine(QPointF(x + 0.08 * h, feet.y()), QPointF(x + 0.08 * h, top + 0.2 * h));
    p.drawLine(QPointF(x + 0.08 * h, top + 0.2 * h), QPointF(x + 0.02 * h, top + 0.12 * h));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(x + 0.02 * h, top + 0.11 * h), 0.018 * h, 0.018 * h);
    handR = QPointF(x + 0.04 * h, top + 0.14 * h);
  } else if (who.holds == Holds::Sticks) {
    handL = QPointF(x - 0.2 * h, top + 0.42 * h);
    handR = QPointF(x + 0.2 * h, top + 0.38 * h);
  }
  p.setPen(QPen(who.clothes.darker(120), 0.065 * h, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(shoulderL, handL);
  p.drawLine(shoulderR, handR);
  p.setPen(Qt::NoPen);
  p.setBrush(who.skin);
  p.drawEllipse(handL, 0.026 * h, 0.026 * h);
  p.drawEllipse(handR, 0.026 * h, 0.026 * h);
  // The sticks come after the hands and point inwards and down, towards the drums that the caller
  // paints in front of this figure.
  if (who.holds == Holds::Sticks) {
    p.setPen(QPen(QColor(220, 200, 160), std::max(1.0, 0.01 * h)));
    p.drawLine(handL, handL + QPointF(0.12 * h, 0.05 * h));
    p.drawLine(handR, handR + QPointF(-0.12 * h, 0.07 * h));
  }
  p.restore();
}

// The point base is on the floor near the middle of the kit, and s scales everything. Parts are
// painted from back to front, so the bass drum covers the lower edges of the toms. The text call
// leaves its own pen behind, so callers set theirs again.
void drums(QPainter& p, QPointF base, double s, QColor shell) {
  p.setPen(QPen(QColor(20, 20, 20), std::max(1.0, s * 0.01)));
  // cymbals
  p.setBrush(QColor(200, 170, 80));
  p.drawEllipse(QRectF(base.x() - 0.75 * s, base.y() - 0.95 * s, 0.45 * s, 0.08 * s));
  p.drawEllipse(QRectF(base.x() + 0.35 * s, base.y() - 1.05 * s, 0.5 * s, 0.09 * s));
  p.drawLine(QPointF(base.x() - 0.52 * s, base.y() - 0.9 * s),
             QPointF(base.x() - 0.52 * s, base.y()));
  p.drawLine(QPointF(base.x() + 0.6 * s, base.y() - 1.0 * s),
             QPointF(base.x() + 0.6 * s, base.y()));
  // toms and the bass drum with the group's name on its head
  p.setBrush(shell);
  p.drawEllipse(QRectF(base.x() - 0.42 * s, base.y() - 0.8 * s, 0.3 * s, 0.22 * s));
  p.drawEllipse(QRectF(base.x() + 0.1 * s, base.y() - 0.82 * s, 0.3 * s, 0.22 * s));
  p.setBrush(shell.darker(130));
  // The shell reaches from 0.62 s above the base to 0.02 s below it, so the drum stands on the
  // floor. The pale head is 0.06 s smaller all round, and its rectangle also centres the name.
  p.drawEllipse(QRectF(base.x() - 0.36 * s, base.y() - 0.62 * s, 0.64 * s, 0.64 * s));
  p.setBrush(QColor(235, 230, 220));
  p.drawEllipse(QRectF(base.x() - 0.3 * s, base.y() - 0.56 * s, 0.52 * s, 0.52 * s));
  text(p, QRectF(base.x() - 0.3 * s, base.y() - 0.56 * s, 0.52 * s, 0.52 * s), Qt::AlignCenter,
       "BRENNOW", font(gFamilyBlack, 0.085 * s, 900), shell.darker(150));
}

// The four of them: singer, guitar, bass, drums.
const Person kBand[] = {
    {QColor(40, 40, 48), QColor(30, 30, 40), QColor(232, 190, 160), QColor(60, 40, 25), Holds::Mic,
     Hair::Short, false},
    {QColor(150, 30, 30), QColor(40, 40, 60), QColor(220, 175, 140), QColor(20, 18, 16),
     Holds::Guitar, Hair::Long, false},
    {QColor(210, 200, 180), QColor(50, 45, 40), QColor(240, 200, 170), QColor(170, 120, 60),
     Holds::Bass, Hair::Curly, true},
    {QColor(40, 80, 120), QColor(35, 35, 35), QColor(200, 150, 120), QColor(70, 70, 80),
     Holds::Sticks, Hair::Cap, false},
};

// ---- scenes ----

void stageScene(QPainter& p, QRectF r, QColor light, Rng& rng, bool withCrowd) {
  // Builds the stage from back to front: backdrop, lamps, floor, amplifiers, band, haze and, if
  // wanted, the crowd. One colour, light, tints the backdrop, the floor, the haze and half of the
  // beams. The generator belongs to the caller, who may go on drawing from it afterwards.
  const double w = r.width(), h = r.height();
  QLinearGradient back(r.topLeft(), r.bottomLeft());
  back.setColorAt(0, QColor(8, 6, 14));
  back.setColorAt(0.7, light.darker(500));
  back.setColorAt(1, QColor(10, 8, 10));
  p.fillRect(r, back);
  // truss and lamps
  p.setPen(QPen(QColor(70, 70, 78), std::max(1.0, h * 0.012)));
  p.drawLine(QPointF(r.left(), r.top() + h * 0.06), QPointF(r.right(), r.top() + h * 0.06));
  const int lamps = 5 + rng.below(3);
  for (int i = 0; i < lamps; ++i) {
    // Puts each lamp in the middle of an equal share of the width: five lamps stand at 0.1, 0.3,
    // 0.5, 0.7 and 0.9. The foot of its beam then wanders up to a quarter of the width to either
    // side.
    const double lx = r.left() + w * (i + 0.5) / lamps;
    const double tx = lx + rng.range(-0.25, 0.25) * w;
    QColor beam = i % 2 ? light : QColor(255, 240, 210);
    // The beam is fully transparent at 0.8 of the height, before the cone ends at 0.85, so its
    // lower edge is not seen.
    QLinearGradient g(QPointF(lx, r.top()), QPointF(tx, r.top() + h * 0.8));
    beam.setAlpha(120);
    g.setColorAt(0, beam);
    beam.setAlpha(0);
    g.setColorAt(1, beam);
    QPolygonF cone;
    cone << QPointF(lx - w * 0.01, r.top() + h * 0.06) << QPointF(lx + w * 0.01, r.top() + h * 0.06)
         << QPointF(tx + w * 0.12, r.top() + h * 0.85)
         << QPointF(tx - w * 0.12, r.top() + h * 0.85);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(cone);
    p.setBrush(QColor(255, 250, 235));
    p.drawEllipse(QPointF(lx, r.top() + h * 0.07), w * 0.012, w * 0.012);
  }
  // floor and amplifiers
  const double floorY = r.top() + h * 0.74;
  QLinearGradient floor(QPointF(0, floorY), QPointF(0, r.bottom()));
  floor.setColorAt(0, light.darker(300));
  floor.setColorAt(1, QColor(15, 12, 12));
  p.fillRect(QRectF(r.left(), floorY, w, r.bottom() - floorY), floor);
  p.setPen(Qt::NoPen);
  // The pair is symmetrical: the first starts 0.06 from the left, and the second ends at 0.83 +
  // 0.11 = 0.94. Their bases reach slightly below the floor line, so they stand on the floor and
  // not behind it.
  for (double ax : {0.06, 0.83}) {
    p.setBrush(QColor(25, 25, 25));
    p.drawRect(QRectF(r.left() + ax * w, floorY - h * 0.2, w * 0.11, h * 0.22));
    p.setBrush(QColor(45, 42, 40));
    p.drawRect(QRectF(r.left() + (ax + 0.01) * w, floorY - h * 0.17, w * 0.09, h * 0.15));
  }
  const double fh = h * 0.5;
  // Depth comes from order and size. The drummer is painted first, smaller and higher up, then the
  // drums hide his legs. The other three follow with their feet lower down, the singer largest and
  // nearest.
  person(p, QPointF(r.left() + w * 0.5, floorY - h * 0.08), fh * 0.8, kBand[3]);
  drums(p, QPointF(r.left() + w * 0.5, floorY + h * 0.01), fh * 0.42, light.darker(110));
  person(p, QPointF(r.left() + w * rng.range(0.18, 0.26), floorY + h * 0.05), fh, kBand[1],
         rng.range(-5, 5));
  person(p, QPointF(r.left() + w * rng.range(0.44, 0.5), floorY + h * 0.08), fh * 1.05, kBand[0],
         rng.range(-2, 2));
  person(p, QPointF(r.left() + w * rng.range(0.72, 0.8), floorY + h * 0.05), fh, kBand[2],
         rng.range(-5, 5));
  // haze
  p.setPen(Qt::NoPen);
  // Forty very faint discs add up to an uneven mist. They are painted after the band so that it
  // also veils the players.
  for (int i = 0; i < 40; ++i) {
    QColor c = light.lighter(150);
    c.setAlpha(8 + rng.below(16));
    p.setBrush(c);
    const double rad = rng.range(0.02, 0.08) * w;
    p.drawEllipse(QPointF(r.left() + rng.unit() * w, r.top() + rng.range(0.1, 0.7) * h), rad, rad);
  }
  // Dark heads and shoulders along the bottom edge, painted last because they are nearest to the
  // viewer. Some of them overlap the edge, so the caller needs a clip or the border of the image
  // there.
  if (withCrowd) {
    for (int i = 0; i < 60; ++i) {
      const double cx = r.left() + rng.unit() * w, cy = r.bottom() - rng.range(0, 0.1) * h;
      const double cr = rng.range(0.03, 0.05) * w;
      p.setBrush(QColor(8 + rng.below(14), 8 + rng.below(10), 10 + rng.below(10)));
      p.drawEllipse(QPointF(cx, cy), cr, cr * 1.2);
      p.drawRect(QRectF(cx - cr * 1.4, cy + cr * 0.8, cr * 2.8, h * 0.2));
      // Roughly one person in eight raises an arm.
      if (rng.below(8) == 0) {
        p.setPen(QPen(QColor(12, 10, 12), cr * 0.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(cx + cr, cy), QPointF(cx + cr * 1.8, cy - h * 0.16));
        // The arm needed a pen; without this reset the next heads would be drawn with a thick
        // outline.
        p.setPen(Qt::NoPen);
      }
    }
  }
}

// Covers its rectangle from back to front like the stage, but its light comes from a lamp painted
// last. It contains no lettering, so photo() can mirror it without anything reading backwards.
void studioScene(QPainter& p, QRectF r, QColor wall, Rng& rng) {
  const double w = r.width(), h = r.height();
  p.fillRect(r, wall.darker(160));
  // acoustic panels
  const int cols = 7, rows = 4;
  // The panels fill the upper 60 percent. Each cell is inset by 2 pixels on all sides, which
  // leaves gaps of 4 pixels where the darker wall shows.
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < rows; ++j) {
      QRectF cell(r.left() + w * i / cols + 2, r.top() + h * 0.6 * j / rows + 2, w / cols - 4,
                  h * 0.6 / rows - 4);
      QLinearGradient g(cell.topLeft(), cell.bottomRight());
      g.setColorAt(0, wall.lighter(110 + rng.below(20)));
      g.setColorAt(1, wall.darker(130));
      p.fillRect(cell, g);
    }
  // control room window
  QRectF win(r.left() + w * 0.55, r.top() + h * 0.12, w * 0.38, h * 0.3);
  // The frame is a larger rectangle painted before the glass, so 4 pixels of it remain visible
  // around the window.
  p.fillRect(win.adjusted(-4, -4, 4, 4), QColor(30, 26, 22));
  QLinearGradient glass(win.topLeft(), win.bottomRight());
  glass.setColorAt(0, QColor(40, 60, 70));
  glass.setColorAt(1, QColor(15, 20, 30));
  p.fillRect(win, glass);
  for (int i = 0; i < 40; ++i) {
    p.setPen(Qt::NoPen);
    // A nonzero draw gives green, so about two lights in three are green and the rest red. They
    // sit low in the window, where a mixing desk would be.
    p.setBrush(rng.below(3) ? QColor(90, 220, 120) : QColor(240, 90, 60));
    p.drawEllipse(QPointF(win.left() + rng.unit() * win.width(),
                          win.bottom() - rng.range(0.05, 0.3) * win.height()),
                  1.2, 1.2);
  }
  // floor with a rug
  const double floorY = r.top() + h * 0.62;
  QLinearGradient floor(QPointF(0, floorY), QPointF(0, r.bottom()));
  floor.setColorAt(0, QColor(90, 60, 40));
  floor.setColorAt(1, QColor(50, 32, 22));
  p.fillRect(QRectF(r.left(), floorY, w, h - (floorY - r.top())), floor);
  p.setBrush(QColor(130, 40, 35));
  p.setPen(QPen(QColor(200, 160, 90), 2));
  p.drawEllipse(QRectF(r.left() + w * 0.1, floorY + h * 0.2, w * 0.7, h * 0.17));
  // the singer at the microphone with headphones, a guitarist on a stool
  Person singer = kBand[0];
  person(p, QPointF(r.left() + w * 0.36, floorY + h * 0.3), h * 0.62, singer);
  p.setPen(QPen(QColor(20, 20, 20), h * 0.012));
  p.setBrush(Qt::NoBrush);
  // The headphones follow the head by calculation: the feet are at floorY + 0.3 h and the figure
  // is 0.62 h tall, so a box starting 0.625 h above the feet just clears the hair. They fit
  // because this figure is drawn without a lean; change its place or height here as well.
  p.drawArc(
      QRectF(r.left() + w * 0.36 - h * 0.045, floorY + h * 0.3 - h * 0.625, h * 0.09, h * 0.09), 0,
      180 * 16);
  // Works on a copy, so the new jacket colour stays in this scene and the shared description of
  // the band is untouched.
  Person guitarist = kBand[1];
  guitarist.clothes = QColor(60, 100, 70);
  person(p, QPointF(r.left() + w * 0.7, floorY + h * 0.34), h * 0.55, guitarist, 3);
  // a lamp
  QRadialGradient lamp(QPointF(r.left() + w * 0.12, r.top() + h * 0.3), w * 0.25);
  lamp.setColorAt(0, QColor(255, 220, 150, 140));
  lamp.setColorAt(1, QColor(255, 220, 150, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(lamp);
  p.drawRect(r);
}

// Serves both group photos and portraits: closeUp changes the number, size and placing of the
// people, but not the background. The background is a brick wall or hills, decided by the first
// random draw.
void outdoorScene(QPainter& p, QRectF r, QColor sky, Rng& rng, bool closeUp) {
  const double w = r.width(), h = r.height();
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, sky.darker(120));
  g.setColorAt(0.6, sky.lighter(150));
  g.setColorAt(1, QColor(230, 220, 200));
  p.fillRect(r, g);
  const bool wall = rng.below(2) == 0;
  if (wall) {  // a brick wall
    // Bricks are at least 4 pixels high, so they stay visible in small pictures.
    const double bh = std::max(4.0, h * 0.035), bw = bh * 2.6;
    // Odd rows start half a brick to the left, which staggers the joints. The last bricks run past
    // the right and lower edges, where the border of the image cuts them off.
    for (int row = 0; row * bh < h; ++row)
      for (double bx = -(row % 2) * bw / 2; bx < w; bx += bw) {
        QColor brick(150 + rng.below(40), 70 + rng.below(25), 50 + rng.below(20));
        // One pixel is left free around the brick, and the sky gradient painted earlier shows
        // through as mortar.
        p.fillRect(QRectF(r.left() + bx + 1, r.top() + row * bh + 1, bw - 2, bh - 2), brick);
      }
    QColor poster = sky.lighter(130);
    p.fillRect(QRectF(r.left() + w * 0.68, r.top() + h * 0.12, w * 0.2, h * 0.3), poster);
    text(p, QRectF(r.left() + w * 0.68, r.top() + h * 0.14, w * 0.2, h * 0.08), Qt::AlignCenter,
         "BRENNOW", fit(font(gFamilyBlack, h * 0.05, 900), "BRENNOW", w * 0.18),
         QColor(30, 30, 30));
  } else {  // hills and trees
    p.setPen(Qt::NoPen);
    for (int layer = 0; layer < 3; ++layer) {
      QPainterPath hill;
      // The layers start at 0.5, 0.58 and 0.66 of the height and get darker as they come nearer.
      // They are painted from far to near, each closed along the bottom edge, so a nearer hill
      // hides the foot of the one behind.
      const double base = r.top() + h * (0.5 + 0.08 * layer);
      hill.moveTo(r.left(), r.bottom());
      for (int i = 0; i <= 20; ++i)
        hill.lineTo(r.left() + w * i / 20,
                    base - std::sin(i * 0.6 + layer * 2.0 + rng.unit()) * h * 0.05);
      hill.lineTo(r.right(), r.bottom());
      p.setBrush(QColor(70 - layer * 15, 120 - layer * 20, 60 - layer * 10));
      p.drawPath(hill);
    }
    for (int i = 0; i < 8; ++i) {
      const double tx = r.left() + rng.unit() * w, ty = r.top() + h * rng.range(0.45, 0.6);
      p.setBrush(QColor(35, 70 + rng.below(30), 35));
      p.drawEllipse(QPointF(tx, ty), w * 0.04, h * 0.09);
    }
  }
  // the band, or two or three of them near the camera, in whatever they wore that day
  const QColor wear[] = {QColor(40, 70, 120),   QColor(150, 30, 30), QColor(35, 35, 40),
                         QColor(200, 190, 170), QColor(70, 110, 70), QColor(120, 80, 140),
                         QColor(190, 120, 40),  QColor(90, 90, 95)};
  int members[] = {0, 1, 2, 3};
  // A Fisher-Yates shuffle: each place from the last down swaps with one at or before it. Taking
  // the first count entries therefore never shows the same member twice.
  for (int i = 3; i > 0; --i) std::swap(members[i], members[rng.below(i + 1)]);
  const int count = closeUp ? 1 + rng.below(3) : 4;
  // Close-up figures are taller than the picture and stand below it. One person is 1.85 h tall
  // with the feet at 1.95 h, so the head starts at 0.1 h and the lower edge cuts the figure near
  // the waist. For two or three it starts at 0.07 h, and for the whole band at 0.19 h. The two
  // values must be changed together.
  const double fh = closeUp ? h * (count == 1 ? 1.85 : 1.55) : h * 0.78;
  const double feet = closeUp ? r.top() + h * (count == 1 ? 1.95 : 1.62) : r.top() + h * 0.97;
  for (int i = 0; i < count; ++i) {
    // Shares out the middle 70 percent of the width. Four people stand near 0.24, 0.41, 0.59 and
    // 0.76, give or take 0.03; a single person stands exactly in the middle and uses no random
    // draw.
    const double px = count == 1 ? 0.5 : 0.15 + 0.7 * (i + 0.5) / count + rng.range(-0.03, 0.03);
    Person who = kBand[members[i]];
    // The copy gets other clothes and empty hands, so the arms hang down. The argument must match
    // the number of colours in wear.
    who.clothes = wear[rng.below(8)];
    who.holds = Holds::Nothing;
    person(p, QPointF(r.left() + w * px, feet), fh * rng.range(0.95, 1.03), who, rng.range(-3, 3));
  }
}

// ---- cover art ----

void art(QPainter& p, QRectF r, const Record& rec, quint64 seed) {
  // Uses a generator of its own, so the motif does not depend on what the caller has drawn before,
  // nor does it disturb the caller's own sequence. Of the record's colours it uses the first
  // three; the fourth is left to the lettering.
  Rng rng(seed);
  const QColor sky(rec.colours[0]), ground(rec.colours[1]), accent(rec.colours[2]);
  const double w = r.width(), h = r.height();
  p.save();
  // Many shapes below run past the rectangle and rely on this clip. Intersecting, rather than
  // replacing, keeps a clip the caller has set: disc() needs that to hold the art inside its ring.
  p.setClipRect(r, Qt::IntersectClip);
  // The cases below assume that shapes have no outline. One that sets a pen has to clear it before
  // drawing further filled shapes.
  p.setPen(Qt::NoPen);
  switch (rec.art) {
    case Art::Sunset: {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, sky);
      g.setColorAt(0.62, accent.lighter(130));
      g.setColorAt(1, ground);
      p.fillRect(r, g);
      p.setBrush(accent.lighter(150));
      p.drawEllipse(QPointF(r.left() + w * 0.5, r.top() + h * 0.6), w * 0.2, w * 0.2);
      // The ground is painted over the lower part of the sun, which makes it sit on the horizon.
      p.fillRect(QRectF(r.left(), r.top() + h * 0.62, w, h * 0.38), ground);
      for (int i = 0; i < 14; ++i) {
        QColor c = accent.lighter(140);
        // The reflections fade and narrow towards the viewer: the alpha falls from 150 to 150 - 13
        // * 9 = 33, and the half width from 0.18 to 0.05 of the picture, before the random
        // shortening.
        c.setAlpha(150 - i * 9);
        p.setBrush(c);
        const double y = r.top() + h * (0.64 + i * 0.025);
        const double half = w * (0.18 - i * 0.01) * rng.range(0.7, 1.0);
        p.drawRect(QRectF(r.left() + w * 0.5 - half, y, 2 * half, h * 0.008 + 1));
      }
      break;
    }
    case Art::Skyline: {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, sky.darker(200));
      g.setColorAt(1, accent);
      p.fillRect(r, g);
      for (int i = 0; i < 80; ++i) {
        p.setBrush(QColor(255, 255, 240, 100 + rng.below(155)));
        p.drawEllipse(QPointF(r.left() + rng.unit() * w, r.top() + rng.unit() * h * 0.5), 0.8, 0.8);
      }
      // The step is at the end of the body, where x moves on by the width of the building just
      // drawn. That is at least 0.05 of the picture, so the loop ends, and neighbours touch
      // without a gap.
      for (double x = r.left(); x < r.right();) {
        const double bw = w * rng.range(0.05, 0.12), bh = h * rng.range(0.2, 0.55);
        QRectF b(x, r.bottom() - bh, bw, bh);
        p.fillRect(b, ground.darker(150 + rng.below(80)));
        // Tries a grid of windows inside the walls and lights about one in three. The number of
        // draws depends on the size of the building in pixels, so the skyline may differ between
        // sizes.
        for (double wy = b.top() + 4; wy < b.bottom() - 4; wy += h * 0.025)
          for (double wx = b.left() + 3; wx < b.right() - 3; wx += w * 0.018)
            if (rng.below(3) == 0)
              p.fillRect(QRectF(wx, wy, w * 0.008 + 1, h * 0.01 + 1), QColor(255, 220, 140));
        x += bw;
      }
      break;
    }
    case Art::Bokeh: {
      QRadialGradient g(r.center(), w * 0.8);
      g.setColorAt(0, sky);
      g.setColorAt(1, ground.darker(200));
      p.fillRect(r, g);
      for (int i = 0; i < 70; ++i) {
        QColor c = i % 3 ? accent : sky.lighter(170);
        c.setAlpha(40 + rng.below(90));
        const double rad = w * rng.range(0.02, 0.12);
        QRadialGradient dot(QPointF(r.left() + rng.unit() * w, r.top() + rng.unit() * h), rad);
        dot.setColorAt(0, c);
        // The colour holds up to 85 percent of the radius and then drops to transparent, which
        // gives a flat disc with a soft rim, like a light out of focus.
        dot.setColorAt(0.85, c);
        c.setAlpha(0);
        dot.setColorAt(1, c);
        p.setBrush(dot);
        p.drawEllipse(dot.center(), rad, rad);
      }
      break;
    }
    case Art::Waves: {
      p.fillRect(r, sky.lighter(130));
      for (int layer = 0; layer < 9; ++layer) {
        QPainterPath wave;
        // Nine layers start between 0.25 and 0.93 of the height. They are painted from the far,
        // sky-coloured one to the near, ground-coloured one, each filled down to the bottom edge.
        const double base = r.top() + h * (0.25 + layer * 0.085);
        const double phase = rng.range(0, 2 * kPi), amp = h * rng.range(0.015, 0.04);
        wave.moveTo(r.left(), r.bottom());
        for (int i = 0; i <= 60; ++i)
          wave.lineTo(r.left() + w * i / 60.0, base + std::sin(phase + i * 0.35) * amp);
        wave.lineTo(r.right(), r.bottom());
        p.setBrush(mix(sky, ground, layer / 8.0));
        p.drawPath(wave);
        // The same path is drawn a second time as a thin pale line for the crest, and the pen is
        // cleared again for the next layer's fill.
        p.setPen(QPen(QColor(255, 255, 255, 90), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        p.setPen(Qt::NoPen);
      }
      p.setBrush(accent);
      p.drawEllipse(QPointF(r.left() + w * 0.72, r.top() + h * 0.16), w * 0.08, w * 0.08);
      break;
    }
    case Art::Rings: {
      p.fillRect(r, ground);
      const QPointF c(r.left() + w * rng.range(0.35, 0.65), r.top() + h * rng.range(0.4, 0.6));
      // Runs from the largest ring to the smallest, because these are full ellipses and a later
      // large one would hide the rest. The largest has a radius of 24 * 0.04 = 0.96 of the width.
      for (int i = 24; i > 0; --i) {
        p.setBrush(i % 2 ? mix(sky, accent, i / 24.0) : ground.lighter(100 + i * 3));
        p.drawEllipse(c, w * 0.04 * i, w * 0.04 * i * 0.92);
      }
      break;
    }
    case Art::Stars: {
      QRadialGradient g(QPointF(r.left() + w * 0.3, r.top() + h * 0.7), w);
      g.setColorAt(0, sky);
      g.setColorAt(1, QColor(5, 5, 20));
      p.fillRect(r, g);
      for (int i = 0; i < 250; ++i) {
        p.setBrush(QColor(255, 255, 255, 60 + rng.below(195)));
        const double s = rng.range(0.4, 1.6);
        p.drawEllipse(QPointF(r.left() + rng.unit() * w, r.top() + rng.unit() * h), s, s);
      }
      // The centre of the gradient is up and to the left of the disc drawn with it, so the planet
      // looks lit from that side.
      QRadialGradient planet(QPointF(r.left() + w * 0.62, r.top() + h * 0.38), w * 0.2);
      planet.setColorAt(0, accent.lighter(150));
      planet.setColorAt(1, accent.darker(200));
      p.setBrush(planet);
      p.drawEllipse(QPointF(r.left() + w * 0.66, r.top() + h * 0.42), w * 0.17, w * 0.17);
      p.setPen(QPen(ground.lighter(160), w * 0.012));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(r.left() + w * 0.66, r.top() + h * 0.42), w * 0.3, w * 0.06);
      p.setPen(Qt::NoPen);
      // paper satellites: folded triangles
      for (int i = 0; i < 5; ++i) {
        const QPointF a(r.left() + rng.unit() * w, r.top() + rng.range(0.1, 0.9) * h);
        QPolygonF tri;
        tri << a << a + QPointF(w * 0.06, h * 0.02) << a + QPointF(w * 0.01, h * 0.05);
        p.setBrush(QColor(245, 240, 225));
        p.drawPolygon(tri);
      }
      break;
    }
    case Art::Stripes: {
      p.fillRect(r, sky.lighter(140));
      p.save();
      // Turns the painter about the centre, so the stripes are plain horizontal bars here. They
      // are 2 w long and stacked from -1.08 w to about 1.05 w, enough to reach past the corners of
      // a square after turning; the clip removes the surplus.
      p.translate(r.center());
      p.rotate(-35);
      const QColor bands[] = {accent, ground, sky, accent.lighter(130), ground.darker(130)};
      for (int i = -12; i < 12; ++i) {
        // Adding 12 keeps the index from going negative: i = -12 gives 0, while -12 % 5 is -2 in
        // C++.
        p.setBrush(bands[(i + 12) % 5]);
        p.drawRect(QRectF(-w, i * w * 0.09, 2 * w, w * 0.06));
      }
      p.restore();
      QRadialGradient sun(QPointF(r.left() + w * 0.3, r.top() + h * 0.3), w * 0.22);
      sun.setColorAt(0, QColor(255, 250, 220));
      sun.setColorAt(1, accent);
      p.setBrush(sun);
      p.drawEllipse(sun.center(), w * 0.16, w * 0.16);
      break;
    }
    case Art::Stage:
      stageScene(p, r, accent, rng, true);
      break;
    case Art::Grid: {
      p.fillRect(r, QColor(235, 228, 212));
      const int n = 4;
      // The last shade equals the background, so some cells look empty.
      const QColor shades[] = {sky, ground, accent, QColor(30, 30, 35), QColor(235, 228, 212)};
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          QRectF cell(r.left() + w * i / n, r.top() + h * j / n, w / n, h / n);
          p.setBrush(shades[rng.below(5)]);
          switch (rng.below(3)) {
            case 0:
              p.drawRect(cell.adjusted(2, 2, -2, -2));
              break;
            case 1:
              p.drawEllipse(cell.adjusted(4, 4, -4, -4));
              break;
            default:
              // The angles describe the right half of a disc. Moving it left by half a cell puts
              // its flat side on the left edge of the cell, so the shape stays within it.
              p.drawPie(cell.adjusted(2, 2, -2, -2).translated(-cell.width() / 2, 0), -90 * 16,
                        180 * 16);
          }
        }
      break;
    }
    case Art::Mountains: {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, sky.lighter(110));
      g.setColorAt(1, QColor(235, 235, 240));
      p.fillRect(r, g);
      for (int layer = 0; layer < 5; ++layer) {
        QPainterPath m;
        m.moveTo(r.left(), r.bottom());
        double y = r.top() + h * (0.35 + layer * 0.1);
        for (int i = 0; i <= 16; ++i) {
          // Each ridge is a random walk, so neighbouring points stay close and the line looks like
          // rock rather than noise. The clamp applies to the point drawn and not to y, so a walk
          // that has left the range has to come back by itself.
          y += h * rng.range(-0.06, 0.06);
          m.lineTo(r.left() + w * i / 16.0, std::clamp(y, r.top() + h * 0.2, r.bottom()));
        }
        m.lineTo(r.right(), r.bottom());
        p.setBrush(mix(ground.lighter(170), ground.darker(130), layer / 4.0));
        p.drawPath(m);
      }
      p.setPen(QPen(QColor(255, 255, 255, 70), 1));
      for (int i = 0; i < 160; ++i) {  // rain
        const QPointF a(r.left() + rng.unit() * w, r.top() + rng.unit() * h);
        p.drawLine(a, a + QPointF(-w * 0.01, h * 0.05));
      }
      p.setPen(Qt::NoPen);
      break;
    }
  }
  p.restore();
}

// Draws the group's name with wide spacing in a type size of 80 percent of the rectangle's height,
// reduced if it is too wide. Set over when it lies on a picture, so that it gets the soft edge of
// textOver().
void logo(QPainter& p, const QRectF& r, QColor c, int flags = Qt::AlignCenter, bool over = false) {
  const QString name = spaced("BRENNOW");
  (over ? textOver : text)(p, r, flags, name,
                           fit(font(gFamilyBlack, r.height() * 0.8, 900), name, r.width()), c);
}

// Splits a length of 150 seconds or more into minutes and seconds, with the seconds padded to two
// digits: 185 becomes 3:05.
QString duration(Rng& rng) {
  const int s = 150 + rng.below(200);
  return QString("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

// Bars and gaps have random widths of 0.6, 1.3 or 2 pixels, so the pattern carries no number.
// Stopping 3 pixels before the edge leaves room for the widest bar. The number of draws depends on
// the width, so callers use it last, after everything else that needs the same generator.
void barcode(QPainter& p, QRectF r, Rng& rng) {
  p.fillRect(r, Qt::white);
  double x = r.left() + 2;
  while (x < r.right() - 3) {
    const double bw = 0.6 + rng.below(3) * 0.7;
    p.fillRect(QRectF(x, r.top() + 2, bw, r.height() - 6), Qt::black);
    x += bw + 0.6 + rng.below(3) * 0.7;
  }
}

// Chosen by a seed modulo the length of the list, so adding a name here or to the cities changes
// the posters and tickets already made.
const char* const kVenues[] = {"Teatro delle Vele", "Circolo Arcobaleno", "Sala Nettuno",
                               "Arena del Porto",   "Club Lunetta",       "Piazza Grande",
                               "Palazzetto Verde",  "Cortile dei Gelsi"};
const char* const kCities[] = {"Bologna", "Ferrara", "Ravenna", "Rimini", "Padova",
                               "Verona",  "Trieste", "Parma",   "Modena", "Mantova"};
// Indexed with the literal 12 elsewhere, so it has to keep twelve entries.
const char* const kMonths[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                               "maggio",    "giugno",   "luglio",   "agosto",
                               "settembre", "ottobre",  "novembre", "dicembre"};

}  // namespace

// Registers the font files with Qt and keeps the family names they report. It needs a running
// QGuiApplication. The result depends on the four families that the painting code asks for by
// name.
bool loadFonts() {
  const auto load = [](const char* file) {
    // A negative id means that the file could not be loaded. A file without families gives an
    // empty string too, so both cases end up as a missing family.
    const int id = QFontDatabase::addApplicationFont(file);
    return id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
  };
  gFamilySans = load("/usr/share/fonts/truetype/lato/Lato-Regular.ttf");
  // Calls that ignore the result add further styles, such as the italic that font() asks for
  // through the family name stored already.
  load("/usr/share/fonts/truetype/lato/Lato-Bold.ttf");
  load("/usr/share/fonts/truetype/lato/Lato-Italic.ttf");
  gFamilyBlack = load("/usr/share/fonts/truetype/lato/Lato-Black.ttf");
  gFamilySerif = load("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf");
  load("/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf");
  gFamilyCond = load("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
  load("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
  return !gFamilySans.isEmpty() && !gFamilyBlack.isEmpty() && !gFamilySerif.isEmpty() &&
         !gFamilyCond.isEmpty();
}

// Paints a front cover in one of four arrangements. The art and its seed are the same in each, so
// the layout changes the sleeve and the lettering but not the motif.
QImage frontCover(QSize size, const Record& rec, int layout) {
  QImage img = canvas(size, Qt::black);
  QPainter p(&img);
  begin(p);
  const QRectF r(0, 0, size.width(), size.height());
  const double w = r.width(), h = r.height();
  const QColor ink(rec.colours[3]);
  const QString title = QString::fromUtf8(rec.title);
  // The remainder lets poster() pass its seed as the layout: 22 % 4 = 2 gives the cover with the
  // band of colour.
  switch (layout % 4) {
    case 0:  // art full bleed, name on top, title below it
      art(p, r, rec, seedOf(rec));
      logo(p, QRectF(w * 0.08, h * 0.05, w * 0.84, h * 0.1), ink, Qt::AlignCenter, true);
      textOver(p, QRectF(w * 0.05, h * 0.15, w * 0.9, h * 0.1), Qt::AlignCenter, title,
               fit(font(gFamilySerif, h * 0.07, 400, true), title, w * 0.9), ink);
      break;
    case 1: {  // art in a frame on a plain sleeve
      // Picks a sleeve that contrasts with the record's ink: dark when the ink is light, cream
      // when it is dark. The lettering below is then chosen from the lightness of the sleeve
      // itself, so it stays legible in both cases.
      const QColor sleeve = QColor(rec.colours[3]).lightness() > 128
                                ? QColor(rec.colours[1]).darker(140)
                                : QColor(238, 232, 218);
      p.fillRect(r, sleeve);
      art(p, QRectF(w * 0.1, h * 0.1, w * 0.8, h * 0.62), rec, seedOf(rec));
      const QColor on = sleeve.lightness() > 128 ? QColor(30, 30, 30) : QColor(240, 236, 226);
      logo(p, QRectF(w * 0.1, h * 0.76, w * 0.8, h * 0.09), on);
      text(p, QRectF(w * 0.1, h * 0.86, w * 0.8, h * 0.08), Qt::AlignCenter, title.toUpper(),
           fit(font(gFamilyCond, h * 0.05, 700), title.toUpper(), w * 0.8), on);
      break;
    }
    case 2:  // art with a band of colour at the bottom
      art(p, r, rec, seedOf(rec));
      p.fillRect(QRectF(0, h * 0.78, w, h * 0.22), QColor(rec.colours[2]).darker(150));
      logo(p, QRectF(w * 0.05, h * 0.8, w * 0.5, h * 0.09), QColor(250, 246, 236),
           Qt::AlignLeft | Qt::AlignVCenter);
      text(p, QRectF(w * 0.05, h * 0.89, w * 0.9, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
           title, fit(font(gFamilySans, h * 0.055, 400, true), title, w * 0.9),
           QColor(250, 246, 236));
      break;
    default: {  // art, the title large across it
      art(p, r, rec, seedOf(rec));
      // A light veil of black calms the art before the large title goes over it.
      p.fillRect(r, QColor(0, 0, 0, 50));
      // The title may wrap, so its size is estimated from its length instead of being fitted to
      // one line. On a 300 pixel square, 20 characters give min(30, 450 / 20) = 22.5, while short
      // titles stay at 30. The lower bound of 6 also guards against dividing by zero for an empty
      // title.
      textOver(p, QRectF(w * 0.06, h * 0.35, w * 0.88, h * 0.3), Qt::AlignCenter | Qt::TextWordWrap,
               title.toUpper(),
               font(gFamilyBlack, std::min(h * 0.1, w * 1.5 / std::max<qsizetype>(6, title.size())),
                    900),
               ink);
      logo(p, QRectF(w * 0.2, h * 0.86, w * 0.6, h * 0.07), ink, Qt::AlignCenter, true);
    }
  }
  // Painting has to be finished before grain() edits the pixels directly. That also puts the grain
  // over the lettering, as if the whole sleeve had been scanned.
  p.end();
  grain(img, seedOf(rec) + quint64(layout), 9);
  return img;
}

// Lays out the inlay between two spines: the track list on the left, the art of the front at the
// upper right, credits and bar code along the bottom.
QImage backCover(QSize size, const Record& rec) {
  const QColor sky(rec.colours[0]), ground(rec.colours[1]), accent(rec.colours[2]);
  QImage img = canvas(size, ground.darker(180));
  QPainter p(&img);
  begin(p);
  const double w = size.width(), h = size.height();
  const QString title = QString::fromUtf8(rec.title);
  // the back inlay's two spines
  const double spine = w * 0.055;
  QLinearGradient paper(0, 0, 0, h);
  paper.setColorAt(0, mix(ground.darker(200), sky, 0.15));
  paper.setColorAt(1, ground.darker(260));
  p.fillRect(QRectF(spine, 0, w - 2 * spine, h), paper);
  art(p, QRectF(w * 0.6, h * 0.08, w * 0.32, w * 0.32), rec, seedOf(rec));
  for (int side = 0; side < 2; ++side) {
    const double x = side ? w - spine : 0;
    p.fillRect(QRectF(x, 0, spine, h), accent.darker(130));
    p.save();
    // With the origin in the middle of the spine and the painter turned, the text rectangle is h
    // long and one spine high. The left spine reads upwards and the right one downwards.
    p.translate(x + spine / 2, h / 2);
    p.rotate(side ? 90 : -90);
    // The number is padded to three digits, so 8 is printed as BRN 008.
    const QString s = QString("BRENNOW   \u2022   %1   \u2022   BRN %2")
                          .arg(title.toUpper())
                          .arg(rec.number, 3, 10, QChar('0'));
    text(p, QRectF(-h / 2, -spine / 2, h, spine), Qt::AlignCenter, s,
         fit(font(gFamilyCond, spine * 0.55, 700), s, h * 0.92), QColor(250, 246, 236));
    p.restore();
  }
  const QColor ink(245, 240, 228);
  const double left = spine + w * 0.05;
  logo(p, QRectF(left, h * 0.05, w * 0.4, h * 0.07), accent.lighter(150),
       Qt::AlignLeft | Qt::AlignVCenter);
  text(p, QRectF(left, h * 0.12, w * 0.48, h * 0.06), Qt::AlignLeft | Qt::AlignVCenter, title,
       fit(font(gFamilySerif, h * 0.05, 400, true), title, w * 0.48), ink);
  Rng rng(seedOf(rec) * 13);
  // Ten tracks would allow 0.06 h each, so the cap of 0.055 h applies and the list ends at 0.77 h,
  // above the credits. From eleven tracks on the lines shrink to fit 0.6 h. With no tracks the
  // division gives infinity, the cap applies and the loop draws nothing.
  const double lineH = std::min(h * 0.055, h * 0.6 / rec.trackCount);
  const QFont tf = font(gFamilySans, lineH * 0.72);
  for (int i = 0; i < rec.trackCount; ++i) {
    const QRectF row(left, h * 0.22 + i * lineH, w * 0.5, lineH);
    // The records take consecutive runs of the song list: a first track of 40 starts with "Cerchi
    // nell'acqua". The remainder wraps a run that passes the end of the list.
    const QString song = QString::fromUtf8(kSongs[(rec.firstTrack + i) % std::size(kSongs)]);
    text(p, row, Qt::AlignLeft | Qt::AlignVCenter, QString("%1.  %2").arg(i + 1).arg(song), tf,
         ink);
    text(p, row, Qt::AlignRight | Qt::AlignVCenter, duration(rng), tf, ink.darker(125));
  }
  const QString credits =
      QString::fromUtf8(
          "Testi e musiche: Brennow. Registrato e missato allo Studio Le Serre.\n"
          "\u2117 & \u00a9 %1 Brennow. Tutti i diritti riservati. BRN %2 \u2022 Made in Italy")
          .arg(rec.year)
          .arg(rec.number, 3, 10, QChar('0'));
  text(p, QRectF(left, h * 0.84, w * 0.62, h * 0.12),
       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, credits,
       font(gFamilySans, std::max(7.0, h * 0.026)), ink.darker(140));
  // Comes after the durations because it uses up a number of draws that varies with its width.
  barcode(p, QRectF(w - spine - w * 0.22, h * 0.83, w * 0.17, h * 0.12), rng);
  p.end();
  grain(img, seedOf(rec) * 37, 8);
  return img;
}

// Paints the disc as circles from the outside in, sized from the shorter side so that it stays
// round and whole in an oblong picture. The printed art lies over a silver base that remains
// visible at the rim.
QImage disc(QSize size, const Record& rec) {
  QImage img = canvas(size, QColor(222, 222, 218));
  QPainter p(&img);
  begin(p);
  const double w = size.width(), h = size.height();
  const QPointF c(w / 2, h / 2);
  const double rad = std::min(w, h) * 0.47;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 40));
  p.drawEllipse(c + QPointF(2, 3), rad, rad);
  QConicalGradient silver(c, 30);
  const QColor tints[] = {QColor(200, 200, 205), QColor(240, 210, 230), QColor(190, 230, 240),
                          QColor(235, 235, 200), QColor(200, 200, 205)};
  // The tints sit at 0, 0.25, 0.5, 0.75 and 1 of the turn. The first and last are the same colour,
  // so no seam shows where the circle closes.
  for (int i = 0; i < 5; ++i) silver.setColorAt(i / 4.0, tints[i]);
  p.setBrush(silver);
  p.drawEllipse(c, rad, rad);
  QPainterPath face;
  face.addEllipse(c, rad * 0.97, rad * 0.97);
  QPainterPath inner;
  inner.addEllipse(c, rad * 0.3, rad * 0.3);
  p.save();
  // Limits the art to the ring between 0.3 and 0.97 of the radius. This works because art()
  // intersects its own rectangle with the clip. The restore afterwards lifts it for the hub and
  // the lettering.
  p.setClipPath(face.subtracted(inner));
  art(p, QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), rec, seedOf(rec));
  p.restore();
  p.setBrush(QColor(205, 210, 215, 220));
  p.drawEllipse(c, rad * 0.3, rad * 0.3);
  // The same colour as the background, which makes the centre look like a hole.
  p.setBrush(QColor(222, 222, 218));
  p.drawEllipse(c, rad * 0.1, rad * 0.1);
  const QColor ink(rec.colours[3]);
  // The upper corners of this box are about 0.94 of the radius from the centre, so the name stays
  // inside the printed ring. Widening it or moving it up would push it over the rim.
  logo(p, QRectF(c.x() - rad * 0.6, c.y() - rad * 0.72, rad * 1.2, rad * 0.2), ink);
  const QString title = QString::fromUtf8(rec.title);
  text(p, QRectF(c.x() - rad * 0.7, c.y() + rad * 0.42, rad * 1.4, rad * 0.18), Qt::AlignCenter,
       title, fit(font(gFamilySerif, rad * 0.14, 400, true), title, rad * 1.3), ink);
  text(p, QRectF(c.x() - rad * 0.5, c.y() + rad * 0.62, rad, rad * 0.12), Qt::AlignCenter,
       QString("BRN %1").arg(rec.number, 3, 10, QChar('0')), font(gFamilySans, rad * 0.08), ink);
  p.end();
  grain(img, seedOf(rec) * 41, 5);
  return img;
}

// Paints one of three designs: a tour with dates for kinds 0 and 3, a single concert for kind 1,
// and the new record otherwise. Odd kinds use pale paper with dark ink, even ones the reverse. The
// seed selects places and dates, so it should not be negative.
QImage poster(QSize size, const Record& rec, int kind, int seed) {
  QImage img = canvas(size, QColor(rec.colours[1]).darker(200));
  QPainter p(&img);
  begin(p);
  const double w = size.width(), h = size.height();
  Rng rng(quint64(seed) * 101);
  const QColor paperCol = kind % 2 ? QColor(240, 232, 212) : QColor(rec.colours[1]).darker(220);
  const QColor ink = kind % 2 ? QColor(35, 30, 30) : QColor(245, 238, 224);
  const QColor hot(rec.colours[2]);
  p.fillRect(QRect(QPoint(0, 0), size), paperCol);
  const QString title = QString::fromUtf8(rec.title);
  if (kind == 0 || kind == 3) {  // tour: the record's art, then the dates
    art(p, QRectF(0, 0, w, h * 0.5), rec, seedOf(rec));
    // A factor below 100 makes lighter() darken. The name is thus brightened on the dark paper of
    // kind 0 and darkened on the pale paper of kind 3.
    logo(p, QRectF(w * 0.05, h * 0.52, w * 0.9, h * 0.08), hot.lighter(kind == 0 ? 140 : 60));
    const QString sub = QString("%1 TOUR %2").arg(title.toUpper()).arg(rec.year);
    text(p, QRectF(w * 0.05, h * 0.6, w * 0.9, h * 0.05), Qt::AlignCenter, sub,
         fit(font(gFamilyCond, h * 0.035, 700), sub, w * 0.9), ink);
    const QFont df = font(gFamilySans, h * 0.027);
    for (int i = 0; i < 7; ++i) {
      // The days start 4 apart and vary by at most 2, so they rise within the list: the last falls
      // between 27 and 29. The month goes up after every three rows, from 03 to 05. Cities advance
      // by 3 in a list of 10 and venues by 1 in a list of 8, so neither repeats within the seven
      // rows.
      const QString line = QString("%1.%2  %3 \u2022 %4")
                               .arg(3 + i * 4 + rng.below(3), 2, 10, QChar('0'))
                               .arg(3 + i / 3, 2, 10, QChar('0'))
                               .arg(kCities[(seed + i * 3) % std::size(kCities)])
                               .arg(kVenues[(seed + i) % std::size(kVenues)]);
      text(p, QRectF(w * 0.05, h * (0.67 + i * 0.043), w * 0.9, h * 0.04), Qt::AlignCenter, line,
           fit(df, line, w * 0.9), ink);
    }
  } else if (kind == 1) {  // one concert: the band on stage, the venue, the night
    // The crowd is left out. The scene draws from the same generator as the date below, so a
    // change in stageScene() also changes the dates on these posters.
    stageScene(p, QRectF(w * 0.06, w * 0.06, w * 0.88, h * 0.46), hot, rng, false);
    logo(p, QRectF(w * 0.06, h * 0.56, w * 0.88, h * 0.11), QColor(190, 40, 30));
    text(p, QRectF(0, h * 0.67, w, h * 0.05), Qt::AlignCenter, "in concerto",
         font(gFamilySerif, h * 0.045, 400, true), ink);
    // Stopping at 28 keeps the day valid in every month.
    const int day = 1 + rng.below(28), month = rng.below(12);
    const QString when =
        QString("sabato %1 %2 %3 \u2022 ore 21.30").arg(day).arg(kMonths[month]).arg(rec.year);
    const QString where = QString("%1 \u2022 %2")
                              .arg(kVenues[seed % std::size(kVenues)])
                              .arg(kCities[seed % std::size(kCities)]);
    text(p, QRectF(w * 0.05, h * 0.76, w * 0.9, h * 0.05), Qt::AlignCenter, when,
         fit(font(gFamilyCond, h * 0.032, 700), when, w * 0.9), ink);
    text(p, QRectF(w * 0.05, h * 0.82, w * 0.9, h * 0.05), Qt::AlignCenter, where,
         fit(font(gFamilySans, h * 0.032), where, w * 0.9), ink);
    text(p, QRectF(w * 0.05, h * 0.89, w * 0.9, h * 0.05), Qt::AlignCenter,
         "ingresso L. 20.000 \u2022 prevendite nei soliti posti",
         fit(font(gFamilySans, h * 0.025, 400, true),
             "ingresso L. 20.000 \u2022 prevendite nei soliti posti", w * 0.9),
         ink);
  } else {  // the new record: its cover, big, on a plain sheet
    // The cover's size comes from the width, while the lines below are placed from the height. For
    // the last line to stay on the sheet, the width must not exceed about 0.83 of the height.
    const double s = w * 0.78;
    p.fillRect(QRectF((w - s) / 2 + 4, h * 0.2 + 5, s, s), QColor(0, 0, 0, 90));
    // A complete cover with its own grain, to which the poster's grain is added later. The seed
    // serves as its layout.
    const QImage cover = frontCover(QSize(int(s), int(s)), rec, seed);
    p.drawImage(QPointF((w - s) / 2, h * 0.2), cover);
    text(p, QRectF(w * 0.05, h * 0.03, w * 0.9, h * 0.08), Qt::AlignCenter, "IL NUOVO ALBUM",
         fit(font(gFamilyBlack, h * 0.06, 900), "IL NUOVO ALBUM", w * 0.9), hot.lighter(120));
    text(p, QRectF(w * 0.05, h * 0.11, w * 0.9, h * 0.07), Qt::AlignCenter, title,
         fit(font(gFamilySerif, h * 0.055, 400, true), title, w * 0.9), ink);
    logo(p, QRectF(w * 0.1, h * 0.2 + s + h * 0.03, w * 0.8, h * 0.07), ink);
    text(p, QRectF(0, h * 0.2 + s + h * 0.1, w, h * 0.05), Qt::AlignCenter,
         "in tutti i negozi di dischi",
         fit(font(gFamilySans, h * 0.03, 400, true), "in tutti i negozi di dischi", w * 0.9), ink);
  }
  p.end();
  grain(img, quint64(seed) * 53, 10);
  return img;
}

// Paints a scene through a simple camera: framing first, then the scene, then the darkened corners
// and the grain. The seed controls both the framing and the details, so the same shot at the same
// size gives the same picture.
QImage photo(QSize size, const Shot& shot) {
  QImage img = canvas(size, Qt::black);
  QPainter p(&img);
  begin(p);
  Rng rng(quint64(shot.seed) * 977);
  const QRectF r(0, 0, size.width(), size.height());
  // each shot framed its own way: closer or wider, to one side, the studio from either end
  const bool indoor = shot.scene == Scene::Stage || shot.scene == Scene::Studio;
  // Indoor shots are enlarged by 1, 1.22, 1.44 or 1.66: seed 62 leaves the remainder 2 and gives
  // 1.44. Outdoor scenes place their people close or far themselves and are not enlarged.
  const double zoom = indoor ? 1.0 + (shot.seed % 4) * 0.22 : 1.0;
  const QPointF focus(r.width() * rng.range(0.3, 0.7), r.height() * rng.range(0.35, 0.6));
  // Scales about the focus, which stays where it is. As the focus lies inside the picture and the
  // factor is never below 1, the scene still covers the whole canvas.
  p.translate(focus);
  p.scale(zoom, zoom);
  p.translate(-focus);
  if (shot.scene == Scene::Studio && shot.seed % 2) {
    // Mirrors the studio for odd seeds: x becomes width - x, so the window and the lamp change
    // sides.
    p.translate(r.width(), 0);
    p.scale(-1, 1);
  }
  switch (shot.scene) {
    case Scene::Stage:
      stageScene(p, r, QColor(shot.light), rng, true);
      break;
    case Scene::Studio:
      studioScene(p, r, QColor(shot.light), rng);
      break;
    case Scene::Outdoor:
      outdoorScene(p, r, QColor(shot.light), rng, false);
      break;
    case Scene::Portrait:
      outdoorScene(p, r, QColor(shot.light), rng, true);
      break;
  }
  // the lens darkens the corners
  QRadialGradient vignette(r.center(), std::hypot(r.width(), r.height()) * 0.6);
  // Clear up to 60 percent of the radius. A corner lies half a diagonal from the centre, which is
  // 0.83 of the radius, so it gets an alpha of about 76 and not the full 130.
  vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
  vignette.setColorAt(1, QColor(0, 0, 0, 130));
  // Drops the zoom and the mirroring, so the shading follows the edges of the picture and not
  // those of the enlarged scene.
  p.resetTransform();
  p.fillRect(r, vignette);
  p.end();
  grain(img, quint64(shot.seed) * 59, 12);
  return img;
}

// Starts from a finished photo and degrades it. The blur wipes out most of the photo's fine grain,
// so new grain is added at the end.
QImage videoStill(QSize size, const Shot& shot) {
  QImage img = soften(photo(size, shot), 2.2);
  // a video frame: lines a little uneven, colours a little washed
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Odd lines are 6 levels brighter, which gives the faint stripes. The formula below also
    // narrows the range: on even lines red 0 becomes 14 and 255 becomes 243. Blue is raised most,
    // which cools the picture.
    const int lift = y % 2 ? 6 : 0;
    for (int x = 0; x < img.width(); ++x)
      line[x] = qRgb(std::min(255, qRed(line[x]) * 9 / 10 + 14 + lift),
                     std::min(255, qGreen(line[x]) * 9 / 10 + 12 + lift),
                     std::min(255, qBlue(line[x]) * 9 / 10 + 18 + lift));
  }
  grain(img, quint64(shot.seed) * 61, 6);
  return img;
}

// Paints a ticket with a tear-off stub on a dark ground. The seed must not be negative, as it
// indexes the lists of venues, cities and months.
QImage ticket(QSize size, int seed) {
  QImage img = canvas(size, QColor(60, 50, 45));
  QPainter p(&img);
  begin(p);
  Rng rng(quint64(seed) * 211);
  const double w = size.width(), h = size.height();
  const QRectF t(w * 0.04, h * 0.08, w * 0.92, h * 0.84);
  p.fillRect(t, QColor(236, 222, 170));
  p.fillRect(QRectF(t.left(), t.top(), t.width(), t.height() * 0.22), QColor(170, 40, 40));
  // The stub takes the last 24 percent of the ticket. The text is measured against this line, so
  // it ends before the perforation.
  const double stub = t.right() - t.width() * 0.24;
  p.setPen(QPen(QColor(120, 100, 70), 1, Qt::DotLine));
  p.drawLine(QPointF(stub, t.top()), QPointF(stub, t.bottom()));
  logo(p, QRectF(t.left() + 4, t.top() + 1, stub - t.left() - 8, t.height() * 0.2),
       QColor(250, 240, 210));
  const QColor ink(40, 30, 25);
  const double lh = t.height() * 0.13;
  const int day = 1 + rng.below(28);
  // Different multipliers keep venue, city and month from moving in step. Seed 60 gives venue 60 %
  // 8 = 4, city 180 % 10 = 0 and month 300 % 12 = 0.
  const QString lines[] = {
      "in concerto",
      QString("%1 \u2022 %2")
          .arg(kVenues[seed % std::size(kVenues)])
          .arg(kCities[(seed * 3) % std::size(kCities)]),
      QString("%1 %2 1998 \u2022 ore 21.00").arg(day).arg(kMonths[(seed * 5) % 12]),
      "Ingresso L. 25.000 \u2022 posto unico"};
  for (int i = 0; i < 4; ++i)
    text(p, QRectF(t.left() + 5, t.top() + t.height() * 0.25 + i * lh, stub - t.left() - 10, lh),
         Qt::AlignLeft | Qt::AlignVCenter, lines[i],
         fit(font(i == 0 ? gFamilySerif : gFamilySans, lh * 0.75, 400, i == 0), lines[i],
             stub - t.left() - 10),
         ink);
  const QString number = QString("N. %1").arg(100 + rng.below(900), 4, 10, QChar('0'));
  p.save();
  // Moves to the middle of the stub, half of its 24 percent, and turns, so the number reads
  // upwards. The text rectangle is therefore as long as the ticket is high.
  p.translate(stub + t.width() * 0.12, t.center().y());
  p.rotate(-90);
  text(p, QRectF(-t.height() / 2, -t.width() * 0.1, t.height(), t.width() * 0.2), Qt::AlignCenter,
       number, fit(font(gFamilyCond, t.width() * 0.07, 700), number, t.height() * 0.8),
       QColor(170, 40, 40));
  p.restore();
  barcode(p,
          QRectF(t.left() + 5, t.bottom() - t.height() * 0.18, (stub - t.left()) * 0.5,
                 t.height() * 0.15),
          rng);
  p.end();
  grain(img, quint64(seed) * 67, 7);
  return img;
}

// Builds the badge from filled circles of falling size on a denim ground, so each leaves a ring of
// the one before. With grainy false the colours stay exactly as painted, without noise.
QImage badge(QSize size, QRgb colour, const char* top, const char* bottom, int seed, bool grainy) {
  QImage img = canvas(size, QColor(52, 78, 120));
  QPainter p(&img);
  begin(p);
  const double w = size.width(), h = size.height();
  Rng rng(quint64(seed) * 307);
  // denim under the badge
  p.setPen(QPen(QColor(80, 108, 150, 120), 1));
  // Each thread runs from the bottom edge up to the right at 45 degrees. Starting at -h is what
  // covers the upper left corner, which threads from within the picture would not reach.
  for (double d = -h; d < w; d += 3) p.drawLine(QPointF(d, h), QPointF(d + h, 0));
  const QPointF c(w / 2, h / 2);
  const double rad = std::min(w, h) * 0.44;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 90));
  p.drawEllipse(c + QPointF(2, 3), rad, rad);
  const QColor base(colour);
  p.setBrush(base.darker(140));
  p.drawEllipse(c, rad, rad);
  p.setBrush(base);
  p.drawEllipse(c, rad * 0.9, rad * 0.9);
  p.setBrush(QColor(250, 245, 230));
  p.drawEllipse(c, rad * 0.62, rad * 0.62);
  logo(p, QRectF(c.x() - rad * 0.55, c.y() - rad * 0.2, rad * 1.1, rad * 0.4), base.darker(150));
  // The texts sit on the coloured ring, between 0.62 and 0.9 of the radius. They are fitted to
  // less than the width of their boxes, because the ring curves away at the sides.
  text(p, QRectF(c.x() - rad * 0.8, c.y() - rad * 0.88, rad * 1.6, rad * 0.26), Qt::AlignCenter,
       top, fit(font(gFamilyCond, rad * 0.2, 700), top, rad * 1.2), QColor(250, 245, 230));
  text(p, QRectF(c.x() - rad * 0.8, c.y() + rad * 0.62, rad * 1.6, rad * 0.26), Qt::AlignCenter,
       bottom, fit(font(gFamilyCond, rad * 0.2, 700), bottom, rad * 1.2), QColor(250, 245, 230));
  for (int i = 0; i < 2; ++i) {  // two stars
    const QPointF s(c.x() + (i ? 0.42 : -0.42) * rad, c.y() + rad * 0.34);
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
      // Ten points 36 degrees apart, starting at the top, alternate between the outer and the
      // inner radius and so form a five-pointed star.
      const double a = -kPi / 2 + k * kPi / 5, rr = (k % 2 ? 0.04 : 0.1) * rad;
      star << s + QPointF(std::cos(a) * rr, std::sin(a) * rr);
    }
    p.setBrush(base);
    p.drawPolygon(star);
  }
  // The highlight is centred to the upper left and covers the lettering too, as a glossy coating
  // would.
  QRadialGradient shine(c + QPointF(-rad * 0.35, -rad * 0.4), rad * 0.8);
  shine.setColorAt(0, QColor(255, 255, 255, 110));
  shine.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(shine);
  p.drawEllipse(c, rad, rad);
  p.end();
  if (grainy) grain(img, quint64(seed) * 71, 4);
  return img;
}

// The seed is fixed, so the pattern depends on the size alone. The tiles are drawn row by row from
// one generator, which means another width changes the colours from the second row on.
QImage mosaic(QSize size) {
  QImage img = canvas(size, Qt::white);
  QPainter p(&img);
  Rng rng(6);
  const int tile = 16, joint = 2;
  for (int y = 0; y < size.height(); y += tile)
    for (int x = 0; x < size.width(); x += tile) {
      const int shade = rng.below(28);
      const QColor c(150 + shade + rng.below(8), 222 + shade / 3, 214 + shade / 2);
      QLinearGradient glaze(x, y, x + tile, y + tile);
      glaze.setColorAt(0, c.lighter(106));
      glaze.setColorAt(1, c.darker(104));
      // The tile is filled 2 pixels in from its left and upper edges, so the white canvas shows as
      // the joint and 14 of the 16 pixels are glazed. Tiles at the right and lower borders are
      // simply cut off.
      p.fillRect(QRect(x + joint, y + joint, tile - joint, tile - joint), glaze);
    }
  p.end();
  return img;
}

// Drawn with whole-number coordinates and a one-pixel pen without smoothing, so it contains just
// red and white.
QImage envelope(QSize size) {
  QImage img = canvas(size, Qt::white);
  QPainter p(&img);
  const QColor red(220, 0, 0);
  p.setPen(red);
  const int w = size.width(), h = size.height();
  // Qt outlines reach one pixel further than the given width and height, so this frame runs from 1
  // to w - 2 and leaves a white margin of one pixel all round. The diagonals start at the same
  // corners.
  p.drawRect(1, 1, w - 3, h - 3);
  p.drawLine(1, 1, w / 2 - 1, h / 2 + 1);
  p.drawLine(w - 2, 1, w / 2, h / 2 + 1);
  p.drawLine(1, h - 2, w / 2 - 4, h / 2 - 1);
  p.drawLine(w - 2, h - 2, w / 2 + 3, h / 2 - 1);
  p.end();
  return img;
}

// Does not use canvas(), because the area outside the disc has to be transparent and that needs an
// alpha channel. No grain is added, which keeps the small image clear.
QImage windowIcon(QSize size) {
  QImage img(size, QImage::Format_ARGB32);
  // A new image has undefined contents, so without this fill the corners would hold stray pixels.
  img.fill(Qt::transparent);
  QPainter p(&img);
  begin(p);
  const QPointF c(size.width() / 2.0, size.height() / 2.0);
  // Half a pixel is kept free so that the smoothed edge is not cut off at the border.
  const double rad = size.width() / 2.0 - 0.5;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 24));
  p.drawEllipse(c, rad, rad);
  p.setPen(QPen(QColor(80, 80, 90), 0.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, rad * 0.75, rad * 0.75);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(220, 30, 40));
  p.drawEllipse(c, rad * 0.45, rad * 0.45);
  p.setBrush(QColor(255, 230, 80));
  p.drawEllipse(c, rad * 0.14, rad * 0.14);
  p.setBrush(QColor(255, 255, 255, 160));
  // A pale wedge from 100 to 130 degrees, just left of the top, imitates the light reflected by a
  // record. It is drawn last, over the label.
  p.drawPie(QRectF(c.x() - rad, c.y() - rad, 2 * rad, 2 * rad), 100 * 16, 30 * 16);
  p.end();
  return img;
}

QImage handCursor(QSize size) {
  // 'X' outline, 'o' white; the tip of the index finger is at column 12, row 1.
  static const char* const kHand[] = {
      "",
      "            XX",
      "           XooX",
      "           XooX",
      "           XooX",
      "           XooX",
      "           XooXXX",
      "           XooXooXXX",
      "           XooXooXooXX",
      "           XooXooXooXoX",
      "       XX  XooXooXooXoX",
      "      XooX XooooooooXoX",
      "      XoooXXoooooooooooX",
      "       XoooXoooooooooooX",
      "        XooXoooooooooooX",
      "        XoooooooooooooX",
      "         XooooooooooooX",
      "         XoooooooooooX",
      "          XooooooooooX",
      "          XoooooooooX",
      "           XooooooooX",
      "           XooooooooX",
      "           XXXXXXXXXX",
  };
  // An indexed image rather than a coloured one, since cursorPixels() reads the numbers back and
  // tells black, white and transparent apart by them. The order of the colour table is therefore
  // part of the agreement between the two functions.
  QImage img(size, QImage::Format_Indexed8);
  img.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255)});
  img.fill(0);
  // Stops at whichever is shorter, the drawing or the requested size. Rows may have different
  // lengths, since the inner loop ends at the string's terminator, and what they do not reach
  // keeps the transparent fill. A size smaller than the drawing cuts the hand off.
  for (int y = 0; y < int(std::size(kHand)) && y < size.height(); ++y)
    for (int x = 0; kHand[y][x] && x < size.width(); ++x)
      img.setPixel(x, y, kHand[y][x] == 'X' ? 1 : kHand[y][x] == 'o' ? 2 : 0);
  return img;
}

}  // namespace assetgen
