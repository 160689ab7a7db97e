// Feeds arbitrary bytes to the response readers: they may only fail with QuivCommandError,
// a response read must write out, read back and write out again to the same bytes, and
// decodeResponse and checkResponse (simdjson first) must answer what the exact reader
// (nlohmann/json alone) answers: the same response, or the same field and issue.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/CommandWireFormat.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"

namespace {

struct Failure {
  std::optional<std::string> field;
  std::optional<quiv::QuivCommandPayloadIssue> issue;
  bool operator==(const Failure&) const = default;
};

// The response's bytes written anew, or the failure.
template <class Read>
std::variant<std::string, Failure> outcomeOf(Read read) {
  try {
    return read();
  } catch (const quiv::QuivCommandError& error) {
    return Failure{error.field(), error.issue()};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  auto exact = outcomeOf([&] { return quiv::CommandWireFormat::decodeResponseExactly(input).encoded(); });
  auto decoded = outcomeOf([&] { return quiv::QuivCommand::decodeResponse(input).encoded(); });
  if (decoded != exact) std::abort();
  if (const auto* bytes = std::get_if<std::string>(&decoded)) {
    if (quiv::QuivCommand::decodeResponse(*bytes).encoded() != *bytes) std::abort();
  }
  // The status alone, read in place: the id and ok of the exact reader's response.
  input.reserve(size + quiv::QuivCommand::responseReadPadding);
  auto checked = outcomeOf([&] {
    auto status = quiv::QuivCommand::checkResponse(input);
    return status.id.uuidString() + (status.ok ? " ok" : " refused");
  });
  auto expected = outcomeOf([&] {
    auto response = quiv::CommandWireFormat::decodeResponseExactly(input);
    return response.id().uuidString() + (response.ok() ? " ok" : " refused");
  });
  if (checked != expected) std::abort();
  return 0;
}
