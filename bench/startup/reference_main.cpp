// The yardstick for the gallery's start-up: the plainest Qt Widgets program that does the same
// picture work. It decodes the gallery's 92 pictures one after another on one thread, from the
// same embedded resources, puts each into a QLabel of one window, and shows the window. It runs
// until it is closed or killed.
//
// The labels overlap in a cascade; the last one lies on top at kLastAt, where the start-up
// watcher looks for it on a background of kBackground.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include "assets/manifest.h"

namespace {
constexpr int kWidth = 794, kHeight = 575;
constexpr QPoint kLastAt{20, 20};
constexpr QRgb kBackground = 0xff00ff;  // magenta: in no picture as a flat area
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Brennow reference"));
  window.setFixedSize(kWidth, kHeight);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(kBackground));
  window.setPalette(pal);
  window.setAutoFillBackground(true);

  const QString prefix = QString::fromLatin1(
      assets::kResourcePrefix.data(), static_cast<qsizetype>(assets::kResourcePrefix.size()));
  int n = 0;
  QLabel* last = nullptr;
  for (const assets::Asset& a : assets::kAssets) {
    if (!assets::isPicture(a.format)) continue;
    last = new QLabel(&window);
    last->setPixmap(QPixmap(
        prefix + QString::fromLatin1(a.file.data(), static_cast<qsizetype>(a.file.size()))));
    last->move((n * 29) % (kWidth - 120) + 40, (n * 17) % (kHeight - 120) + 40);
    last->resize(last->sizeHint());
    ++n;
  }
  if (last) last->move(kLastAt);
  window.show();
  return app.exec();
}
