#pragma once
// The picture formats a window definition embeds, decoded by the toolkit itself straight into
// the form the screen uses (RGB32, or premultiplied ARGB32 where the picture has transparent
// parts). Qt's image plugins are not involved: nothing has to be found and loaded before the
// first picture, and any thread may decode at any time.
#include <QByteArrayView>
#include <QImage>

namespace tk {

// JPEG (baseline or progressive, by libjpeg), GIF (the first image), and uncompressed
// Windows bitmaps of 1, 4, 8, 24 or 32 bits. A null image where the data is none of these or
// does not decode.
QImage decodePicture(QByteArrayView data);

// The first image of an icon or cursor file (palette or true-colour bitmap with its AND mask).
QImage decodeIconImage(QByteArrayView data);

}  // namespace tk
