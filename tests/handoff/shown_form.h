#pragma once
// Form1 shown on Qt's offscreen platform, clicked the way a user clicks (through the window,
// so that stacking decides who gets it), with its run-time errors caught for the test and a
// record of everything a handler could change.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gallery/definition.h"
#include "gallery/form1.h"
#include "toolkit/form.h"

namespace handoff {

class ShownForm {
 public:
  explicit ShownForm(std::string shellLibrary = gallery::kShellLibrary)
      : form_(std::make_unique<gallery::Form1>(gallery::form1Definition(), components_,
                                               std::move(shellLibrary))) {
    form_->setErrorReaction([this](const tk::RuntimeError& e) { errors_.push_back(e.number()); });
    form_->show();
    QApplication::setActiveWindow(form_->widget());
    exposed_ = QTest::qWaitForWindowExposed(form_->widget());
  }

  bool isExposed() const { return exposed_; }
  gallery::Form1& form() { return *form_; }
  const std::vector<int>& errors() const { return errors_; }

  void clickOn(std::string_view name) {
    QWidget* w = form_->find(name)->widget();
    QTest::mouseClick(form_->widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(form_->widget(), w->rect().center()));
    QCoreApplication::processEvents();
  }

  QImage image() { return form_->widget()->grab().toImage(); }

  // Visible, Caption, BackColor and Value of every control, and the window's variables.
  std::map<std::string, QString> state() const {
    std::map<std::string, QString> s;
    for (tk::Control* c : form_->controls()) {
      std::string n(c->name());
      if (c->isArrayMember()) n += "(" + std::to_string(c->Index()) + ")";
      s[n + ".Visible"] = QString::number(c->Visible());
      if (auto* b = dynamic_cast<tk::CommandButton*>(c)) {
        s[n + ".Caption"] = b->Caption();
        s[n + ".BackColor"] = QString::number(b->BackColor(), 16);
      } else if (auto* l = dynamic_cast<tk::Label*>(c)) {
        s[n + ".Caption"] = l->Caption();
      } else if (auto* h = dynamic_cast<tk::HScrollBar*>(c)) {
        s[n + ".Value"] = QString::number(h->Value());
      }
    }
    const gallery::Form1::Variables v = form_->variables();
    const int16_t vars[] = {v.I, v.mib, v.QRB, v.tav, v.fen, v.kes, v.lop, v.lvb1, v.lvb2, v.van};
    for (std::size_t i = 0; i < std::size(vars); ++i)
      s["Form1.variable" + std::to_string(i)] = QString::number(vars[i]);
    return s;
  }

 private:
  tk::ComponentRegistry components_;  // no movie: nothing on the window moves by itself
  std::unique_ptr<gallery::Form1> form_;
  std::vector<int> errors_;
  bool exposed_ = false;
};

}  // namespace handoff
