// AgentError: a failure of the desktop agent's own command line (arguments it does not
// understand, an import it refuses). Its message is localized before the error is made.
//
//   throw AgentError(QuivStrings::text(texts::agentUnknownArguments));
#pragma once

#include <string>
#include <utility>

#include "quiv/Error.hpp"

namespace quiv::agent {

class AgentError : public QuivError {
 public:
  explicit AgentError(std::string message) : message_(std::move(message)) {}

  [[nodiscard]] std::string errorDescription() const override { return message_; }
  [[nodiscard]] const char* family() const noexcept override { return "AgentError"; }

 private:
  std::string message_;
};

}  // namespace quiv::agent
