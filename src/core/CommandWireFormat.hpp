// CommandWireFormat: how request and response files are written and read, and how a
// failed read becomes the (field, issue) of a QuivCommandError.
//
//   JSONWriter writer = CommandWireFormat::encoder();
//   auto document = CommandWireFormat::decoder(bytes);
//   catch (const DecodingError& failure) {
//     auto [field, issue] = CommandWireFormat::payloadDiagnostic(failure, bytes, CommandWireFormat::requestFields);
//   }
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/ISO8601.hpp"
#include "core/JSONReader.hpp"
#include "core/JSONWriter.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivCommandResponse.hpp"

namespace quiv::CommandWireFormat {

// Dates on the wire: UTC with whole seconds written; "Z" or an offset read, no fraction.
inline constexpr ISO8601::Form dates = ISO8601::Form::wholeSeconds;

// A new writer for a request or response file: pretty printed, keys in ascending order,
// "/" as is, dates as above. Requests and responses share it.
JSONWriter encoder();

// The document of a request or response file, dates read as above; bytes that are not
// JSON fail with DecodingError (dataCorrupted).
JSONDocument decoder(std::string_view bytes);

// The keys a diagnostic may name: those of the request object, and those of the
// response and task objects.
inline constexpr std::array<std::string_view, 10> requestFields = {
    "version", "id", "issuedAt", "action", "taskID", "title", "note", "category", "dueAt", "includeCompleted"};
inline constexpr std::array<std::string_view, 13> responseFields = {
    "id",        "ok",    "message",     "tasks",     "title", "note", "category", "categoryRaw", "customCategoryName",
    "createdAt", "dueAt", "completedAt", "isStarred"};

struct PayloadDiagnostic {
  std::optional<std::string> field;
  QuivCommandPayloadIssue issue;
};

// What a failed read of `bytes` says to the user: a wrong type or a null is invalidType,
// a missing key missingField, a wrong value invalidValue and bytes that are not JSON
// invalidJSON; the field is the deepest key of the failing place (the missing key
// included) that is one of `knownFields`, if any.
PayloadDiagnostic payloadDiagnostic(const DecodingError& failure, std::string_view bytes,
                                    std::span<const std::string_view> knownFields);

// QuivCommand::decodeResponse with JSONReader alone: the reader that answers every
// document, at nlohmann/json's pace. decodeResponse reads with simdjson and asks this one
// only where simdjson cannot judge the bytes.
QuivCommandResponse decodeResponseExactly(std::string_view bytes);

}  // namespace quiv::CommandWireFormat
