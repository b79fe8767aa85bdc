// Any bytes, as a stored block and as a bare movie: the reader must answer with a movie or an
// error. What reads as a movie is also played for a while and drawn, buttons pressed and all.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>

#include "movie/reader.h"
#include "movie/renderer.h"
#include "movie/timeline.h"

namespace {

void exercise(const std::shared_ptr<const movie::Movie>& m) {
  if (!m) return;
  movie::Timeline t(m, nullptr);
  const QRectF f = m->frameRect;
  for (int i = 0; i < 40; ++i) {
    t.tick();
    const QPointF p(f.left() + f.width() * (i % 5) / 4.0, f.top() + f.height() * (i % 3) / 2.0);
    t.pointerMove(p);
    if (i % 4 == 1) t.pointerPress();
    if (i % 4 == 3) t.pointerRelease();
  }
  QImage img(110, 103, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&img);
  movie::Renderer r(m);
  QTransform view;
  view.scale(110.0 / std::max(1.0, f.width()), 103.0 / std::max(1.0, f.height()));
  view.translate(-f.left(), -f.top());
  r.draw(painter, t.displayList(), view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes =
      QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  exercise(movie::readMovie(bytes).movie);
  exercise(movie::readStoredState(bytes).state.movie);
  return 0;
}
