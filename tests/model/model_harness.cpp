/*
 * Plays user events on a freshly built window and on the model side by side and turns every
 * disagreement into a line of text. Runner::run drives one window: it checks the start state, then
 * sends each event through the Driver, applies it to the model and compares the two. runSeeded
 * calls run with random events, and after a failure shrink replays ever shorter lists through the
 * same run, each on a new window, before report writes the result. The start check has to come
 * first, because later comparisons pair controls and model nodes by index alone.
 */
#include "model_harness.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "gallery/definition.h"
#include "movie/player.h"
#include "toolkit/controls.h"

namespace model {

namespace {

constexpr char kProgId[] = "ShockwaveFlashObjectsCtl.ShockwaveFlash";

// Warnings Qt or the program print while a window of the harness lives.
QStringList* currentWarnings = nullptr;
// Set once and kept for the whole process, as every later Window shares the one installed handler.
QtMessageHandler previousHandler = nullptr;

// Debug and info output is passed on but not collected, so only warnings and worse can fail a
// sequence. With no window alive the text just goes to the earlier handler.
void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (currentWarnings && type != QtDebugMsg && type != QtInfoMsg) currentWarnings->append(text);
  if (previousHandler) previousHandler(type, context, text);
}

// Must build the same form as Gallery::Node::id, such as "F(3)" for an array member, since
// startDifferences compares the two as strings.
QString idOf(const tk::Control& c) {
  QString s = QString::fromUtf8(c.name().data(), qsizetype(c.name().size()));
  if (c.isArrayMember()) s += QStringLiteral("(%1)").arg(c.record().index);
  return s;
}

// A widget that belongs to no control is named by its class and object name, so a report can still
// tell where a stray focus went.
QString widgetName(gallery::Form1& form, QWidget* w) {
  if (!w) return QStringLiteral("nothing");
  for (tk::Control* c : form.controls())
    if (c->widget() == w) return idOf(*c);
  return QStringLiteral("%1 \"%2\"")
      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

QString yesNo(bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); }

}  // namespace

Window::Window(const QString& shellLibrary, Movie movie) {
  // A second installation would return collectWarnings itself as the previous handler, and it
  // would then call itself without end.
  if (!previousHandler) previousHandler = qInstallMessageHandler(collectWarnings);
  currentWarnings = &warnings_;
  components_.add(kProgId, [movie](QWidget* parent, const QByteArray& state) -> QWidget* {
    movie::Player::Options options;
    if (movie == Movie::Paused) {
      // Nothing runs by itself, so that a sequence gives the same window every time.
      options.ownTimer = false;
      options.audio = movie::Player::Audio::Manual;
    }
    return new movie::Player(state, options, parent);
  });
  // The movie component is registered before this, so that the form can find it while it is being
  // built.
  form_ = std::make_unique<gallery::Form1>(gallery::form1Definition(), components_,
                                           shellLibrary.toStdString());
  form_->setErrorReaction(
      [this](const tk::RuntimeError& e) { errors_ << QString::fromUtf8(e.what()); });
  form_->show();
  QCoreApplication::processEvents();
}

// The form goes first, while warnings_ still exists, so that warnings printed during its teardown
// have a place to go. The pointer is cleared only if it is still this window's, as a Window made
// later may have taken it over.
Window::~Window() {
  form_.reset();
  QCoreApplication::processEvents();
  if (currentWarnings == &warnings_) currentWarnings = nullptr;
}

// The constructor has already shown the form; before that, windowHandle would be null.
QWindow* Window::window() const { return form_->widget()->windowHandle(); }

// Records come in the order of form.children, and differences compares them by position. Fields
// that a kind of control lacks keep their defaults and so compare equal.
std::vector<PanelRecord> panelRecords(gallery::Form1& form) {
  std::vector<PanelRecord> out;
  tk::Control* panel = form.find("Picture6");
  for (tk::Control* c : form.children(panel)) {
    PanelRecord r;
    r.id = idOf(*c).toStdString();
    r.geometry = c->widget()->geometry();
    r.visible = c->Visible();
    if (c->kind() == tk::Kind::CommandButton) {
      auto* b = static_cast<tk::CommandButton*>(c);
      r.caption = b->Caption();
      r.backColor = b->BackColor();
    } else if (c->kind() == tk::Kind::Label) {
      r.caption = static_cast<tk::Label*>(c)->Caption();
    } else if (c->kind() == tk::Kind::PictureBox) {
      // The cache key changes when the picture is altered or replaced, which saves comparing
      // pixels.
      r.picture = static_cast<tk::PictureBox*>(c)->picture().cacheKey();
    }
    out.push_back(r);
  }
  return out;
}

