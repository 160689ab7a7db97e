/*
 * Pins the JSON text of commands and responses, down to key order and spacing, and the diagnosis
 * given for input that does not decode. Builders at the top assemble a valid request or response
 * as raw text and apply a list of changes, so a case states just what is wrong with it.
 * requestFailure and responseFailure decode such text and reduce the thrown error to a field and
 * an issue for comparison. The last test calls payloadDiagnostic directly with hand-made decoding
 * errors, so it can try paths without having to find JSON that leads to them.
 */
#include "core/CommandWireFormat.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ChineseTexts.hpp"
#include "PayloadDiagnosis.hpp"
#include "quiv/QuivCommand.hpp"

namespace quiv {
namespace {

using Issue = QuivCommandPayloadIssue;
using WireFormatDescriptionTest = ChineseTextsTest;

// parse returns an optional; it is dereferenced unchecked because the literal is well formed. The
// two identifiers differ, so swapped id and taskID fields would show up.
const UUID kID = *UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
const UUID kTaskID = *UUID::parse("9A0C0305-E82C-4301-8F25-04E04F8941D3");
const PointInTime k20261101At10(1793527200);  // 2026-11-01T10:00:00Z

// An object's members as raw JSON text; a change replaces a member's text, adds the
// member, or (with no text) removes it.
using Members = std::vector<std::pair<std::string, std::string>>;
using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Changes are applied in order to a private copy of the members. A changed member moves to the
// end: a=1, b=2 with a changed to 3 gives {"b": 2, "a": 3}. Texts go in unescaped and unchecked,
// which lets a case plant a wrong type or a broken value.
std::string objectText(Members members, const Changes& changes) {
  for (const auto& [key, text] : changes) {
    // Removing first keeps a replacement from leaving a duplicate key, and is the whole job when
    // the change has no text.
    std::erase_if(members, [&](const auto& member) { return member.first == key; });
    if (text) members.emplace_back(key, *text);
  }
  std::string out = "{";
  // A size above 1 means that a member already follows the opening brace, so a comma is due.
  for (const auto& [key, text] : members) out += (out.size() > 1 ? ", \"" : "\"") + key + "\": " + text;
  return out + "}";
}

// A JSON array of the given member texts.
std::string arrayText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const auto& item : items) out += (out.size() > 1 ? ", " : "") + item;
  return out + "]";
}

// A valid request with the five required members and a title. The optional taskID, note, category
// and dueAt are absent until a change adds them.
std::string request(const Changes& changes = {}) {
  return objectText({{"version", "1"},
                     {"id", R"("3F2504E0-4F89-41D3-9A0C-0305E82C3301")"},
                     {"issuedAt", R"("2026-11-01T10:00:00Z")"},
                     {"action", R"("add")"},
                     {"title", R"("买牛奶")"},
                     {"includeCompleted", "false"}},
                    changes);
}

// The optional dueAt, completedAt, categoryRaw and customCategoryName are left out, so task()
// alone is a minimal valid task.
std::string task(const Changes& changes = {}) {
  return objectText({{"id", R"("9A0C0305-E82C-4301-8F25-04E04F8941D3")"},
                     {"title", R"("买牛奶")"},
                     {"note", R"("")"},
                     {"category", R"("life")"},
                     {"createdAt", R"("2026-11-01T10:00:00Z")"},
                     {"isStarred", "false"}},
                    changes);
}

// A response with two tasks; the changes apply to the second.
std::string response(const Changes& responseChanges, const Changes& secondTaskChanges = {}) {
  // The first task stays valid, so an error from the second proves that decoding goes past the
  // first element. A change to "tasks" in responseChanges discards both tasks, as it is applied to
  // the finished array.
  return objectText({{"id", R"("3F2504E0-4F89-41D3-9A0C-0305E82C3301")"},
                     {"ok", "true"},
                     {"message", R"("好")"},
                     {"tasks", arrayText({task(), task(secondTaskChanges)})}},
                    responseChanges);
}

