/*
 * Predicts what a form shows and how it answers mouse and keyboard, working from a control
 * definition instead of live widgets. The constructor turns the definition into a flat list of
 * nodes joined by parent and stacking indices; apply() then plays an event as presses, moves,
 * releases or keys, which change the scroll value, label, toggles, intro flag, focus and counters.
 * Visibility, captions, colours and hits are worked out from that state when asked for. Nodes
 * point into the definition, which must outlive the Gallery. Scroll bar geometry comes from the
 * application's style, so a QApplication is needed before the bar is used.
 */
#include "gallery_model.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>
#include <stdexcept>

namespace model {

namespace {

constexpr int kTwipsPerPixel = 15;
// Colours are held as 0x00BBGGRR, with red in the lowest byte: golden yellow has red FF, green E0
// and blue 00.
constexpr uint32_t kCyan = 0x00FFFF00;
constexpr uint32_t kGoldenYellow = 0x0000E0FF;
constexpr uint32_t kButtonFace = 0x8000000F;

// Integer division drops the remainder: 615 twips give 41 pixels, and 100 give 6.
int px(int twips) { return twips / kTwipsPerPixel; }

// A negative index means the control is not part of an array: "F" with index 3 becomes "F(3)",
// while "Command1" with -1 stays as it is. Lookups by name depend on this spelling.
std::string idOf(const tk::ControlRecord& r) {
  std::string s(r.name);
  if (r.index >= 0) s += "(" + std::to_string(r.index) + ")";
  return s;
}

std::string idOf(const tk::ContainerRef& c) {
  std::string s(c.name);
  if (c.index >= 0) s += "(" + std::to_string(c.index) + ")";
  return s;
}

// A picture box's frame: a flat border is one pixel, a raised one two, none is none.
int borderOf(const tk::ControlRecord& r) {
  // Missing properties count as 1, so a picture box that states neither has a raised frame of two
  // pixels.
  if (r.kind != tk::Kind::PictureBox || r.borderStyle.value_or(1) != 1) return 0;
  return r.appearance.value_or(1) == 0 ? 1 : 2;
}

// First stored on top; a label lies beneath every sibling with a surface of its own.
std::vector<int> stackingOf(const std::vector<int>& stored,
                            const std::vector<Gallery::Node>& nodes) {
  // Two passes keep the stored order within both groups: label A, picture B, label C come out as
  // B, A, C. hit() relies on this front-to-back order.
  std::vector<int> out;
  for (int n : stored)
    if (nodes[n].record->kind != tk::Kind::Label) out.push_back(n);
  for (int n : stored)
    if (nodes[n].record->kind == tk::Kind::Label) out.push_back(n);
  return out;
}

}  // namespace

// A row's position is the toggle's number: back_, toggleButton_, toggleFront_ and toggleBack_ are
// indexed by it. The names must be spelled as idOf() builds them, or the constructor throws.
const std::array<Toggle, 9> kToggles = {{
    {"TAVRIN", 0, "fro(0)", "bac(0)"},
    {"kestel", 1, "fro(1)", "bac(1)"},
    {"mibo", 2, "fro(2)", "bac(2)"},
    {"fenk", 3, "fro(3)", "bac(3)"},
    {"lopa", 4, "fro(4)", "bac(4)"},
    {"lop1", 5, "fro(5)", "bac(5)"},
    {"lop2", 5, "fro(6)", "bac(6)"},
    {"Vandel", 6, "fro(14)", "Picture27"},
    {"QORB", 6, "Picture11", "Picture12"},
}};

QString keyName(Key k) {
  switch (k) {
    case Key::Tab:
      return QStringLiteral("Tab");
    case Key::Backtab:
      return QStringLiteral("Shift+Tab");
    case Key::Left:
      return QStringLiteral("Left");
    case Key::Right:
      return QStringLiteral("Right");
    case Key::Up:
      return QStringLiteral("Up");
    case Key::Down:
      return QStringLiteral("Down");
    case Key::PageUp:
      return QStringLiteral("PageUp");
    case Key::PageDown:
      return QStringLiteral("PageDown");
    case Key::Home:
      return QStringLiteral("Home");
    case Key::End:
      return QStringLiteral("End");
    case Key::Space:
      return QStringLiteral("Space");
    case Key::Return:
      return QStringLiteral("Return");
  }
  return {};
}

QString describe(const Event& e) {
  switch (e.type) {
    case Event::Type::Click:
      return QStringLiteral("click %1,%2").arg(e.at.x()).arg(e.at.y());
    case Event::Type::DoubleClick:
      return QStringLiteral("double click %1,%2").arg(e.at.x()).arg(e.at.y());
    case Event::Type::Drag:
      return QStringLiteral("drag from %1,%2 by %3").arg(e.at.x()).arg(e.at.y()).arg(e.dx);
    case Event::Type::Key:
      return QStringLiteral("key ") + keyName(e.key);
  }
  return {};
}

std::vector<QPoint> dragPath(const Event& e) {
  std::vector<QPoint> path;
  // Multiplying before dividing makes the fourth point land exactly on e.at plus dx: a dx of 10
  // gives offsets 2, 5, 7 and 10. The height stays the same throughout.
  for (int k = 1; k <= 4; ++k) path.push_back(e.at + QPoint(e.dx * k / 4, 0));
  return path;
}

Gallery::Gallery(const tk::Definition& definition)
    : client_(px(definition.form.clientWidth), px(definition.form.clientHeight)) {
  std::vector<int> topStored;
  std::vector<std::vector<int>> stored;
  for (const tk::ControlRecord& r : definition.controls) {
    Node n;
    n.record = &r;
    n.id = idOf(r);
    n.border = borderOf(r);
    n.rect = QRect(px(r.left), px(r.top), px(r.width), px(r.height));
    if (r.container.name != definition.form.name) {
      // find() sees just the nodes added so far, so a container has to come before its children in
      // the definition. A parent's index is therefore lower than its child's, and walks up the
      // parents come to an end.
      n.parent = find(idOf(r.container));
      if (n.parent < 0) throw std::logic_error("container after its child: " + n.id);
    }
    const int index = int(nodes_.size());
    nodes_.push_back(n);
    // Grows in step with nodes_, so that a later child finds its parent's list at the parent's
    // index.
    stored.emplace_back();
    if (n.parent < 0)
      topStored.push_back(index);
    else
      stored[size_t(n.parent)].push_back(index);
  }
  // Stacking has to wait until the loop is done, when the sibling lists are complete.
  top_ = stackingOf(topStored, nodes_);
  for (size_t i = 0; i < nodes_.size(); ++i) nodes_[i].stacking = stackingOf(stored[i], nodes_);

  tabOrder_.resize(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) tabOrder_[i] = int(i);
  // Tab order runs over the whole form, not container by container. The stable sort leaves
  // controls with equal tab indices in stored order.
  std::stable_sort(tabOrder_.begin(), tabOrder_.end(), [this](int a, int b) {
    return nodes_[size_t(a)].record->tabIndex < nodes_[size_t(b)].record->tabIndex;
  });

  // Throws at construction when a needed control is missing, so the members set below hold valid
  // indices and are used later without a check.
  auto must = [this](const std::string& id) {
    const int n = find(id);
    if (n < 0) throw std::logic_error("no " + id + " in the definition");
    return n;
  };
  bar_ = must("HScroll1");
  panel_ = must("Picture6");
  label2_ = must("Label2");
  enter_ = must("Command1");
  indietro_ = must("CommandButton1");
  site_ = must("Command2");
  envelope_ = must("Picture10");
  for (int i = 0; i < 50; ++i) pages_[size_t(i)] = must("F(" + std::to_string(i) + ")");
  for (size_t t = 0; t < kToggles.size(); ++t) {
    toggleButton_[t] = must(kToggles[t].button);
    toggleFront_[t] = must(kToggles[t].front);
    toggleBack_[t] = must(kToggles[t].back);
  }
  // At start the focus is on the first control in tab order that takes it.
  focusNext(true);
}

// Gives the first match in stored order, or -1 when there is none.
int Gallery::find(const std::string& id) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return int(i);
  return -1;
}

