// A desktop with no browser and no mail program: both clicks change nothing in the window,
// show nothing and raise nothing, and GoURL passes on the shell's refusal.
#include <QTest>

#include "desktop_fixture.h"
#include "shown_form.h"

class HandoffNoProgramTest : public QObject {
  Q_OBJECT
 private slots:
  void goUrlReturnsTheRefusal();
  void clicksChangeNothing_data();
  void clicksChangeNothing();
};

void HandoffNoProgramTest::goUrlReturnsTheRefusal() {
  handoff::ShownForm shown;
  QCOMPARE(shown.form().GoURL(QStringLiteral("http://www.brennow.example/index.htm")), 31);
  QVERIFY(shown.errors().empty());
}

void HandoffNoProgramTest::clicksChangeNothing_data() {
  QTest::addColumn<QByteArray>("control");
  QTest::newRow("OFFICIAL SITE") << QByteArray("Command2");
  QTest::newRow("envelope") << QByteArray("Picture10");
}

void HandoffNoProgramTest::clicksChangeNothing() {
  QFETCH(QByteArray, control);
  handoff::ShownForm shown;
  QVERIFY(shown.isExposed());
  // The first click settles what any click does to a button (focus, pressed look).
  shown.clickOn(control.toStdString());
  const auto state = shown.state();
  const QImage image = shown.image();
  const QWidgetList windows = QApplication::topLevelWidgets();
  shown.clickOn(control.toStdString());
  QVERIFY(shown.errors().empty());
  QVERIFY(shown.state() == state);
  QCOMPARE(shown.image(), image);
  QCOMPARE(QApplication::topLevelWidgets(), windows);
  QVERIFY(shown.form().shellExecuteDeclaration().entry() != nullptr);
}

int main(int argc, char** argv) {
  const handoff::Desktop desktop(handoff::Desktop::Handler::None);
  if (!desktop.isValid()) return 1;
  desktop.applyToThisProcess();
  QApplication app(argc, argv);
  HandoffNoProgramTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "handoff_noprogram_test.moc"
