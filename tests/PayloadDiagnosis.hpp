// PayloadDiagnosis: what a failed read of a request or response file names, the field (if
// any) and the issue, as one comparable value that GoogleTest prints readably.
//
//   EXPECT_EQ((Diagnosis{error.field(), *error.issue()}), (Diagnosis{"ok", QuivCommandPayloadIssue::invalidType}));
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "quiv/QuivCommandError.hpp"

namespace quiv::testing {

struct Diagnosis {
  std::optional<std::string> field;
  QuivCommandPayloadIssue issue;
  friend bool operator==(const Diagnosis&, const Diagnosis&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Diagnosis& d) {
    return out << d.field.value_or("(none)") << " / " << text(d.issue);
  }
};

}  // namespace quiv::testing
