// Form1 as it stands at start: built from its definition, loaded and shown, offscreen.
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "assets/manifest.h"
#include "gallery/definition.h"
#include "gallery/form1.h"
#include "toolkit/basic.h"
#include "toolkit/form.h"

using tk::Control;
using tk::Kind;

namespace {

// "F(3)" for a member of a control array, the bare name for a single control. The length is passed
// along because a string view need not end in a zero byte.
QString idOf(const Control& c) {
  QString s = QString::fromLatin1(c.name().data(), qsizetype(c.name().size()));
  if (c.isArrayMember()) s += QStringLiteral("(%1)").arg(c.record().index);
  return s;
}

}  // namespace

// Checks the form against fixed numbers and names. QTest calls init() and cleanup() around each
// test function, so each gets a newly built form, and a test may hide controls or move the focus
// without disturbing the next.
class StartupTest : public QObject {
  Q_OBJECT

  tk::ComponentRegistry components_;
  std::unique_ptr<gallery::Form1> form_;

  QWidget* window() const { return form_->widget(); }
  // An index of -1 asks for a control outside any array. A wrong name aborts the whole run, which
  // is why callers can use the reference without a check.
  Control& control(std::string_view name, int16_t index = -1) const {
    Control* c = form_->find(name, index);
    if (!c) qFatal("no control %.*s", int(name.size()), name.data());
    return *c;
  }

 private slots:
  void init() {
    form_ = std::make_unique<gallery::Form1>(gallery::form1Definition(), components_);
    form_->show();
    // Focus, key presses and grabbed images need a window that is really shown. If this fails, the
    // test function itself is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(window()));
  }
  void cleanup() { form_.reset(); }

