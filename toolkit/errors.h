#pragma once
// The toolkit's one run-time error. Handlers never catch it: it travels up to the event
// boundary of the form, which shows it and ends the program.
#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace tk {

class RuntimeError : public std::exception {
 public:
  RuntimeError(int number, std::string description);

  int number() const { return number_; }
  const std::string& description() const { return description_; }
  const char* what() const noexcept override { return what_.c_str(); }

  static RuntimeError overflow();             // 6
  static RuntimeError subscriptOutOfRange();  // 9
  static RuntimeError fileNotFound();         // 53
  static RuntimeError entryPointNotFound();   // 453

 private:
  int number_;
  std::string description_;
  std::string what_;
};

namespace error {
inline constexpr int kOverflow = 6;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kFileNotFound = 53;
inline constexpr int kEntryPointNotFound = 453;
}  // namespace error

// The text of the message the default reaction shows:
// "Run-time error '9':\n\nSubscript out of range".
QString runtimeErrorMessage(const RuntimeError& e);

}  // namespace tk