// A child's position counts from inside its parent's frame, so the border is added at each level:
// a child at 10,5 in a raised box at 100,50 lies at 112,57. The result is not cut off at the
// parents' edges.
QRect Gallery::windowRect(int node) const {
  QRect r = nodes_[size_t(node)].rect;
  for (int p = nodes_[size_t(node)].parent; p >= 0; p = nodes_[size_t(p)].parent) {
    const Node& up = nodes_[size_t(p)];
    r.translate(up.rect.topLeft() + QPoint(up.border, up.border));
  }
  return r;
}

int Gallery::toggleOf(int node) const {
  for (size_t t = 0; t < kToggles.size(); ++t)
    if (toggleButton_[t] == node) return int(t);
  return -1;
}

// Tells whether the control itself is switched on, whatever its parents are. For the intro panel,
// the pages and the toggles' pictures the model's state decides; for others the record does, and a
// missing property means visible.
bool Gallery::flag(int node) const {
  if (node == panel_) return intro_;
  for (int i = 0; i < 50; ++i)
    if (pages_[size_t(i)] == node) return i == value_;
  for (size_t t = 0; t < kToggles.size(); ++t) {
    if (toggleFront_[t] == node) return !back_[t];
    if (toggleBack_[t] == node) return back_[t];
  }
  return nodes_[size_t(node)].record->visible.value_or(true);
}