// An empty list means agreement. The controls must match the model's nodes in number and order,
// which startDifferences establishes, because index n is used for both.
QStringList differences(Window& w, const Gallery& m, const std::vector<PanelRecord>& panel) {
  QStringList out;
  gallery::Form1& form = w.form();
  const std::vector<tk::Control*>& controls = form.controls();
  int pagesShown = 0;
  int shownPage = -1;
  for (size_t n = 0; n < controls.size(); ++n) {
    tk::Control* c = controls[n];
    const QString id = QString::fromStdString(m.nodes()[n].id);
    const bool flag = c->Visible() != 0;
    if (flag != m.flag(int(n)))
      out << QStringLiteral("%1.Visible is %2, model %3")
                 .arg(id, yesNo(flag), yesNo(m.flag(int(n))));
    // The check above concerns the control's own Visible; this one also depends on its containers.
    // A control with Visible set inside a hidden frame passes both only if the model says so too.
    if (c->widget()->isVisible() != m.shown(int(n)))
      out << QStringLiteral("%1 on screen: %2, model %3")
                 .arg(id, yesNo(c->widget()->isVisible()), yesNo(m.shown(int(n))));
    switch (c->kind()) {
      case tk::Kind::CommandButton: {
        auto* b = static_cast<tk::CommandButton*>(c);
        if (b->Caption() != m.caption(int(n)))
          out << QStringLiteral("%1.Caption is \"%2\", model \"%3\"")
                     .arg(id, b->Caption(), m.caption(int(n)));
        // The model has a colour for buttons only, so the optional is read in this case and
        // nowhere else.
        if (b->BackColor() != m.backColor(int(n)))
          out << QStringLiteral("%1.BackColor is %2, model %3")
                     .arg(id, QString::number(b->BackColor(), 16),
                          QString::number(*m.backColor(int(n)), 16));
        break;
      }
      case tk::Kind::Label: {
        const QString caption = static_cast<tk::Label*>(c)->Caption();
        if (caption != m.caption(int(n)))
          out << QStringLiteral("%1.Caption is \"%2\", model \"%3\"")
                     .arg(id, caption, m.caption(int(n)));
        break;
      }
      case tk::Kind::HScrollBar: {
        const int value = static_cast<tk::HScrollBar*>(c)->Value();
        if (value != m.value())
          out << QStringLiteral("%1.Value is %2, model %3").arg(id).arg(value).arg(m.value());
        break;
      }
      case tk::Kind::Frame:
        // Pages are counted by their own Visible, so the count holds even when a container hides
        // them all.
        if (c->name() == "F" && flag) {
          ++pagesShown;
          shownPage = c->Index();
        }
        break;
      default:
        break;
    }
  }
  // The count matters as well as the index: with value 7 and both F(6) and F(7) visible, shownPage
  // may be 7, yet pagesShown is 2 and the line is written.
  if (pagesShown != 1 || shownPage != m.value())
    out << QStringLiteral("%1 pages visible (the last F(%2)), model F(%3) alone")
               .arg(pagesShown)
               .arg(shownPage)
               .arg(m.value());

  // A model focus of -1 expects no focus widget at all, so a focus on any widget is then a
  // difference.
  QWidget* focus = QApplication::focusWidget();
  QWidget* expected = m.focus() >= 0 ? controls[size_t(m.focus())]->widget() : nullptr;
  if (focus != expected)
    out << QStringLiteral("focus on %1, model %2")
               .arg(widgetName(form, focus), widgetName(form, expected));

  const gallery::Form1::Variables v = form.variables();
  const std::pair<const char*, int16_t> flags[] = {
      {"mib", v.mib}, {"QRB", v.QRB},   {"tav", v.tav},   {"fen", v.fen}, {"kes", v.kes},
      {"lop", v.lop}, {"lvb1", v.lvb1}, {"lvb2", v.lvb2}, {"van", v.van}};
  for (auto [name, value] : flags)
    if (value != 0)
      out << QStringLiteral("flag %1 is %2 at rest").arg(QLatin1String(name)).arg(value);
  if (m.selectionRan() && v.I != 50)
    out << QStringLiteral("I is %1 after a page selection").arg(v.I);

  // Errors pile up over the window's life and are not cleared, so one error fails every comparison
  // after it.
  for (const QString& e : w.errors()) out << QStringLiteral("run-time error: ") + e;

  // Only the positions both lists have are compared; a changed number of children gets its own
  // line below.
  const std::vector<PanelRecord> now = panelRecords(form);
  for (size_t i = 0; i < panel.size() && i < now.size(); ++i)
    if (!(now[i] == panel[i]))
      out << QStringLiteral("intro panel child %1 is not as at start")
                 .arg(QString::fromStdString(panel[i].id));
  if (now.size() != panel.size())
    out << QStringLiteral("the intro panel has other children than at start");
  return out;
}

