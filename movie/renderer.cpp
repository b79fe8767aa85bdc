/*
 * Paints a display list through QPainter by walking its placings, turning clip placings into a
 * stack of masks and the others into fills and strokes. Buttons are resolved recursively into the
 * characters of their current state, so painting ends in shapes. Bitmap fills pass through caches
 * for tinted pixels, covered pixel ranges and edge-padded copies. Some keys use the address of a
 * fill style, so they rely on the movie staying alive and unchanged.
 */
#include "movie/renderer.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>

#include "movie/swf_format.h"

namespace movie {

namespace {

// A cache that reaches this size is emptied whole before the next insert, which also ends the life
// of references into it.
constexpr std::size_t kCacheLimit = 256;


// All eight terms take part, so transforms that differ only in alpha get separate entries.
CxKey keyOf(uint16_t id, const ColorTransform& cx) {
  return {id, cx.mult[0], cx.mult[1], cx.mult[2], cx.mult[3], cx.add[0], cx.add[1], cx.add[2], cx.add[3]};
}

// The transform works on straight colour values, so pixels leave premultiplied form first and
// return to it afterwards.
QImage tint(const QImage& src, const ColorTransform& cx) {
  QImage out = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QColor c = cx.apply(QColor::fromRgba(line[x]));
      line[x] = c.rgba();
    }
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Outside a clipped bitmap Flash repeats the edge pixels; a texture brush would tile instead.
QImage padWithEdges(const QImage& src, const QRect& area, QPoint& origin) {
  // Pixel words are copied unconverted, so src must already be 32-bit premultiplied. With a bitmap
  // 10 wide and area starting at -1, columns 0 and 1 both read source column 0, and column 11
  // reads column 9.
  QImage out(area.size(), QImage::Format_ARGB32_Premultiplied);
  origin = area.topLeft();
  for (int y = 0; y < out.height(); ++y) {
    const int sy = std::clamp(area.top() + y, 0, src.height() - 1);
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) line[x] = in[std::clamp(area.left() + x, 0, src.width() - 1)];
  }
  return out;
}

}  // namespace

Renderer::Renderer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {}

void Renderer::draw(QPainter& painter, const DisplayList& list, const QTransform& view) {
  painter.save();
  struct Clip {
    uint16_t until;
    QPainterPath path;  // device pixels
  };
  // Popping relies on the list yielding ascending depths. A lone clip with until 5 still masks
  // depth 5 and is dropped at depth 6.
  std::vector<Clip> clips;
  for (const auto& [depth, o] : list) {
    while (!clips.empty() && clips.back().until < depth) clips.pop_back();
    const QTransform t = o.matrix * view;
    if (o.clipDepth) {
      // A clip placing contributes its outline only and is not painted itself.
      clips.push_back({o.clipDepth, t.map(outline(o.characterId))});
      continue;
    }
    painter.save();
    if (!clips.empty()) {
      QPainterPath area = clips.front().path;
      for (std::size_t i = 1; i < clips.size(); ++i) area = area.intersected(clips[i].path);
      // The path is in device pixels, so it must be set before drawShape installs the object's
      // transform; the save and restore around each object keep that transform from reaching the
      // next one.
      painter.setClipPath(area);
    }
    drawCharacter(painter, o.characterId, t, o.cxform, o.phase, 0);
    painter.restore();
  }
  painter.restore();
}

// Merges the filled areas in the shape's own twips; strokes add nothing, and an unknown id or a
// character that is not a shape gives an empty path.
QPainterPath Renderer::outline(uint16_t id) const {
  QPainterPath all;
  auto it = movie_->characters.find(id);
  if (it == movie_->characters.end()) return all;
  if (const Shape* s = std::get_if<Shape>(&it->second))
    for (const ShapeLayer& layer : s->layers)
      for (const QPainterPath& p : layer.fillPaths) all = all.united(p);
  return all;
}