// One hidden ancestor is enough to hide a control. Being covered by a sibling or lying outside the
// parent does not count here.
bool Gallery::shown(int node) const {
  for (int n = node; n >= 0; n = nodes_[size_t(n)].parent)
    if (!flag(n)) return false;
  return true;
}

QString Gallery::caption(int node) const {
  if (node == label2_) return label_;
  if (const int t = toggleOf(node); t >= 0)
    return back_[size_t(t)] ? QStringLiteral("BACK") : QStringLiteral("FRONT");
  const auto& c = nodes_[size_t(node)].record->caption;
  return c ? QString::fromUtf8(c->data(), qsizetype(c->size())) : QString();
}

// Nothing is returned for controls other than buttons. A toggle's colour follows its state and
// overrides the colour in its record.
std::optional<uint32_t> Gallery::backColor(int node) const {
  const tk::ControlRecord& r = *nodes_[size_t(node)].record;
  if (r.kind != tk::Kind::CommandButton) return std::nullopt;
  if (const int t = toggleOf(node); t >= 0) return back_[size_t(t)] ? kGoldenYellow : kCyan;
  return r.backColor.value_or(kButtonFace);
}

// Returns the controls under the point from the innermost outwards, so front() is what a press
// lands on and the rest are its ancestors. Empty when the point is outside the window or over bare
// form.
std::vector<int> Gallery::hit(QPoint p) const {
  std::vector<int> chain;
  if (!QRect(QPoint(0, 0), client_).contains(p)) return chain;
  const std::vector<int>* stack = &top_;
  QPoint local = p;
  for (;;) {
    int found = -1;
    // The stack runs from front to back, so the first match is the one on top and hides its
    // siblings from the search.
    for (int n : *stack) {
      if (flag(n) && nodes_[size_t(n)].rect.contains(local)) {
        found = n;
        break;
      }
    }
    if (found < 0) break;
    chain.insert(chain.begin(), found);
    const Node& f = nodes_[size_t(found)];
    // Children lie in the client area, inside the frame, and are cut off at its edges.
    const QPoint inner = local - f.rect.topLeft() - QPoint(f.border, f.border);
    const QRect client(0, 0, f.rect.width() - 2 * f.border, f.rect.height() - 2 * f.border);
    // A point on the frame belongs to the box itself: with a raised box at 100,50, the point
    // 101,51 becomes -1,-1 inside it, and the search stops there.
    if (!client.contains(inner)) break;
    local = inner;
    stack = &f.stacking;
  }
  return chain;
}

// ---- the scroll bar as the desktop's style lays it out

QRect Gallery::barRectLocal(BarPart part, int position) const {
  const Node& bar = nodes_[size_t(bar_)];
  QStyleOptionSlider opt;
  opt.rect = QRect(QPoint(0, 0), bar.rect.size());
  opt.state = QStyle::State_Enabled | QStyle::State_Horizontal;
  // Fixed so that the layout is not mirrored when the application runs right to left.
  opt.direction = Qt::LeftToRight;
  opt.orientation = Qt::Horizontal;
  opt.minimum = 0;
  opt.maximum = bar.record->max.value_or(32767);
  // The position is separate from value_, so that the thumb's place can be asked for at a position
  // other than the present one, as dragPosition() does with 0.
  opt.sliderPosition = position;
  opt.sliderValue = value_;
  opt.singleStep = 1;
  opt.pageStep = 1;
  opt.upsideDown = false;
  opt.subControls = QStyle::SC_All;
  QStyle::SubControl sc = QStyle::SC_None;
  switch (part) {
    case BarPart::None:
      // A null rectangle contains no point, so this part cannot be hit.
      return {};
    case BarPart::SubLine:
      sc = QStyle::SC_ScrollBarSubLine;
      break;
    case BarPart::AddLine:
      sc = QStyle::SC_ScrollBarAddLine;
      break;
    case BarPart::SubPage:
      sc = QStyle::SC_ScrollBarSubPage;
      break;
    case BarPart::AddPage:
      sc = QStyle::SC_ScrollBarAddPage;
      break;
    case BarPart::Slider:
      sc = QStyle::SC_ScrollBarSlider;
      break;
    case BarPart::Groove:
      sc = QStyle::SC_ScrollBarGroove;
      break;
  }
  return QApplication::style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, nullptr);
}