QStringList startDifferences(Window& w, const Gallery& m) {
  QStringList out;
  const std::vector<tk::Control*>& controls = w.form().controls();
  // Returns at once, since differences would otherwise index the model's nodes with a count that
  // does not fit.
  if (controls.size() != m.nodes().size()) {
    out << QStringLiteral("%1 controls, the definition has %2")
               .arg(controls.size())
               .arg(m.nodes().size());
    return out;
  }
  for (size_t n = 0; n < controls.size(); ++n) {
    const Gallery::Node& node = m.nodes()[n];
    const QString id = idOf(*controls[n]);
    if (id.toStdString() != node.id) {
      out << QStringLiteral("control %1 is %2, the definition has %3")
                 .arg(n)
                 .arg(id, QString::fromStdString(node.id));
      continue;
    }
    // Node rectangles count from inside the parent's frame, but widget geometry counts from its
    // outer corner. A child at 10,20 in a picture box with border 2 is expected at 12,22.
    const int offset = node.parent >= 0 ? m.nodes()[size_t(node.parent)].border : 0;
    const QRect expected = node.rect.translated(offset, offset);
    if (controls[n]->widget()->geometry() != expected)
      out << QStringLiteral("%1 lies at %2,%3 %4x%5, the definition says %6,%7 %8x%9")
                 .arg(id)
                 .arg(controls[n]->widget()->x())
                 .arg(controls[n]->widget()->y())
                 .arg(controls[n]->widget()->width())
                 .arg(controls[n]->widget()->height())
                 .arg(expected.x())
                 .arg(expected.y())
                 .arg(expected.width())
                 .arg(expected.height());
  }
  if (w.form().widget()->size() != m.clientSize())
    out << QStringLiteral("the client area has another size");
  const gallery::Form1::Variables v = w.form().variables();
  if (v.mib || v.QRB || v.tav || v.fen || v.kes || v.lop || v.lvb1 || v.lvb2 || v.van)
    out << QStringLiteral("a guard flag is not 0 after Load");
  if (QApplication::focusWidget() != w.form().find("HScroll1")->widget())
    out << QStringLiteral("the focus is not on HScroll1 at start");
  // The panel records are taken on the spot, so the panel is compared with itself here; the call
  // serves for the other checks.
  out << differences(w, m, panelRecords(w.form()));
  return out;
}

bool Driver::activate(Window& w) {
  QApplication::setActiveWindow(w.form().widget());
  return QTest::qWaitForWindowActive(w.form().widget());
}

Runner::Runner(Driver& driver, QString shellLibrary, Window::Movie movie)
    : driver_(driver), shellLibrary_(std::move(shellLibrary)), movie_(movie) {}

// With a replay, count is ignored and rng may be null; without one, rng must be given. made and
// tally may be null. An event of -1 in the result means that no event was to blame.
std::optional<Failure> Runner::run(std::mt19937* rng, int count, const std::vector<Event>& replay,
                                   std::vector<Event>* made, Tally* tally) {
  Window w(shellLibrary_, movie_);
  Gallery m(gallery::form1Definition());
  if (!driver_.activate(w))
    return Failure{-1, {QStringLiteral("the window did not become active")}};
  if (QStringList d = startDifferences(w, m); !d.isEmpty()) return Failure{-1, d};
  const std::vector<PanelRecord> panel = panelRecords(w.form());
  const int n = replay.empty() ? count : int(replay.size());
  for (int i = 0; i < n; ++i) {
    const Event e = replay.empty() ? m.randomEvent(*rng) : replay[size_t(i)];
    if (made) made->push_back(e);
    // A copy of the whole model, so that the tally can count what this event changed.
    const Gallery before = m;
    QStringList held;
    if (e.type == Event::Type::Drag) {
      // While the button is held the model follows step by step.
      const std::vector<QPoint> path = dragPath(e);
      Gallery::Press pr;
      // Step 0 follows the press and step k follows the move to path[k - 1], so the model must
      // take the same step before the comparison.
      driver_.send(w, e, [&](int step) {
        if (step == 0)
          pr = m.press(e.at);
        else
          m.move(pr, path[size_t(step - 1)]);
        // Only the first step that differs is kept, as later steps would mostly repeat it; the
        // model still follows the drag to its end.
        if (held.isEmpty()) {
          held = differences(w, m, panel);
          for (QString& line : held) line.prepend(QStringLiteral("while held: "));
        }
        if (tally) ++tally->checks;
      });
      // The driver has released the button by the time send returns, so the model releases at the
      // same last point before the final comparison.
      m.release(pr, path.back());
    } else {
      driver_.send(w, e, [](int) {});
      m.apply(e);
    }
    QStringList d = held + differences(w, m, panel);
    // Warnings are kept from the window's opening on, so one printed during start-up is reported
    // with the first event.
    for (const QString& warning : w.warnings()) d << QStringLiteral("warning: ") + warning;
    if (tally) {
      ++tally->events;
      ++tally->checks;
      for (size_t t = 0; t < kToggles.size(); ++t)
        tally->toggleTurns += before.backUp(int(t)) != m.backUp(int(t));
      tally->pageChanges += before.value() != m.value();
      tally->viewChanges += before.intro() != m.intro();
    }
    if (!d.isEmpty()) return Failure{i, d};
  }
  // The model counts hand-offs from the window's start, so they are added once, after a run
  // without a difference.
  if (tally) {
    tally->webHandOffs += m.webHandOffs();
    tally->mailHandOffs += m.mailHandOffs();
  }
  return std::nullopt;
}

