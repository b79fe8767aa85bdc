// Long random sequences of clicks, double clicks, keys and thumb drags on the built window,
// compared with the model after every event. Offscreen; QTest's window-level input goes the
// way real input goes (stacking, focus).
//   BRENNOW_MODEL_SEED      first seed (default 20261221); sequence k uses seed + k
//   BRENNOW_MODEL_EVENTS    events in all (default 10000)
//   BRENNOW_MODEL_SEQUENCE  events per window, each a fresh start (default 2000)
#include <QApplication>
#include <QtTest>
#include <algorithm>

#include "desktop_fixture.h"
#include "model_harness.h"

namespace {

Qt::Key qtKey(model::Key k) {
  switch (k) {
    case model::Key::Tab:
      return Qt::Key_Tab;
    case model::Key::Backtab:
      return Qt::Key_Backtab;
    case model::Key::Left:
      return Qt::Key_Left;
    case model::Key::Right:
      return Qt::Key_Right;
    case model::Key::Up:
      return Qt::Key_Up;
    case model::Key::Down:
      return Qt::Key_Down;
    case model::Key::PageUp:
      return Qt::Key_PageUp;
    case model::Key::PageDown:
      return Qt::Key_PageDown;
    case model::Key::Home:
      return Qt::Key_Home;
    case model::Key::End:
      return Qt::Key_End;
    case model::Key::Space:
      return Qt::Key_Space;
    case model::Key::Return:
      return Qt::Key_Return;
  }
  return Qt::Key_unknown;
}

class QTestDriver : public model::Driver {
 public:
  void send(model::Window& w, const model::Event& e,
            const std::function<void(int)>& held) override {
    QWindow* win = w.window();
    switch (e.type) {
      case model::Event::Type::Click:
        QTest::mouseClick(win, Qt::LeftButton, {}, e.at);
        break;
      case model::Event::Type::DoubleClick:
        QTest::mouseDClick(win, Qt::LeftButton, {}, e.at);
        break;
      case model::Event::Type::Drag: {
        const std::vector<QPoint> path = model::dragPath(e);
        QTest::mousePress(win, Qt::LeftButton, {}, e.at);
        held(0);
        for (size_t k = 0; k < path.size(); ++k) {
          QTest::mouseMove(win, path[k]);
          held(int(k) + 1);
        }
        QTest::mouseRelease(win, Qt::LeftButton, {}, path.back());
        break;
      }
      case model::Event::Type::Key:
        QTest::keyClick(win, qtKey(e.key),
                        e.key == model::Key::Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    }
    QCoreApplication::processEvents();
  }
};

}  // namespace

class ModelTest : public QObject {
  Q_OBJECT
 public:
  explicit ModelTest(const handoff::Desktop& desktop) : desktop_(desktop) {}

 private slots:
  void randomUseMatchesTheModel();

 private:
  const handoff::Desktop& desktop_;
};

void ModelTest::randomUseMatchesTheModel() {
  const quint32 seed = quint32(model::envInt("BRENNOW_MODEL_SEED", 20261221));
  const int total = model::envInt("BRENNOW_MODEL_EVENTS", 10000);
  const int perWindow = model::envInt("BRENNOW_MODEL_SEQUENCE", 2000);

  QTestDriver driver;
  model::Runner runner(driver, QStringLiteral(BRENNOW_SHELL_LIBRARY), model::Window::Movie::Paused);
  model::Tally tally;
  if (const std::optional<QString> failure = runner.runSeeded(seed, total, perWindow, 300, &tally))
    QFAIL(qPrintable(*failure));
  qInfo(
      "%lld events, %lld comparisons with the model; %lld record turns, %lld page changes, "
      "%lld view changes, %d web and %d mail hand-offs",
      tally.events, tally.checks, tally.toggleTurns, tally.pageChanges, tally.viewChanges,
      tally.webHandOffs, tally.mailHandOffs);

  // Every hand-off reached the recording desktop handler once, whole, and nothing else did.
  QVERIFY(desktop_.waitUntilHandlersDone());
  QList<QByteArray> site{model::kSiteUrl}, mail{model::kMailUrl};
  int web = 0, mails = 0;
  for (const QList<QByteArray>& args : desktop_.records()) {
    if (args == site)
      ++web;
    else if (args == mail)
      ++mails;
    else
      QFAIL(qPrintable(QStringLiteral("the handler got: ") + QString::fromUtf8(args.join(' '))));
  }
  QCOMPARE(web, tally.webHandOffs);
  QCOMPARE(mails, tally.mailHandOffs);
}

int main(int argc, char** argv) {
  // The recorder stands in for the browser and the mail program; GLib reads these folders
  // once, so they are set before anything starts.
  handoff::Desktop desktop;
  if (!desktop.isValid()) return 1;
  desktop.applyToThisProcess();
  // QTest's watchdog stops a test function after five minutes; a long run takes longer.
  if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
    qputenv("QTEST_FUNCTION_TIMEOUT",
            QByteArray::number(std::max<qint64>(
                600000, qint64(model::envInt("BRENNOW_MODEL_EVENTS", 10000)) * 60)));
  QApplication app(argc, argv);
  ModelTest test(desktop);
  return QTest::qExec(&test, argc, argv);
}

#include "model_test.moc"
