#pragma once
// Declared external functions: a library file name and a function name, bound by name at the
// first call and kept for every later one. All callers of one declaration share its binding.
#include <string>

namespace tk {

class Declaration {
 public:
  Declaration(std::string library, std::string function);

  const std::string& library() const { return library_; }
  const std::string& function() const { return function_; }
  // The bound entry address; nullptr until the first call.
  void* entry() const { return entry_; }

  // Loads the library and looks the function up if not done yet. Raises 53 "File not found"
  // when the library cannot be loaded and 453 "Can't find DLL entry point" when it lacks the
  // function; the binding then stays empty.
  void* bind();

 private:
  std::string library_;
  std::string function_;
  void* entry_ = nullptr;
};

template <class Signature>
class DeclaredFunction;

template <class R, class... Args>
class DeclaredFunction<R(Args...)> : public Declaration {
 public:
  using Declaration::Declaration;
  R operator()(Args... args) {
    auto* fn = reinterpret_cast<R (*)(Args...)>(bind());
    return fn(args...);
  }
};

}  // namespace tk