void Renderer::drawCharacter(QPainter& p, uint16_t id, const QTransform& t, const ColorTransform& cx,
                             ButtonPhase phase, int nesting) {
  auto it = movie_->characters.find(id);
  // A button record can name another button, even its own, so the depth cap is what ends such a
  // cycle.
  if (it == movie_->characters.end() || nesting > 4) return;
  if (const Shape* s = std::get_if<Shape>(&it->second)) {
    drawShape(p, *s, t, cx);
  } else if (const Button* b = std::get_if<Button>(&it->second)) {
    const uint8_t state = shownState(phase);
    // Records in place depth order, like a small display list of their own.
    std::vector<const ButtonRecord*> records;
    for (const ButtonRecord& r : b->records)
      if (r.states & state) records.push_back(&r);
    // Stable, so records sharing a depth keep their file order.
    std::stable_sort(records.begin(), records.end(),
                     [](auto* a, auto* c) { return a->depth < c->depth; });
    for (const ButtonRecord* r : records)
      drawCharacter(p, r->characterId, r->matrix * t, r->cxform.then(cx), ButtonPhase::Idle, nesting + 1);
  }
}

// Returns null for an id that is missing, not an image or empty. The pointer may lead into
// tinted_, so finish with it before the next call, which can clear that cache.
const QImage* Renderer::bitmap(uint16_t id, const ColorTransform& cx) {
  auto it = movie_->characters.find(id);
  if (it == movie_->characters.end()) return nullptr;
  const QImage* img = std::get_if<QImage>(&it->second);
  if (!img || img->isNull()) return nullptr;
  if (cx.isIdentity()) return img;
  const CxKey key = keyOf(id, cx);
  auto t = tinted_.find(key);
  if (t == tinted_.end()) {
    if (tinted_.size() >= kCacheLimit) tinted_.clear();
    t = tinted_.emplace(key, tint(*img, cx)).first;
  }
  return &t->second;
}

QBrush Renderer::bitmapBrush(const FillStyle& fill, const QPainterPath& path, const QTransform& t,
                             const ColorTransform& cx, bool& ok) {
  ok = false;
  const QImage* img = bitmap(fill.bitmapId, cx);
  if (!img) return {};
  bool invertible = false;
  // The inverse takes the outline from twips back to bitmap pixels; a matrix that flattens the
  // bitmap has none, and the fill is then skipped through ok.
  const QTransform toBitmap = fill.matrix.inverted(&invertible);
  if (!invertible) return {};
  ok = true;
  if (!fill.repeats()) {
    // Filtering reads a pixel beyond those the shape covers, so the edges must go one further;
    // a bitmap on whole pixels at its own size is copied as it is, and may fill it exactly.
    const QTransform toDevice = fill.matrix * t;
    const auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    // If fill.matrix scales by 20 and t by 1/20, the product is a plain translation: a shift of 3
    // gives margin 0, a shift of 3.5 gives 1.
    const int m = toDevice.type() <= QTransform::TxTranslate && whole(toDevice.dx()) &&
                          whole(toDevice.dy())
                      ? 0
                      : 1;
    // The bitmap pixels a fill's own outline reaches stay the same from frame to frame.
    auto reach = needs_.find({&fill, m});
    if (reach == needs_.end()) {
      if (needs_.size() >= kCacheLimit) needs_.clear();
      // An outline spanning 0 to 9.5 on a bitmap 10 wide needs pixels 0 to 9, which fit; with
      // margin 1 it needs -1 to 10 and takes the padded path.
      const QRect need = toBitmap.map(path).boundingRect().toAlignedRect().adjusted(-m, -m, m, m);
      reach = needs_.emplace(std::make_pair(&fill, m), need).first;
    }
    const QRect& need = reach->second;
    if (!img->rect().contains(need)) {
      // Bounded: edges are repeated at most this far beyond the bitmap.
      const QRect area = need.united(img->rect()).intersected(img->rect().adjusted(-2048, -2048, 2048, 2048));
      // The colour transform belongs in this key because the padded copy holds tinted pixels,
      // whereas needs_ holds only geometry.
      const auto key = std::make_tuple(&fill, m, keyOf(fill.bitmapId, cx));
      auto it = padded_.find(key);
      if (it == padded_.end()) {
        if (padded_.size() >= kCacheLimit) padded_.clear();
        QPoint origin;
        // Braced initialisers run left to right, so padWithEdges has filled in origin before the
        // translation reads it.
        Padded pad{padWithEdges(*img, area, origin), QTransform::fromTranslate(origin.x(), origin.y())};
        it = padded_.emplace(key, std::move(pad)).first;
      }
      QBrush brush(it->second.image);
      // Shifts padded pixels back to bitmap coordinates first, then maps them to twips; reversing
      // the product would apply the shift in twips.
      brush.setTransform(it->second.toBitmap * fill.matrix);
      return brush;
    }
  }
  // Reached by repeating fills, where tiling is wanted, and by clipped ones whose needed pixels
  // all lie inside the bitmap.
  QBrush brush(*img);
  brush.setTransform(fill.matrix);
  return brush;
}