QRect Gallery::barPart(BarPart part) const {
  return barRectLocal(part, value_).translated(windowRect(bar_).topLeft());
}

int Gallery::dragPosition(const Press& pr, QPoint p) const {
  const QRect bar = windowRect(bar_);
  const QPoint local = p - bar.topLeft();
  const int m = QApplication::style()->pixelMetric(QStyle::PM_MaximumDragDistance);
  // A negative metric means the style sets no limit on how far the pointer may stray.
  if (m >= 0 && !QRect(QPoint(0, 0), bar.size()).adjusted(-m, -m, m, m).contains(local))
    return value_;  // too far off: the thumb snaps back
  // The groove without the arrows, which the thumb's left edge walks.
  const QRect groove = barRectLocal(BarPart::Groove, 0);
  const int length = barRectLocal(BarPart::Slider, 0).width();
  // The distance the thumb can travel. QRect::right() is the last pixel inside, hence the + 1: a
  // groove from 17 to 216 with a thumb 20 wide leaves 180.
  const int span = groove.right() - length + 1 - groove.x();
  const int max = nodes_[size_t(bar_)].record->max.value_or(32767);
  // Taking off clickOffset keeps the grabbed spot of the thumb under the pointer. Positions before
  // the groove give 0 and those past the span give max.
  return QStyle::sliderValueFromPosition(0, max, local.x() - pr.clickOffset - groove.x(), span,
                                         false);
}

// ---- what the user's input does

bool Gallery::takesFocus(int node) const {
  switch (nodes_[size_t(node)].record->kind) {
    case tk::Kind::PictureBox:
    case tk::Kind::CommandButton:
    case tk::Kind::HScrollBar:
      return shown(node);
    default:
      return false;  // labels, pages, and the movie, which takes no focus
  }
}

void Gallery::focusNext(bool forward) {
  const int count = int(tabOrder_.size());
  auto at = std::find(tabOrder_.begin(), tabOrder_.end(), focus_);
  // Without a current focus the search starts one step short of the end it comes from: forwards it
  // tries index 0 first, backwards the last one.
  int start = at == tabOrder_.end() ? (forward ? count - 1 : 0) : int(at - tabOrder_.begin());
  // The last step comes back to the starting control, so a lone focusable control keeps the focus.
  for (int step = 1; step <= count; ++step) {
    // A remainder can be negative in C++, so count is added and the remainder taken again: with 10
    // controls, -3 becomes 7.
    const int i = ((start + (forward ? step : -step)) % count + count) % count;
    if (takesFocus(tabOrder_[size_t(i)])) {
      focus_ = tabOrder_[size_t(i)];
      return;
    }
  }
  focus_ = -1;
}

void Gallery::keepFocusOnAShownControl() {
  // A control that is hidden with the focus passes it on, as Tab would.
  if (focus_ >= 0 && !takesFocus(focus_)) focusNext(true);
}

void Gallery::setValue(int v) {
  const int max = nodes_[size_t(bar_)].record->max.value_or(32767);
  v = std::clamp(v, 0, max);
  // An unchanged value leaves label_ and selected_ alone. At 0 the left arrow asks for -1, which
  // is clamped to 0 and ends here.
  if (v == value_) return;
  value_ = v;
  // The label counts from 1 while the value counts from 0.
  label_ = QString::number(value_ + 1);
  selected_ = true;
  // Has to follow the change of value_, which decides what page is shown and so whether the
  // focused control still is.
  keepFocusOnAShownControl();
}

void Gallery::click(int node) {
  if (node == enter_) {
    intro_ = false;
    // Written even though the value has not changed, because setValue() would return early and
    // leave the old text.
    label_ = QString::number(value_ + 1);
  } else if (node == indietro_) {
    intro_ = true;
  } else if (node == site_) {
    ++web_;
  } else if (node == envelope_) {
    ++mail_;
  } else if (const int t = toggleOf(node); t >= 0) {
    back_[size_t(t)] = !back_[size_t(t)];
  }
  // Leaving or entering the intro, or turning a toggle, can hide the control that has the focus.
  keepFocusOnAShownControl();
}

