/*
 * Builds the numbered errors thrown by the toolkit and words them twice: on one line for what(),
 * and with a blank line after the number for the message box.
 */
#include "toolkit/errors.h"

#include <utility>

namespace tk {

// what_ is declared last and so initialised last; it reads the description_ member because the
// parameter has been moved from.
RuntimeError::RuntimeError(int number, std::string description)
    : number_(number),
      description_(std::move(description)),
      what_("Run-time error '" + std::to_string(number_) + "': " + description_) {}

RuntimeError RuntimeError::overflow() { return {error::kOverflow, "Overflow"}; }
RuntimeError RuntimeError::subscriptOutOfRange() {
  return {error::kSubscriptOutOfRange, "Subscript out of range"};
}
RuntimeError RuntimeError::fileNotFound() { return {error::kFileNotFound, "File not found"}; }
RuntimeError RuntimeError::entryPointNotFound() {
  return {error::kEntryPointNotFound, "Can't find DLL entry point"};
}

QString runtimeErrorMessage(const RuntimeError& e) {
  return QStringLiteral("Run-time error '%1':\n\n%2")
      .arg(e.number())
      .arg(QString::fromStdString(e.description()));
}

}  // namespace tk
