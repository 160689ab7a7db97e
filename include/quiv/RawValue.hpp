// RawValue: the one way to turn an enumeration's raw text back into its case. Each
// enumeration with raw values specializes fromRawValue next to its rawValue(), so generic
// readers (the JSON reader's enumeration()) can ask for any of them.
//
//   auto category = quiv::fromRawValue<quiv::TaskCategory>("work");   // TaskCategory::work
//   quiv::fromRawValue<quiv::QuivCommandAction>("delete");             // std::nullopt
#pragma once

#include "quiv/Config.hpp"

#include <optional>
#include <string_view>

namespace quiv {

// The case whose raw value is exactly `raw` (case-sensitive), if any.
template <typename Enum>
std::optional<Enum> fromRawValue(std::string_view raw);

}  // namespace quiv
