// The layer's behaviour on a small window, driven by real key and mouse events through the
// window (QTest's QWindow overloads), so that routing, stacking and focus are Qt's own.
#include "toolkit/form.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <map>
#include <memory>
#include <vector>

#include "scroll_bar_thumb.h"
#include "small_form.h"
#include "toolkit/basic.h"
#include "toolkit/units.h"

using namespace tk;

namespace {

struct Log {
  std::vector<std::string> events;
  std::vector<int16_t> changes;
};

QColor pixel(QWidget* window, int x, int y) { return window->grab().toImage().pixelColor(x, y); }

// The focus chain as the user walks it with Tab, starting from the focus at show.
QStringList tabWalk(QWidget* window, int presses) {
  // The name is noted before the key press, so the first entry is the focus at the start and the
  // widget reached by the last press is not listed.
  QStringList seen;
  for (int i = 0; i < presses; ++i) {
    QWidget* f = window->focusWidget();
    seen << (f ? f->objectName() : QStringLiteral("<none>"));
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
  }
  return seen;
}

}  // namespace

// Drives one small form through its window and checks what handlers, pixels and widgets show
// afterwards. QTest runs init before and cleanup after each test function and each data row, so a
// test starts with a fresh form, an empty log and no registered components. The handlers bound in
// build only write to log_; tests then compare that log with the clicks or keys they sent.
class FormTest : public QObject {
  Q_OBJECT

  Definition def_ = small_form::definition();
  ComponentRegistry components_;
  std::unique_ptr<Form> form_;
  Log log_;

  QWidget* window() const { return form_->widget(); }
  // Null until the native window exists, so use it only after build has shown the form.
  QWindow* handle() const { return form_->widget()->windowHandle(); }
  // An index of -1 asks for a single control, others for an array member. The result of find is
  // used unchecked, so the control must exist.
  QWidget* w(std::string_view name, int16_t index = -1) const {
    return form_->find(name, index)->widget();
  }

  // Split from init so that a test can drop the form, register a component or preload pictures,
  // and build again. Handlers are bound before show, and the wait for exposure is needed before
  // events are sent to the window.
  void build() {
    form_ = std::make_unique<Form>(def_, components_);
    for (const char* name : {"Cover", "Box", "Under", "Btn", "Hidden"})
      form_->bind(name, Event::Click, [this, name] { log_.events.push_back(name); });
    form_->bind("Bar", Event::Change,
                [this] { log_.changes.push_back(form_->get<HScrollBar>("Bar").Value()); });
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
  }

 private slots:
  void init() {
    log_ = {};
    components_ = {};
    build();
  }
  void cleanup() { form_.reset(); }

  void windowHasFixedClientAreaAndNoMaximise() {
    QCOMPARE(window()->size(), QSize(300, 200));
    QCOMPARE(window()->minimumSize(), window()->maximumSize());
    const Qt::WindowFlags flags = window()->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QCOMPARE(window()->windowTitle(), QStringLiteral("Small form"));
    QVERIFY(form_->hWnd() != 0);
    QCOMPARE(form_->hWnd(), Handle(window()->winId()));
  }

