#pragma once
// Small writers for the file kinds that Qt cannot write the way the window needs them.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>

namespace assetgen {

// An image of palette indexes with its palette, always 256 entries.
struct Indexed {
  int width = 0;
  int height = 0;
  QList<QRgb> palette;          // 256 entries
  QList<unsigned char> pixels;  // row by row, top first
  QList<bool> transparent;      // per pixel; empty where the image is opaque
};

// Up to 256 colours chosen by how often they occur (colours merged to 5 bits a channel
// first), each pixel mapped to the nearest one. Pixels with alpha below 128 are
// transparent. Deterministic: ties break on the colour value.
Indexed quantize(const QImage& image);

// GIF89a: one image, the 256-entry global table, LZW, no extensions at all.
QByteArray gif(const Indexed& image);

// Uncompressed 24-bit BMP, rows bottom up.
QByteArray bmp24(const QImage& image);

// An ICO (hotspot < 0) or CUR file holding one image at 4 or 8 bits a pixel, with its AND mask
// taken from Indexed::transparent.
QByteArray iconFile(const Indexed& image, int bitsPerPixel, int hotspotX = -1, int hotspotY = -1);

}  // namespace assetgen