  void windowSettings() {
    QCOMPARE(window()->windowTitle(),
             QStringLiteral("Cover dei Brennow(Risoluzione consigliata 800*600)"));
    QCOMPARE(window()->size(), QSize(794, 575));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(window()->minimumSize(), window()->maximumSize());
    QVERIFY(!(window()->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(window()->geometry().topLeft(), QPoint(4, 23));
    const QList<QSize> iconSizes = window()->windowIcon().availableSizes();
    QCOMPARE(iconSizes, QList<QSize>{QSize(16, 16)});
    // The window stores a cursor but no pointer setting: the arrow.
    QVERIFY(!window()->testAttribute(Qt::WA_SetCursor));
  }

  void controlsByKind() {
    std::map<Kind, int> count;
    for (Control* c : form_->controls()) ++count[c->kind()];
    // The six kinds below add up to this total: 92 + 50 + 12 + 3 + 1 + 1 = 159. A control of
    // another kind would therefore upset at least one of the numbers.
    QCOMPARE(int(form_->controls().size()), 159);
    QCOMPARE(count[Kind::PictureBox], 92);
    QCOMPARE(count[Kind::Frame], 50);
    QCOMPARE(count[Kind::CommandButton], 12);
    QCOMPARE(count[Kind::Label], 3);
    QCOMPARE(count[Kind::HScrollBar], 1);
    QCOMPARE(count[Kind::ActiveX], 1);
  }

  void namesAndArrays() {
    // The form's own name is put in first, and an array counts once: the fifty members of F add a
    // single name.
    std::set<std::string_view> names{form_->name()};
    for (Control* c : form_->controls()) names.insert(c->name());
    QCOMPARE(int(names.size()), 90);
    QCOMPARE(form_->array<tk::Frame>("F").count(), size_t(50));
    QCOMPARE(form_->array<tk::PictureBox>("bac").count(), size_t(7));
    const auto fro = form_->array<tk::PictureBox>("fro");
    // Sixteen members, though 11 and 12 are missing, so the indexes reach at least 17. Code that
    // walks this array must not take count() as its upper limit.
    QCOMPARE(fro.count(), size_t(16));
    for (int16_t missing : {int16_t(11), int16_t(12), int16_t(18)})
      QVERIFY(fro.members().find(missing) == fro.members().end());
  }

  void containment() {
    // Every control's surface lies in its container's.
    for (Control* c : form_->controls()) {
      QWidget* expected = c->container() ? c->container()->widget() : window();
      QCOMPARE(c->widget()->parentWidget(), expected);
    }
    // Together with the two sums below this covers the whole form: 55 directly on it, 7 in
    // Picture6 and 97 on the pages make 159, so no control sits in any other container.
    QCOMPARE(form_->children(nullptr).size(), size_t(55));
    QCOMPARE(form_->children(&control("Picture6")).size(), size_t(7));
    size_t onPages = 0;
    const tk::ControlArray<tk::Frame> pages = form_->array<tk::Frame>("F");
    for (const auto& [index, page] : pages.members()) onPages += form_->children(page).size();
    QCOMPARE(onPages, size_t(97));
  }

  void hiddenAtStart() {
    int pages = 0, pictures = 0;
    for (Control* c : form_->controls()) {
      // Asks for the control's own setting. A control that is out of sight only because its page
      // is hidden still has Visible true and is not counted.
      if (c->Visible() != tk::False) continue;
      QVERIFY(!c->widget()->isVisible());
      (c->kind() == Kind::Frame ? pages : pictures)++;
      QVERIFY(c->kind() == Kind::Frame || c->kind() == Kind::PictureBox);
    }
    QCOMPARE(pages, 49);
    QCOMPARE(pictures, 9);
    QCOMPARE(control("F", 0).Visible(), tk::True);
  }

  void handCursorsInEffect() {
    QSet<QString> hand;
    for (Control* c : form_->controls()) {
      // The attribute is set on a widget with a cursor of its own. cursor() alone would also
      // report one inherited from the parent.
      if (!c->widget()->testAttribute(Qt::WA_SetCursor)) continue;
      const QCursor cursor = c->widget()->cursor();
      QCOMPARE(cursor.shape(), Qt::BitmapCursor);
      QCOMPARE(cursor.hotSpot(), QPoint(12, 1));
      hand << idOf(*c);
    }
    QCOMPARE(hand,
             (QSet<QString>{"Picture10", "Command1", "Command2", "CommandButton1", "TAVRIN",
                            "kestel", "mibo", "fenk", "lopa", "lop1", "lop2", "Vandel", "QORB"}));
  }

  void everyTabIndexOnce() {
    std::vector<int> indexes;
    for (Control* c : form_->controls()) indexes.push_back(c->tabIndex());
    // Once sorted, the values must be 0 to 158. A duplicate or a gap shows at the first place that
    // is off: 0, 1, 1, 3 fails at 2.
    std::sort(indexes.begin(), indexes.end());
    for (int i = 0; i < 159; ++i) QCOMPARE(indexes[size_t(i)], i);
  }

  // The window's focusWidget() names the child that has or would get the focus, so the check does
  // not depend on the window being active.
  void focusOnHScroll1AtStart() { QCOMPARE(window()->focusWidget(), control("HScroll1").widget()); }

  void tabCycleOfTheIntroView() {
    const QStringList expected{"HScroll1",  "CommandButton1", "Picture35", "fro(0)",    "TAVRIN",
                               "Picture38", "Picture6",       "Command1",  "Picture21", "Picture1",
                               "Command2",  "Picture10",      "HScroll1"};
    QStringList seen;
    // The name is noted before Tab is pressed, so the first entry is the focus at start. Twelve
    // different stops follow one another, and the thirteenth entry, HScroll1 again, proves that
    // the cycle closes.
    for (int i = 0; i < expected.size(); ++i) {
      seen << window()->focusWidget()->objectName();
      QTest::keyClick(window()->windowHandle(), Qt::Key_Tab);
    }
    QCOMPARE(seen, expected);
  }

  void loadClearedTheFlags() {
    const gallery::Form1::Variables v = form_->variables();
    for (int16_t flag : {v.mib, v.QRB, v.tav, v.fen, v.kes, v.lop, v.lvb1, v.lvb2, v.van})
      QCOMPARE(flag, int16_t(0));
  }

  void exactlyTheFifteenBindings() {
    std::set<std::pair<std::string, tk::Event>> bound;
    for (const tk::Form::Binding& b : form_->bindings()) bound.emplace(b.control, b.event);
    const std::set<std::pair<std::string, tk::Event>> expected{
        {"Form1", tk::Event::Load},           {"Command1", tk::Event::Click},
        {"CommandButton1", tk::Event::Click}, {"HScroll1", tk::Event::Change},
        {"TAVRIN", tk::Event::Click},         {"kestel", tk::Event::Click},
        {"mibo", tk::Event::Click},           {"fenk", tk::Event::Click},
        {"lopa", tk::Event::Click},           {"lop1", tk::Event::Click},
        {"lop2", tk::Event::Click},           {"Vandel", tk::Event::Click},
        {"QORB", tk::Event::Click},           {"Command2", tk::Event::Click},
        {"Picture10", tk::Event::Click}};
    QCOMPARE(bound, expected);
    // The set above would swallow a binding made twice. Fifteen entries for fifteen different
    // pairs rule that out.
    QCOMPARE(form_->bindings().size(), size_t(15));
  }

  void autoSizeAgainstThePictures() {
    int boxes = 0;
    for (Control* c : form_->controls()) {
      if (c->kind() != Kind::PictureBox) continue;
      ++boxes;
      const auto& box = static_cast<tk::PictureBox&>(*c);
      // Each picture box is expected to have a picture in its record; the optional is read without
      // a check.
      const assets::Asset& a = assets::asset(*c->record().picture);
      QCOMPARE(box.picture().size(), QSize(a.width, a.height));
      const int border = box.borderWidth();
      // A record without a border style counts as style 1, which takes one pixel on each side.
      QCOMPARE(border, c->record().borderStyle.value_or(1) == 1 ? 1 : 0);
      // The border lies outside the picture: one of 100 by 50 pixels with a border needs a widget
      // of 102 by 52. The record holds 15 times that, 1530 by 780.
      QCOMPARE(c->widget()->size(), QSize(a.width + 2 * border, a.height + 2 * border));
      QCOMPARE(c->widget()->size() * 15, QSize(c->record().width, c->record().height));
    }
    QCOMPARE(boxes, 92);
  }

  void introViewShowsThePanelAlone() {
    // What the window shows is what the panel shows, within the client area: no pixel of
    // a page or of the bottom bar.
    const QImage shot = window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The panel is larger than the window, 810 by 612, so only its top left part of the window's
    // size is compared. Both images get the same format first, so that the comparison depends on
    // the pixels alone.
    const QImage panel = control("Picture6")
                             .widget()
                             ->grab()
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(0, 0, 794, 575);
    QCOMPARE(shot.size(), QSize(794, 575));
    QVERIFY(shot == panel);
    // The same check does see the page once the panel is gone.
    control("Picture6").setVisible(tk::False);
    QVERIFY(window()->grab().toImage().convertToFormat(QImage::Format_RGB32) != shot);
  }

  void envelopeLiesOverTheBand() {
    const QImage shot = window()->grab().toImage();
    QWidget* envelope = control("Picture10").widget();
    // Mapped to the window because a widget's own position is relative to its container, while the
    // image is taken from the whole window.
    const QRect at(envelope->mapTo(window(), QPoint(0, 0)), envelope->size());
    QCOMPARE(at, QRect(704, 2, 28, 19));
    const QImage picture = static_cast<tk::PictureBox&>(control("Picture10")).picture();
    for (int y = 0; y < at.height(); ++y)
      for (int x = 0; x < at.width(); ++x)
        QCOMPARE(shot.pixelColor(at.x() + x, at.y() + y), picture.pixelColor(x, y));
    // Yellow band around it, 24 pixels high, one pixel short of the right edge.
    const QColor yellow(255, 255, 0);
    // The envelope covers x 704 to 731 and y 2 to 20. These points lie to its left, to its right,
    // below it and in the band's last corner; the two checks after them take the first column and
    // the first row outside the band.
    for (QPoint p : {QPoint(700, 1), QPoint(735, 10), QPoint(718, 22), QPoint(792, 23)})
      QCOMPARE(shot.pixelColor(p), yellow);
    QVERIFY(shot.pixelColor(793, 10) != yellow);
    QVERIFY(shot.pixelColor(718, 24) != yellow);
  }

  void pagesAndPanelAreCutAtTheClientArea() {
    QCOMPARE(control("Picture6").widget()->size(), QSize(810, 612));
    QCOMPARE(control("F", 0).widget()->size(), QSize(800, 449));
    // The visible children together reach at least to all four edges. The grabbed image still has
    // the client area's size, so what sticks out is cut off and does not enlarge the window.
    QCOMPARE(window()->childrenRect().intersected(window()->rect()), window()->rect());
    QCOMPARE(window()->grab().size(), QSize(794, 575));
  }
};

// The run-time error path on a definition changed for the test: a scroll bar whose Max
// names a page that does not exist.
class ErrorPathTest : public QObject {
  Q_OBJECT

 private slots:
  void pageWalkStopsAtTheMissingPage() {
    const tk::Definition& real = gallery::form1Definition();
    // The records are copied because the definition is shared and constant; only the copy gets the
    // changed Max. The pages are F(0) to F(49), so a value of 50 names the first one that does not
    // exist.
    std::vector<tk::ControlRecord> records(real.controls.begin(), real.controls.end());
    for (tk::ControlRecord& r : records)
      if (r.name == "HScroll1") r.max = 50;
    const tk::Definition changed{real.form, records};
    tk::ComponentRegistry none;
    gallery::Form1 form(changed, none);
    std::vector<int> errors;
    // Collects the error numbers so that the test can check both which error came and how often.
    form.setErrorReaction([&](const tk::RuntimeError& e) { errors.push_back(e.number()); });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(form.widget()));
    // The key press goes to whatever has the focus, so this must hold before End can reach the
    // scroll bar.
    QCOMPARE(form.widget()->focusWidget(), form.find("HScroll1")->widget());
    // End moves the bar to its maximum in one step, from the start straight to 50.
    QTest::keyClick(form.widget()->windowHandle(), Qt::Key_End);

    QCOMPARE(errors, std::vector<int>{9});
    // Everything before the failing step stays done.
    QCOMPARE(static_cast<tk::Label*>(form.find("Label2"))->Caption(), QStringLiteral("51"));
    for (int16_t i = 0; i < 50; ++i) QCOMPARE(form.find("F", i)->Visible(), tk::False);
    QCOMPARE(form.variables().I, int16_t(50));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  StartupTest startup;
  ErrorPathTest errorPath;
  // Each call returns its number of failures. The single bar, unlike a double one, runs both
  // classes even if one fails, and the result is zero only if both passed.
  return QTest::qExec(&startup, argc, argv) | QTest::qExec(&errorPath, argc, argv);
}
#include "startup_test.moc"
