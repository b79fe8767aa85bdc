#include "toolkit/units.h"

#include <QImage>
#include <QPixmap>
#include <cmath>

#include "toolkit/picture_decode.h"

namespace tk {

QColor resolveColor(uint32_t color, const QPalette& palette) {
  if (isSystemColor(color)) {
    switch (color & 0xFF) {
      case 5:
        return palette.color(QPalette::Base);
      case 8:
        return palette.color(QPalette::Text);
      case 15:
        return palette.color(QPalette::Button);
      case 18:
        return palette.color(QPalette::ButtonText);
      default:
        return palette.color(QPalette::Window);
    }
  }
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

int pointsToPixels(double points) { return int(std::lround(points * 96.0 / 72.0)); }

QFont makeFont(const FontDef& def) {
  const QString face = QString::fromLatin1(def.face.data(), qsizetype(def.face.size()));
  // The face where the desktop has it, else the one standing in for it. Matching waits for the
  // first text drawn, so that making a font does not read the font database.
  QFont font;
  if (face == QLatin1String("Arial Black")) {
    // Arial Black is one heavy weight whatever the record asks for; Lato Black is as heavy.
    font.setFamilies({face, QStringLiteral("Lato")});
    font.setWeight(QFont::Black);
  } else {
    if (face == QLatin1String("MS Sans Serif"))
      font.setFamilies({face, QStringLiteral("Liberation Sans")});
    else
      font.setFamily(face);
    font.setWeight(def.weight >= 700 ? QFont::Bold : QFont::Normal);
  }
  font.setPixelSize(pointsToPixels(def.points));
  return font;
}

std::optional<QPoint> curHotspot(const QByteArray& file) {
  // ICONDIR (reserved 0, type 2 for cursors, count), then the first entry, whose planes and
  // bit-count fields hold the hotspot in a cursor file.
  if (file.size() < 22) return std::nullopt;
  auto u16 = [&](int at) { return int(uint8_t(file[at])) | (int(uint8_t(file[at + 1])) << 8); };
  if (u16(0) != 0 || u16(2) != 2 || u16(4) < 1) return std::nullopt;
  return QPoint(u16(10), u16(12));
}

std::optional<QCursor> cursorFromCur(const QByteArray& file) {
  const std::optional<QPoint> hotspot = curHotspot(file);
  if (!hotspot) return std::nullopt;
  const QImage image = decodeIconImage(file);
  if (image.isNull()) return std::nullopt;
  return QCursor(QPixmap::fromImage(image), hotspot->x(), hotspot->y());
}

}  // namespace tk