Gallery::Press Gallery::press(QPoint p) {
  Press pr;
  const std::vector<int> chain = hit(p);
  if (chain.empty()) return pr;
  // The node is the innermost control hit, even when the focus goes to one of its ancestors. With
  // nothing hit, the focus stays where it is and release() does nothing.
  pr.node = chain.front();
  // A press gives the focus to the nearest control under it that takes one.
  for (int n : chain) {
    if (takesFocus(n)) {
      focus_ = n;
      break;
    }
  }
  pressBar(pr, p);
  return pr;
}

// Arrows and trough act at once on the press; the thumb just notes where it was grabbed, and its
// value waits for release(). The slider is tested first, so it wins where parts overlap.
void Gallery::pressBar(Press& pr, QPoint p) {
  if (pr.node != bar_) return;
  const QPoint at = p - windowRect(bar_).topLeft();
  pr.part = BarPart::None;
  for (BarPart part :
       {BarPart::Slider, BarPart::SubLine, BarPart::AddLine, BarPart::SubPage, BarPart::AddPage}) {
    if (barRectLocal(part, value_).contains(at)) {
      pr.part = part;
      break;
    }
  }
  switch (pr.part) {
    case BarPart::SubLine:
    case BarPart::SubPage:
      setValue(value_ - 1);
      break;
    case BarPart::AddLine:
    case BarPart::AddPage:
      setValue(value_ + 1);
      break;
    case BarPart::Slider:
      // With the thumb's left edge at 40 and a press at 47 the offset is 7.
      pr.clickOffset = at.x() - barRectLocal(BarPart::Slider, value_).x();
      // Starts at the present value, so that a press and release without a move changes nothing.
      pr.position = value_;
      break;
    case BarPart::None:
    case BarPart::Groove:
      break;
  }
}

// Only the pending position follows the pointer; value_, the label and the page stay as they are
// until the release.
void Gallery::move(Press& pr, QPoint p) {
  if (pr.node == bar_ && pr.part == BarPart::Slider) pr.position = dragPosition(pr, p);
}

// The press decides who gets the release, whatever lies under the pointer by then. Arrows and
// trough need nothing here, having acted on the press.
void Gallery::release(Press& pr, QPoint p) {
  if (pr.node < 0) return;
  const tk::Kind kind = nodes_[size_t(pr.node)].record->kind;
  if (kind == tk::Kind::CommandButton || kind == tk::Kind::PictureBox) {
    // Released over the widget that was pressed: that is a click.
    if (windowRect(pr.node).contains(p)) click(pr.node);
  } else if (pr.node == bar_ && pr.part == BarPart::Slider) {
    setValue(pr.position);
  }
}

void Gallery::key(Key k) {
  if (k == Key::Tab || k == Key::Backtab) {
    focusNext(k == Key::Tab);
    return;
  }
  // Tab works without a focus, but the other keys need a control to go to.
  if (focus_ < 0) return;
  const tk::Kind kind = nodes_[size_t(focus_)].record->kind;
  if (kind == tk::Kind::HScrollBar) {
    switch (k) {
      case Key::Left:
      case Key::Up:
      case Key::PageUp:
        // Arrow and page keys move by the same amount, since the bar's single and page steps are
        // both 1.
        setValue(value_ - 1);
        break;
      case Key::Right:
      case Key::Down:
      case Key::PageDown:
        setValue(value_ + 1);
        break;
      case Key::Home:
        setValue(0);
        break;
      case Key::End:
        setValue(nodes_[size_t(bar_)].record->max.value_or(32767));
        break;
      default:
        break;
    }
  } else if (kind == tk::Kind::CommandButton) {
    // Space presses a button, Return does nothing on one outside a dialog; the arrow keys
    // move the focus on, Left and Up backwards.
    switch (k) {
      case Key::Space:
        click(focus_);
        break;
      case Key::Left:
      case Key::Up:
        focusNext(false);
        break;
      case Key::Right:
      case Key::Down:
        focusNext(true);
        break;
      default:
        break;
    }
  }
}