// Tries to delete runs of events, halving their length each round: 8 events are tried with chunks
// of 4, 2 and 1. Any difference after an event counts as failing, even if it is not the one first
// found.
std::vector<Event> Runner::shrink(std::vector<Event> best, int budget) {
  int used = 0;
  for (size_t chunk = std::max<size_t>(best.size() / 2, 1); chunk >= 1 && used < budget;) {
    for (size_t i = 0; i < best.size() && used < budget;) {
      std::vector<Event> candidate = best;
      candidate.erase(candidate.begin() + qsizetype(i),
                      candidate.begin() + qsizetype(std::min(best.size(), i + chunk)));
      // With nothing left to replay no event could fail, so this attempt is passed over without
      // using the budget.
      if (candidate.empty()) {
        i += chunk;
        continue;
      }
      ++used;
      const std::optional<Failure> f = run(nullptr, 0, candidate, nullptr);
      if (f && f->event >= 0) {
        // Events after the failing one are dropped too. i stays where it is, because the events
        // after the deleted chunk have moved into its place.
        candidate.resize(size_t(f->event) + 1);
        best = candidate;
      } else {
        i += chunk;
      }
    }
    if (chunk == 1) break;
    chunk /= 2;
  }
  return best;
}

// The last window takes what remains: 5000 events at 2000 each give 2000, 2000 and 1000. perWindow
// must be above 0, or the loop would not advance towards total.
std::optional<QString> Runner::runSeeded(quint32 seed, int total, int perWindow, int shrinkBudget,
                                         Tally* tally) {
  for (int k = 0; k * perWindow < total; ++k) {
    std::mt19937 rng(seed + quint32(k));
    std::vector<Event> events;
    const int count = std::min(perWindow, total - k * perWindow);
    const std::optional<Failure> f = run(&rng, count, {}, &events, tally);
    if (!f) continue;
    std::vector<Event> shortest = events;
    std::optional<Failure> last = f;
    if (f->event >= 0) {
      shortest.resize(size_t(f->event) + 1);
      shortest = shrink(shortest, shrinkBudget);
      // Replayed once more to get the differences that belong to the shortened list. If it passes
      // this time, last is empty and the report leaves those lines out.
      last = run(nullptr, 0, shortest, nullptr);
    }
    return report(seed + quint32(k), k, *f, shortest, last);
  }
  return std::nullopt;
}

// Unset, unreadable, zero and negative values all give the fallback, so a seed of 0 cannot be
// chosen this way.
int envInt(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

QString report(quint32 seed, int sequence, const Failure& f, const std::vector<Event>& shortest,
               const std::optional<Failure>& shortestFailure) {
  QString s = QStringLiteral("seed %1 (sequence %2): ").arg(seed).arg(sequence);
  // Events are counted from 1 in the text, so index 0 reads "after event 1".
  s += f.event < 0
           ? QStringLiteral("the window differs from the model at start:\n")
           : QStringLiteral("after event %1 the window differs from the model:\n").arg(f.event + 1);
  for (const QString& line : f.what) s += QStringLiteral("  ") + line + QLatin1Char('\n');
  if (f.event < 0) return s;
  s += QStringLiteral("shortest sequence found that fails (%1 events):\n").arg(shortest.size());
  for (const Event& e : shortest) s += QStringLiteral("  ") + describe(e) + QLatin1Char('\n');
  if (shortestFailure)
    for (const QString& line : shortestFailure->what)
      s += QStringLiteral("  -> ") + line + QLatin1Char('\n');
  return s;
}

}  // namespace model
