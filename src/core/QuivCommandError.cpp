/*
 * Turns command errors into catalog text for display. A malformed request or response gets a
 * sentence that embeds the text of its issue and, when known, the offending field; the other kinds
 * map to one fixed text each.
 */
#include "quiv/QuivCommandError.hpp"

#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {

std::string text(QuivCommandPayloadIssue issue) {
  switch (issue) {
    case QuivCommandPayloadIssue::invalidJSON: return QuivStrings::text(texts::issueInvalidJSON);
    case QuivCommandPayloadIssue::missingField: return QuivStrings::text(texts::issueMissingField);
    case QuivCommandPayloadIssue::invalidType: return QuivStrings::text(texts::issueInvalidType);
    case QuivCommandPayloadIssue::invalidValue: return QuivStrings::text(texts::issueInvalidValue);
  }
  // Reached only by a value outside the enumerators. Without a default case, compilers can warn
  // when a new issue has no text here.
  return {};
}

namespace {

// The file's issue in the template of its case: "（issue）" or "（issue：field）".
std::string malformedFileDescription(std::string_view withoutField, std::string_view withField,
                                     const std::optional<std::string>& field, QuivCommandPayloadIssue issue) {
  // The two templates take different arguments: the first only the issue, the second the issue and
  // then the field, in that order.
  if (!field) return QuivStrings::format(withoutField, {text(issue)});
  return QuivStrings::format(withField, {text(issue), *field});
}

}  // namespace

std::string QuivCommandError::errorDescription() const {
  // Both malformed-file kinds must carry an issue, since issue_ is dereferenced without a check;
  // field_ may be empty.
  switch (kind_) {
    case Kind::invalidPayload:
      return malformedFileDescription(texts::invalidPayload, texts::invalidPayloadWithField, field_, *issue_);
    case Kind::invalidResponse:
      return malformedFileDescription(texts::invalidResponse, texts::invalidResponseWithField, field_, *issue_);
    case Kind::invalidDirectory: return QuivStrings::text(texts::invalidDirectory);
    case Kind::unsupportedVersion: return QuivStrings::text(texts::unsupportedVersion);
    case Kind::expired: return QuivStrings::text(texts::expired);
    case Kind::missingTitle: return QuivStrings::text(texts::missingTitle);
    case Kind::missingTaskID: return QuivStrings::text(texts::missingTaskID);
    case Kind::taskNotFound: return QuivStrings::text(texts::taskNotFound);
    case Kind::oversized: return QuivStrings::text(texts::oversized);
  }
  return {};
}

}  // namespace quiv
