// Checks on Form1's definition as data: what the window will be built from.
#include "gallery/definition.h"

#include <QRect>
#include <QtTest>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "assets/manifest.h"

using tk::ControlRecord;
using tk::Kind;

namespace {

// Plain colours are stored as 0x00BBGGRR, blue before green before red, so cyan, which is full
// blue and green, reads 0x00FFFF00. A value with the top bit set names a system colour instead of
// giving its parts.
constexpr uint32_t kWindowBackground = 0x80000005;
constexpr uint32_t kWindowText = 0x80000008;
constexpr uint32_t kCyan = 0x00FFFF00;

std::span<const ControlRecord> controls() { return gallery::form1Definition().controls; }

// "Picture6", "fro(3)": a control as a handler names it.
std::string label(std::string_view name, int index) {
  // A negative index means the control is in no array and keeps its bare name; index 0 is a real
  // member and gives "F(0)".
  std::string s(name);
  if (index >= 0) s += "(" + std::to_string(index) + ")";
  return s;
}
std::string label(const ControlRecord& r) { return label(r.name, r.index); }
std::string label(const tk::ContainerRef& c) { return label(c.name, c.index); }

// A linear search by label. The pointer leads into the definition itself, and an unknown label
// gives nullptr.
const ControlRecord* find(const std::string& id) {
  for (const ControlRecord& r : controls())
    if (label(r) == id) return &r;
  return nullptr;
}

// For labels a test takes for granted: a missing one ends the whole run, so callers use the
// reference unchecked.
const ControlRecord& get(const std::string& id) {
  const ControlRecord* r = find(id);
  if (!r) qFatal("no control %s", id.c_str());
  return *r;
}

// Keeps the stored order, which the order, tab and overlap tests rely on. A container that holds
// nothing, or does not exist, gives an empty list.
std::vector<const ControlRecord*> childrenOf(const std::string& container) {
  std::vector<const ControlRecord*> out;
  for (const ControlRecord& r : controls())
    if (label(r.container) == container) out.push_back(&r);
  return out;
}

bool isPage(const ControlRecord& r) { return r.kind == Kind::Frame && r.name == "F"; }
// Visibility is stored when it differs from what is assumed, so a record without it counts as
// shown.
bool shown(const ControlRecord& r) { return r.visible.value_or(true); }

struct Rect {
  int left, top, right, bottom;
};
Rect rectOf(const ControlRecord& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }
// Strict comparisons make edges that merely touch no overlap: a box ending at 100 and one starting
// at 100 are apart, while one starting at 85 shares 15 units, a single pixel, with it.
bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The nine buttons that switch a record between front and back, shared by the cursor and font
// tests.
const std::set<std::string> kToggles = {"TAVRIN", "kestel", "mibo",   "fenk", "lopa",
                                        "lop1",   "lop2",   "Vandel", "QORB"};

}  // namespace

// The slots read the definition and the manifest without changing them or building a window, so
// they do not depend on one another's order.
class DefinitionTest : public QObject {
  Q_OBJECT

 private slots:
  void windowRecord() {
    const tk::FormRecord& f = gallery::form1Definition().form;
    QCOMPARE(f.name, std::string_view("Form1"));
    QCOMPARE(f.caption, std::string_view("Cover dei Brennow(Risoluzione consigliata 800*600)"));
    QCOMPARE(f.clientLeft, 60);
    QCOMPARE(f.clientTop, 345);
    // Sizes are in units of which 15 make a pixel: 11910 by 8625 is a client area of 794 by 575
    // pixels.
    QCOMPARE(f.clientWidth, 11910);
    QCOMPARE(f.clientHeight, 8625);
    QCOMPARE(f.backColor, 0x00C0B0FFu);
    QCOMPARE(f.borderStyle, 1);
    QVERIFY(!f.maxButton);
    QCOMPARE(f.font.face, std::string_view("MS Sans Serif"));
    QCOMPARE(f.font.points, 9.75);
    QCOMPARE(f.font.weight, 400);
    QCOMPARE(assets::asset(f.icon).format, assets::Format::Ico);
    QCOMPARE(assets::asset(f.mouseIcon).format, assets::Format::Cur);
    QCOMPARE(assets::asset(f.mouseIcon).hotspotX, 0);
  }

