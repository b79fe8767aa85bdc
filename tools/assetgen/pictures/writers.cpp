/*
 * Turns images into complete file contents, built byte by byte in memory and returned as byte
 * arrays. The indexed formats take two steps: quantize reduces a QImage to a palette, one index
 * per pixel and optional transparency flags, and gif or iconFile then serialises that result.
 * bmp24 works straight from the QImage and needs no palette. The little-endian helpers and the DIB
 * header are shared by the writers, which hold no state between calls. Bytes are only ever
 * appended, so sizes and offsets are worked out before the data they describe.
 */
#include "writers.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <vector>

namespace assetgen {
namespace {

// Low byte first; bits above the sixteenth are dropped without notice.
void put16(QByteArray& out, int v) {
  out.append(char(v & 0xff));
  out.append(char((v >> 8) & 0xff));
}

void put32(QByteArray& out, quint32 v) {
  put16(out, int(v & 0xffff));
  put16(out, int(v >> 16));
}

// BITMAPINFOHEADER as the DIB formats store it.
void infoHeader(QByteArray& out, int width, int height, int bits, quint32 imageBytes) {
  put32(out, 40);
  put32(out, quint32(width));
  put32(out, quint32(height));
  put16(out, 1);
  put16(out, bits);
  put32(out, 0);  // BI_RGB
  put32(out, imageBytes);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
}

// Squared channel differences weighted towards green. The largest result, 9 * 255 * 255 = 585225,
// fits easily in an int.
int distance(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Variable-width codes packed from the lowest bit up, as GIF wants them.
class BitPacker {
 public:
  // Fewer than 8 bits stay behind after each call, so a 12-bit code needs at most 19 bits of the
  // accumulator.
  void put(int code, int width) {
    acc_ |= quint32(code) << bits_;
    bits_ += width;
    while (bits_ >= 8) {
      bytes_.append(char(acc_ & 0xff));
      acc_ >>= 8;
      bits_ -= 8;
    }
  }
  // Flushes the last partial byte, its unused high bits zero. Call it once, after the last put.
  QByteArray finish() {
    if (bits_ > 0) bytes_.append(char(acc_ & 0xff));
    return bytes_;
  }

 private:
  QByteArray bytes_;
  quint32 acc_ = 0;
  int bits_ = 0;
};

}  // namespace

Indexed quantize(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  Indexed out;
  out.width = image.width();
  out.height = image.height();
  // Asked of the source, because the converted ARGB32 image reports an alpha channel in every
  // case.
  const bool hasAlpha = source.hasAlphaChannel();

  struct Bucket {
    long long count = 0, r = 0, g = 0, b = 0;
  };
  std::map<int, Bucket> buckets;
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x];
      if (hasAlpha && qAlpha(c) < 128) continue;
      // The top 5 bits of each channel form a 15-bit key: (200, 100, 50) gives 25, 12 and 6, so
      // 25990.
      const int key = ((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3);
      Bucket& bk = buckets[key];
      ++bk.count;
      bk.r += qRed(c);
      bk.g += qGreen(c);
      bk.b += qBlue(c);
    }
  }
  std::vector<std::pair<long long, int>> order;
  // Negated counts make the ascending sort put the most frequent bucket first, and equal counts
  // fall back to the lower key.
  for (const auto& [key, bk] : buckets) order.emplace_back(-bk.count, key);
  std::sort(order.begin(), order.end());
  for (const auto& [negCount, key] : order) {
    if (out.palette.size() == 256) break;
    const Bucket& bk = buckets[key];
    out.palette.append(qRgb(int(bk.r / bk.count), int(bk.g / bk.count), int(bk.b / bk.count)));
  }
  if (out.palette.isEmpty()) out.palette.append(qRgb(0, 0, 0));
  // Only real entries take part in the search below; the black padding must not be matched.
  const int used = int(out.palette.size());
  while (out.palette.size() < 256) out.palette.append(qRgb(0, 0, 0));

  // Remembers the answer for each exact colour, so the palette is searched once per distinct
  // colour and not once per pixel.
  QHash<QRgb, unsigned char> nearest;
  out.pixels.reserve(out.width * out.height);
  if (hasAlpha) out.transparent.reserve(out.width * out.height);
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = line[x] | 0xff000000u;
      const bool clear = hasAlpha && qAlpha(line[x]) < 128;
      if (hasAlpha) out.transparent.append(clear);
      if (clear) {
        // A placeholder that keeps pixels and transparent in step; index 0 is also a real colour,
        // so only the flag marks the pixel as clear.
        out.pixels.append(0);
        continue;
      }
      auto it = nearest.constFind(c);
      if (it == nearest.constEnd()) {
        int best = 0;
        // The strict comparison in this loop leaves a tie with the lower index, the more frequent
        // colour.
        for (int i = 1; i < used; ++i)
          if (distance(c, out.palette[i]) < distance(c, out.palette[best])) best = i;
        it = nearest.insert(c, static_cast<unsigned char>(best));
      }
      out.pixels.append(*it);
    }
  }
  return out;
}

