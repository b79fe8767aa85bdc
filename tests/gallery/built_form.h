#pragma once
// Form1 built from its definition and shown, with the ways a user reaches it: clicks and keys
// that go through the window the way real ones go (stacking, focus), and a record of every
// property the handlers can change, to see what one action changed.
#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "gallery/definition.h"
#include "gallery/form1.h"
#include "toolkit/form.h"

namespace gallerytest {

// "Picture6", "fro(3)": a control as a handler names it.
inline std::string nameOf(const tk::Control& c) {
  std::string s(c.name());
  if (c.isArrayMember()) s += "(" + std::to_string(c.Index()) + ")";
  return s;
}

// Everything a handler can change, by "control.Property" (and the window's variables).
using State = std::map<std::string, QString>;

// The keys whose values differ between two states, sorted.
inline QStringList changed(const State& before, const State& after) {
  QStringList out;
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != value) out << QString::fromStdString(key);
  }
  out.sort();
  return out;
}

inline QStringList sorted(QStringList keys) {
  keys.sort();
  return keys;
}

class BuiltForm {
 public:
  BuiltForm() : form_(std::make_unique<gallery::Form1>(gallery::form1Definition(), components_)) {
    form_->show();
    window_ = form_->widget()->windowHandle();
    if (!QTest::qWaitForWindowExposed(form_->widget())) qWarning("window not shown");
    // Keys go to the active window; a bare X server without a window manager may not make
    // it active, which only the keyboard tests (offscreen) need.
    QApplication::setActiveWindow(form_->widget());
    if (QGuiApplication::platformName() == QLatin1String("offscreen") &&
        !QTest::qWaitForWindowActive(form_->widget()))
      qWarning("window not active");
  }

  gallery::Form1& form() { return *form_; }
  QWindow* window() { return window_; }

  template <class T = tk::Control>
  T& get(const std::string& id) {
    for (tk::Control* c : form_->controls())
      if (nameOf(*c) == id) return static_cast<T&>(*c);
    qFatal("no control %s", id.c_str());
  }
  tk::CommandButton& button(const std::string& id) { return get<tk::CommandButton>(id); }
  tk::HScrollBar& scrollBar() { return get<tk::HScrollBar>("HScroll1"); }
  QString label2() { return get<tk::Label>("Label2").Caption(); }
  bool visible(const std::string& id) { return get(id).Visible() == -1; }

  // A point inside the control, in the window's coordinates.
  QPoint pointIn(const std::string& id, QPoint offset = {-1, -1}) {
    QWidget* w = get(id).widget();
    const QPoint local = offset == QPoint(-1, -1) ? w->rect().center() : offset;
    return w->mapTo(form_->widget(), local);
  }

  // A left click where the control lies, delivered to whatever is on top there.
  void clickOn(const std::string& id) { clickAt(pointIn(id)); }
  void clickAt(QPoint p) {
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, p);
    QCoreApplication::processEvents();
  }
  void key(Qt::Key k, int times = 1) {
    for (int i = 0; i < times; ++i) QTest::keyClick(window_, k);
    QCoreApplication::processEvents();
  }

  // The control that holds the keyboard focus, or an empty name.
  std::string focused() {
    QWidget* f = QApplication::focusWidget();
    for (tk::Control* c : form_->controls())
      if (c->widget() == f) return nameOf(*c);
    return {};
  }

  // The page shown: pages show alone, so the one whose flag is on.
  std::set<int> visiblePages() {
    std::set<int> out;
    for (int i = 0; i < 50; ++i)
      if (visible("F(" + std::to_string(i) + ")")) out.insert(i);
    return out;
  }

  State state() {
    State s;
    for (tk::Control* c : form_->controls()) {
      const std::string n = nameOf(*c);
      s[n + ".Visible"] = QString::number(c->Visible());
      if (c->kind() == tk::Kind::CommandButton) {
        auto* b = static_cast<tk::CommandButton*>(c);
        s[n + ".Caption"] = b->Caption();
        s[n + ".BackColor"] = QString::number(b->BackColor(), 16);
      } else if (c->kind() == tk::Kind::Label) {
        s[n + ".Caption"] = static_cast<tk::Label*>(c)->Caption();
      } else if (c->kind() == tk::Kind::HScrollBar) {
        s[n + ".Value"] = QString::number(static_cast<tk::HScrollBar*>(c)->Value());
      }
    }
    const gallery::Form1::Variables v = form_->variables();
    const std::pair<const char*, int16_t> vars[] = {
        {"I", v.I},     {"mib", v.mib}, {"QRB", v.QRB},   {"tav", v.tav},   {"fen", v.fen},
        {"kes", v.kes}, {"lop", v.lop}, {"lvb1", v.lvb1}, {"lvb2", v.lvb2}, {"van", v.van}};
    for (auto [name, value] : vars) s[std::string("Form1.") + name] = QString::number(value);
    return s;
  }

 private:
  tk::ComponentRegistry components_;  // no player: the movie's place stays an empty window
  std::unique_ptr<gallery::Form1> form_;
  QWindow* window_ = nullptr;
};

}  // namespace gallerytest