using testing::Diagnosis;

// Takes a callable so that decoding runs inside the try block. An empty result means that the
// input decoded; an exception of another type is not caught here and fails the calling test.
template <class Decode>
std::optional<Diagnosis> failureOf(Decode decode, QuivCommandError::Kind expectedKind) {
  try {
    (void)decode();
  } catch (const QuivCommandError& error) {
    // A wrong kind is reported as a separate failure, without hiding the diagnosis that is
    // returned next.
    EXPECT_EQ(error.kind(), expectedKind);
    return Diagnosis{error.field(), *error.issue()};
  }
  return std::nullopt;
}

// A request must fail as invalidPayload and a response as invalidResponse, even where field and
// issue agree, which is why the two helpers are separate.
std::optional<Diagnosis> requestFailure(std::string_view bytes) {
  return failureOf([&] { return QuivCommand::decodeRequest(bytes); }, QuivCommandError::Kind::invalidPayload);
}

std::optional<Diagnosis> responseFailure(std::string_view bytes) {
  return failureOf([&] { return QuivCommand::decodeResponse(bytes); }, QuivCommandError::Kind::invalidResponse);
}

TEST(WireFormatTest, ListCommandBytes) {
  // The 0.75 seconds disappear in the output: issuedAt is written in whole seconds. Unset optional
  // fields have no key at all, whereas includeCompleted is written even when false.
  QuivCommand command(kID, k20261101At10 + 0.75, QuivCommandAction::list);
  EXPECT_EQ(command.encoded(),
            "{\n"
            "  \"action\" : \"list\",\n"
            "  \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "  \"includeCompleted\" : false,\n"
            "  \"issuedAt\" : \"2026-11-01T10:00:00Z\",\n"
            "  \"version\" : 1\n"
            "}");
}

TEST(WireFormatTest, EveryKeyInAscendingOrderWithPlainSlashesAndUTF8) {
  // Quote, line feed and backslash are escaped, while the slash, é and the Chinese title are
  // written as they are. The due time, 86400.5 seconds on, comes out as exactly one day later.
  QuivCommand command(kID, k20261101At10, QuivCommandAction::update, kTaskID, "新标题", "a/b \"q\"\n\\ é",
                      TaskCategory::learning, k20261101At10 + 86400.5, true);
  EXPECT_EQ(command.encoded(),
            "{\n"
            "  \"action\" : \"update\",\n"
            "  \"category\" : \"learning\",\n"
            "  \"dueAt\" : \"2026-11-02T10:00:00Z\",\n"
            "  \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "  \"includeCompleted\" : true,\n"
            "  \"issuedAt\" : \"2026-11-01T10:00:00Z\",\n"
            "  \"note\" : \"a/b \\\"q\\\"\\n\\\\ é\",\n"
            "  \"taskID\" : \"9A0C0305-E82C-4301-8F25-04E04F8941D3\",\n"
            "  \"title\" : \"新标题\",\n"
            "  \"version\" : 1\n"
            "}");
}

TEST(WireFormatTest, RequestRoundTripLosesOnlyFractionsOfSeconds) {
  // 0.999 seconds would round up to 10:00:01, so the expected 10:00:00 shows that the fraction is
  // cut off. The spaces around the title must survive as well.
  QuivCommand command(kID, k20261101At10 + 0.999, QuivCommandAction::add, kTaskID, " t ", "n/🙂", TaskCategory::work,
                      k20261101At10 + 60.25, true);
  // A new command has version 1, as the encoded texts above show; 7 proves that decoding carries
  // the value instead of assuming it.
  command.version = 7;
  auto decoded = QuivCommand::decodeRequest(command.encoded());
  EXPECT_EQ(decoded.version, 7);
  EXPECT_EQ(decoded.id(), kID);
  EXPECT_EQ(decoded.issuedAt(), k20261101At10);
  EXPECT_EQ(decoded.action(), QuivCommandAction::add);
  EXPECT_EQ(decoded.taskID, kTaskID);
  EXPECT_EQ(decoded.title, " t ");
  EXPECT_EQ(decoded.note, "n/🙂");
  EXPECT_EQ(decoded.category, TaskCategory::work);
  EXPECT_EQ(decoded.dueAt, k20261101At10 + 60);
  EXPECT_TRUE(decoded.includeCompleted);

  auto bare = QuivCommand::decodeRequest(QuivCommand(kID, k20261101At10, QuivCommandAction::list).encoded());
  // includeCompleted is a plain bool, so here its false default is checked, while the others are
  // checked for being empty optionals.
  EXPECT_FALSE(bare.taskID || bare.title || bare.note || bare.category || bare.dueAt || bare.includeCompleted);
}

