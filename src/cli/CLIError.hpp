// CLIError: a failure of quivctl itself (an argument it does not understand, no answer
// from the desktop application). Its message is localized before the error is made and
// shown unchanged.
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
