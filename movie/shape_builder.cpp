/*
 * Chains loose edges into painter paths by matching integer endpoints exactly. Fills follow an
 * index of edges by start point until each loop returns to its beginning, while lines keep the
 * order given.
 */
#include "movie/shape_builder.h"

#include <unordered_map>

namespace movie {

namespace {

// The inner uint32_t cast stops a negative y from sign-extending over x: (1, -1) gives
// 0x00000001FFFFFFFF.
uint64_t key(QPoint p) { return (uint64_t(uint32_t(p.x())) << 32) | uint32_t(p.y()); }

void addEdge(QPainterPath& path, const Edge& e) {
  if (e.curved)
    path.quadTo(e.control, e.to);
  else
    path.lineTo(e.to);
}

}  // namespace

QPainterPath fillPath(const std::vector<Edge>& edges) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  std::unordered_map<uint64_t, std::vector<std::size_t>> byStart;
  // Filled backwards so that pop_back hands out the lowest index first, keeping drawing order
  // where several edges share a start.
  for (std::size_t i = edges.size(); i-- > 0;) byStart[key(edges[i].from)].push_back(i);
  std::vector<bool> used(edges.size(), false);
  auto takeFrom = [&](QPoint p) -> std::ptrdiff_t {
    auto it = byStart.find(key(p));
    if (it == byStart.end()) return -1;
    auto& list = it->second;
    while (!list.empty()) {
      std::size_t i = list.back();
      list.pop_back();
      // A loop's first edge is taken without being popped, so its index can still turn up here.
      if (!used[i]) return std::ptrdiff_t(i);
    }
    return -1;
  };
  for (std::size_t first = 0; first < edges.size(); ++first) {
    if (used[first]) continue;
    const QPoint loopStart = edges[first].from;
    path.moveTo(loopStart);
    std::ptrdiff_t cur = std::ptrdiff_t(first);
    while (cur >= 0) {
      used[std::size_t(cur)] = true;
      const Edge& e = edges[std::size_t(cur)];
      addEdge(path, e);
      if (e.to == loopStart) break;
      cur = takeFrom(e.to);
    }
    // A chain that finds no next edge is closed by a straight line.
    path.closeSubpath();
  }
  return path;
}

QPainterPath linePath(const std::vector<Edge>& edges) {
  QPainterPath path;
  bool started = false;
  QPoint pen;
  for (const Edge& e : edges) {
    if (!started || e.from != pen) path.moveTo(e.from);
    addEdge(path, e);
    pen = e.to;
    started = true;
  }
  return path;
}

}  // namespace movie