  void firstStoredSiblingLiesOnTop() {
    // Cover (stored first) lies over the corner of Under (stored later).
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(15, 8));
    // Cover is 20 x 10 and holds 15,8, so 60,20 must lie outside it, and this click reaches Under.
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(60, 20));
    QCOMPARE(log_.events, (std::vector<std::string>{"Cover", "Under"}));
    QCOMPARE(pixel(window(), 15, 8), QColor(0, 255, 0));
  }

  void labelLiesBeneathSiblingsStoredAfterIt() {
    // Cap is stored before Bar but drawn on its container's surface: the bar shows.
    const QImage shot = window()->grab().toImage();
    // The bar's own rendering is the reference, as its look depends on the style. The bar lies at
    // 0,120, so row 120 of the window is compared with row 0 of the bar.
    const QImage bar = w("Bar")->grab().toImage();
    for (int y = 120; y < 130; ++y) QCOMPARE(shot.pixelColor(100, y), bar.pixelColor(100, y - 120));
  }

  void childIsClippedToItsContainer() {
    // Btn runs from x 80 to 120 on a page 100 wide: what lies past 100 is the window's.
    QCOMPARE(pixel(window(), 85, 54), QColor(0, 255, 255));
    // At x 110 the button is cut off, so the window's BackColor shows; the click at the same point
    // below must find no button either.
    QCOMPARE(pixel(window(), 110, 60), QColor(255, 176, 192));
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(110, 60));
    QVERIFY(log_.events.empty());
  }

  void tabOrderRunsOverTheWindowAndCycles() {
    // Labels, frames, hidden controls and controls in hidden containers are passed over;
    // the covered button takes the focus. Without a component, the ActiveX place takes none.
    QCOMPARE(tabWalk(window(), 7),
             (QStringList{"Bar", "Box", "Under", "Cover", "Btn", "pic(2)", "Bar"}));
  }

  void componentGetsItsBlockAndTakesTheFocusIfItWants() {
    // init built this form before the component was registered, so it is dropped here and built
    // again after the registration.
    form_.reset();
    QByteArray handed;
    components_.add("Test.Component", [&handed](QWidget* parent, const QByteArray& state) {
      handed = state;
      auto* c = new QWidget(parent);
      c->setObjectName("component");
      c->setFocusPolicy(Qt::StrongFocus);
      return c;
    });
    build();
    QFile block(QStringLiteral(BRENNOW_SOURCE_DIR "/tests/toolkit/fixtures/tk_hand.cur"));
    QVERIFY(block.open(QIODevice::ReadOnly));
    QCOMPARE(handed, block.readAll());
    const auto& ax = form_->get<ActiveXControl>("Ax");
    QVERIFY(ax.component());
    QCOMPARE(ax.component()->parentWidget(), ax.widget());
    QCOMPARE(ax.widget()->geometry(), QRect(200, 150, 40, 30));
    // The component fills its place: its geometry counts from the place's corner, so it starts at
    // 0,0 and not at 200,150.
    QCOMPARE(ax.component()->geometry(), QRect(0, 0, 40, 30));
    QCOMPARE(tabWalk(window(), 8),
             (QStringList{"Bar", "Box", "Under", "Cover", "Btn", "pic(2)", "component", "Bar"}));
  }

  void focusAtShowGoesToTheFirstThatCanTakeIt() { QCOMPARE(window()->focusWidget(), w("Bar")); }

  void spaceClicksAFocusedButtonEnterDoesNot() {
    w("Under")->setFocus();
    QTest::keyClick(handle(), Qt::Key_Return);
    QTest::keyClick(handle(), Qt::Key_Enter);
    QVERIFY(log_.events.empty());
    QTest::keyClick(handle(), Qt::Key_Space);
    QCOMPARE(log_.events, (std::vector<std::string>{"Under"}));
  }

  void scrollBarKeys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Right raises") << 5 << int(Qt::Key_Right) << 6;
    QTest::newRow("Down raises") << 5 << int(Qt::Key_Down) << 6;
    QTest::newRow("Left lowers") << 5 << int(Qt::Key_Left) << 4;
    QTest::newRow("Up lowers") << 5 << int(Qt::Key_Up) << 4;
    // With the page step of 3 set in the test, 5 goes to 8 here and to 2 in the next row.
    QTest::newRow("PageDown raises by the large change") << 5 << int(Qt::Key_PageDown) << 8;
    QTest::newRow("PageUp lowers by the large change") << 5 << int(Qt::Key_PageUp) << 2;
    QTest::newRow("Home") << 5 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 5 << int(Qt::Key_End) << 10;
    QTest::newRow("Left at the minimum") << 0 << int(Qt::Key_Left) << 0;
    // 9 + 3 would be 12, past Max, so the value stops at 10.
    QTest::newRow("PageDown near the maximum") << 9 << int(Qt::Key_PageDown) << 10;
  }
  void scrollBarKeys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    auto& bar = form_->get<HScrollBar>("Bar");
    // The definition's bars step by 1 both ways; 3 tells the two steps apart here.
    static_cast<QScrollBar*>(bar.widget())->setPageStep(3);
    bar.setValue(int16_t(start));
    // Drops whatever setting the start value logged, so that only the key's own effect is counted.
    log_.changes.clear();
    QCOMPARE(window()->focusWidget(), bar.widget());
    QTest::keyClick(handle(), Qt::Key(key));
    QCOMPARE(int(bar.Value()), expected);
    // Change once per new value, none when the value stays.
    const std::vector<int16_t> once{int16_t(expected)};
    QCOMPARE(log_.changes, start == expected ? std::vector<int16_t>{} : once);
  }

  void scrollBarDefaults() {
    const auto& bar = form_->get<HScrollBar>("Bar");
    QCOMPARE(bar.Min(), int16_t(0));
    QCOMPARE(bar.Max(), int16_t(10));
    QCOMPARE(bar.Value(), int16_t(0));
    QCOMPARE(bar.SmallChange(), int16_t(1));
    QCOMPARE(bar.LargeChange(), int16_t(1));
  }

  void noChangeWhileTheThumbIsDragged() {
    auto* bar = static_cast<QScrollBar*>(w("Bar"));
    const QRect thumb = scrollBarThumb(bar);
    const QPoint start = bar->mapTo(window(), thumb.center());
    QTest::mousePress(handle(), Qt::LeftButton, {}, start);
    for (int dx = 10; dx <= 120; dx += 10) QTest::mouseMove(handle(), start + QPoint(dx, 0));
    // The thumb has really moved while the value is held back; without this check a drag that
    // missed the thumb would pass the next line too.
    QVERIFY(bar->sliderPosition() > 0);
    QVERIFY(log_.changes.empty());
    // Letting go commits the position, which gives a single Change with the final value.
    QTest::mouseRelease(handle(), Qt::LeftButton, {}, start + QPoint(120, 0));
    QCOMPARE(log_.changes.size(), size_t(1));
    QCOMPARE(log_.changes.front(), form_->get<HScrollBar>("Bar").Value());
    QVERIFY(log_.changes.front() > 0);
  }

  void autoSizeIsPicturePlusBorder_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSize>("size");
    QTest::newRow("no border") << "Cover" << -1 << QSize(20, 10);
    // The picture is 30 x 24 and the border adds one pixel on each side: 30 + 2 = 32 and 24 + 2 =
    // 26.
    QTest::newRow("flat border, stored too small") << "Box" << -1 << QSize(32, 26);
    QTest::newRow("hidden member") << "pic" << 5 << QSize(20, 10);
  }
  void autoSizeIsPicturePlusBorder() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QSize, size);
    const std::string n = name.toStdString();
    QCOMPARE(w(n, int16_t(index))->size(), size);
  }

  // Pictures decoded ahead of the build, for this definition or for another one, are those a
  // build decodes itself, each in its own box.
  void preloadedPicturesAreTheDefinitionsOwn_data() {
    QTest::addColumn<bool>("forThisDefinition");
    QTest::newRow("preloaded for this definition") << true;
    QTest::newRow("preloaded for another") << false;
  }
  void preloadedPicturesAreTheDefinitionsOwn() {
    QFETCH(bool, forThisDefinition);
    std::map<std::string, QImage> own;
    // Array members share a name, so the index is part of the key; otherwise one picture of pic
    // would replace the other. The images are held by value and outlive the form that is reset
    // next.
    for (Control* c : form_->controls())
      if (c->kind() == Kind::PictureBox)
        own[std::string(c->name()) + std::to_string(c->record().index)] =
            static_cast<PictureBox*>(c)->picture();
    form_.reset();
    // Made by the same function but a separate object, so it tests that a preload for it does not
    // upset a build from def_.
    const Definition other = small_form::definition();
    Form::preload(forThisDefinition ? def_ : other);
    build();
    for (Control* c : form_->controls())
      if (c->kind() == Kind::PictureBox)
        QCOMPARE(static_cast<PictureBox*>(c)->picture(),
                 own.at(std::string(c->name()) + std::to_string(c->record().index)));
  }

  void pictureAtTopLeftOfClientAreaInsideFlatBorder() {
    const QImage shot = window()->grab().toImage();
    // Box at 150,0: the border line, then the picture's magenta corner, then its blue.
    QCOMPARE(shot.pixelColor(150, 0), window()->palette().color(QPalette::Text));
    // Box is 32 x 26, so its far corner is 150 + 31, 0 + 25. The picture lies one pixel further
    // in, from 151,1 to 180,24, which is the last point checked below.
    QCOMPARE(shot.pixelColor(181, 25), window()->palette().color(QPalette::Text));
    QCOMPARE(shot.pixelColor(151, 1), QColor(255, 0, 255));
    QCOMPARE(shot.pixelColor(155, 5), QColor(255, 0, 255));
    QCOMPARE(shot.pixelColor(157, 7), QColor(0, 0, 255));
    QCOMPARE(shot.pixelColor(180, 24), QColor(0, 0, 255));
  }

  void colours_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // The lowest byte is red: 0x00C0B0FF has red FF, green B0 and blue C0, which gives 255, 176,
    // 192.
    QTest::newRow("window BackColor 0x00C0B0FF") << QPoint(295, 195) << QColor(255, 176, 192);
    QTest::newRow("button face BackColor 0x0000FFFF") << QPoint(20, 31) << QColor(255, 255, 0);
    QTest::newRow("frame BackColor 0x00E0E0E0") << QPoint(50, 80) << QColor(224, 224, 224);
  }
  void colours() {
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QCOMPARE(pixel(window(), at.x(), at.y()), colour);
  }

  void systemColoursFollowThePaletteWhenDrawn() {
    QCOMPARE(pixel(window(), 3, 103), window()->palette().color(QPalette::Base));
    QCOMPARE(pixel(window(), 252, 152), window()->palette().color(QPalette::Button));
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    changed.setColor(QPalette::Button, QColor(0x65, 0x43, 0x21));
    // The form is not rebuilt after this, so the new colours can only show if they are looked up
    // when drawing and not fixed when the controls are made.
    QApplication::setPalette(changed);
    QCoreApplication::processEvents();
    QCOMPARE(pixel(window(), 3, 103), QColor(0x12, 0x34, 0x56));
    QCOMPARE(pixel(window(), 252, 152), QColor(0x65, 0x43, 0x21));
    // The palette belongs to the application and would carry over into later tests.
    QApplication::setPalette(before);
  }

  void fontsInPixelsWithStandIns_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("weight");
    // Points become pixels at 96 per inch: 12 x 96 / 72 = 16, and in the rows below 9.75 gives 13
    // and 18 gives 24.
    QTest::newRow("Arial Black 12") << "Under"
                                    << "Lato" << 16 << int(QFont::Black);
    QTest::newRow("Arial Black 9.75") << "Btn"
                                      << "Lato" << 13 << int(QFont::Black);
    QTest::newRow("MS Sans Serif 18 bold") << "Cap"
                                           << "Liberation Sans" << 24 << int(QFont::Bold);
    QTest::newRow("MS Sans Serif 9.75 bold") << "Small"
                                             << "Liberation Sans" << 13 << int(QFont::Bold);
  }
  void fontsInPixelsWithStandIns() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, weight);
    const QFontInfo info(w(name.toStdString())->font());
    QCOMPARE(info.family(), family);
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(int(info.weight()), weight);
  }

  // cursor() also returns a pointer inherited from the parent, so the WA_SetCursor attribute is
  // what tells whether a widget has one of its own.
  void customPointerOnlyForPointer99() {
    const QCursor hand = w("Box")->cursor();
    QCOMPARE(hand.shape(), Qt::BitmapCursor);
    QCOMPARE(hand.hotSpot(), QPoint(5, 7));
    QCOMPARE(w("Under")->cursor().hotSpot(), QPoint(5, 7));
    // Cap and the window store the cursor without the pointer setting.
    QVERIFY(!w("Cap")->testAttribute(Qt::WA_SetCursor));
    QVERIFY(!window()->testAttribute(Qt::WA_SetCursor));
    QCOMPARE(w("Cap")->cursor().shape(), Qt::ArrowCursor);
  }

  void visibleIsTheControlsOwnFlag() {
    auto& hidden = form_->get<CommandButton>("Hidden");
    Frame& page1 = form_->array<Frame>("Page")(1);
    QCOMPARE(page1.Visible(), False);
    QCOMPARE(hidden.Visible(), True);
    QVERIFY(!hidden.widget()->isVisible());
    QVERIFY(!hidden.canTakeFocus());
    page1.setVisible(True);
    QVERIFY(hidden.widget()->isVisible());
    QVERIFY(hidden.canTakeFocus());
    // Set while the page shows, then the page is hidden and shown again: the control must stay
    // hidden, since the page's switch does not touch its flag.
    hidden.setVisible(False);
    page1.setVisible(False);
    page1.setVisible(True);
    QCOMPARE(hidden.Visible(), False);
    QVERIFY(!hidden.widget()->isVisible());
  }

  void runTimeErrorStopsTheHandlerAndKeepsItsChanges() {
    std::vector<RuntimeError> reported;
    form_->setErrorReaction([&](const RuntimeError& e) { reported.push_back(e); });
    form_->bind("Under", Event::Click, [this] {
      form_->get<Label>("Cap").setCaption(QStringLiteral("changed"));
      // pic has members 2 and 5 only, so 3 raises error 9 here. The caption set before it stays,
      // and the line after it does not run.
      form_->array<PictureBox>("pic")(3).setVisible(False);
      form_->get<Label>("Cap").setCaption(QStringLiteral("not reached"));
    });
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(60, 20));
    QCOMPARE(reported.size(), size_t(1));
    QCOMPARE(reported.front().number(), 9);
    QCOMPARE(runtimeErrorMessage(reported.front()),
             QStringLiteral("Run-time error '9':\n\nSubscript out of range"));
    QCOMPARE(form_->get<Label>("Cap").Caption(), QStringLiteral("changed"));
    // The program ends with the error: no further event reaches a handler.
    QTest::mouseClick(handle(), Qt::LeftButton, {}, QPoint(15, 8));
    // A click on Cover would normally log its name. Under's logging handler from build must not
    // have run either.
    QVERIFY(log_.events.empty());
  }

  void hWndOfControlsWithASurface() {
    QVERIFY(form_->get<PictureBox>("Box").hWnd() != 0);
    const Window& any = form_->get<CommandButton>("Under");
    QCOMPARE(any.hWnd(), Handle(w("Under")->winId()));
    try {
      form_->get<Label>("Cap").hWnd();
      QFAIL("a label has no window");
    } catch (const RuntimeError& e) {
      QCOMPARE(e.number(), 438);
    }
  }

  void controlArrays() {
    const ControlArray<PictureBox> pic = form_->array<PictureBox>("pic");
    // The count is of members, not of the highest index: 2 and 5 make two.
    QCOMPARE(pic.count(), size_t(2));
    QCOMPARE(pic(2).Index(), int16_t(2));
    QCOMPARE(pic(5).Index(), int16_t(5));
    // Below zero, before the first member, in the gap between 2 and 5, and the largest int16_t.
    for (int16_t missing : {int16_t(-1), int16_t(0), int16_t(3), int16_t(32767)}) {
      try {
        pic(missing);
        QFAIL("no error for a missing member");
      } catch (const RuntimeError& e) {
        QCOMPARE(e.number(), 9);
        QCOMPARE(e.description(), std::string("Subscript out of range"));
      }
    }
    try {
      form_->get<PictureBox>("Box").Index();
      QFAIL("a single control has no index");
    } catch (const RuntimeError& e) {
      QCOMPARE(e.number(), 343);
    }
  }
};

// Widgets need a QApplication, which this macro makes when Qt Widgets is in use.
QTEST_MAIN(FormTest)
#include "form_test.moc"
