#include "toolkit/picture_decode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>
// jpeglib.h wants FILE and size_t declared before it.
#include <jpeglib.h>

namespace tk {

namespace {

// Little-endian fields, read with bounds checks: outside the data they read as absent.
class Bytes {
 public:
  explicit Bytes(QByteArrayView data)
      : p_(reinterpret_cast<const uint8_t*>(data.data())), n_(size_t(data.size())) {}
  size_t size() const { return n_; }
  const uint8_t* at(size_t offset) const { return p_ + offset; }
  bool has(size_t offset, size_t count) const { return offset <= n_ && count <= n_ - offset; }
  std::optional<uint32_t> u8(size_t o) const {
    if (!has(o, 1)) return std::nullopt;
    return p_[o];
  }
  std::optional<uint32_t> u16(size_t o) const {
    if (!has(o, 2)) return std::nullopt;
    return uint32_t(p_[o] | p_[o + 1] << 8);
  }
  std::optional<uint32_t> u32(size_t o) const {
    if (!has(o, 4)) return std::nullopt;
    return uint32_t(p_[o]) | uint32_t(p_[o + 1]) << 8 | uint32_t(p_[o + 2]) << 16 |
           uint32_t(p_[o + 3]) << 24;
  }

 private:
  const uint8_t* p_;
  size_t n_;
};

// Pictures larger than this are refused rather than allocated: no embedded picture comes near.
constexpr int64_t kMaxPixels = int64_t(1) << 26;

bool sensibleSize(int64_t w, int64_t h) { return w > 0 && h > 0 && w * h <= kMaxPixels; }

// ---- JPEG ----

struct JpegErrors {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr, int) {}  // corrupt-data warnings: the picture still decodes

bool isJpeg(const Bytes& b) { return b.has(0, 3) && *b.at(0) == 0xFF && *b.at(1) == 0xD8; }

QImage decodeJpeg(const Bytes& b) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = jpegFailed;
  errors.pub.emit_message = jpegMessage;
  // Only plain data lives across the jump: the image is held by pointer until the last one.
  QImage* image = nullptr;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    delete image;
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, b.at(0), static_cast<unsigned long>(b.size()));
  jpeg_read_header(&info, TRUE);
  // BGRA in memory is Qt's RGB32 on a little-endian machine, the fourth byte filled with 0xFF.
  static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  if (!sensibleSize(info.output_width, info.output_height)) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  image = new QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
  if (image->isNull()) {
    jpeg_destroy_decompress(&info);
    delete image;
    return {};
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->scanLine(int(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  QImage out = std::move(*image);
  delete image;
  return out;
}

// ---- GIF ----

bool isGif(const Bytes& b) {
  return b.has(0, 6) && std::equal(b.at(0), b.at(3), "GIF") &&
         (std::equal(b.at(3), b.at(6), "87a") || std::equal(b.at(3), b.at(6), "89a"));
}

// The data sub-blocks from at onwards, joined; at moves past their terminator.
std::optional<std::vector<uint8_t>> subBlocks(const Bytes& b, size_t& at) {
  std::vector<uint8_t> out;
  for (;;) {
    const auto n = b.u8(at);
    if (!n || !b.has(at + 1, *n)) return std::nullopt;
    ++at;
    if (*n == 0) return out;
    out.insert(out.end(), b.at(at), b.at(at + *n));
    at += *n;
  }
}

// Variable-width LZW of up to 12 bits, as GIF packs it; writes at most out.size() indexes.
// Each code's string is written straight into its place in out, last index first, by
// following the chain of prefixes.
bool lzwDecode(const std::vector<uint8_t>& in, int minCodeSize, std::vector<uint8_t>& out) {
  if (minCodeSize < 1 || minCodeSize > 11) return false;
  const int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<uint16_t> prefix(4096), length(4096);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (int c = 0; c < clear; ++c) {
    suffix[size_t(c)] = first[size_t(c)] = uint8_t(c);
    length[size_t(c)] = 1;
  }
  int width = minCodeSize + 1, next = clear + 2, previous = -1;
  const size_t size = out.size();
  size_t written = 0;
  uint32_t bits = 0;
  int count = 0;
  auto define = [&](int prefixCode, uint8_t last) {
    if (next >= 4096) return;
    prefix[size_t(next)] = uint16_t(prefixCode);
    suffix[size_t(next)] = last;
    first[size_t(next)] = first[size_t(prefixCode)];
    length[size_t(next)] = uint16_t(length[size_t(prefixCode)] + 1);
    ++next;
    if (next == (1 << width) && width < 12) ++width;
  };
  for (size_t i = 0; i < in.size() && written < size;) {
    while (count < width && i < in.size()) {
      bits |= uint32_t(in[i++]) << count;
      count += 8;
    }
    if (count < width) break;
    const int code = int(bits & ((1u << width) - 1));
    bits >>= width;
    count -= width;
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0) {
      if (code >= clear) return false;
      out[written++] = uint8_t(code);
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= 4096)) return false;
    // The code being defined may come early: it is the previous string and its own first index.
    const bool early = code == next;
    if (early) define(previous, first[size_t(previous)]);
    const size_t n = length[size_t(code)];
    if (written + n <= size) {
      uint8_t* at = out.data() + written + n;
      const uint16_t* pre = prefix.data();
      const uint8_t* suf = suffix.data();
      for (int c = code;; c = pre[c]) {
        *--at = suf[c];
        if (c < clear) break;
      }
      written += n;
    } else {
      size_t at = written + n;
      for (int c = code;; c = prefix[size_t(c)]) {
        if (--at < size) out[at] = suffix[size_t(c)];
        if (c < clear) break;
      }
      written = size;
    }
    if (!early) define(previous, first[size_t(code)]);
    previous = code;
  }
  // A short image keeps what arrived, the rest at index 0, as decoders commonly do.
  return written > 0;
}

QImage decodeGif(const Bytes& b) {
  const auto sw = b.u16(6), sh = b.u16(8), flags = b.u8(10);
  if (!sw || !sh || !flags || !sensibleSize(*sw, *sh)) return {};
  size_t at = 13;
  std::vector<QRgb> globalTable;
  if (*flags & 0x80) {
    const size_t n = size_t(2) << (*flags & 7);
    if (!b.has(at, 3 * n)) return {};
    for (size_t i = 0; i < n; ++i)
      globalTable.push_back(qRgb(*b.at(at + 3 * i), *b.at(at + 3 * i + 1), *b.at(at + 3 * i + 2)));
    at += 3 * n;
  }
  int transparent = -1;
  for (;;) {
    const auto kind = b.u8(at++);
    if (!kind || *kind == 0x3B) return {};
    if (*kind == 0x21) {
      const auto label = b.u8(at++);
      if (!label) return {};
      if (*label == 0xF9 && b.u8(at) == 4u && b.has(at, 6)) {
        if (*b.at(at + 1) & 1) transparent = *b.at(at + 4);
      }
      if (!subBlocks(b, at)) return {};
      continue;
    }
    if (*kind != 0x2C) return {};
    const auto left = b.u16(at), top = b.u16(at + 2), w = b.u16(at + 4), h = b.u16(at + 6);
    const auto imageFlags = b.u8(at + 8);
    if (!imageFlags || !sensibleSize(*w, *h)) return {};
    at += 9;
    std::vector<QRgb> table = globalTable;
    if (*imageFlags & 0x80) {
      const size_t n = size_t(2) << (*imageFlags & 7);
      if (!b.has(at, 3 * n)) return {};
      table.clear();
      for (size_t i = 0; i < n; ++i)
        table.push_back(qRgb(*b.at(at + 3 * i), *b.at(at + 3 * i + 1), *b.at(at + 3 * i + 2)));
      at += 3 * n;
    }
    if (table.empty()) return {};
    const auto minCodeSize = b.u8(at++);
    const auto data = minCodeSize ? subBlocks(b, at) : std::nullopt;
    if (!data) return {};
    std::vector<uint8_t> indexes(size_t(*w) * *h, 0);
    if (!lzwDecode(*data, int(*minCodeSize), indexes)) return {};

    const bool covers = *left == 0 && *top == 0 && *w >= *sw && *h >= *sh;
    const bool alpha = transparent >= 0 || !covers;
    QImage image(int(*sw), int(*sh),
                 alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return {};
    if (alpha) image.fill(Qt::transparent);
    // Interlaced rows come in four passes: every 8th from 0, every 8th from 4, every 4th
    // from 2, every 2nd from 1.
    std::vector<int> rows;
    if (*imageFlags & 0x40) {
      for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = start; y < int(*h); y += step) rows.push_back(y);
    } else {
      for (int y = 0; y < int(*h); ++y) rows.push_back(y);
    }
    // Every index has a colour: past the table's end, black.
    table.resize(256, qRgb(0, 0, 0));
    const int x0 = int(*left), columns = std::min(int(*w), image.width() - x0);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int y = int(*top) + rows[i];
      if (y >= image.height()) continue;
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y)) + x0;
      const uint8_t* src = &indexes[i * *w];
      if (transparent < 0) {
        for (int x = 0; x < columns; ++x) line[x] = table[src[x]];
      } else {
        for (int x = 0; x < columns; ++x)
          if (src[x] != transparent) line[x] = table[src[x]];
      }
    }
    return image;
  }
}