TEST(WireFormatTest, ReadsOffsetsLowerCaseUUIDsNullsAndUnknownKeys) {
  // Both times denote 10:00 UTC: 18:00 less 8 hours, and 05:30 plus 4 hours 30 minutes. The
  // unknown member holds a nested value, which has to be skipped whole.
  auto command = QuivCommand::decodeRequest(request({
      {"id", R"("3f2504e0-4f89-41d3-9a0c-0305e82c3301")"},
      {"taskID", R"("9a0c0305-e82c-4301-8f25-04e04f8941d3")"},
      {"dueAt", R"("2026-11-01T18:00:00+08:00")"},
      {"issuedAt", R"("2026-11-01T05:30:00-04:30")"},
      {"note", "null"},
      {"category", "null"},
      {"title", "null"},
      {"somethingElse", R"({"nested": [1, "x"]})"},
  }));
  EXPECT_EQ(command.id(), kID);
  EXPECT_EQ(command.taskID, kTaskID);
  EXPECT_EQ(command.dueAt, k20261101At10);
  EXPECT_EQ(command.issuedAt(), k20261101At10);
  EXPECT_FALSE(command.note || command.category || command.title);
  auto bytes = command.encoded();
  // Encoding normalizes what was read: the offset becomes Z and the lower-case identifiers become
  // upper case.
  EXPECT_NE(bytes.find(R"("dueAt" : "2026-11-01T10:00:00Z")"), std::string::npos);
  EXPECT_NE(bytes.find(R"("id" : "3F2504E0-4F89-41D3-9A0C-0305E82C3301")"), std::string::npos);
  EXPECT_NE(bytes.find(R"("taskID" : "9A0C0305-E82C-4301-8F25-04E04F8941D3")"), std::string::npos);

  EXPECT_FALSE(QuivCommand::decodeRequest(request({{"taskID", "null"}})).taskID);
  EXPECT_FALSE(QuivCommand::decodeRequest(request({{"taskID", std::nullopt}})).taskID);
  // A whole number may be written with a fraction of zero; the version is not checked here.
  EXPECT_EQ(QuivCommand::decodeRequest(request({{"version", "1.0"}})).version, 1);
  EXPECT_EQ(QuivCommand::decodeRequest(request({{"version", "2"}})).version, 2);
  // The least 64-bit value still fits; one less is an invalidValue in the table of failures below.
  EXPECT_EQ(QuivCommand::decodeRequest(request({{"version", "-9223372036854775808"}})).version, INT64_MIN);
}

