// The model test on a real X server: the same random sequences, sent as real input by
// xdotool, to the window with its movie running. The hand-offs go to the recording handler
// of a desktop of the test's own, never to a browser.
//   BRENNOW_MODEL_SEED           first seed (default 20261221)
//   BRENNOW_MODEL_WINDOW_EVENTS  events in all (default 300), 150 per window
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyleHints>
#include <QThread>
#include <QtTest>

#include "desktop_fixture.h"
#include "model_harness.h"
#include "window_test_guard.h"

namespace {

QString xKey(model::Key k) {
  switch (k) {
    case model::Key::Tab:
      return QStringLiteral("Tab");
    case model::Key::Backtab:
      return QStringLiteral("shift+Tab");
    case model::Key::Left:
      return QStringLiteral("Left");
    case model::Key::Right:
      return QStringLiteral("Right");
    case model::Key::Up:
      return QStringLiteral("Up");
    case model::Key::Down:
      return QStringLiteral("Down");
    case model::Key::PageUp:
      return QStringLiteral("Prior");
    case model::Key::PageDown:
      return QStringLiteral("Next");
    case model::Key::Home:
      return QStringLiteral("Home");
    case model::Key::End:
      return QStringLiteral("End");
    case model::Key::Space:
      return QStringLiteral("space");
    case model::Key::Return:
      return QStringLiteral("Return");
  }
  return {};
}

class XdotoolDriver : public model::Driver {
 public:
  bool activate(model::Window& w) override {
    // No window manager here: the input focus is given to the window directly.
    if (!QTest::qWaitForWindowExposed(w.form().widget())) return false;
    xdotool({"windowfocus", "--sync", QString::number(w.form().widget()->winId())});
    settle();
    return QTest::qWaitForWindowActive(w.form().widget());
  }

  void send(model::Window& w, const model::Event& e,
            const std::function<void(int)>& held) override {
    const QString id = QString::number(w.form().widget()->winId());
    auto at = [&](QPoint p) {
      return QStringList{"mousemove",           "--sync", "--window", id, QString::number(p.x()),
                         QString::number(p.y())};
    };
    switch (e.type) {
      case model::Event::Type::Click:
        apart(e.at);
        xdotool(at(e.at) + QStringList{"click", "1"});
        break;
      case model::Event::Type::DoubleClick:
        apart(e.at);
        xdotool(at(e.at) + QStringList{"click", "--repeat", "2", "--delay", "40", "1"});
        break;
      case model::Event::Type::Drag: {
        apart(e.at);
        xdotool(at(e.at) + QStringList{"mousedown", "1"});
        settle();
        held(0);
        const std::vector<QPoint> path = model::dragPath(e);
        for (size_t k = 0; k < path.size(); ++k) {
          xdotool(at(path[k]));
          settle();
          held(int(k) + 1);
        }
        xdotool({"mouseup", "1"});
        break;
      }
      case model::Event::Type::Key:
        xdotool({"key", xKey(e.key)});
        break;
    }
    settle();
  }

 private:
  // Two presses close together in time and place make a double click; a sequence wants one
  // only where it says so.
  void apart(QPoint p) {
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int distance = hints->mouseDoubleClickDistance() + 2;
    if (lastPress_.isValid() && (p - last_).manhattanLength() <= 2 * distance &&
        lastPress_.elapsed() < hints->mouseDoubleClickInterval() + 100)
      QThread::msleep(ulong(hints->mouseDoubleClickInterval() + 100 - lastPress_.elapsed()));
    last_ = p;
    lastPress_.start();
  }

  static void xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
      qWarning("xdotool %s failed: %s", qPrintable(args.join(' ')),
               p.readAllStandardError().constData());
  }

  // Until the window has had every event that xdotool sent: a round trip to the X server
  // after the events, then Qt's delivery of what came before the reply.
  static void settle() {
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QGuiApplication::sync();
    QCoreApplication::processEvents();
  }

  QPoint last_;
  QElapsedTimer lastPress_;
};

}  // namespace

class ModelWindowTest : public QObject {
  Q_OBJECT
 public:
  explicit ModelWindowTest(const handoff::Desktop& desktop) : desktop_(desktop) {}

 private slots:
  void realInputMatchesTheModel();

 private:
  const handoff::Desktop& desktop_;
};

void ModelWindowTest::realInputMatchesTheModel() {
  if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
    QSKIP("xdotool is not installed");
  const quint32 seed = quint32(model::envInt("BRENNOW_MODEL_SEED", 20261221));
  const int total = model::envInt("BRENNOW_MODEL_WINDOW_EVENTS", 300);
  const int perWindow = 150;

  XdotoolDriver driver;
  model::Runner runner(driver, QStringLiteral(BRENNOW_SHELL_LIBRARY),
                       model::Window::Movie::Running);
  model::Tally tally;
  if (const std::optional<QString> failure = runner.runSeeded(seed, total, perWindow, 40, &tally))
    QFAIL(qPrintable(*failure));
  qInfo(
      "%lld real events, %lld comparisons with the model; %lld record turns, %lld page changes, "
      "%lld view changes, %d web and %d mail hand-offs",
      tally.events, tally.checks, tally.toggleTurns, tally.pageChanges, tally.viewChanges,
      tally.webHandOffs, tally.mailHandOffs);

  QVERIFY(desktop_.waitUntilHandlersDone());
  int web = 0, mail = 0;
  for (const QList<QByteArray>& args : desktop_.records()) {
    if (args == QList<QByteArray>{model::kSiteUrl})
      ++web;
    else if (args == QList<QByteArray>{model::kMailUrl})
      ++mail;
    else
      QFAIL(qPrintable(QStringLiteral("the handler got: ") + QString::fromUtf8(args.join(' '))));
  }
  QCOMPARE(web, tally.webHandOffs);
  QCOMPARE(mail, tally.mailHandOffs);
}

int main(int argc, char** argv) {
  BRENNOW_REQUIRE_DISPLAY();
  handoff::Desktop desktop;
  if (!desktop.isValid()) return 1;
  desktop.applyToThisProcess();
  QApplication app(argc, argv);
  ModelWindowTest test(desktop);
  return QTest::qExec(&test, argc, argv);
}

#include "model_window_test.moc"
