#pragma once
// Draws a display list with QPainter: shapes with their solid, bitmap and gradient fills and
// their lines, buttons in their current state, clip layers.
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <map>
#include <memory>
#include <tuple>

#include "movie/reader.h"
#include "movie/timeline.h"

namespace movie {

// A bitmap id with the colour transform it is drawn through.
using CxKey = std::tuple<uint16_t, int, int, int, int, int, int, int, int>;

class Renderer {
 public:
  explicit Renderer(std::shared_ptr<const Movie> movie);

  // view maps movie twips to the painter's device pixels.
  void draw(QPainter& painter, const DisplayList& list, const QTransform& view);

 private:
  void drawCharacter(QPainter& p, uint16_t id, const QTransform& t, const ColorTransform& cx,
                     ButtonPhase phase, int nesting);
  void drawShape(QPainter& p, const Shape& shape, const QTransform& t, const ColorTransform& cx);
  QBrush bitmapBrush(const FillStyle& fill, const QPainterPath& path, const QTransform& t,
                     const ColorTransform& cx, bool& ok);
  const QImage* bitmap(uint16_t id, const ColorTransform& cx);
  QPainterPath outline(uint16_t id) const;

  std::shared_ptr<const Movie> movie_;
  // Bitmaps through a colour transform, and clipped fills padded with their edge pixels,
  // made once and kept.
  std::map<CxKey, QImage> tinted_;
  struct Padded {
    QImage image;
    QTransform toBitmap;  // padded image pixels to bitmap pixels
  };
  std::map<std::tuple<const FillStyle*, int, CxKey>, Padded> padded_;  // by fill, margin
  std::map<std::pair<const FillStyle*, int>, QRect> needs_;  // bitmap pixels a fill reaches
};

}  // namespace movie
