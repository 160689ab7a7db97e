// CLIError: a failure of one of the programs themselves rather than of a rule of the
// library: quivctl's arguments it does not understand, the desktop agent's arguments or
// an import it refuses. Its message is localized before the error is made and shown
// unchanged.
//
//   throw CLIError(QuivStrings::text(texts::listOnlyAll));
#pragma once

#include <string>
#include <utility>

#include "quiv/Error.hpp"

namespace quiv {

class CLIError : public QuivError {
 public:
  explicit CLIError(std::string message) : message_(std::move(message)) {}

  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] std::string errorDescription() const override { return message_; }
  [[nodiscard]] const char* family() const noexcept override { return "CLIError"; }

 private:
  std::string message_;
};

}  // namespace quiv
