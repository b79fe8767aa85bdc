#pragma once
// Turns the edge records of a shape into painter paths: each fill style's edges joined into
// closed loops (fill1 side as drawn, fill0 side reversed), each line style's edges as strokes.
#include <QPainterPath>
#include <QPoint>

#include <vector>

namespace movie {

struct Edge {
  QPoint from;
  QPoint control;
  QPoint to;
  bool curved = false;
  Edge reversed() const { return {to, control, from, curved}; }
};

// Joins edges end to start into loops; filled odd-even, as SWF up to 7 has no winding rule.
QPainterPath fillPath(const std::vector<Edge>& edges);
// Consecutive edges stay one stroke; a jump of the pen starts another.
QPainterPath linePath(const std::vector<Edge>& edges);

}  // namespace movie
