// Start-up: the player stands in for the animation control, Form1 is the one window, and the
// program runs until that window is closed.
#include <malloc.h>

#include <QApplication>

#include "gallery/definition.h"
#include "gallery/form1.h"
#include "toolkit/form.h"

#ifdef BRENNOW_HAVE_MOVIE
#include "movie/player.h"
#endif

int main(int argc, char** argv) {
  // At start the decoding threads allocate the 40 MB of pictures and sound all at once, and
  // all of it is kept to the end: from heaps grown in large steps rather than a mapping for
  // each picture, they spend less time waiting on one another for the address space.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, 64 << 20);
  tk::Form::preload(gallery::form1Definition());
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brennow"));
  QApplication::setApplicationVersion(QStringLiteral("1.00"));

  tk::ComponentRegistry components;
#ifdef BRENNOW_HAVE_MOVIE
  components.add("ShockwaveFlashObjectsCtl.ShockwaveFlash",
                 [](QWidget* parent, const QByteArray& storedState) -> QWidget* {
                   return new movie::Player(storedState, parent);
                 });
#endif

  gallery::Form1 form(gallery::form1Definition(), components);
  form.show();
  return app.exec();
}