// The palette must hold exactly 256 entries, since the header byte promises that many.
// Transparency flags are not consulted, so clear pixels show the colour of index 0.
QByteArray gif(const Indexed& image) {
  QByteArray out("GIF89a");
  put16(out, image.width);
  put16(out, image.height);
  out.append(char(0xF7));  // global table, 8 bits of colour resolution, 256 entries
  out.append(char(0));     // background index
  out.append(char(0));     // no aspect ratio
  for (QRgb c : image.palette) {
    out.append(char(qRed(c)));
    out.append(char(qGreen(c)));
    out.append(char(qBlue(c)));
  }
  out.append(char(0x2C));
  put16(out, 0);
  put16(out, 0);
  put16(out, image.width);
  put16(out, image.height);
  out.append(char(0));  // no local table, not interlaced
  out.append(char(8));  // LZW minimum code size

  // LZW with the code widths a decoder expects: it learns each code one step after us, so it
  // widens when its next free code reaches the width's limit. A full table is cleared at once.
  constexpr int kClear = 256, kEnd = 257;
  // Indexed by prefix code * 256 + next pixel; holds the code of that longer string, or -1 if it
  // has none yet.
  std::vector<int> table(4096 * 256, -1);
  BitPacker packer;
  int width = 9, last = kEnd;
  packer.put(kClear, width);
  int prefix = image.pixels.isEmpty() ? -1 : image.pixels[0];
  for (qsizetype i = 1; i < image.pixels.size(); ++i) {
    const int k = image.pixels[i];
    const int found = table[prefix * 256 + k];
    if (found >= 0) {
      prefix = found;
      continue;
    }
    packer.put(prefix, width);
    table[prefix * 256 + k] = ++last;
    // Assigning code 512 moves the width from 9 to 10 bits. The limit of 12 is never passed,
    // because the table is cleared at 4095.
    if (last >= (1 << width)) ++width;
    if (last == 4095) {
      packer.put(kClear, width);
      std::fill(table.begin(), table.end(), -1);
      width = 9;
      last = kEnd;
    }
    // The pixel that broke the match has not been sent yet, so it starts the next string, also
    // after a clear.
    prefix = k;
  }
  if (prefix >= 0) {
    packer.put(prefix, width);
    // The decoder adds one more entry on reading the final prefix, which may widen its codes
    // before the end code. With last at 511, the prefix takes 9 bits and the end code 10. Right
    // after a clear, the first code adds no entry, hence the kEnd test.
    if (last > kEnd && last + 1 == (1 << width) && width < 12) ++width;
  }
  packer.put(kEnd, width);
  const QByteArray data = packer.finish();
  // Each block's length is a single byte, so 255 is the most it can carry; the zero byte after the
  // loop ends the chain.
  for (qsizetype at = 0; at < data.size(); at += 255) {
    const QByteArray block = data.mid(at, 255);
    out.append(char(block.size()));
    out.append(block);
  }
  out.append(char(0));
  out.append(char(0x3B));
  return out;
}

QByteArray bmp24(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const int stride = (image.width() * 3 + 3) & ~3;
  const quint32 imageBytes = quint32(stride * image.height());
  QByteArray out("BM");
  put32(out, 14 + 40 + imageBytes);
  put32(out, 0);
  put32(out, 14 + 40);
  infoHeader(out, image.width(), image.height(), 24, imageBytes);
  for (int y = image.height() - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      out.append(char(qBlue(line[x])));
      out.append(char(qGreen(line[x])));
      out.append(char(qRed(line[x])));
    }
    out.append(QByteArray(stride - image.width() * 3, '\0'));
  }
  return out;
}

// The sign of hotspotX alone selects cursor or icon. At 4 bits only the first 16 palette entries
// are written, so the pixel indexes must stay below 16.
QByteArray iconFile(const Indexed& image, int bits, int hotspotX, int hotspotY) {
  const bool cursor = hotspotX >= 0;
  const int colours = 1 << bits;
  const int xorStride = ((image.width * bits + 31) / 32) * 4;
  const int andStride = ((image.width + 31) / 32) * 4;
  const quint32 imageBytes = quint32((xorStride + andStride) * image.height);
  // For 32 x 32 at 4 bits, the strides are 16 and 4, the pixel data 640 bytes and the resource 40
  // + 64 + 640 = 744.
  const quint32 resBytes = 40 + 4 * colours + imageBytes;

  QByteArray out;
  put16(out, 0);
  put16(out, cursor ? 2 : 1);
  put16(out, 1);
  // Sizes are stored in one byte each; 256 wraps to 0, which the format reads as 256.
  out.append(char(image.width));
  out.append(char(image.height));
  out.append(char(colours >= 256 ? 0 : colours));
  out.append(char(0));
  put16(out, cursor ? hotspotX : 1);     // planes for an icon
  put16(out, cursor ? hotspotY : bits);  // bit count for an icon
  put32(out, resBytes);
  put32(out, 6 + 16);

  // The height is doubled because it counts the colour rows and the mask rows together.
  infoHeader(out, image.width, 2 * image.height, bits, imageBytes);
  for (int i = 0; i < colours; ++i) {
    const QRgb c = image.palette.value(i, qRgb(0, 0, 0));
    out.append(char(qBlue(c)));
    out.append(char(qGreen(c)));
    out.append(char(qRed(c)));
    out.append(char(0));
  }
  const auto clear = [&](int x, int y) {
    return !image.transparent.isEmpty() && image.transparent[y * image.width + x];
  };
  for (int y = image.height - 1; y >= 0; --y) {
    QByteArray row(xorStride, '\0');
    for (int x = 0; x < image.width; ++x) {
      const int v = clear(x, y) ? 0 : image.pixels[y * image.width + x];
      // At 4 bits, two pixels share a byte, the left one in the high half.
      if (bits == 8)
        row[x] = char(v);
      else
        row[x / 2] = char(row[x / 2] | (x % 2 ? v : v << 4));
    }
    out.append(row);
  }
  // The mask has one bit per pixel, leftmost in the highest bit: x = 10 sets 0x20 in byte 1. It is
  // written even for an opaque image, as all zeros.
  for (int y = image.height - 1; y >= 0; --y) {
    QByteArray row(andStride, '\0');
    for (int x = 0; x < image.width; ++x)
      if (clear(x, y)) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    out.append(row);
  }
  return out;
}

}  // namespace assetgen
