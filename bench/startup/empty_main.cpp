// The floor under both start-up figures: a Qt Widgets window of the gallery's size that shows
// nothing but its background. It runs until it is closed or killed.
#include <QApplication>
#include <QPalette>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Brennow empty"));
  window.setFixedSize(794, 575);
  QPalette pal = window.palette();
  pal.setColor(QPalette::Window, QColor::fromRgb(0xff00ff));
  window.setPalette(pal);
  window.setAutoFillBackground(true);
  window.show();
  return app.exec();
}