// ---- Windows bitmaps (BMP files, and the images inside icons and cursors) ----

// A device-independent bitmap whose header starts at header; pixels at pixelsAt (0: right
// after the palette). An icon image has its height doubled and an AND mask after the colours.
QImage decodeDib(const Bytes& b, size_t header, size_t pixelsAt, bool icon) {
  const auto headerSize = b.u32(header);
  if (!headerSize || *headerSize < 40 || !b.has(header, *headerSize)) return {};
  const int64_t width = int32_t(*b.u32(header + 4));
  int64_t height = int32_t(*b.u32(header + 8));
  const uint32_t bpp = *b.u16(header + 14), compression = *b.u32(header + 16);
  const uint32_t used = *b.u32(header + 32);
  const bool bottomUp = height > 0;
  height = height < 0 ? -height : height;
  if (icon) height /= 2;
  if (compression != 0 || !sensibleSize(width, height)) return {};
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return {};

  std::vector<QRgb> palette;
  size_t at = header + *headerSize;
  if (bpp <= 8) {
    const size_t n = used ? std::min<size_t>(used, size_t(1) << bpp) : size_t(1) << bpp;
    if (!b.has(at, 4 * n)) return {};
    for (size_t i = 0; i < n; ++i)
      palette.push_back(qRgb(*b.at(at + 4 * i + 2), *b.at(at + 4 * i + 1), *b.at(at + 4 * i)));
    at += 4 * n;
  }
  if (pixelsAt == 0) pixelsAt = at;
  const size_t stride = size_t((width * bpp + 31) / 32 * 4);
  const size_t maskStride = size_t((width + 31) / 32 * 4);
  const size_t maskAt = pixelsAt + stride * size_t(height);
  if (!b.has(pixelsAt, stride * size_t(height))) return {};
  const bool mask = icon && b.has(maskAt, maskStride * size_t(height));

  // A 32-bit icon image carries its own alpha; otherwise the mask, where there is one, says
  // what is transparent.
  bool ownAlpha = false;
  if (icon && bpp == 32)
    for (int64_t y = 0; y < height && !ownAlpha; ++y)
      for (int64_t x = 0; x < width && !ownAlpha; ++x)
        ownAlpha = *b.at(pixelsAt + size_t(y) * stride + size_t(x) * 4 + 3) != 0;
  const bool alpha = icon && (ownAlpha || mask);
  QImage image(int(width), int(height),
               alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int64_t row = 0; row < height; ++row) {
    const uint8_t* src = b.at(pixelsAt + size_t(row) * stride);
    const uint8_t* maskRow = mask ? b.at(maskAt + size_t(row) * maskStride) : nullptr;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(bottomUp ? height - 1 - row : row)));
    for (int64_t x = 0; x < width; ++x) {
      QRgb c;
      if (bpp <= 8) {
        const size_t bit = size_t(x) * bpp;
        const uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        c = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
      } else {
        const uint8_t* p = src + size_t(x) * (bpp / 8);
        c = qRgb(p[2], p[1], p[0]);
        if (ownAlpha) c = qPremultiply(qRgba(p[2], p[1], p[0], p[3]));
      }
      if (alpha && !ownAlpha && (maskRow[x / 8] >> (7 - x % 8) & 1)) c = 0;
      line[x] = c;
    }
  }
  return image;
}

bool isBmp(const Bytes& b) { return b.has(0, 2) && *b.at(0) == 'B' && *b.at(1) == 'M'; }

QImage decodeBmp(const Bytes& b) {
  const auto offset = b.u32(10);
  if (!offset) return {};
  return decodeDib(b, 14, *offset, false);
}

}  // namespace

QImage decodePicture(QByteArrayView data) {
  const Bytes b(data);
  if (isJpeg(b)) return decodeJpeg(b);
  if (isGif(b)) return decodeGif(b);
  if (isBmp(b)) return decodeBmp(b);
  return {};
}

QImage decodeIconImage(QByteArrayView data) {
  const Bytes b(data);
  const auto reserved = b.u16(0), type = b.u16(2), count = b.u16(4);
  if (reserved != 0u || (type != 1u && type != 2u) || !count || *count == 0) return {};
  const auto offset = b.u32(6 + 12);
  if (!offset) return {};
  return decodeDib(b, *offset, 0, true);
}

}  // namespace tk
