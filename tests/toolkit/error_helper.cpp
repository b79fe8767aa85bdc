// A small program whose handler fails, left to the toolkit's own reaction. It plays the user
// too: it reads the message box that comes up and presses its button.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "small_form.h"
#include "toolkit/form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("brennow"));
  const tk::Definition def = small_form::definition();
  tk::Form form(def, {});
  form.bind("Under", tk::Event::Click, [&] {
    form.get<tk::Label>("Cap").setCaption(QStringLiteral("changed"));
    form.array<tk::PictureBox>("pic")(3);
    std::printf("not reached\n");
  });
  form.bind("Cover", tk::Event::Click, [] { std::printf("delivered after the error\n"); });
  form.show();

  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("title: %s\ntext: %s\ncaption kept: %s\n", qPrintable(box->windowTitle()),
                  qPrintable(box->text()), qPrintable(form.get<tk::Label>("Cap").Caption()));
      std::fflush(stdout);
      // A click queued while the box is up must not reach its handler afterwards.
      QTimer::singleShot(0, [&] { form.raiseEvent(*form.find("Cover"), tk::Event::Click); });
      box->button(QMessageBox::Ok)->click();
    }
  });
  user.start(20);
  QTimer::singleShot(0, [&] { form.raiseEvent(*form.find("Under"), tk::Event::Click); });
  const int rc = app.exec();
  std::printf("exit %d\n", rc);
  return rc;
}
