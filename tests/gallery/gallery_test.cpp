// What a user does with the gallery, on the built window: the two views, choosing a page,
// the keyboard beneath the intro panel, and the FRONT/BACK toggles. Clicks and keys go
// through the window the way real ones do.
#include <QScrollBar>
#include <QtTest>

#include "assets/manifest.h"
#include "built_form.h"
#include "scroll_bar_thumb.h"

using gallerytest::BuiltForm;
using gallerytest::changed;
using gallerytest::sorted;
using gallerytest::State;
using Keys = QStringList;

namespace {

// Colour values as BackColor() returns them, with red in the lowest byte: 0x00FFFF00 is blue FF,
// green FF, red 00.
constexpr uint32_t kCyan = 0x00FFFF00;
// Red FF, green E0, blue 00, the colour a button must have while its caption is BACK.
constexpr uint32_t kGoldenYellow = 0x0000E0FF;

// Rows of the toggle table: button, page index, front, back, flag.
struct Toggle {
  // Control name as nameOf() spells it; it also serves as the test row's name, so it must be
  // unique in the table.
  const char* button;
  // Counted from 0, so it equals the scroll bar value that shows the page; Label2 then reads page
  // + 1.
  int page;
  // Visible at the start, while back is hidden; one click swaps the two.
  const char* front;
  const char* back;
  // Name of a form variable without its prefix: state() holds it under "Form1." + flag.
  const char* flag;
};
// The row number is not the page: pages 5 and 6 carry two toggles each. TAVRIN must stay first,
// because spaceOnTavrinBeneathThePanel takes kToggles[0].
constexpr Toggle kToggles[] = {
    {"TAVRIN", 0, "fro(0)", "bac(0)", "tav"},     {"kestel", 1, "fro(1)", "bac(1)", "kes"},
    {"mibo", 2, "fro(2)", "bac(2)", "mib"},       {"fenk", 3, "fro(3)", "bac(3)", "fen"},
    {"lopa", 4, "fro(4)", "bac(4)", "lop"},       {"lop1", 5, "fro(5)", "bac(5)", "lvb1"},
    {"lop2", 5, "fro(6)", "bac(6)", "lvb2"},      {"Vandel", 6, "fro(14)", "Picture27", "van"},
    {"QORB", 6, "Picture11", "Picture12", "QRB"},
};

// Returns a reference into the static table, so it stays valid for the whole run. A name that is
// not in the table ends the program through qFatal.
const Toggle& toggleRow(const QString& button) {
  for (const Toggle& t : kToggles)
    if (button == QLatin1String(t.button)) return t;
  qFatal("no toggle %s", qPrintable(button));
}

// Gives a test one row per toggle. The row carries only the button's name, and the test gets the
// other fields back through toggleRow().
void addToggleRows() {
  QTest::addColumn<QString>("button");
  for (const Toggle& t : kToggles) QTest::newRow(t.button) << QString(t.button);
}

// What one turn of a record changes.
Keys turnOf(const Toggle& t) {
  // Sorted because changed() returns sorted keys and lists compare in order. For TAVRIN the keys
  // are TAVRIN.BackColor, TAVRIN.Caption, bac(0).Visible and fro(0).Visible. The flag is left out
  // on purpose of the comparison: a turn that altered it would fail.
  const QString b = t.button;
  return sorted({b + ".Caption", b + ".BackColor", QString(t.front) + ".Visible",
                 QString(t.back) + ".Visible"});
}

// The thumb of the page scroll bar, in the window's coordinates.
QPoint thumbCentre(BuiltForm& b) {
  // The control's widget has to be a QScrollBar; the thumb's rectangle is in the bar's own
  // coordinates and is mapped to the window, where the mouse events are sent.
  auto* bar = qobject_cast<QScrollBar*>(b.scrollBar().widget());
  const QRect thumb = scrollBarThumb(bar);
  return bar->mapTo(b.form().widget(), thumb.center());
}

}  // namespace

// Every test builds its own BuiltForm, so no page, caption or focus carries over to the next. Qt
// Test runs a slot ending in _data first, then the slot of the same name once for each row it
// added.
class GalleryTest : public QObject {
  Q_OBJECT