TEST(WireFormatTest, RequestFailuresNameTheFirstWrongField) {
  // A required key that is absent gives missingField, a JSON type that does not fit gives
  // invalidType, and a fitting type with unreadable content gives invalidValue. For id these are
  // no id, the number 1, and a text with one digit too few. No field is named when the document as
  // a whole is at fault.
  struct Case {
    const char* name;
    // A std::string rather than a char pointer, because one case ends in a NUL byte that a C
    // string would lose.
    std::string bytes;
    Diagnosis expected;
  } cases[] = {
      {"not JSON", "{\"version\": 1,", {std::nullopt, Issue::invalidJSON}},
      {"empty file", "", {std::nullopt, Issue::invalidJSON}},
      {"plain text", "hello", {std::nullopt, Issue::invalidJSON}},
      {"invalid UTF-8", request({{"title", "\"\xC3\x28\""}}), {std::nullopt, Issue::invalidJSON}},
      {"a NUL byte", request() + std::string(1, '\0'), {std::nullopt, Issue::invalidJSON}},
      {"a second value", request() + " {}", {std::nullopt, Issue::invalidJSON}},
      {"top level an array", arrayText({request()}), {std::nullopt, Issue::invalidType}},
      {"top level a string", R"("list")", {std::nullopt, Issue::invalidType}},
      {"top level null", "null", {std::nullopt, Issue::invalidType}},
      {"no id", request({{"id", std::nullopt}}), {"id", Issue::missingField}},
      {"key of another case", request({{"id", std::nullopt}, {"ID", R"("3F2504E0-4F89-41D3-9A0C-0305E82C3301")"}}),
       {"id", Issue::missingField}},
      {"no includeCompleted", request({{"includeCompleted", std::nullopt}}), {"includeCompleted", Issue::missingField}},
      {"empty object", "{}", {"version", Issue::missingField}},
      {"unknown action", request({{"action", R"("delete")"}}), {"action", Issue::invalidValue}},
      {"action of another case", request({{"action", R"("Add")"}}), {"action", Issue::invalidValue}},
      {"version as a string", request({{"version", R"("1")"}}), {"version", Issue::invalidType}},
      {"version with a fraction", request({{"version", "1.5"}}), {"version", Issue::invalidValue}},
      {"version of 2^63", request({{"version", "9223372036854775808"}}), {"version", Issue::invalidValue}},
      {"version of 2^64", request({{"version", "18446744073709551616"}}), {"version", Issue::invalidValue}},
      {"version below -2^63", request({{"version", "-9223372036854775809"}}), {"version", Issue::invalidValue}},
      {"includeCompleted null", request({{"includeCompleted", "null"}}), {"includeCompleted", Issue::invalidType}},
      {"includeCompleted as a string", request({{"includeCompleted", R"("false")"}}),
       {"includeCompleted", Issue::invalidType}},
      {"id null", request({{"id", "null"}}), {"id", Issue::invalidType}},
      {"malformed id", request({{"id", R"("3F2504E0-4F89-41D3-9A0C-0305E82C330")"}}), {"id", Issue::invalidValue}},
      {"id as a number", request({{"id", "1"}}), {"id", Issue::invalidType}},
      {"malformed taskID", request({{"taskID", R"("{9A0C0305-E82C-4301-8F25-04E04F8941D3}")"}}),
       {"taskID", Issue::invalidValue}},
      {"issuedAt with a fraction", request({{"issuedAt", R"("2026-11-01T10:00:00.250Z")"}}),
       {"issuedAt", Issue::invalidValue}},
      {"issuedAt without a zone", request({{"issuedAt", R"("2026-11-01T10:00:00")"}}),
       {"issuedAt", Issue::invalidValue}},
      {"issuedAt as a number", request({{"issuedAt", "1793527200"}}), {"issuedAt", Issue::invalidType}},
      {"malformed dueAt", request({{"dueAt", R"("2026-11-01")"}}), {"dueAt", Issue::invalidValue}},
      {"unknown category", request({{"category", R"("Work")"}}), {"category", Issue::invalidValue}},
      {"category as a number", request({{"category", "1"}}), {"category", Issue::invalidType}},
      {"title as a number", request({{"title", "5"}}), {"title", Issue::invalidType}},
      {"note as an array", request({{"note", "[]"}}), {"note", Issue::invalidType}},
      // Fields are read in the record's order: version, id, issuedAt, action, taskID,
      // title, note, category, dueAt, includeCompleted.
      {"version before action", request({{"action", R"("delete")"}, {"version", R"("1")"}}),
       {"version", Issue::invalidType}},
      {"id before a missing issuedAt", request({{"issuedAt", std::nullopt}, {"id", "1"}}), {"id", Issue::invalidType}},
      {"dueAt before includeCompleted", request({{"includeCompleted", std::nullopt}, {"dueAt", "0"}}),
       {"dueAt", Issue::invalidType}},
  };
  // The ordering cases break two fields at once, and the diagnosis must name the one that is read
  // first, whatever their order in the JSON text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(requestFailure(c.bytes), c.expected);
  }
}