  void counts() {
    std::map<Kind, int> byKind;
    // The form's own name is put in first, because controls() does not include the form.
    std::set<std::string> names{"Form1"};
    int hiddenCount = 0;
    for (const ControlRecord& r : controls()) {
      ++byKind[r.kind];
      names.insert(std::string(r.name));
      if (!shown(r)) ++hiddenCount;
    }
    QCOMPARE(int(controls().size()), 159);
    QCOMPARE(byKind[Kind::PictureBox], 92);
    QCOMPARE(byKind[Kind::Frame], 50);
    QCOMPARE(byKind[Kind::CommandButton], 12);
    QCOMPARE(byKind[Kind::Label], 3);
    QCOMPARE(byKind[Kind::HScrollBar], 1);
    QCOMPARE(byKind[Kind::ActiveX], 1);
    QCOMPARE(byKind[Kind::Form], 0);
    // The three control arrays hold 50 + 16 + 7 = 73 controls under 3 names. The other 86 have a
    // name each, and with Form1 that makes 90.
    QCOMPARE(int(names.size()), 90);
    QCOMPARE(hiddenCount, 58);

    // Together the three groups account for the whole table: 55 on the form, 7 on Picture6 and 97
    // on the pages make 159.
    QCOMPARE(int(childrenOf("Form1").size()), 55);
    QCOMPARE(int(childrenOf("Picture6").size()), 7);
    int onPages = 0;
    for (int i = 0; i < 50; ++i) {
      const int n = int(childrenOf(label("F", i)).size());
      QVERIFY2(n >= 1 && n <= 6, label("F", i).c_str());
      onPages += n;
    }
    QCOMPARE(onPages, 97);
    // No other control holds anything.
    for (const ControlRecord& r : controls()) {
      const std::string c = label(r.container);
      QVERIFY2(c == "Form1" || c == "Picture6" || c.starts_with("F("), label(r).c_str());
    }
  }

  // The order is checked and not just the membership, because the control stored first lies over
  // those after it where they overlap.
  void directChildrenInStoredOrder() {
    std::vector<std::string> want{"Picture6"};
    for (int i = 0; i < 50; ++i) want.push_back(label("F", i));
    for (const char* n : {"CommandButton1", "HScroll1", "Label5", "Label2"}) want.push_back(n);
    std::vector<std::string> got;
    for (const ControlRecord* r : childrenOf("Form1")) got.push_back(label(*r));
    QCOMPARE(got, want);

    got.clear();
    for (const ControlRecord* r : childrenOf("Picture6")) got.push_back(label(*r));
    QCOMPARE(got, (std::vector<std::string>{"Picture10", "Command2", "Picture1", "Picture21",
                                            "Command1", "ShockwaveFlash1", "Label3"}));
  }