 private slots:
  // ---- the catalogue as built

  // Every page picture at its picture's own size plus its border, inside its page and inside
  // the window; only the nine pairs overlap.
  void picturesWholeAndInPlace() {
    BuiltForm b;
    const QRect client = b.form().widget()->rect();
    std::set<std::pair<std::string, std::string>> overlapping;
    for (int i = 0; i < 50; ++i) {
      const std::string f = "F(" + std::to_string(i) + ")";
      std::vector<tk::PictureBox*> boxes;
      for (tk::Control* c : b.form().children(&b.get(f)))
        if (c->kind() == tk::Kind::PictureBox) boxes.push_back(static_cast<tk::PictureBox*>(c));
      for (tk::PictureBox* box : boxes) {
        const std::string n = gallerytest::nameOf(*box);
        // The expected size comes from the asset's entry, not from the decoded image, so a picture
        // decoded at another size is caught.
        const assets::Asset& file = assets::asset(*box->record().picture);
        QVERIFY2(!box->picture().isNull(), n.c_str());
        QCOMPARE(box->picture().size(), QSize(file.width, file.height));
        const int border = box->borderWidth();
        // The border lies on both sides, hence twice: a picture 100 wide with a border of 2 needs
        // a box 104 wide.
        QCOMPARE(box->widget()->size(), QSize(file.width + 2 * border, file.height + 2 * border));
        // geometry() is in the parent's coordinates, so it can be held against the parent's own
        // rect.
        QVERIFY2(box->widget()->parentWidget()->rect().contains(box->widget()->geometry()),
                 n.c_str());
        // Mapping goes by geometry alone, so this also works for the pages that are hidden at the
        // time.
        const QRect inWindow(box->widget()->mapTo(b.form().widget(), QPoint(0, 0)),
                             box->widget()->size());
        QVERIFY2(client.contains(inWindow), n.c_str());
      }
      // y starts after x, so a pair is met once and keeps the order of boxes; that is why some
      // expected pairs name bac first and others fro.
      for (std::size_t x = 0; x < boxes.size(); ++x)
        for (std::size_t y = x + 1; y < boxes.size(); ++y)
          if (boxes[x]->widget()->geometry().intersects(boxes[y]->widget()->geometry()))
            overlapping.insert({gallerytest::nameOf(*boxes[x]), gallerytest::nameOf(*boxes[y])});
    }
    // In stored order, each pair as its page holds it.
    const std::set<std::pair<std::string, std::string>> pairs = {
        {"bac(0)", "fro(0)"}, {"fro(1)", "bac(1)"},     {"fro(2)", "bac(2)"},
        {"bac(3)", "fro(3)"}, {"bac(4)", "fro(4)"},     {"fro(6)", "bac(6)"},
        {"bac(5)", "fro(5)"}, {"Picture27", "fro(14)"}, {"Picture11", "Picture12"}};
    // Comparing whole sets fails on an overlap that is missing as well as on one too many.
    QCOMPARE(overlapping, pairs);
  }