TEST_F(WireFormatDescriptionTest, FailuresNameFieldAndIssue) {
  try {
    (void)QuivCommand::decodeRequest(request({{"id", std::nullopt}}));
    // Reached only when decoding did not throw; FAIL records the failure and returns from the
    // test.
    FAIL();
  } catch (const QuivCommandError& error) {
    // The issue comes first in the parentheses and the field follows it after a colon. In the
    // response case below no field is known, and the parentheses hold the issue alone.
    EXPECT_EQ(error.errorDescription(), "命令格式不正确（缺少必需字段：id）。");
  }
  try {
    (void)QuivCommand::decodeResponse("{");
    FAIL();
  } catch (const QuivCommandError& error) {
    EXPECT_EQ(error.errorDescription(), "命令结果格式不正确（JSON 结构无效）。");
  }
}

TEST(WireFormatTest, ResponseRoundTrip) {
  // Each of the four optional fields is set in one task and empty in the other, so a single round
  // trip covers both forms.
  std::vector<QuivTaskSnapshot> tasks = {
      QuivTaskSnapshot(kTaskID, "买牛奶", "两盒/全脂", TaskCategory::life, k20261101At10 + 0.5, k20261101At10 + 3600,
                       std::nullopt, true),
      QuivTaskSnapshot(kID, "Report", "", TaskCategory::work, k20261101At10, std::nullopt, k20261101At10 + 7200,
                       false, "custom:9A0C0305-E82C-4301-8F25-04E04F8941D3", "客户"),
  };
  // ok is false although tasks are present: the two do not depend on each other.
  QuivCommandResponse original(kID, false, "没有找到这条任务。", tasks);
  auto bytes = original.encoded();
  // Keys are sorted within the objects, but the tasks keep their given order, even though the
  // second has the smaller identifier. The empty note is written as "" rather than left out.
  EXPECT_EQ(bytes,
            "{\n"
            "  \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "  \"message\" : \"没有找到这条任务。\",\n"
            "  \"ok\" : false,\n"
            "  \"tasks\" : [\n"
            "    {\n"
            "      \"category\" : \"life\",\n"
            "      \"createdAt\" : \"2026-11-01T10:00:00Z\",\n"
            "      \"dueAt\" : \"2026-11-01T11:00:00Z\",\n"
            "      \"id\" : \"9A0C0305-E82C-4301-8F25-04E04F8941D3\",\n"
            "      \"isStarred\" : true,\n"
            "      \"note\" : \"两盒/全脂\",\n"
            "      \"title\" : \"买牛奶\"\n"
            "    },\n"
            "    {\n"
            "      \"category\" : \"work\",\n"
            "      \"categoryRaw\" : \"custom:9A0C0305-E82C-4301-8F25-04E04F8941D3\",\n"
            "      \"completedAt\" : \"2026-11-01T12:00:00Z\",\n"
            "      \"createdAt\" : \"2026-11-01T10:00:00Z\",\n"
            "      \"customCategoryName\" : \"客户\",\n"
            "      \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "      \"isStarred\" : false,\n"
            "      \"note\" : \"\",\n"
            "      \"title\" : \"Report\"\n"
            "    }\n"
            "  ]\n"
            "}");

  auto decoded = QuivCommand::decodeResponse(bytes);
  EXPECT_EQ(decoded.id(), kID);
  EXPECT_FALSE(decoded.ok());
  EXPECT_EQ(decoded.message(), "没有找到这条任务。");
  ASSERT_EQ(decoded.tasks().size(), 2u);
  const auto& open = decoded.tasks()[0];
  EXPECT_EQ(open.id(), kTaskID);
  EXPECT_EQ(open.title(), "买牛奶");
  EXPECT_EQ(open.note(), "两盒/全脂");
  EXPECT_EQ(open.category(), TaskCategory::life);
  EXPECT_EQ(open.createdAt(), k20261101At10);
  EXPECT_EQ(open.dueAt(), k20261101At10 + 3600);
  EXPECT_FALSE(open.completedAt() || open.categoryRaw() || open.customCategoryName());
  EXPECT_TRUE(open.isStarred());
  const auto& done = decoded.tasks()[1];
  EXPECT_EQ(done.completedAt(), k20261101At10 + 7200);
  EXPECT_EQ(done.categoryRaw(), "custom:9A0C0305-E82C-4301-8F25-04E04F8941D3");
  EXPECT_EQ(done.customCategoryName(), "客户");
  EXPECT_FALSE(done.dueAt() || done.isStarred());
}

