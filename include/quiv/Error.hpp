// The common base of every error family of the system.
//
// An operation that "fails with" an error throws a subclass of QuivError; an
// operation that answers a Boolean or an optional never throws. Callers that only
// show the failure catch QuivError and print errorDescription(); a generic
// std::exception handler gets the same text from what():
//
//   try { quiv::TodoTextRules::title(text); }
//   catch (const quiv::QuivError& error) { std::cerr << error.errorDescription(); }
//   catch (const std::exception& error) { std::cerr << error.what(); }  // the same text
#pragma once

#include "quiv/Config.hpp"

#include <exception>
#include <string>

namespace quiv {

class QUIV_EXPORT QuivError : public std::exception {
 public:
  // The user-facing, localized description, computed afresh at every call.
  [[nodiscard]] virtual std::string errorDescription() const = 0;

  // The family name (for logs and test output), e.g. "QuivCommandError"; never shown to users.
  [[nodiscard]] virtual const char* family() const noexcept = 0;

  // errorDescription(), kept in the error until the next call; the family name when the
  // description cannot be made (out of memory).
  [[nodiscard]] const char* what() const noexcept final;

 private:
  mutable std::string what_;
};

}  // namespace quiv