  // The progressive JPEG files and the GIF show pixel for pixel as decoded.
  void unusualPicturesShowWhole_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("page");
    QTest::newRow("progressive Picture2") << "Picture2" << 15;
    QTest::newRow("progressive Picture4") << "Picture4" << 16;
    QTest::newRow("GIF Picture7") << "Picture7" << 49;
    QTest::newRow("baseline fro(0)") << "fro(0)" << 0;
  }
  void unusualPicturesShowWhole() {
    QFETCH(QString, picture);
    QFETCH(int, page);
    BuiltForm b;
    // The panel has to go first, since grab() would draw it over the page where it covers the
    // picture.
    b.clickOn("Command1");
    b.scrollBar().setValue(int16_t(page));
    auto& box = b.get<tk::PictureBox>(picture.toStdString());
    const int border = box.borderWidth();
    // Starts inside the border and takes the picture's size, so the frame is not compared.
    const QRect shown(box.widget()->mapTo(b.form().widget(), QPoint(border, border)),
                      box.picture().size());
    // Both images are brought to the same format, so that the comparison is about pixels and not
    // about how they are stored.
    const QImage grabbed =
        b.form().widget()->grab(shown).toImage().convertToFormat(QImage::Format_RGB32);
    // On a screen with a device pixel ratio of 2 the grab would be twice as large; that shows here
    // as a size mismatch before the pixels are compared.
    QCOMPARE(grabbed.size(), box.picture().size());
    QVERIFY(grabbed == box.picture().convertToFormat(QImage::Format_RGB32));
  }

  // ---- the two views

  void startState() {
    // Label2 is still empty although page 0 is showing: its number is written on entering or on a
    // change of page.
    BuiltForm b;
    QVERIFY(b.visible("Picture6"));
    QCOMPARE(b.visiblePages(), std::set<int>{0});
    QCOMPARE(b.label2(), QString());
    QCOMPARE(b.focused(), std::string("HScroll1"));
    for (const Toggle& t : kToggles) {
      QCOMPARE(b.button(t.button).Caption(), QString("FRONT"));
      QCOMPARE(b.button(t.button).BackColor(), kCyan);
      QVERIFY(b.visible(t.front));
      QVERIFY(!b.visible(t.back));
    }
  }

  void enterHidesThePanelAndWritesTheNumber() {
    BuiltForm b;
    const State before = b.state();
    b.clickOn("Command1");
    // The exact list also proves that entering leaves the page, the toggles and the scroll bar
    // alone.
    QCOMPARE(changed(before, b.state()), sorted({"Picture6.Visible", "Label2.Caption"}));
    QVERIFY(!b.visible("Picture6"));
    QCOMPARE(b.label2(), QString("1"));
  }

  void indietroBringsThePanelBackAndNothingElse() {
    BuiltForm b;
    b.clickOn("Command1");
    b.scrollBar().setValue(2);
    b.clickOn("mibo");
    // Taken with page 2 showing and mibo turned, so the later comparison covers both the page and
    // the record.
    const State before = b.state();
    b.clickOn("CommandButton1");
    QCOMPARE(changed(before, b.state()), Keys{"Picture6.Visible"});
    QVERIFY(b.visible("Picture6"));

    // And back in: the same page with its number and its record still turned.
    b.clickOn("Command1");
    // Entering writes the number again, but it is the same "3", so the whole state is equal.
    QCOMPARE(b.state(), before);
    QCOMPARE(b.visiblePages(), std::set<int>{2});
    QCOMPARE(b.label2(), QString("3"));
    QCOMPARE(b.button("mibo").Caption(), QString("BACK"));
    QVERIFY(b.visible("bac(2)"));
  }

  // ---- choosing a page

  void valueAtEitherEnd_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("number");
    QTest::newRow("End: last page") << Qt::Key_End << 49 << "50";
    QTest::newRow("End then Home: first page") << Qt::Key_Home << 0 << "1";
  }
  void valueAtEitherEnd() {
    QFETCH(Qt::Key, key);
    QFETCH(int, value);
    QFETCH(QString, number);
    BuiltForm b;
    b.key(Qt::Key_End);  // from 0, so that Home has a change to make
    // The End row has already had its key; the Home row goes to 49 first and then back to 0.
    if (key != Qt::Key_End) b.key(key);
    b.clickOn("Command1");
    QCOMPARE(int(b.scrollBar().Value()), value);
    QCOMPARE(b.visiblePages(), std::set<int>{value});
    QCOMPARE(b.label2(), number);
    QCOMPARE(b.form().variables().I, int16_t(50));
  }

  void everyPageAloneForItsValue() {
    BuiltForm b;
    b.clickOn("Command1");
    // 0 last: the bar starts there, and only a new value raises Change.
    for (int step = 1; step <= 50; ++step) {
      // Runs 1, 2, up to 49 and then 0, since 50 % 50 is 0.
      const int value = step % 50;
      const State before = b.state();
      b.scrollBar().setValue(int16_t(value));
      QCOMPARE(b.visiblePages(), std::set<int>{value});
      QCOMPARE(b.label2(), QString::number(value + 1));
      QCOMPARE(b.form().variables().I, int16_t(50));
      // Only pages change, never a control on one.
      for (const QString& key : changed(before, b.state()))
        QVERIFY2(key.startsWith("F(") || key == "Label2.Caption" || key == "HScroll1.Value" ||
                     key == "Form1.I",
                 qPrintable(key));
    }
  }

  void arrowButtonOfTheBar() {
    BuiltForm b;
    b.clickOn("Command1");
    // The click goes 4 pixels in from the right edge at half height, so the bar's style must draw
    // its arrow button there.
    QWidget* bar = b.scrollBar().widget();
    // The right arrow button, at the bar's right end.
    b.clickAt(bar->mapTo(b.form().widget(), QPoint(bar->width() - 4, bar->height() / 2)));
    QCOMPARE(int(b.scrollBar().Value()), 1);
    QCOMPARE(b.visiblePages(), std::set<int>{1});
    QCOMPARE(b.label2(), QString("2"));
  }

  void draggingTheThumbChangesNothingUntilRelease() {
    BuiltForm b;
    b.clickOn("Command1");
    // Includes HScroll1.Value, so the loop below also proves that the value itself waits for the
    // release.
    const State before = b.state();
    const QPoint start = thumbCentre(b);
    QTest::mousePress(b.window(), Qt::LeftButton, Qt::NoModifier, start);
    // Ten moves of 20 pixels with the button held, each compared with the state before the press.
    for (int dx = 20; dx <= 200; dx += 20) {
      QTest::mouseMove(b.window(), start + QPoint(dx, 0));
      QCoreApplication::processEvents();
      QCOMPARE(changed(before, b.state()), Keys{});
    }
    auto* bar = qobject_cast<QScrollBar*>(b.scrollBar().widget());
    // sliderPosition() follows the thumb while the value stands still. Without this check the loop
    // would pass even if the press had missed the thumb.
    QVERIFY2(bar->sliderPosition() > 0, "the thumb did not move");
    QTest::mouseRelease(b.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(200, 0));
    QCoreApplication::processEvents();
    // The value reached depends on the bar's geometry, so only its being above 0 is required; page
    // and number must then agree with it.
    const int value = b.scrollBar().Value();
    QVERIFY(value > 0);
    QCOMPARE(b.visiblePages(), std::set<int>{value});
    QCOMPARE(b.label2(), QString::number(value + 1));
  }

  // ---- the keyboard beneath the intro panel

  void rightArrowsBeneathThePanel() {
    BuiltForm b;
    // The bar holds the focus at the start, so three presses take it from 0 to 3 with the panel
    // still up.
    b.key(Qt::Key_Right, 3);
    QVERIFY(b.visible("Picture6"));  // nothing seen yet
    QCOMPARE(b.visiblePages(), std::set<int>{3});
    b.clickOn("Command1");
    QVERIFY(!b.visible("Picture6"));
    QCOMPARE(b.visiblePages(), std::set<int>{3});
    QCOMPARE(b.label2(), QString("4"));
  }

  // Each cycle is a full round: it begins with the control after HScroll1 and ends on HScroll1.
  // Row names count pages from 1, the page column from 0, so page 36 is value 35.
  void tabCycle_data() {
    QTest::addColumn<bool>("intro");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("cycle");
    const QStringList panel = {"Picture6", "Command1", "Picture21",
                               "Picture1", "Command2", "Picture10"};
    const QStringList page1 = {"Picture35", "fro(0)", "TAVRIN", "Picture38"};
    QTest::newRow("intro view, page 1")
        << true << 0 << (QStringList{"CommandButton1"} + page1 + panel + QStringList{"HScroll1"});
    QTest::newRow("gallery view, page 1")
        << false << 0 << (QStringList{"CommandButton1"} + page1 + QStringList{"HScroll1"});
    // The panel's controls come between the two controls of this page, so the panel cannot simply
    // be added at the end of a cycle.
    QTest::newRow("intro view, page 36") << true << 35
                                         << (QStringList{"CommandButton1", "Picture23"} + panel +
                                             QStringList{"Picture67", "HScroll1"});
    QTest::newRow("gallery view, page 36")
        << false << 35 << QStringList{"CommandButton1", "Picture23", "Picture67", "HScroll1"};
    // Only the front pictures appear, since hidden controls take no focus, and lop2 comes before
    // lop1, unlike in the toggle table.
    QTest::newRow("gallery view, page 6")
        << false << 5
        << QStringList{"CommandButton1", "fro(5)", "fro(6)", "lop2", "lop1", "HScroll1"};
  }
  void tabCycle() {
    QFETCH(bool, intro);
    QFETCH(int, page);
    QFETCH(QStringList, cycle);
    BuiltForm b;
    b.scrollBar().setValue(int16_t(page));
    if (!intro) b.clickOn("Command1");
    // Clicking Command1 can move the focus, so the round is started from the bar explicitly.
    b.scrollBar().widget()->setFocus(Qt::OtherFocusReason);
    QCOMPARE(b.focused(), std::string("HScroll1"));
    for (const QString& next : cycle) {
      b.key(Qt::Key_Tab);
      QCOMPARE(QString::fromStdString(b.focused()), next);
    }
  }

  void spaceOnIndietroBeneathThePanel() {
    BuiltForm b;
    b.key(Qt::Key_Tab);
    QCOMPARE(b.focused(), std::string("CommandButton1"));
    const State before = b.state();
    b.key(Qt::Key_Space);
    // The panel is already visible, so the button that brings it back has nothing to change.
    QCOMPARE(changed(before, b.state()), Keys{});
  }

  void spaceOnTavrinBeneathThePanel() {
    BuiltForm b;
    // The four stops are CommandButton1, Picture35, fro(0) and TAVRIN, as in the tab cycle of page
    // 1.
    b.key(Qt::Key_Tab, 4);
    QCOMPARE(b.focused(), std::string("TAVRIN"));
    const State before = b.state();
    b.key(Qt::Key_Space);
    QCOMPARE(changed(before, b.state()), turnOf(kToggles[0]));
    QVERIFY(b.visible("Picture6"));  // unseen
    b.clickOn("Command1");
    QCOMPARE(b.visiblePages(), std::set<int>{0});
    QVERIFY(b.visible("bac(0)"));
    QVERIFY(!b.visible("fro(0)"));
    QCOMPARE(b.button("TAVRIN").Caption(), QString("BACK"));
    QCOMPARE(b.button("TAVRIN").BackColor(), kGoldenYellow);
  }

  // ---- the toggles

  void oneClickTurnsOnlyItsOwnRecord_data() { addToggleRows(); }
  void oneClickTurnsOnlyItsOwnRecord() {
    QFETCH(QString, button);
    const Toggle& t = toggleRow(button);
    BuiltForm b;
    b.clickOn("Command1");
    b.scrollBar().setValue(int16_t(t.page));
    // Taken after the page is chosen, so that only the click's own effects are counted.
    const State before = b.state();
    b.clickOn(t.button);
    QCOMPARE(changed(before, b.state()), turnOf(t));
    QCOMPARE(b.button(t.button).Caption(), QString("BACK"));
    QCOMPARE(b.button(t.button).BackColor(), kGoldenYellow);
    QVERIFY(!b.visible(t.front));
    QVERIFY(b.visible(t.back));
    // turnOf() does not list the flag, so it was 0 before the click too. A misspelt flag name
    // would give an empty string here and fail.
    QCOMPARE(b.state()[std::string("Form1.") + t.flag], QString("0"));
  }

  void twoClicksTurnItBack_data() { addToggleRows(); }
  void twoClicksTurnItBack() {
    QFETCH(QString, button);
    const Toggle& t = toggleRow(button);
    BuiltForm b;
    b.clickOn("Command1");
    b.scrollBar().setValue(int16_t(t.page));
    const State before = b.state();
    b.clickOn(t.button);
    b.clickOn(t.button);
    // The whole state is compared, so a leftover in any other control or variable would fail as
    // well.
    QCOMPARE(b.state(), before);
    QCOMPARE(b.button(t.button).Caption(), QString("FRONT"));
    QCOMPARE(b.button(t.button).BackColor(), kCyan);
  }

  void turnedRecordsStayTurned() {
    BuiltForm b;
    b.clickOn("Command1");
    for (const Toggle& t : kToggles) {
      // For the second toggle of a page the value is unchanged, so no Change is raised and the
      // page simply stays.
      b.scrollBar().setValue(int16_t(t.page));
      b.clickOn(t.button);
    }
    // Page 6 is showing here, as the last row is QORB; the loop further down ends on the same
    // page.
    const State turned = b.state();
    // Through every page, out to the panel and back in.
    for (int value : {49, 10, 0, 3, 6}) b.scrollBar().setValue(int16_t(value));
    b.clickOn("CommandButton1");
    b.clickOn("Command1");
    for (const Toggle& t : kToggles) {
      b.scrollBar().setValue(int16_t(t.page));
      QCOMPARE(b.button(t.button).Caption(), QString("BACK"));
      QCOMPARE(b.button(t.button).BackColor(), kGoldenYellow);
      QVERIFY(b.visible(t.back));
      QVERIFY(!b.visible(t.front));
    }
    // Nothing but the page and its number differs from when the last record was turned.
    for (const QString& key : changed(turned, b.state()))
      QVERIFY2(key.startsWith("F(") || key == "Label2.Caption" || key == "HScroll1.Value",
               qPrintable(key));
  }

  // Each caption differs from FRONT and BACK in case, blanks or length, so only an exact match may
  // turn a record.
  void anyOtherCaptionMakesAClickChangeNothing_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("lower case") << "front";
    QTest::newRow("trailing blank") << "FRONT ";
    QTest::newRow("empty") << "";
    QTest::newRow("back, lower case") << "back";
    QTest::newRow("leading blank") << " BACK";
  }
  void anyOtherCaptionMakesAClickChangeNothing() {
    QFETCH(QString, caption);
    BuiltForm b;
    b.clickOn("Command1");
    // Set before the state is taken, so the new caption does not count as a change made by the
    // click.
    b.button("TAVRIN").setCaption(caption);
    const State before = b.state();
    b.clickOn("TAVRIN");
    QCOMPARE(changed(before, b.state()), Keys{});
    QCOMPARE(b.form().variables().tav, int16_t(0));
  }

  // "ENTER" hides itself with the panel: the second click of a double click reaches what lies
  // beneath. Five toggles reach under the ends of the button.
  void doubleClickOnEnter_data() { addToggleRows(); }
  void doubleClickOnEnter() {
    QFETCH(QString, button);
    const Toggle& t = toggleRow(button);
    const std::set<std::string> beneath = {"TAVRIN", "kestel", "mibo", "lopa", "lop2"};
    BuiltForm b;
    // The page is chosen with the panel still up, so the toggle lies beneath Command1 when the
    // double click comes.
    b.scrollBar().setValue(int16_t(t.page));
    const QWidget* root = b.form().widget();
    const QWidget* enter = b.get("Command1").widget();
    const QWidget* toggle = b.get(t.button).widget();
    // The two buttons have different parents, so both rectangles are mapped to the window before
    // they are compared.
    const QRect e(enter->mapTo(root, QPoint(0, 0)), enter->size());
    const QRect g(toggle->mapTo(root, QPoint(0, 0)), toggle->size());
    // Checked for all nine rows, so a moved button fails the test instead of quietly skipping the
    // double click. fenk, lop1, Vandel and QORB end after this check.
    QCOMPARE(e.intersects(g), beneath.count(t.button) == 1);
    if (!e.intersects(g)) return;

    const State before = b.state();
    // The centre of the overlap lies in both buttons: the first click hides the panel, and the
    // second falls on the toggle at the same point.
    QTest::mouseDClick(b.window(), Qt::LeftButton, Qt::NoModifier, e.intersected(g).center());
    QCoreApplication::processEvents();
    // The number was written already when the page was chosen beneath the panel.
    Keys want = turnOf(t) << "Picture6.Visible";
    // Setting 0 on a bar already at 0 raises no Change, so for page 0 the number is first written
    // by entering. For page 4 it already reads "5".
    if (t.page == 0) want << "Label2.Caption";
    QCOMPARE(changed(before, b.state()), sorted(want));
    QCOMPARE(b.label2(), QString::number(t.page + 1));
    QCOMPARE(b.button(t.button).Caption(), QString("BACK"));
  }
};

// Supplies main() and runs the slots. The moc include after it is needed because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(GalleryTest)
#include "gallery_test.moc"