TEST(WireFormatTest, ResponseOptionalsAndEmptyTasks) {
  auto empty = QuivCommand::decodeResponse(response({{"tasks", "[]"}}));
  EXPECT_TRUE(empty.tasks().empty());
  EXPECT_TRUE(QuivCommand::decodeResponse(QuivCommandResponse(kID, true, "", {}).encoded()).tasks().empty());

  // An absent key and an explicit null must both read as an empty optional.
  for (const auto& changes : {Changes{}, Changes{{"categoryRaw", "null"}, {"customCategoryName", "null"},
                                                 {"dueAt", "null"}, {"completedAt", "null"}}}) {
    auto decoded = QuivCommand::decodeResponse(response({}, changes));
    // The changes went to the second task. at throws if that task is missing, so a short list
    // fails the test instead of being read out of bounds.
    const auto& second = decoded.tasks().at(1);
    EXPECT_FALSE(second.categoryRaw() || second.customCategoryName() || second.dueAt() || second.completedAt());
  }
  // The lower-case digits in categoryRaw come back unchanged, unlike those of id and taskID, which
  // are written again in upper case.
  auto decoded = QuivCommand::decodeResponse(response(
      {}, {{"categoryRaw", R"("custom:9a0c0305-e82c-4301-8f25-04e04f8941d3")"}, {"customCategoryName", R"("客户")"}}));
  const auto& custom = decoded.tasks().at(1);
  EXPECT_EQ(custom.categoryRaw(), "custom:9a0c0305-e82c-4301-8f25-04e04f8941d3");  // any text, kept as is
  EXPECT_EQ(custom.customCategoryName(), "客户");
}

