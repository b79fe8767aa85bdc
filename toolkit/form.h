#pragma once
// A window built from its definition: every control in stored order, stacked, clipped and
// put in tab order as the definition says, with the events of its controls delivered to the
// handlers bound to them, one at a time.
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/definition.h"
#include "toolkit/errors.h"

class QWidget;

namespace tk {

enum class Event { Load, Click, Change };

// Makes the widget of an outside component inside parent, from the block the definition
// keeps for it.
using ComponentFactory = std::function<QWidget*(QWidget* parent, const QByteArray& storedState)>;

// Components by ProgID. The program fills one before it builds its form.
class ComponentRegistry {
 public:
  void add(std::string progId, ComponentFactory factory);
  const ComponentFactory* find(std::string_view progId) const;

 private:
  std::map<std::string, ComponentFactory, std::less<>> factories_;
};

// What happens to a run-time error that no handler caught.
using ErrorReaction = std::function<void(const RuntimeError&)>;

// The toolkit's own reaction: a message box naming the error ("Run-time error '9':" and the
// description), then the program ends (the event loop quits with code 1 and no further
// event is delivered).
void defaultErrorReaction(const RuntimeError& error);

class Form : public Window {
 public:
  // Builds the window and every control. Pictures are decoded from the resources
  // (":/assets/<file>") in parallel while the controls are made.
  Form(const Definition& definition, const ComponentRegistry& components);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Starts decoding the definition's pictures on all cores, for the next form built from it.
  // The decoding needs no window system: called before the application object is made, it
  // runs while the window system starts.
  static void preload(const Definition& definition);

  std::string_view name() const;
  Handle hWnd() const override;
  // The top-level window. For the start-up code and tests; handlers never touch it.
  QWidget* widget() const;

  // Raises Load, once; show() does it where it has not been done.
  void load();
  // Shows the window at its stored place and gives the focus to the first control in tab
  // order that can take it.
  void show();

  // Controls in stored order.
  const std::vector<Control*>& controls() const;
  // The children of a container in stored order (nullptr: the form's own).
  std::vector<Control*> children(const Control* container) const;
  // Every control by rising tab index.
  std::vector<Control*> tabOrder() const;
  // A single control by name, or an array member by name and index; nullptr if none.
  Control* find(std::string_view name, int16_t index = -1) const;

  template <class T>
  T& get(std::string_view name) const {
    Control* c = find(name);
    if (!c || c->kind() != T::kKind || c->isArrayMember())
      throw std::logic_error("no " + std::string(name) + " of that kind in the definition");
    return static_cast<T&>(*c);
  }

  template <class T>
  ControlArray<T> array(std::string_view name) const {
    ControlArray<T> a;
    for (const auto& [index, c] : arrayMembers(name)) {
      if (c->kind() != T::kKind)
        throw std::logic_error("array " + std::string(name) + " is of another kind");
      a.members_.emplace(index, static_cast<T*>(c));
    }
    if (a.members_.empty()) throw std::logic_error("no array " + std::string(name));
    return a;
  }

  // Events. A handler is bound to a single control (or the form, by its name) and one event.
  using Handler = std::function<void()>;
  void bind(std::string_view control, Event event, Handler handler);
  struct Binding {
    std::string control;
    Event event;
  };
  std::vector<Binding> bindings() const;

  // The event boundary: runs the handler bound to this control and event, if any. A
  // run-time error stops the handler where it was raised, keeps what it changed, and goes
  // to the error reaction. Controls call this for their own events; tests may too.
  void raiseEvent(const Control& control, Event event);
  void raiseFormEvent(Event event);

  void setErrorReaction(ErrorReaction reaction);

 private:
  std::map<int16_t, Control*> arrayMembers(std::string_view name) const;
  void deliver(std::string_view name, Event event);

  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace tk