void Renderer::drawShape(QPainter& p, const Shape& shape, const QTransform& t, const ColorTransform& cx) {
  // Replaces the painter's transform instead of adding to it, so t must hold the whole mapping
  // from twips to device pixels.
  p.setTransform(t);
  // Average scale, used for line widths: at 0.05 pixels per twip, a 10-twip line comes to 0.5
  // pixels and is raised to one, while 40 twips gives 2.
  const double scale = std::sqrt(std::abs(t.determinant()));
  for (const ShapeLayer& layer : shape.layers) {
    for (std::size_t i = 0; i < layer.fills.size() && i < layer.fillPaths.size(); ++i) {
      const QPainterPath& path = layer.fillPaths[i];
      if (path.isEmpty()) continue;
      const FillStyle& fill = layer.fills[i];
      p.setPen(Qt::NoPen);
      if (fill.isBitmap()) {
        bool ok = false;
        QBrush brush = bitmapBrush(fill, path, t, cx, ok);
        if (!ok) continue;
        // Bitmap tiles sit on whole pixels: smoothing their borders would show seams.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, fill.smoothed());
        p.fillPath(path, brush);
      } else if (fill.type == swf::kFillSolid) {
        // Set again for each fill, since a bitmap fill before it leaves antialiasing off.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, cx.apply(fill.color));
      } else {
        QGradientStops stops;
        for (const auto& s : fill.gradient.stops) stops.push_back({s.ratio / 255.0, cx.apply(s.color)});
        // Without stops Qt would paint its default black to white ramp.
        if (stops.isEmpty()) continue;
        QBrush brush;
        if (fill.type == swf::kFillLinearGradient) {
          // Gradients are defined on a fixed square from -16384 to 16384, which fill.matrix then
          // places in the shape.
          QLinearGradient g(-16384, 0, 16384, 0);
          g.setStops(stops);
          brush = QBrush(g);
        } else {
          QRadialGradient g(0, 0, 16384);
          g.setStops(stops);
          brush = QBrush(g);
        }
        brush.setTransform(fill.matrix);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(path, brush);
      }
    }
    // Lines follow all fills of their own layer, so they lie over them but under the next layer.
    for (std::size_t i = 0; i < layer.lines.size() && i < layer.linePaths.size(); ++i) {
      const QPainterPath& path = layer.linePaths[i];
      if (path.isEmpty()) continue;
      const LineStyle& line = layer.lines[i];
      QPen pen(cx.apply(line.color));
      // Flash never draws a line thinner than one pixel.
      if (line.width * scale < 1.0) {
        // A cosmetic pen measures its width in device pixels, so t does not shrink it.
        pen.setCosmetic(true);
        pen.setWidthF(1.0);
      } else {
        pen.setWidthF(line.width);
      }
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
    }
  }
}

}  // namespace movie
