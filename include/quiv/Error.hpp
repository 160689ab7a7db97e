// The common base of every error family of the system.
//
// An operation that "fails with" an error throws a subclass of QuivError; an
// operation that answers a Boolean or an optional never throws. Callers that only
// show the failure catch QuivError and print errorDescription():
//
//   try { quiv::TodoTextRules::title(text); }
//   catch (const quiv::QuivError& error) { std::cerr << error.errorDescription(); }
#pragma once

#include <exception>
#include <string>

namespace quiv {

class QuivError : public std::exception {
 public:
  // The user-facing, localized description, computed afresh at every call.
  [[nodiscard]] virtual std::string errorDescription() const = 0;

  // The family name (for logs and test output); never shown to users.
  [[nodiscard]] const char* what() const noexcept override = 0;
};

}  // namespace quiv
