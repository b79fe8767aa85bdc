// Writes the pictures, the window icon and the cursors of the gallery into the folder given
// as the argument, under the names, formats and sizes of the asset manifest.
//   assetgen_pictures <folder>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <cstdio>
#include <string_view>

#include "assets/manifest.h"
#include "pictures.h"
#include "writers.h"

using namespace assetgen;

namespace {

// The group's records. Each front and back of a pair draws on the same row.
const Record kRecords[] = {
    {"Vetro e Vento", 1991, 1, Art::Sunset, {0x3A8FB7, 0x1D3B4F, 0xF29E4C, 0xFFF6E5}, 0, 10},
    {"Notturno Elettrico", 1992, 3, Art::Skyline, {0x2B2D6E, 0x15162E, 0xC2418F, 0xF5E9FF}, 10, 10},
    {"Lanterne", 1993, 4, Art::Bokeh, {0x8C2D19, 0x2A0D08, 0xF2C14E, 0xFFF1C9}, 20, 10},
    {"Salt and Static", 1994, 6, Art::Waves, {0x9DB8C7, 0x1F3A52, 0xE8E2D0, 0x10202E}, 30, 10},
    {"Cerchi nell'Acqua", 1995, 8, Art::Rings, {0x4FA3A5, 0x0E3B43, 0xD6EFE9, 0xFFFFFF}, 40, 9},
    {"Paper Satellites", 1996, 10, Art::Stars, {0x3B2F6B, 0x9FB4D8, 0xE07A5F, 0xF4F1DE}, 50, 10},
    {"Estate Lontana", 1997, 13, Art::Stripes, {0xF2B134, 0x2F6D80, 0xE4572E, 0x1B1B1B}, 60, 10},
    {"Dal Vivo", 1998, 15, Art::Stage, {0x201A30, 0x3C2A4D, 0xE63946, 0xF1FAEE}, 70, 10},
    {"Geometrie Sentimentali",
     1999,
     18,
     Art::Grid,
     {0x2A9D8F, 0x264653, 0xE9C46A, 0x1D1D1D},
     80,
     10},
    // singles, EPs and collections, fronts only
    {"Pioggia d'Agosto", 1991, 2, Art::Mountains, {0x7D8CA3, 0x4A5A70, 0xD9B26F, 0xFFFFFF}, 0, 0},
    {"Radio Girasole", 1993, 5, Art::Sunset, {0xF6C445, 0x7A4E1D, 0xF08A24, 0x3B1F0E}, 0, 0},
    {"Cuore di Latta", 1994, 7, Art::Stripes, {0xB8C4C9, 0x5C6B73, 0xC0392B, 0x1E1E1E}, 0, 0},
    {"Fuori Stagione", 1995, 9, Art::Waves, {0xE6D3B3, 0x4B6C7A, 0xD96C4F, 0x2A2A2A}, 0, 0},
    {"Blue Hour Songs", 1996, 11, Art::Skyline, {0x1F4E79, 0x0B1A2B, 0x7FB3D5, 0xFFFFFF}, 0, 0},
    {"Treni di Notte", 1996, 12, Art::Stars, {0x1B263B, 0x415A77, 0xF4D35E, 0xF0F0F0}, 0, 0},
    {"Il Giardino d'Inverno", 1997, 14, Art::Bokeh, {0x3E6259, 0x10201C, 0xCFE8E2, 0xFFFFFF}, 0, 0},
    {"Sottovoce", 1998, 16, Art::Mountains, {0xA3B9C9, 0x3D5467, 0xF2E3C6, 0x1A1A1A}, 0, 0},
    {"Highway Lullabies", 1998, 17, Art::Stripes, {0x6C91BF, 0x2B2B52, 0xF5B700, 0xFFFFFF}, 0, 0},
    {"Polvere e Neon", 1999, 19, Art::Grid, {0xD1495B, 0x00798C, 0xEDAE49, 0x1D1D1D}, 0, 0},
    {"Le Canzoni del Faro", 2000, 20, Art::Sunset, {0x5B7DB1, 0x1C2541, 0xF7A072, 0xFFFFFF}, 0, 0},
    {"Eco Lontana", 2000, 21, Art::Rings, {0x8E7DBE, 0x2E1F47, 0xF2D0A4, 0xFFFFFF}, 0, 0},
    {"Tramontana", 2001, 22, Art::Waves, {0x89A7C2, 0x203040, 0xFFFFFF, 0xF4F6F8}, 0, 0},
    {"Sale e Miele", 2001, 23, Art::Bokeh, {0xE0A458, 0x3D2B1F, 0xFFDAB9, 0xFFFFFF}, 0, 0},
    {"Ultimo Treno", 2002, 24, Art::Skyline, {0x5E3B6F, 0x1A0F24, 0xF28F3B, 0xFFFFFF}, 0, 0},
    {"Neve a Maggio", 2002, 25, Art::Mountains, {0xC9D6DF, 0x52616B, 0xF3B5C0, 0x1E2022}, 0, 0},
    {"Girandola", 2003, 26, Art::Rings, {0xF4A259, 0x5B8E7D, 0xBC4B51, 0xFFFFFF}, 0, 0},
    {"Live in Piazza", 1999, 27, Art::Stage, {0x101820, 0x2A3340, 0x4EA8DE, 0xFFFFFF}, 0, 0},
};

// Picks the painting function in draw(). It also decides which of a Row's other fields count:
// Front and Poster use the record and the variant, Back and Disc the record alone, Photo and Still
// the scene, light and variant, Badge the badge text and variant, Ticket the variant. Mosaic,
// Envelope, Icon and Cursor take nothing but the size.
enum class Role {
  Front,
  Back,
  Disc,
  Poster,
  Photo,
  Still,
  Ticket,
  Badge,
  Mosaic,
  Envelope,
  Icon,
  Cursor
};

// Ties a manifest file name to what is painted in it. The size and the file format are not here:
// they come from the asset with the same name, so the two tables must agree on the spelling.
struct Row {
  std::string_view file;
  Role role;
  // Must be a valid position in kRecords whatever the role, because draw() looks the record up
  // before it switches. Roles that use no record leave it at 0.
  int index;    // record, scene or badge
  // For photos and stills this is the random seed, so two rows with the same scene, light and size
  // need different values to look different.
  int variant;  // layout, poster kind, seed
  // These two matter for Photo and Still; other rows leave them at their defaults.
  Scene scene = Scene::Stage;
  QRgb light = 0;
};

// Looked up by name, so the order of the rows has no effect on the output. For example,
// picture17.jpg is a poster of record 4 of kind 0, and draw() gives it the seed 4 * 10 + 0 = 40.
const Row kCatalogue[] = {
    {"picture6.gif", Role::Mosaic, 0, 0},
    {"picture10.bmp", Role::Envelope, 0, 0},
    {"picture1.jpg", Role::Still, 0, 1, Scene::Stage, 0xE0A040},
    {"picture21.jpg", Role::Still, 0, 21, Scene::Outdoor, 0x88AACC},
    {"picture38.jpg", Role::Front, 9, 1},
    {"bac_0.jpg", Role::Back, 0, 0},
    {"fro_0.jpg", Role::Front, 0, 0},
    {"picture35.jpg", Role::Disc, 0, 0},
    {"fro_1.jpg", Role::Front, 1, 2},
    {"bac_1.jpg", Role::Back, 1, 0},
    {"picture36.jpg", Role::Photo, 0, 36, Scene::Portrait, 0x9DB4C0},
    {"picture37.jpg", Role::Disc, 1, 0},
    {"fro_2.jpg", Role::Front, 2, 3},
    {"bac_2.jpg", Role::Back, 2, 0},
    {"picture39.jpg", Role::Front, 10, 0},
    {"picture40.jpg", Role::Disc, 2, 0},
    {"picture22.jpg", Role::Front, 11, 2},
    {"bac_3.jpg", Role::Back, 3, 0},
    {"fro_3.jpg", Role::Front, 3, 1},
    {"bac_4.jpg", Role::Back, 4, 0},
    {"fro_4.jpg", Role::Front, 4, 0},
    {"picture17.jpg", Role::Poster, 4, 0},
    {"fro_6.jpg", Role::Front, 6, 2},
    {"bac_6.jpg", Role::Back, 6, 0},
    {"bac_5.jpg", Role::Back, 5, 0},
    {"fro_5.jpg", Role::Front, 5, 3},
    {"picture27.jpg", Role::Back, 7, 0},
    {"fro_14.jpg", Role::Front, 7, 0},
    {"picture11.jpg", Role::Front, 8, 1},
    {"picture12.jpg", Role::Back, 8, 0},
    {"fro_8.jpg", Role::Front, 12, 3},
    {"picture3.jpg", Role::Front, 13, 0},
    {"picture60.jpg", Role::Ticket, 0, 60},
    {"fro_17.jpg", Role::Poster, 1, 1},
    {"picture62.jpg", Role::Photo, 0, 62, Scene::Studio, 0x8A7A6A},
    {"fro_10.jpg", Role::Front, 14, 1},
    {"picture30.jpg", Role::Poster, 2, 2},
    {"fro3z.jpg", Role::Poster, 3, 0},
    {"picture9.jpg", Role::Front, 15, 2},
    {"fro_13.jpg", Role::Front, 16, 1},
    {"fro_16.jpg", Role::Photo, 0, 16, Scene::Stage, 0x4060E0},
    {"picture2.jpg", Role::Photo, 0, 2, Scene::Stage, 0xD04040},
    {"fro_15.jpg", Role::Front, 17, 3},
    {"picture4.jpg", Role::Poster, 5, 2},
    {"picture42.jpg", Role::Badge, 0, 42},
    {"picture41.jpg", Role::Poster, 6, 1},
    {"picture5.jpg", Role::Front, 18, 0},
    {"picture8.jpg", Role::Front, 19, 2},
    {"picture15.jpg", Role::Badge, 1, 15},
    {"fro_7.jpg", Role::Front, 20, 1},
    {"picture13.jpg", Role::Photo, 0, 13, Scene::Outdoor, 0x7FA7C9},
    {"picture61.jpg", Role::Front, 25, 3},
    {"picture14.jpg", Role::Front, 22, 0},
    {"picture24.jpg", Role::Photo, 0, 24, Scene::Studio, 0x8A6A4A},
    {"picture16.jpg", Role::Photo, 0, 16, Scene::Portrait, 0xC9A27F},
    {"picture25.jpg", Role::Photo, 0, 25, Scene::Stage, 0x50C878},
    {"ddd.jpg", Role::Photo, 0, 99, Scene::Outdoor, 0xA7C7E7},
    {"picture20.jpg", Role::Photo, 0, 20, Scene::Stage, 0xFF8C42},
    {"picture26.jpg", Role::Photo, 0, 26, Scene::Portrait, 0x6E8FB0},
    {"picture18.jpg", Role::Badge, 2, 18},
    {"fro_9.jpg", Role::Front, 21, 3},
    {"picture28.jpg", Role::Poster, 7, 1},
    {"picture29.jpg", Role::Photo, 0, 29, Scene::Studio, 0x5A7D9A},
    {"picture31.jpg", Role::Photo, 0, 31, Scene::Outdoor, 0xE8C07D},
    {"picture33.jpg", Role::Photo, 0, 33, Scene::Portrait, 0xB5838D},
    {"picture57.jpg", Role::Poster, 8, 0},
    {"picture32.jpg", Role::Photo, 0, 32, Scene::Portrait, 0x99AABB},
    {"picture34.jpg", Role::Poster, 19, 2},
    {"picture43.jpg", Role::Photo, 0, 43, Scene::Stage, 0xB565D8},
    {"picture45.jpg", Role::Photo, 0, 45, Scene::Studio, 0x7D5A50},
    {"picture47.jpg", Role::Disc, 7, 0},
    {"picture49.jpg", Role::Photo, 0, 49, Scene::Outdoor, 0x88B04B},
    {"picture67.jpg", Role::Photo, 0, 67, Scene::Stage, 0x3CB4C8},
    {"picture23.jpg", Role::Photo, 0, 23, Scene::Studio, 0x6B8E8E},
    {"picture46.jpg", Role::Photo, 0, 46, Scene::Outdoor, 0xD4A373},
    {"picture48.jpg", Role::Front, 24, 2},
    {"picture50.jpg", Role::Photo, 0, 50, Scene::Stage, 0xF25C54},
    {"picture53.jpg", Role::Front, 23, 1},
    {"picture51.jpg", Role::Poster, 26, 1},
    {"picture44.jpg", Role::Poster, 0, 3},
    {"picture52.jpg", Role::Photo, 0, 52, Scene::Portrait, 0xA0C4E8},
    {"picture55.jpg", Role::Photo, 0, 55, Scene::Stage, 0xFFD166},
    {"picture54.jpg", Role::Photo, 0, 54, Scene::Studio, 0x9C6644},
    {"picture56.jpg", Role::Poster, 9, 1},
    {"picture59.jpg", Role::Poster, 20, 2},
    {"picture58.jpg", Role::Poster, 26, 0},
    {"picture64.jpg", Role::Photo, 0, 64, Scene::Portrait, 0x86A8CF},
    {"picture63.jpg", Role::Front, 26, 3},
    {"picture66.jpg", Role::Photo, 0, 66, Scene::Stage, 0x7B61FF},
    {"picture65.jpg", Role::Still, 0, 65, Scene::Stage, 0x5FA8D3},
    {"picture7.gif", Role::Badge, 3, 7},
    {"picture19.jpg", Role::Disc, 19, 0},
    {"form1.ico", Role::Icon, 0, 0},
    {"hand.cur", Role::Cursor, 0, 0},
    {"form1.cur", Role::Cursor, 0, 0},
};

// The colour is the badge's enamel, from which badge() derives the darker rim and the colour of
// the lettering in the middle. The two texts go on the coloured ring above and below it.
struct BadgeText {
  QRgb colour;
  const char* top;
  const char* bottom;
};
// Indexed by Row::index of the Badge rows, so inserting an entry anywhere but at the end changes
// the badges already in the catalogue.
const BadgeText kBadges[] = {
    {0xC0392B, "FAN CLUB", "DAL 1990"},
    {0x3B2F6B, "TOUR", "1996"},
    {0xE4572E, "ESTATE", "1997"},
    {0xD62828, "FAN CLUB", "UFFICIALE"},
};

constexpr int kJpegQuality = 85;

// Turns a catalogue row into an image of exactly the size the manifest asks for. The result is
// still unencoded; encode() decides later how many colours survive.
QImage draw(const Row& row, QSize size) {
  // Bound for every role, even those that ignore it, which is why an index outside kRecords is not
  // allowed in any row.
  const Record& rec = kRecords[row.index];
  switch (row.role) {
    case Role::Front:
      return frontCover(size, rec, row.variant);
    case Role::Back:
      return backCover(size, rec);
    case Role::Disc:
      return disc(size, rec);
    case Role::Poster:
      // The seed joins record and kind, so posters of one record differ: record 26 gives 261 for
      // kind 1 and 260 for kind 0. Kinds must stay below 10 or seeds of neighbouring records would
      // meet.
      return poster(size, rec, row.variant, row.index * 10 + row.variant);
    case Role::Photo:
      return photo(size, {row.scene, row.variant, row.light});
    case Role::Still:
      return videoStill(size, {row.scene, row.variant, row.light});
    case Role::Ticket:
      return ticket(size, row.variant);
    case Role::Badge: {
      const BadgeText& b = kBadges[row.index];
      return badge(size, b.colour, b.top, b.bottom, row.variant, true);
    }
    case Role::Mosaic:
      return mosaic(size);
    case Role::Envelope:
      return envelope(size);
    case Role::Icon:
      return windowIcon(size);
    case Role::Cursor:
      return handCursor(size);
  }
  // Reached just for a value outside the enumeration. The switch has no default, so a compiler can
  // warn when a new role is added without a case.
  return {};
}

// Takes the image by value, so setting the resolution changes this copy and not the caller's
// image. An empty result means that the writer failed.
QByteArray jpeg(QImage image, bool progressive) {
  image.setDotsPerMeterX(3780);  // 96 dpi, so the file says the same on every machine
  image.setDotsPerMeterY(3780);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(kJpegQuality);
  writer.setProgressiveScanWrite(progressive);
  if (!writer.write(image)) return {};
  return bytes;
}

// The cursor's three values in the file's own palette: 16 colours (black first, white last,
// as the standard palette has them) or 256.
Indexed cursorPixels(const QImage& hand, int bits) {
  // The input must be the indexed image of handCursor(), whose pixel values are 0 for transparent,
  // 1 for black and 2 for white. The result keeps the shape but renumbers the colours for the
  // palette built below.
  Indexed out;
  out.width = hand.width();
  out.height = hand.height();
  const int colours = 1 << bits;
  for (int i = 0; i < colours; ++i) {
    // With 4 bits the greys run 0, 8, 16 up to 112 for entry 14, and entry 15 is forced to 255.
    // With 8 bits the entry number is the grey itself, so entry 255 is already white. Either way
    // black is first and white last.
    const int v = colours == 16 ? (i == 15 ? 255 : i * 8) : i;
    out.palette.append(qRgb(v, v, v));
  }
  for (int y = 0; y < hand.height(); ++y)
    for (int x = 0; x < hand.width(); ++x) {
      const int v = hand.pixelIndex(x, y);
      // Transparent pixels get colour 0, black, as well as their mask bit. In a cursor a masked
      // pixel is combined with the screen by XOR, so another colour there would tint or invert
      // what lies beneath.
      out.pixels.append(static_cast<unsigned char>(v == 2 ? colours - 1 : 0));
      out.transparent.append(v == 0);
    }
  return out;
}

// The image must suit the format: Cur reads palette indices through cursorPixels(), so it has to
// be paired with the Cursor role. An empty array tells main() that nothing could be encoded.
QByteArray encode(const assets::Asset& a, const QImage& image) {
  using assets::Format;
  switch (a.format) {
    case Format::JpegBaseline:
      return jpeg(image, false);
    case Format::JpegProgressive:
      return jpeg(image, true);
    case Format::Gif:
      return gif(quantize(image));
    case Format::Bmp:
      return bmp24(image);
    case Format::Ico:
      return iconFile(quantize(image), a.bitsPerPixel);
    case Format::Cur:
      return iconFile(cursorPixels(image, a.bitsPerPixel), a.bitsPerPixel, a.hotspotX, a.hotspotY);
    // main() skips these two formats before it draws, so they are listed to keep the switch
    // complete and fall through to the empty result.
    case Format::Swf:
    case Format::StoredState:
      break;
  }
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which loads the platform plugin in its constructor.
  // The offscreen plugin lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after the application object is made, since its constructor removes the options that
  // Qt itself understands from argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "usage: assetgen_pictures <folder>\n");
    return 2;
  }
  // Needs the application object, because the font database belongs to it. Without the fonts the
  // lettering would fall back to other families, so the tool stops before writing anything.
  if (!loadFonts()) {
    std::fprintf(stderr, "assetgen_pictures: the Lato and Liberation font files are missing\n");
    return 1;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "assetgen_pictures: cannot make %s\n", argv[1]);
    return 1;
  }
  // A picture that fails is reported and counted and the loop goes on, so one run lists all the
  // problems. The exit code is then 1.
  int failures = 0;
  for (const assets::Asset& a : assets::kAssets) {
    if (a.format == assets::Format::Swf || a.format == assets::Format::StoredState) continue;
    const Row* row = nullptr;
    // The search does not stop at the first match, so if a name stood twice the later row would
    // win.
    for (const Row& r : kCatalogue)
      if (r.file == a.file) row = &r;
    // The name is built from pointer and length, since a string view need not end in a zero byte.
    const QString name = QString::fromLatin1(a.file.data(), qsizetype(a.file.size()));
    if (!row) {
      std::fprintf(stderr, "assetgen_pictures: nothing draws %s\n", qPrintable(name));
      ++failures;
      continue;
    }
    const QByteArray bytes = encode(a, draw(*row, QSize(a.width, a.height)));
    QFile out(folder.filePath(name));
    // The order of the tests matters: an empty encoding is caught before the file is opened, so an
    // older picture of that name is not truncated. A short write also counts as a failure.
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
      std::fprintf(stderr, "assetgen_pictures: cannot write %s\n", qPrintable(out.fileName()));
      ++failures;
    }
  }
  return failures ? 1 : 0;
}