  // Depth first: a container comes before its children, and its children follow it without
  // anything else between them.
  void containerBeforeChildren() {
    // Maps each label to its place in the table as the walk goes on. A container missing from the
    // map has not come yet, so a child stored ahead of its container fails.
    std::map<std::string, std::size_t> position;
    const auto all = controls();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const ControlRecord& r = all[i];
      const std::string c = label(r.container);
      if (c != "Form1") {
        QVERIFY2(position.count(c), label(r).c_str());
        // Everything from the container up to here belongs to it.
        for (std::size_t j = position[c] + 1; j < i; ++j)
          QVERIFY2(label(all[j].container) == c, label(r).c_str());
      }
      // emplace() refuses a label that is already there, so this also proves that no two controls
      // share a name and index.
      QVERIFY2(position.emplace(label(r), i).second, label(r).c_str());
    }
  }

  // Sorts the controls into array members (index 0 or more) and single ones, then checks the exact
  // indexes of each array and that its members are of one kind.
  void controlArrays() {
    std::map<std::string, std::vector<int>> members;
    std::map<std::string, std::set<Kind>> kinds;
    std::map<std::string, int> singles;
    for (const ControlRecord& r : controls()) {
      if (r.index >= 0) {
        members[std::string(r.name)].push_back(r.index);
        kinds[std::string(r.name)].insert(r.kind);
      } else {
        ++singles[std::string(r.name)];
      }
    }
    QCOMPARE(int(members.size()), 3);
    std::vector<int> f(50), bac(7), fro;
    std::iota(f.begin(), f.end(), 0);
    std::iota(bac.begin(), bac.end(), 0);
    // This array has gaps: 11 and 12 are absent, which leaves 16 members. Code that walks it must
    // not assume a run from 0 to 17.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17}) fro.push_back(i);
    for (auto& [name, idx] : members) std::sort(idx.begin(), idx.end());
    QCOMPARE(members["F"], f);
    QCOMPARE(members["fro"], fro);
    QCOMPARE(members["bac"], bac);
    QCOMPARE(kinds["F"], std::set<Kind>{Kind::Frame});
    QCOMPARE(kinds["fro"], std::set<Kind>{Kind::PictureBox});
    QCOMPARE(kinds["bac"], std::set<Kind>{Kind::PictureBox});
    // A single name must occur once and must not also be the name of an array, or a lookup by name
    // would be ambiguous.
    for (auto& [name, n] : singles) {
      QVERIFY2(n == 1, name.c_str());
      QVERIFY2(!members.count(name), name.c_str());
    }
    // fro3z is a control of its own and not a member of the fro array.
    QVERIFY(singles.count("fro3z") && singles.count("ddd"));
  }

  void tabIndexesEachOnce() {
    std::vector<int> seen(159, 0);
    for (const ControlRecord& r : controls()) {
      // The range is checked first because tabIndex is used to index seen. With 159 controls and
      // 159 values, a repeated value also means a missing one.
      QVERIFY2(r.tabIndex >= 0 && r.tabIndex <= 158, label(r).c_str());
      ++seen[r.tabIndex];
    }
    for (int t = 0; t <= 158; ++t) QVERIFY2(seen[t] == 1, std::to_string(t).c_str());
  }

  // Spot values for single controls. tabIndexesEachOnce() would still pass if two controls swapped
  // their values, and these rows would catch that for the controls listed.
  void tabIndexesGiven_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("tab");
    const std::pair<const char*, int> given[] = {
        {"Label2", 0},
        {"HScroll1", 1},
        {"CommandButton1", 2},
        {"Label5", 22},
        {"Picture6", 150},
        {"Command1", 151},
        {"Picture21", 152},
        {"Picture1", 153},
        {"Command2", 154},
        {"Picture10", 155},
        {"ShockwaveFlash1", 156},
        {"Label3", 157},
        {"Picture67", 158},
        {"F(0)", 67},
        {"Picture35", 68},
        {"fro(0)", 69},
        {"bac(0)", 70},
        {"Picture38", 72},
        {"F(10)", 5},
        {"fro(10)", 6},
        {"Picture62", 140},
        {"F(35)", 101},
        {"Picture23", 102},
        {"TAVRIN", 71},
        {"kestel", 89},
        {"mibo", 95},
        {"fenk", 37},
        {"lopa", 43},
        {"lop1", 29},
        {"lop2", 28},
        {"Vandel", 50},
        {"QORB", 45},
    };
    for (auto [name, tab] : given) QTest::newRow(name) << QString(name) << tab;
  }
  void tabIndexesGiven() {
    QFETCH(QString, control);
    QFETCH(int, tab);
    QCOMPARE(int(get(control.toStdString()).tabIndex), tab);
  }

  // Each page's controls follow the page in the tab order, its last stored control first;
  // two pictures hold a value away from their page.
  void tabIndexesByPage() {
    const std::set<std::string> elsewhere = {"Picture62", "Picture67"};
    for (int i = 0; i < 50; ++i) {
      const ControlRecord& page = get(label("F", i));
      std::vector<const ControlRecord*> kids = childrenOf(label("F", i));
      // The two exceptions are taken out before counting, so they leave no hole in the expected
      // run of values.
      std::erase_if(kids, [&](const ControlRecord* r) { return elsewhere.count(label(*r)); });
      // Counting goes up from the page while the children are walked backwards. F(0) has 67, so
      // its last stored child must have 68 and the one stored before it 69.
      int expected = page.tabIndex + 1;
      for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++expected)
        QVERIFY2((*it)->tabIndex == expected, label(**it).c_str());
      if (label(page) != "F(35)") QVERIFY(page.tabIndex >= 3 && page.tabIndex <= 149);
    }
  }

  // Looks up the files a control can name, skipping those it does not set. Pictures must also have
  // a picture format, and each must belong to a single control.
  void everyReferencedAssetIsInTheManifest() {
    std::set<std::string_view> pictures;
    for (const ControlRecord& r : controls()) {
      for (const auto& file : {r.picture, r.mouseIcon, r.storedState}) {
        if (!file) continue;
        const bool listed = std::any_of(std::begin(assets::kAssets), std::end(assets::kAssets),
                                        [&](const assets::Asset& a) { return a.file == *file; });
        QVERIFY2(listed, std::string(*file).c_str());
      }
      if (r.picture) {
        const assets::Asset& a = assets::asset(*r.picture);
        QVERIFY2(assets::isPicture(a.format), label(r).c_str());
        // The manifest says who uses the file: this control and no other.
        QVERIFY2(a.users == label(r), label(r).c_str());
        // insert() reports false for a file seen before, so a picture shared by two controls fails
        // here.
        QVERIFY2(pictures.insert(a.file).second, label(r).c_str());
      }
      if (r.mouseIcon) QCOMPARE(*r.mouseIcon, std::string_view("hand.cur"));
    }
    // One file for each of the 92 picture boxes that counts() finds.
    QCOMPARE(int(pictures.size()), 92);
    QCOMPARE(assets::asset("hand.cur").hotspotX, 12);
    QCOMPARE(assets::asset("hand.cur").hotspotY, 1);
  }

  // Places and sizes as the window was laid out; our sizes come from the pictures.
  void pictureBoxes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    const std::tuple<const char*, int, int, int, int> rows[] = {
        {"Picture6", 0, 0, 12150, 9180},      {"Picture10", 10560, 30, 420, 285},
        {"Picture1", 720, 840, 4815, 3630},   {"Picture21", 6360, 840, 4680, 3630},
        {"Picture38", 8040, 240, 3105, 3030}, {"bac(0)", 1080, 600, 5790, 4905},
        {"fro(0)", 1440, 480, 5070, 5040},    {"Picture35", 8400, 3720, 2580, 2580},
        {"fro(1)", 5880, 480, 5070, 5010},    {"bac(1)", 5520, 600, 5805, 4905},
        {"Picture36", 960, 240, 3000, 2925},  {"Picture37", 960, 3480, 3030, 3030},
        {"fro(2)", 5880, 480, 5040, 4995},    {"bac(2)", 5520, 600, 5775, 4875},
        {"Picture39", 1080, 360, 3015, 3030}, {"Picture40", 1320, 3720, 2580, 2580},
        {"Picture22", 6240, 240, 5280, 5550}, {"bac(3)", 240, 600, 5760, 4905},
        {"fro(3)", 600, 480, 5040, 5010},     {"bac(4)", 720, 600, 6240, 4875},
        {"fro(4)", 1320, 480, 4995, 4995},    {"Picture17", 7920, 840, 3165, 4530},
        {"fro(6)", 6120, 480, 5085, 4995},    {"bac(6)", 6060, 1440, 5205, 4050},
        {"bac(5)", 360, 480, 5070, 4980},     {"fro(5)", 360, 480, 5070, 4995},
        {"Picture27", 300, 960, 5145, 4710},  {"fro(14)", 240, 120, 5280, 5550},
        {"Picture11", 6240, 600, 5040, 5010}, {"Picture12", 5880, 720, 5760, 4905},
        {"Picture3", 1200, 360, 6060, 6060},  {"Picture19", 9480, 2520, 1530, 1545},
    };
    for (auto [name, l, t, w, h] : rows) QTest::newRow(name) << QString(name) << QRect(l, t, w, h);
  }
  // QRect serves here as a holder for four numbers in stored units, not pixels: Picture6 at 12150
  // by 9180 is 810 by 612 pixels.
  void pictureBoxes() {
    QFETCH(QString, control);
    QFETCH(QRect, place);
    const ControlRecord& r = get(control.toStdString());
    QCOMPARE(QRect(r.left, r.top, r.width, r.height), place);
  }

  // 15 units make a pixel, so a multiple of 15 converts without rounding: a button height of 495
  // is exactly 33 pixels.
  void placesAreWholePixels() {
    for (const ControlRecord& r : controls())
      for (int v : {r.left, r.top, r.width, r.height}) QVERIFY2(v % 15 == 0, label(r).c_str());
  }

  // Only the panel and the pages reach beyond the window's client area; everything else lies
  // inside its container, and no picture on a page is cut off by the window's edge.
  void insideContainers() {
    const tk::FormRecord& f = gallery::form1Definition().form;
    for (const ControlRecord& r : controls()) {
      const Rect me = rectOf(r);
      QVERIFY2(me.left >= 0 && me.top >= 0, label(r).c_str());
      const std::string c = label(r.container);
      if (c == "Form1") {
        // Compared both ways: the panel and the pages must reach beyond the client area, and other
        // direct children must not. A page is 12000 wide against 11910, so it runs over by 90
        // units, or 6 pixels.
        const bool overhangs = me.right > f.clientWidth || me.bottom > f.clientHeight;
        QVERIFY2(overhangs == (r.name == "Picture6" || isPage(r)), label(r).c_str());
        continue;
      }
      const ControlRecord& box = get(c);
      // Both containers here are borderless: the client area is the whole box.
      QVERIFY(box.borderStyle == 0);
      QVERIFY2(me.right <= box.width && me.bottom <= box.height, label(r).c_str());
      // A child's position can be held against the form's client area directly because its
      // container, a page or Picture6, sits at 0,0 of the form.
      QVERIFY2(me.right <= f.clientWidth && me.bottom <= f.clientHeight, label(r).c_str());
    }
  }

  // On a page only the two sides of a record overlap, and no toggle touches a picture.
  void overlapsOnPages() {
    // Sets of two labels, so it does not matter which of a pair is stored first.
    const std::set<std::set<std::string>> pairs = {
        {"fro(0)", "bac(0)"}, {"fro(1)", "bac(1)"},     {"fro(2)", "bac(2)"},
        {"fro(3)", "bac(3)"}, {"fro(4)", "bac(4)"},     {"fro(5)", "bac(5)"},
        {"fro(6)", "bac(6)"}, {"fro(14)", "Picture27"}, {"Picture11", "Picture12"}};
    std::set<std::set<std::string>> found;
    for (int i = 0; i < 50; ++i) {
      const auto kids = childrenOf(label("F", i));
      // b starts after a, so each pair of siblings is looked at once and no control is compared
      // with itself.
      for (std::size_t a = 0; a < kids.size(); ++a)
        for (std::size_t b = a + 1; b < kids.size(); ++b)
          if (overlap(rectOf(*kids[a]), rectOf(*kids[b]))) {
            // An overlap that involves anything but two picture boxes fails at once, which is what
            // keeps the toggles clear of the pictures.
            QVERIFY2(kids[a]->kind == Kind::PictureBox && kids[b]->kind == Kind::PictureBox,
                     (label(*kids[a]) + " " + label(*kids[b])).c_str());
            found.insert({label(*kids[a]), label(*kids[b])});
          }
    }
    QCOMPARE(found, pairs);
    for (const auto& pair : pairs) {
      // One side shows at a time.
      QCOMPARE(shown(get(*pair.begin())) + shown(get(*pair.rbegin())), 1);
    }
  }

  void overlapsOutsidePages() {
    // Command2, stored first, lies over the one pixel row it shares with Command1; the
    // envelope lies over the band; the scroll bar over the top pixel row of Label5.
    const Rect enter = rectOf(get("Command1")), site = rectOf(get("Command2"));
    // Command1 ends at 5880 + 615 = 6495 and Command2 starts at 6480, which leaves 15 units, one
    // pixel row, in common.
    QCOMPARE(enter.bottom - site.top, 15);
    QVERIFY(overlap(rectOf(get("Picture10")), rectOf(get("Label3"))));
    const Rect envelope = rectOf(get("Picture10")), band = rectOf(get("Label3"));
    // The envelope spans 30 to 315 from the top and the band 0 to 360, so it lies wholly within
    // the band's height.
    QVERIFY(envelope.top >= band.top && envelope.bottom <= band.bottom);
    QVERIFY(envelope.right <= band.right);
    // The bar ends at 7200 + 495 = 7695 and the label starts at 7680.
    QCOMPARE(rectOf(get("HScroll1")).bottom - rectOf(get("Label5")).top, 15);
    QCOMPARE(get("Label3").width, int16_t(11895));

    std::set<std::set<std::string>> found;
    for (const char* c : {"Form1", "Picture6"}) {
      const auto kids = childrenOf(c);
      for (std::size_t a = 0; a < kids.size(); ++a)
        for (std::size_t b = a + 1; b < kids.size(); ++b) {
          // The panel and the pages cover nearly the whole window and would pair with everything
          // else. Picture6 is tested as the first of a pair alone, because it is stored before its
          // siblings.
          if (kids[a]->name == "Picture6" || isPage(*kids[a]) || isPage(*kids[b])) continue;
          if (!overlap(rectOf(*kids[a]), rectOf(*kids[b]))) continue;
          found.insert({label(*kids[a]), label(*kids[b])});
          // A label is stored after everything that overlaps it.
          QVERIFY(kids[a]->kind != Kind::Label);
        }
    }
    QCOMPARE(found,
             (std::set<std::set<std::string>>{
                 {"Picture10", "Label3"}, {"Command2", "Command1"}, {"HScroll1", "Label5"}}));
  }

  // Each row ties a toggle to its page, its place, the picture shown at the start and the one
  // hidden behind it. F(5) and F(6) carry two records each, so their numbers appear twice.
  void toggles_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    QTest::newRow("TAVRIN") << "TAVRIN" << 0 << 3120 << 5760 << "fro(0)"
                            << "bac(0)";
    QTest::newRow("kestel") << "kestel" << 1 << 7560 << 5760 << "fro(1)"
                            << "bac(1)";
    QTest::newRow("mibo") << "mibo" << 2 << 7560 << 5760 << "fro(2)"
                          << "bac(2)";
    QTest::newRow("fenk") << "fenk" << 3 << 2280 << 5640 << "fro(3)"
                          << "bac(3)";
    QTest::newRow("lopa") << "lopa" << 4 << 3120 << 5640 << "fro(4)"
                          << "bac(4)";
    QTest::newRow("lop1") << "lop1" << 5 << 2160 << 5640 << "fro(5)"
                          << "bac(5)";
    QTest::newRow("lop2") << "lop2" << 5 << 7920 << 5640 << "fro(6)"
                          << "bac(6)";
    QTest::newRow("Vandel") << "Vandel" << 6 << 2040 << 5880 << "fro(14)"
                            << "Picture27";
    QTest::newRow("QORB") << "QORB" << 6 << 8040 << 5760 << "Picture11"
                          << "Picture12";
  }
  void toggles() {
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QString, front);
    QFETCH(QString, back);
    const ControlRecord& b = get(button.toStdString());
    QCOMPARE(b.kind, Kind::CommandButton);
    QCOMPARE(label(b.container), label("F", page));
    QCOMPARE(int(b.left), left);
    QCOMPARE(int(b.top), top);
    QCOMPARE(int(b.width), 1575);
    QCOMPARE(int(b.height), 495);
    // The caption at the start names the side that is showing, so it has to agree with the
    // visibility checks on the pair below.
    QCOMPARE(b.caption, std::optional<std::string_view>("FRONT"));
    QCOMPARE(b.backColor, std::optional<uint32_t>(kCyan));
    QCOMPARE(b.style, std::optional<int>(1));

    const ControlRecord& f = get(front.toStdString());
    const ControlRecord& k = get(back.toStdString());
    // Both sides must be on the button's own page, which also makes their coordinates comparable
    // with the button's.
    QCOMPARE(label(f.container), label(b.container));
    QCOMPARE(label(k.container), label(b.container));
    QVERIFY(shown(f));
    QVERIFY(!shown(k));
    // Below its pair, within the pair's width, in the page's bottom strip.
    const Rect r = rectOf(b);
    // The lowest toggle starts at 5880 and is 495 high, so it ends at 6375, the strip's lower
    // edge.
    QVERIFY(r.top >= 5640 && r.bottom <= 6375);
    // The button has to clear the deeper of the two sides. For TAVRIN, fro(0) ends at 5520 and
    // bac(0) at 5505, and the button starts at 5760.
    QVERIFY(r.top >= std::max(rectOf(f).bottom, rectOf(k).bottom));
    QVERIFY(r.left >= std::min(f.left, k.left));
    QVERIFY(r.right <= std::max(rectOf(f).right, rectOf(k).right));
  }

  void hiddenAtStart() {
    std::set<std::string> hidden;
    for (const ControlRecord& r : controls())
      if (!shown(r)) hidden.insert(label(r));
    // The nine covered sides and pages 1 to 49 make the 58 hidden controls that counts() expects,
    // which leaves F(0) as the page on view.
    std::set<std::string> want = {"bac(0)", "bac(1)", "bac(2)",    "bac(3)",   "bac(4)",
                                  "bac(5)", "bac(6)", "Picture27", "Picture12"};
    for (int i = 1; i < 50; ++i) want.insert(label("F", i));
    QCOMPARE(hidden, want);
  }

  void handCursor() {
    std::set<std::string> hand;
    for (const ControlRecord& r : controls()) {
      // A control either stores 99 together with an icon or stores no pointer value at all;
      // another value fails in the else branch.
      if (r.mousePointer.value_or(0) == 99) {
        hand.insert(label(r));
        QVERIFY2(r.mouseIcon.has_value(), label(r).c_str());
      } else {
        QVERIFY2(!r.mousePointer.has_value(), label(r).c_str());
      }
    }
    std::set<std::string> want = kToggles;
    want.insert({"Picture10", "Command1", "Command2", "CommandButton1"});
    QCOMPARE(hand, want);
    // Label5 has an icon but not the pointer value that goes with it, so it is not in the set
    // above. An icon alone must not be taken as a sign of the hand.
    QVERIFY(get("Label5").mouseIcon.has_value());
    QVERIFY(!get("Label5").mousePointer.has_value());
  }

  // Gathers the boxes that depart from the usual settings into sets, then compares those sets or
  // their sizes, so a new exception fails even if its own record looks reasonable.
  void pictureBoxSettings() {
    std::set<std::string> borderless, notFlat, noColours;
    for (const ControlRecord& r : controls()) {
      if (r.kind != Kind::PictureBox) continue;
      QVERIFY2(r.picture && r.autoSize == true, label(r).c_str());
      QVERIFY2(!r.caption && !r.font && !r.alignment && !r.style && !r.max && !r.progId,
               label(r).c_str());
      // A missing border style counts as 1 here, and the else branch insists that it is really
      // missing, so a stored 1 fails as well as any other value.
      if (r.borderStyle.value_or(1) == 0)
        borderless.insert(label(r));
      else
        QVERIFY2(!r.borderStyle, label(r).c_str());  // 1 is the default, never stored
      // An unset appearance compares unequal to 0, so it counts as not flat, just like a stored
      // value other than 0.
      if (r.appearance != 0) notFlat.insert(label(r));
      // The two colours are stored together or not at all, which is why the branch below may read
      // both after testing one.
      QCOMPARE(r.backColor.has_value(), r.foreColor.has_value());
      if (!r.backColor)
        noColours.insert(label(r));
      else {
        QCOMPARE(*r.backColor, kWindowBackground);
        QCOMPARE(*r.foreColor, kWindowText);
      }
      QCOMPARE(r.autoRedraw.value_or(false), r.name == "Picture2");
    }
    const std::set<std::string> noBorder = {"Picture6", "Picture10", "Picture36", "Picture3",
                                            "Picture60"};
    QCOMPARE(borderless, noBorder);
    // Three boxes without border keep the default look; every bordered box is flat.
    QCOMPARE(int(notFlat.size()), 3);
    // A box without the flat look must be one of the borderless ones; the reverse is not required,
    // as five are borderless and three are not flat.
    for (const std::string& n : notFlat) QVERIFY2(borderless.count(n), n.c_str());
    QVERIFY(notFlat.count("Picture10"));
    QCOMPARE(int(noColours.size()), 3);
    QVERIFY(noColours.count("Picture10"));
  }

  // The 50 pages share their place, size, background and font. They differ in text colour,
  // appearance and visibility, and the first two are counted here without saying which pages
  // differ.
  void pageSettings() {
    int red = 0, windowText = 0, flat = 0;
    for (const ControlRecord& r : controls()) {
      if (r.kind != Kind::Frame) continue;
      QVERIFY(isPage(r));
      QCOMPARE(int(r.left), 0);
      QCOMPARE(int(r.top), 0);
      QCOMPARE(int(r.width), 12000);
      QCOMPARE(int(r.height), 6735);
      QCOMPARE(r.backColor, std::optional<uint32_t>(0x00E0E0E0));
      QCOMPARE(r.borderStyle, std::optional<int>(0));
      QVERIFY(!r.caption);
      QCOMPARE(r.font->face, std::string_view("Arial Black"));
      QCOMPARE(r.font->points, 9.75);
      QCOMPARE(r.font->weight, 700);
      // A comparison adds 1 when it holds, and an unset colour equals neither value. 46 red and 4
      // in the window text colour make up the 50 pages, so none is without a colour.
      red += r.foreColor == 0x000000FFu;
      windowText += r.foreColor == kWindowText;
      flat += r.appearance == 0;
      // F(0) alone starts visible.
      QCOMPARE(shown(r), r.index == 0);
    }
    QCOMPARE(red, 46);
    QCOMPARE(windowText, 4);
    QCOMPARE(flat, 4);
  }

  void fonts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("weight");
    // The nine toggles share one font, so their rows are made from the set; the other controls
    // with a checked font follow one by one.
    for (const std::string& t : kToggles)
      QTest::newRow(t.c_str()) << QString::fromStdString(t) << "Arial Black" << 9.75 << 700;
    QTest::newRow("CommandButton1") << "CommandButton1"
                                    << "Arial Black" << 9.75 << 700;
    QTest::newRow("Command1") << "Command1"
                              << "Arial Black" << 12.0 << 700;
    QTest::newRow("Command2") << "Command2"
                              << "Arial Black" << 12.0 << 700;
    QTest::newRow("Label3") << "Label3"
                            << "Arial Black" << 12.0 << 700;
    QTest::newRow("Label5") << "Label5"
                            << "MS Sans Serif" << 9.75 << 700;
    QTest::newRow("Label2") << "Label2"
                            << "MS Sans Serif" << 18.0 << 700;
  }
  void fonts() {
    QFETCH(QString, control);
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(int, weight);
    const ControlRecord& r = get(control.toStdString());
    QVERIFY(r.font);
    // The face is a view of characters, so its length is passed along instead of relying on a
    // terminating zero.
    QCOMPARE(QString::fromUtf8(r.font->face.data(), qsizetype(r.font->face.size())), face);
    QCOMPARE(r.font->points, points);
    QCOMPARE(r.font->weight, weight);
    QCOMPARE(r.font->charset, 0);
  }

  // The loop covers what the twelve buttons share, and the table below adds the captions and
  // colours of the three that are not toggles.
  void buttons() {
    for (const ControlRecord& r : controls()) {
      if (r.kind != Kind::CommandButton) continue;
      QVERIFY2(r.caption && r.backColor && r.font, label(r).c_str());
      QCOMPARE(r.style, std::optional<int>(1));
      QVERIFY2(!r.foreColor, label(r).c_str());
    }
    const std::tuple<const char*, const char*, uint32_t> rows[] = {
        {"Command1", "ENTER", 0x0080C0FF},
        {"Command2", "OFFICIAL SITE", 0x0080C0FF},
        {"CommandButton1", "INDIETRO", 0x0000FFFF}};
    // The colours are in blue, green, red order: 0x0000FFFF on CommandButton1 is full green and
    // full red, which is yellow.
    for (auto [name, caption, colour] : rows) {
      QCOMPARE(*get(name).caption, std::string_view(caption));
      QCOMPARE(*get(name).backColor, colour);
    }
  }

  void labelsAndScrollBar() {
    const ControlRecord& band = get("Label3");
    QVERIFY(band.caption && !band.caption->empty());
    QCOMPARE(band.backColor, std::optional<uint32_t>(0x0000FFFF));
    QCOMPARE(band.foreColor, std::optional<uint32_t>(0x00000000));
    // An unset alignment counts as 0, so the band passes with or without a stored value. Label5
    // and Label2 must store their 2.
    QCOMPARE(band.alignment.value_or(0), 0);
    QVERIFY(rectOf(band).left == 0 && rectOf(band).top == 0 && band.height == 360);

    const ControlRecord& thanks = get("Label5");
    // The caption is checked at its two ends; the text between them may change without failing
    // this test.
    QVERIFY(thanks.caption->starts_with("Un grazie a "));
    QVERIFY(thanks.caption->ends_with(".example"));
    QCOMPARE(thanks.backColor, std::optional<uint32_t>(0x00FF0000));
    QCOMPARE(thanks.foreColor, std::optional<uint32_t>(0x0000FFFF));
    QCOMPARE(thanks.alignment, std::optional<int>(2));

    const ControlRecord& number = get("Label2");
    QVERIFY(!number.caption);
    QCOMPARE(number.backColor, std::optional<uint32_t>(0x000000FF));
    QCOMPARE(number.foreColor, std::optional<uint32_t>(0x00FFFFFF));
    QCOMPARE(number.alignment, std::optional<int>(2));

    const ControlRecord& bar = get("HScroll1");
    // The bar's range has to match the pages: 50 of them, numbered from 0, end at 49. Adding a
    // page means raising this value and the counts in the other tests.
    QCOMPARE(bar.max, std::optional<int16_t>(49));
    QVERIFY(!bar.caption && !bar.backColor && !bar.foreColor && !bar.font && !bar.mouseIcon);
    // The walk over the pages takes its limit from the bar: Max is the last page's index.
    QCOMPARE(int(*bar.max), 49);

    // Places are relative to each control's container, in stored units. Command1, Command2 and
    // ShockwaveFlash1 are on Picture6, the others on the form itself.
    const std::tuple<const char*, int, int, int, int> places[] = {
        {"CommandButton1", 480, 7200, 1935, 495},   {"HScroll1", 3000, 7200, 6375, 495},
        {"Label5", 3000, 7680, 6375, 255},          {"Label2", 10320, 7200, 735, 495},
        {"Command1", 4320, 5880, 3615, 615},        {"Command2", 4320, 6480, 3615, 615},
        {"ShockwaveFlash1", 1080, 5760, 1650, 1545}};
    for (auto [name, l, t, w, h] : places) {
      const ControlRecord& r = get(name);
      QVERIFY2(r.left == l && r.top == t && r.width == w && r.height == h, name);
    }
  }

  // The animation is the one ActiveX control. Its settings are not in the record but in a file of
  // their own, which storedState names and the manifest must list as that format.
  void animationControl() {
    const ControlRecord& a = get("ShockwaveFlash1");
    QCOMPARE(a.kind, Kind::ActiveX);
    QCOMPARE(a.progId, std::optional<std::string_view>("ShockwaveFlashObjectsCtl.ShockwaveFlash"));
    QCOMPARE(assets::asset(*a.storedState).format, assets::Format::StoredState);
    QCOMPARE(a.extra, std::optional<uint32_t>(0x0009424C));
    QVERIFY(shown(a));
  }
};

QTEST_GUILESS_MAIN(DefinitionTest)
#include "definition_test.moc"
