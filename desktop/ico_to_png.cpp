// Build tool: the window's ICO icon, decoded by Qt, written as the PNG that the desktop's icon
// theme takes, so that the program's icon is the window's and is never drawn twice.
//   brennow_ico_to_png INPUT.ico OUTPUT.png
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

#include "assets/manifest.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s INPUT.ico OUTPUT.png\n", argv[0]);
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]), "ico");
  const QImage image = reader.read();
  if (image.isNull()) {
    std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  constexpr const assets::Asset& icon = assets::asset("form1.ico");
  if (image.width() != icon.width || image.height() != icon.height) {
    std::fprintf(stderr, "%s: %dx%d, not %dx%d\n", argv[1], image.width(), image.height(),
                 icon.width, icon.height);
    return 1;
  }
  if (!image.save(QString::fromLocal8Bit(argv[2]), "png")) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