TEST(WireFormatTest, ResponseFailuresNameTheFirstWrongField) {
  // An error inside a task names the task's own key, such as title, without telling which task it
  // was. An element that is not an object has no key of its own, so the enclosing tasks is named.
  // A custom: value is refused in category but accepted in categoryRaw.
  struct Case {
    const char* name;
    std::string bytes;
    Diagnosis expected;
  } cases[] = {
      {"not JSON", "{\"id\"", {std::nullopt, Issue::invalidJSON}},
      {"empty file", "", {std::nullopt, Issue::invalidJSON}},
      {"top level an array", "[]", {std::nullopt, Issue::invalidType}},
      {"ok as a string", response({{"ok", R"("true")"}}), {"ok", Issue::invalidType}},
      {"no message", response({{"message", std::nullopt}}), {"message", Issue::missingField}},
      {"malformed id", response({{"id", R"("x")"}}), {"id", Issue::invalidValue}},
      {"tasks a string", response({{"tasks", R"("x")"}}), {"tasks", Issue::invalidType}},
      {"tasks an object", response({{"tasks", task()}}), {"tasks", Issue::invalidType}},
      {"tasks null", response({{"tasks", "null"}}), {"tasks", Issue::invalidType}},
      {"a task that is a number", response({{"tasks", "[1]"}}), {"tasks", Issue::invalidType}},
      {"second task without title", response({}, {{"title", std::nullopt}}), {"title", Issue::missingField}},
      {"second task without note", response({}, {{"note", std::nullopt}}), {"note", Issue::missingField}},
      {"second task without createdAt", response({}, {{"createdAt", std::nullopt}}),
       {"createdAt", Issue::missingField}},
      {"second task without isStarred", response({}, {{"isStarred", std::nullopt}}),
       {"isStarred", Issue::missingField}},
      {"a user-defined category", response({}, {{"category", R"("custom:9A0C0305-E82C-4301-8F25-04E04F8941D3")"}}),
       {"category", Issue::invalidValue}},
      {"category of another case", response({}, {{"category", R"("Life")"}}), {"category", Issue::invalidValue}},
      {"malformed dueAt", response({}, {{"dueAt", R"("tomorrow")"}}), {"dueAt", Issue::invalidValue}},
      {"completedAt with a fraction", response({}, {{"completedAt", R"("2026-11-01T10:00:00.5Z")"}}),
       {"completedAt", Issue::invalidValue}},
      {"isStarred null", response({}, {{"isStarred", "null"}}), {"isStarred", Issue::invalidType}},
      {"categoryRaw a number", response({}, {{"categoryRaw", "1"}}), {"categoryRaw", Issue::invalidType}},
      // A task's fields are read in the record's order: id, title, note, category,
      // categoryRaw, customCategoryName, createdAt, dueAt, completedAt, isStarred.
      {"title before category", response({}, {{"category", R"("x")"}, {"title", std::nullopt}}),
       {"title", Issue::missingField}},
      {"ok before tasks", response({{"tasks", "1"}, {"ok", "1"}}), {"ok", Issue::invalidType}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(responseFailure(c.bytes), c.expected);
  }
}

// A number beyond the range of a double is valid JSON: the field that holds it is named,
// as a bad value where a number belongs and a wrong type elsewhere.
TEST(WireFormatTest, ANumberBeyondTheDoubleRangeIsReportedInItsField) {
  // 401 nines, far more than the 309 digits of the largest double, and without an exponent, so
  // plain integers meet the limit too.
  const std::string hugeInteger = "9" + std::string(400, '9');
  // An unknown field with such a number is skipped and the rest decodes. With a stray comma at the
  // end the answer is invalidJSON and not the version field, so broken syntax takes precedence
  // over a bad value.
  struct Case {
    const char* name;
    std::string bytes;
    // Chooses the decoder, since requests and responses share the table.
    bool isRequest;
    std::optional<Diagnosis> expected;  // none: it decodes
  } cases[] = {
      {"request version 1e400", request({{"version", "1e400"}}), true, Diagnosis{"version", Issue::invalidValue}},
      {"request version -1e400", request({{"version", "-1e400"}}), true, Diagnosis{"version", Issue::invalidValue}},
      {"request version of 401 digits", request({{"version", hugeInteger}}), true,
       Diagnosis{"version", Issue::invalidValue}},
      {"request id 1e400", request({{"id", "1e400"}}), true, Diagnosis{"id", Issue::invalidType}},
      {"request dueAt -1e999", request({{"dueAt", "-1e999"}}), true, Diagnosis{"dueAt", Issue::invalidType}},
      {"request includeCompleted 1e400", request({{"includeCompleted", "1e400"}}), true,
       Diagnosis{"includeCompleted", Issue::invalidType}},
      {"request with 1e400 in an unknown field", request({{"extra", "[1e400, {\"x\": -1e400}]"}}), true,
       std::nullopt},
      {"request 1e400 and a broken end", request({{"version", "1e400"}}) + ",", true,
       Diagnosis{std::nullopt, Issue::invalidJSON}},
      {"response ok 1e400", response({{"ok", "1e400"}}), false, Diagnosis{"ok", Issue::invalidType}},
      {"response message -1e400", response({{"message", "-1e400"}}), false, Diagnosis{"message", Issue::invalidType}},
      {"response tasks [1e400]", response({{"tasks", "[1e400]"}}), false, Diagnosis{"tasks", Issue::invalidType}},
      {"second task isStarred 1e400", response({}, {{"isStarred", "1e400"}}), false,
       Diagnosis{"isStarred", Issue::invalidType}},
      {"second task createdAt 1e400", response({}, {{"createdAt", "1e400"}}), false,
       Diagnosis{"createdAt", Issue::invalidType}},
      {"response with 1e400 in an unknown field", response({{"count", hugeInteger}}), false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.isRequest ? requestFailure(c.bytes) : responseFailure(c.bytes), c.expected);
  }
}

TEST(PayloadDiagnosticTest, TakesTheDeepestKnownKeyAndNeverAnArrayPosition) {
  using Kind = DecodingError::Kind;
  // The text only has to be valid JSON. The paths in the cases are made up and need not exist in
  // it: it has one task, while some paths point to position 1.
  const std::string json = R"({"tasks": [{"x": 1}]})";
  // For the path tasks, 1, extra the unknown extra and the position 1 are passed over and tasks is
  // named. A missing key is not part of the path but a separate argument, and takes precedence
  // over the path if it is known.
  struct Case {
    const char* name;
    // Path elements are strings for keys and std::size_t for positions; "0" as a string is
    // therefore an unknown key.
    DecodingError failure;
    Diagnosis expected;
  } cases[] = {
      {"deepest key known", DecodingError(Kind::typeMismatch, {"tasks", std::size_t{1}, "title"}, ""),
       {"title", Issue::invalidType}},
      {"unknown keys skipped", DecodingError(Kind::valueNotFound, {"tasks", std::size_t{1}, "extra"}, ""),
       {"tasks", Issue::invalidType}},
      {"missing key known", DecodingError(Kind::keyNotFound, {"tasks", std::size_t{0}}, "", "note"),
       {"note", Issue::missingField}},
      {"missing key unknown", DecodingError(Kind::keyNotFound, {"tasks", std::size_t{0}}, "", "extra"),
       {"tasks", Issue::missingField}},
      {"only positions", DecodingError(Kind::typeMismatch, {std::size_t{0}, std::size_t{3}}, ""),
       {std::nullopt, Issue::invalidType}},
      {"a key spelled like a position", DecodingError(Kind::typeMismatch, {"0"}, ""),
       {std::nullopt, Issue::invalidType}},
      {"corrupted value in valid JSON", DecodingError(Kind::dataCorrupted, {"tasks", std::size_t{0}, "dueAt"}, ""),
       {"dueAt", Issue::invalidValue}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto [field, issue] = CommandWireFormat::payloadDiagnostic(c.failure, json, CommandWireFormat::responseFields);
    EXPECT_EQ((Diagnosis{field, issue}), c.expected);
  }
  // Whether the bytes are JSON decides between a bad value and no JSON at all.
  DecodingError corrupted(Kind::dataCorrupted, {}, "");
  // The path is empty, so the bytes decide alone: "[1, 2" lacks its closing bracket, while 7
  // between spaces is a complete JSON value.
  EXPECT_EQ(CommandWireFormat::payloadDiagnostic(corrupted, "[1, 2", CommandWireFormat::requestFields).issue,
            Issue::invalidJSON);
  EXPECT_EQ(CommandWireFormat::payloadDiagnostic(corrupted, "  7 ", CommandWireFormat::requestFields).issue,
            Issue::invalidValue);
  // Each record has its own set: "tasks" means nothing in a request.
  DecodingError inTasks(Kind::typeMismatch, {"tasks"}, "");
  EXPECT_EQ(CommandWireFormat::payloadDiagnostic(inTasks, json, CommandWireFormat::requestFields).field, std::nullopt);
}

}  // namespace
}  // namespace quiv
