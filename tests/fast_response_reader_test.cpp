// The simdjson response reader against the exact one: wherever it answers, it answers
// what the exact reader answers (the same response or the same field and issue), and
// decodeResponse and checkResponse, which defer to the exact reader where the fast one
// cannot judge, answer like it for every document.
#include "core/FastResponseReader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/CommandWireFormat.hpp"
#include "JSONTestSuite.hpp"
#include "PayloadDiagnosis.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"

namespace quiv {
namespace {

using Issue = QuivCommandPayloadIssue;

using testing::Diagnosis;

// What a read ends in, comparable as a whole: the response's bytes written anew (which
// carry every field of every task), or the diagnosis.
using Outcome = std::variant<std::string, Diagnosis>;

Diagnosis diagnosisOf(const QuivCommandError& error) {
  EXPECT_EQ(error.kind(), QuivCommandError::Kind::invalidResponse);
  return {error.field(), *error.issue()};
}

template <class Read>
Outcome outcomeOf(Read read) {
  try {
    return read().encoded();
  } catch (const QuivCommandError& error) {
    return diagnosisOf(error);
  }
}

Outcome exact(const std::string& bytes) {
  return outcomeOf([&] { return CommandWireFormat::decodeResponseExactly(bytes); });
}

// The fast reader's outcome, or none when it leaves the document to the exact reader.
std::optional<Outcome> fast(const std::string& bytes) {
  try {
    auto response = FastResponseReader::read(bytes, 0, FastResponseReader::Tasks::build);
    if (!response) return std::nullopt;
    return response->encoded();
  } catch (const QuivCommandError& error) {
    return diagnosisOf(error);
  }
}

// A status in the same terms: the id and ok of the response, or the diagnosis.
using Status = std::variant<std::pair<UUID, bool>, Diagnosis>;

template <class Read>
Status statusOf(Read read) {
  try {
    auto [id, ok] = read();
    return std::pair{id, ok};
  } catch (const QuivCommandError& error) {
    return diagnosisOf(error);
  }
}

Status checked(const std::string& bytes) {
  return statusOf([&] { return QuivCommand::checkResponse(bytes); });
}

Status exactStatus(const std::string& bytes) {
  return statusOf([&] {
    auto response = CommandWireFormat::decodeResponseExactly(bytes);
    return QuivResponseStatus{response.id(), response.ok()};
  });
}

// Both public readers against the exact one; answers whether the fast reader decided.
bool expectSameAsExact(const std::string& bytes) {
  auto expected = exact(bytes);
  auto fastOutcome = fast(bytes);
  if (fastOutcome) {
    EXPECT_EQ(*fastOutcome, expected);
  }
  EXPECT_EQ(outcomeOf([&] { return QuivCommand::decodeResponse(bytes); }), expected);
  EXPECT_EQ(checked(bytes), exactStatus(bytes));
  // Read in place, with the room after the bytes that the fast reader may read.
  std::string padded;
  padded.reserve(bytes.size() + QuivCommand::responseReadPadding);
  padded = bytes;
  EXPECT_EQ(checked(padded), exactStatus(bytes));
  return fastOutcome.has_value();
}

constexpr const char* kID = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";

std::string task(const std::string& extra = "") {
  return R"({"id": "9A0C0305-E82C-4301-8F25-04E04F8941D3", "title": "买牛奶", "note": "", "category": "life", )"
         R"("createdAt": "2026-11-01T10:00:00Z", "isStarred": false)" +
         extra + "}";
}

std::string response(const std::string& extra = "", const std::string& tasks = "[" + task() + "]") {
  return std::string(R"({"id": ")") + kID + R"(", "ok": true, "message": "好", "tasks": )" + tasks + extra + "}";
}

TEST(FastResponseReaderTest, AnswersLikeTheExactReader) {
  const std::string big = "123456789012345678901234567890";
  const std::string deep = std::string(2000, '[') + std::string(2000, ']');
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<Diagnosis> expected;  // none: a valid response
    // Whether simdjson answers; where it finds an error, or cannot read the bytes, the
    // exact reader does (none: either way).
    std::optional<bool> fastDecides;
  } cases[] = {
      {"a valid response", response(), std::nullopt, true},
      {"every optional field", response("", "[" + task(R"(, "categoryRaw": "custom:x", "customCategoryName": "客户",)"
                                                       R"( "dueAt": "2026-11-02T08:00:00+08:00", "completedAt": null)") +
                                                "]"),
       std::nullopt, true},
      {"an escape outside a string", R"({"ok": tru\u0065})", Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"escaped key", R"({"\u0069d": ")" + std::string(kID) + R"(", "\u006fk": true, "message": "\u597d", "tasks": []})",
       std::nullopt, true},
      {"a repeated key: the last counts", response(R"(, "ok": false, "ok": 1)"), Diagnosis{"ok", Issue::invalidType},
       true},
      {"a repeated key: a bad first one is replaced", R"({"ok": 1, "id": ")" + std::string(kID) +
                                                          R"(", "ok": false, "message": "", "tasks": []})",
       std::nullopt, true},
      {"a byte order mark", "\xEF\xBB\xBF" + response(), std::nullopt, true},
      {"a NUL after the document", response() + std::string(1, '\0'), Diagnosis{std::nullopt, Issue::invalidJSON},
       true},
      {"a NUL after a number", R"({"x": 1)" + std::string(1, '\0') + "}", Diagnosis{std::nullopt, Issue::invalidJSON},
       true},
      {"trailing content", response() + " {}", Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"a bad number", response(R"(, "x": 1.)"), Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"an integer beyond 64 bits under an unknown key", response(R"(, "count": )" + big), std::nullopt, false},
      {"an integer beyond 64 bits in ok", response(", \"ok\": " + big), Diagnosis{"ok", Issue::invalidType}, false},
      {"an integer beyond 64 bits in a task", response("", "[" + task(R"(, "isStarred": -)" + big) + "]"),
       Diagnosis{"isStarred", Issue::invalidType}, false},
      {"a number beyond double under an unknown key", response(R"(, "x": 1e400)"), std::nullopt, false},
      {"a number beyond double in ok", response(R"(, "ok": -1e400)"), Diagnosis{"ok", Issue::invalidType}, false},
      {"nesting deeper than simdjson reads", response(R"(, "x": )" + deep), std::nullopt, false},
      {"nesting too deep and not closed", response(R"(, "x": )" + std::string(2000, '[')),
       Diagnosis{std::nullopt, Issue::invalidJSON}, std::nullopt},
      // On Demand steps over an unread value by counting brackets: every value must be read.
      {"a colon after a value", response(R"(, "x": "a" : 1)"), Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"a colon after a string in an array", response("", R"(["a" : 1])"), Diagnosis{std::nullopt, Issue::invalidJSON},
       false},
      {"an object closed by a bracket", R"({"id": ")" + std::string(kID) + R"(", "ok": true, "message": "", "tasks": []])",
       Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"top level null", "null", Diagnosis{std::nullopt, Issue::invalidType}, false},
      {"a task that is null", response("", "[null]"), Diagnosis{"tasks", Issue::invalidType}, true},
      {"a null required field", response("", "[" + task(R"(, "title": null)") + "]"),
       Diagnosis{"title", Issue::invalidType}, true},
      {"a UUID with escapes", response(R"(, "id": "3F2504E0-4F89-41D3-9A0C-0305E82C330\u0031")"), std::nullopt, true},
      {"a malformed date", response("", "[" + task(R"(, "createdAt": "2026-11-01")") + "]"),
       Diagnosis{"createdAt", Issue::invalidValue}, true},
      {"an unknown category", response("", "[" + task(R"(, "category": "x")") + "]"),
       Diagnosis{"category", Issue::invalidValue}, true},
      {"a lone surrogate", response(R"(, "message": "\ud800")"), Diagnosis{std::nullopt, Issue::invalidJSON}, false},
      {"ill-formed UTF-8", response(", \"message\": \"\xC0\xAF\""), Diagnosis{std::nullopt, Issue::invalidJSON}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = exact(c.bytes);
    if (c.expected) EXPECT_EQ(outcome, Outcome(*c.expected));
    else EXPECT_TRUE(std::holds_alternative<std::string>(outcome)) << std::get<Diagnosis>(outcome);
    bool decided = expectSameAsExact(c.bytes);
    if (c.fastDecides) {
      EXPECT_EQ(decided, *c.fastDecides);
    }
  }
}

TEST(FastResponseReaderTest, CheckingBuildsNoTasksButChecksThemAll) {
  std::string bytes = response("", "[" + task() + ", " + task() + "]");
  auto status = FastResponseReader::read(bytes, 0, FastResponseReader::Tasks::checkOnly);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->id(), *UUID::parse(kID));
  EXPECT_TRUE(status->ok());
  EXPECT_TRUE(status->tasks().empty());
  auto built = FastResponseReader::read(bytes, 0, FastResponseReader::Tasks::build);
  ASSERT_TRUE(built);
  EXPECT_EQ(built->tasks().size(), 2u);
  EXPECT_EQ(built->message(), "好");
  // The last task is checked as well as the first.
  EXPECT_EQ(checked(response("", "[" + task() + ", " + task(R"(, "dueAt": 7)") + "]")),
            Status(Diagnosis{"dueAt", Issue::invalidType}));
}

using FastResponseReaderSuiteTest = testing::JSONTestSuiteTest;

TEST_F(FastResponseReaderSuiteTest, EveryFileOfTheJSONTestSuiteAnswersLikeTheExactReader) {
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(parsingDirectory())) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    expectSameAsExact(std::string(std::istreambuf_iterator<char>(in), {}));
    ++files;
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace quiv