void Gallery::apply(const Event& e) {
  switch (e.type) {
    case Event::Type::Click: {
      Press pr = press(e.at);
      release(pr, e.at);
      break;
    }
    // Two full clicks: a toggle ends up as it began, and a bar arrow can move the value by two.
    // The second press looks for its target afresh, because the first may have hidden or uncovered
    // something.
    case Event::Type::DoubleClick: {
      Press first = press(e.at);
      release(first, e.at);
      // The second press is a press like any other; the double-click event that Qt adds
      // to it does nothing more on these controls.
      Press second = press(e.at);
      release(second, e.at);
      break;
    }
    case Event::Type::Drag: {
      Press pr = press(e.at);
      const std::vector<QPoint> path = dragPath(e);
      for (QPoint p : path) move(pr, p);
      // dragPath() gives four points, so there is a last one, and the release falls where the
      // final move went.
      release(pr, path.back());
      break;
    }
    case Event::Type::Key:
      key(e.key);
      break;
  }
}

// ---- random input

Event Gallery::randomEvent(std::mt19937& rng) const {
  // Gives 0 to n - 1, so n must be at least 1. The standard does not fix how the distribution
  // draws, so a seed repeats its events only with the same library implementation.
  auto pick = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const QRect window(QPoint(0, 0), client_);
  auto anywhere = [&] { return QPoint(pick(client_.width()), pick(client_.height())); };
  auto inside = [&](QRect r) {
    // Clipped to the window first; a rectangle wholly outside it falls back to a random point.
    r &= window;
    return r.isEmpty() ? anywhere() : QPoint(r.x() + pick(r.width()), r.y() + pick(r.height()));
  };
  auto aimed = [&] {
    // A third of the time at a button, which is where most of what can happen happens.
    const bool buttons = pick(3) == 0;
    std::vector<int> candidates;
    // Candidates are shown and touch the window, but may be covered by another control, so the
    // click can land on something else.
    for (size_t n = 0; n < nodes_.size(); ++n)
      if (shown(int(n)) && windowRect(int(n)).intersects(window) &&
          (!buttons || nodes_[n].record->kind == tk::Kind::CommandButton))
        candidates.push_back(int(n));
    if (candidates.empty() || pick(4) == 0) return anywhere();
    return inside(windowRect(candidates[size_t(pick(int(candidates.size())))]));
  };

  Event e;
  // The bounds share out 100 draws: 30 clicks, 6 double clicks, 10 clicks on the bar, 8 drags, 4
  // clicks on the movie and 42 keys.
  const int r = pick(100);
  if (r < 30) {
    e.type = Event::Type::Click;
    e.at = aimed();
  } else if (r < 36) {
    e.type = Event::Type::DoubleClick;
    e.at = aimed();
  } else if (r < 46) {
    // The bar's arrows and trough, where it lies, whatever covers it.
    constexpr BarPart parts[] = {BarPart::SubLine, BarPart::AddLine, BarPart::SubPage,
                                 BarPart::AddPage};
    e.type = Event::Type::Click;
    e.at = inside(barPart(parts[pick(4)]));
  } else if (r < 54) {
    e.type = Event::Type::Drag;
    e.at = pick(4) == 0 ? aimed() : inside(barPart(BarPart::Slider));
    // Draws from -250 to 250, then keeps the end point in the window: from x 600 in a window 640
    // wide, dx is at most 39.
    e.dx = std::clamp(pick(501) - 250, -e.at.x(), client_.width() - 1 - e.at.x());
  } else if (r < 58) {
    // The movie's tiles: the strip at the bottom of its frame.
    const QRect movie = windowRect(find("ShockwaveFlash1"));
    e.type = Event::Type::Click;
    // bottom() is the last row inside, so a height of 23 from bottom - 22 ends right on it: with
    // bottom 199 the strip covers rows 177 to 199.
    e.at = inside(QRect(movie.left(), movie.bottom() - 22, movie.width(), 23));
  } else {
    struct Weighted {
      Key key;
      int weight;
    };
    // Weighted towards the low pages, where the toggles are.
    constexpr Weighted keys[] = {{Key::Tab, 24},   {Key::Backtab, 8},  {Key::Left, 9},
                                 {Key::Right, 6},  {Key::Up, 4},       {Key::Down, 3},
                                 {Key::PageUp, 6}, {Key::PageDown, 4}, {Key::Home, 8},
                                 {Key::End, 2},    {Key::Space, 21},   {Key::Return, 3}};
    int total = 0;
    for (const Weighted& w : keys) total += w.weight;
    // Walks the table, taking off weights until x falls within one. The total is 98; an x of 35
    // loses 24 for Tab and 8 for Backtab, and the remaining 3 is below 9, which picks Left.
    int x = pick(total);
    e.type = Event::Type::Key;
    for (const Weighted& w : keys) {
      if (x < w.weight) {
        e.key = w.key;
        break;
      }
      x -= w.weight;
    }
  }
  return e;
}

}  // namespace model
