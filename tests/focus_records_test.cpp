/*
 * Checks the JSON form and the equality of a finished focus phase's record, and of the event that
 * tells a phase has ended and may carry such a record. Written text is compared byte for byte, so
 * key order, spacing and number format are part of the contract, and is then decoded back to an
 * equal value. The failure tables pin down the error kind and coding path for each sort of bad
 * input.
 */
#include "quiv/FocusRecords.hpp"

#include <gtest/gtest.h>

#include <string>

#include "FocusTesting.hpp"

namespace quiv {
namespace {

using testing::decodingFailure;
using testing::T;
using testing::testUUID;
using Kind = DecodingError::Kind;

// The written form of testUUID(1), and below it that of testUUID(0xAB), whose last digits show
// that letters are written in upper case.
constexpr const char* idText = "00000000-0000-4000-8000-000000000001";
constexpr const char* taskText = "00000000-0000-4000-8000-0000000000AB";

// The fraction .125 is exact in binary and .1 is not, so the second instant shows that the written
// decimal stays short and still reads back to an equal record.
TEST(FocusCompletionTest, JSONKeysInFieldOrderWithUpperCaseUUIDsAndExactInstants) {
  FocusCompletion completion({.id = testUUID(1),
                              .taskID = testUUID(0xAB),
                              .startedAt = T + 0.125,
                              .endedAt = PointInTime(1793528700.1),
                              .seconds = 1500});
  auto bytes = completion.encodedJSON();
  EXPECT_EQ(bytes, std::string("{\n") +
                       "  \"id\" : \"" + idText + "\",\n" +
                       "  \"taskID\" : \"" + taskText + "\",\n" +
                       "  \"startedAt\" : 1793527200.125,\n"
                       "  \"endedAt\" : 1793528700.1,\n"
                       "  \"seconds\" : 1500\n"
                       "}");
  EXPECT_EQ(FocusCompletion::decode(bytes), completion);
}

// The key is left out rather than written as null, but readers must accept both forms. The
// literals spell out the same record: T is 1793527200, and 1500 seconds later is 1793528700. The
// extra "note" key in the second text is ignored.
TEST(FocusCompletionTest, AnAbsentTaskIsLeftOutAndMissingOrNullReadsAsAbsent) {
  FocusCompletion completion(
      {.id = testUUID(1), .taskID = std::nullopt, .startedAt = T, .endedAt = T + 1500, .seconds = 1500});
  EXPECT_EQ(completion.encodedJSON().find("taskID"), std::string::npos);
  EXPECT_EQ(FocusCompletion::decode(completion.encodedJSON()), completion);
  for (const char* json : {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 1793527200,
                              "endedAt": 1793528700, "seconds": 1500})",
                           R"({"id": "00000000-0000-4000-8000-000000000001", "taskID": null,
                              "startedAt": 1793527200, "endedAt": 1793528700, "seconds": 1500, "note": 1})"}) {
    SCOPED_TRACE(json);
    EXPECT_EQ(FocusCompletion::decode(json), completion);
  }
}

// Decoding checks types, not sense: an end before the start and a negative length come back
// unchanged, unlike the preferences, which are clamped. UUIDs compare by value, so "ab" and "Ab"
// both equal testUUID(0xAB).
TEST(FocusCompletionTest, ReadingAcceptsLowerCaseUUIDsAndOddValuesUnchanged) {
  auto completion = FocusCompletion::decode(R"({"id": "00000000-0000-4000-8000-0000000000ab",
    "taskID": "00000000-0000-4000-8000-0000000000Ab", "startedAt": 1793528700, "endedAt": 1793527200.5,
    "seconds": -5})");
  EXPECT_EQ(
      completion,
      FocusCompletion(
          {.id = testUUID(0xAB), .taskID = testUUID(0xAB), .startedAt = T + 1500, .endedAt = T + 0.5, .seconds = -5}));
}

// A missing key is reported with the path of the object that lacks it, here the empty root path,
// while a key that is present but null or wrong appears in the path itself. The UUID one digit
// short is corrupt data because it is still a string; a date written as text is a type mismatch,
// since instants are numbers.
TEST(FocusCompletionTest, ReadingFailsOnMissingNullOrWrongValues) {
  struct Case {
    const char* json;
    Kind kind;
    CodingPath path;
  } cases[] = {
      {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 0, "endedAt": 0})", Kind::keyNotFound, {}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 0, "endedAt": 0, "seconds": null})",
       Kind::valueNotFound, {"seconds"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 0, "endedAt": 0, "seconds": 1.5})",
       Kind::dataCorrupted, {"seconds"}},
      {R"({"startedAt": 0, "endedAt": 0, "seconds": 1})", Kind::keyNotFound, {}},
      {R"({"id": "00000000-0000-4000-8000-00000000001", "startedAt": 0, "endedAt": 0, "seconds": 1})",
       Kind::dataCorrupted, {"id"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "taskID": 7, "startedAt": 0, "endedAt": 0, "seconds": 1})",
       Kind::typeMismatch, {"taskID"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": "2026-11-01T10:00:00Z", "endedAt": 0,
          "seconds": 1})",
       Kind::typeMismatch, {"startedAt"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 0, "seconds": 1})", Kind::keyNotFound, {}},
      {R"([])", Kind::typeMismatch, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto error = decodingFailure([&] { (void)FocusCompletion::decode(c.json); });
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.codingPath(), c.path);
  }
  // With an empty path for a missing key, its name is only to be had from missingKey().
  EXPECT_EQ(decodingFailure([] {
              (void)FocusCompletion::decode(R"({"id": "00000000-0000-4000-8000-000000000001", "startedAt": 0,
                                               "endedAt": 0})");
            }).missingKey(),
            "seconds");
}

// Every unequal pair differs from the base in exactly one field, so a comparison that forgets a
// field fails at that field's line. The task is tried twice, once with another id and once absent.
TEST(FocusCompletionTest, EqualityComparesEveryField) {
  FocusCompletion base(
      {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1500, .seconds = 1500});
  EXPECT_EQ(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1500, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = testUUID(3), .startedAt = T, .endedAt = T + 1500, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = std::nullopt, .startedAt = T, .endedAt = T + 1500, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(4), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1500, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T + 1, .endedAt = T + 1500, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1501, .seconds = 1500}));
  EXPECT_NE(base,
            FocusCompletion(
                {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1500, .seconds = 1501}));
}

// Without a completion the key is left out of the text, and a null in its place reads as the same
// event. This is the form a finished break takes.
TEST(FocusPhaseFinishedTest, ABreakEventHasOnlyIdAndPhase) {
  FocusPhaseFinished finished(testUUID(1), FocusPhase::shortBreak, std::nullopt);
  auto bytes = finished.encodedJSON();
  EXPECT_EQ(bytes, std::string("{\n  \"id\" : \"") + idText + "\",\n  \"phase\" : \"shortBreak\"\n}");
  EXPECT_EQ(FocusPhaseFinished::decode(bytes), finished);
  EXPECT_EQ(FocusPhaseFinished::decode(R"({"id": "00000000-0000-4000-8000-000000000001", "phase": "shortBreak",
                                           "completion": null})"),
            finished);
}

// The nested record is indented one level deeper and follows the same rules as a record on its
// own, so its absent task is left out here too.
TEST(FocusPhaseFinishedTest, AFocusEventNestsItsCompletion) {
  FocusCompletion completion(
      {.id = testUUID(1), .taskID = std::nullopt, .startedAt = T, .endedAt = T + 1500, .seconds = 1500});
  FocusPhaseFinished finished(testUUID(1), FocusPhase::focus, completion);
  auto bytes = finished.encodedJSON();
  EXPECT_EQ(bytes, std::string("{\n") +
                       "  \"id\" : \"" + idText + "\",\n" +
                       "  \"phase\" : \"focus\",\n"
                       "  \"completion\" : {\n"
                       "    \"id\" : \"" + idText + "\",\n" +
                       "    \"startedAt\" : 1793527200,\n"
                       "    \"endedAt\" : 1793528700,\n"
                       "    \"seconds\" : 1500\n"
                       "  }\n"
                       "}");
  EXPECT_EQ(FocusPhaseFinished::decode(bytes), finished);
  // Equality reaches into the completion: an event without one differs, and so does one whose
  // completion differs only in its task.
  EXPECT_NE(finished, FocusPhaseFinished(testUUID(1), FocusPhase::focus, std::nullopt));
  EXPECT_NE(finished,
            FocusPhaseFinished(
                testUUID(1), FocusPhase::focus,
                FocusCompletion(
                    {.id = testUUID(1), .taskID = testUUID(2), .startedAt = T, .endedAt = T + 1500, .seconds = 1500})));
}

// Phase names must match exactly, and "idle" fails because it is a status, not a phase. An error
// inside the nested record keeps its outer path: {"seconds": 1} lacks required keys, so the path
// stops at "completion", the object that lacks them.
TEST(FocusPhaseFinishedTest, ReadingFailsOnMissingOrUnknownValues) {
  struct Case {
    const char* json;
    Kind kind;
    CodingPath path;
  } cases[] = {
      {R"({"id": "00000000-0000-4000-8000-000000000001", "phase": "Focus"})", Kind::dataCorrupted, {"phase"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "phase": "idle"})", Kind::dataCorrupted, {"phase"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001"})", Kind::keyNotFound, {}},
      {R"({"phase": "focus"})", Kind::keyNotFound, {}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "phase": null})", Kind::valueNotFound, {"phase"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "phase": "focus", "completion": {"seconds": 1}})",
       Kind::keyNotFound, {"completion"}},
      {R"({"id": "00000000-0000-4000-8000-000000000001", "phase": "focus", "completion": []})", Kind::typeMismatch,
       {"completion"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto error = decodingFailure([&] { (void)FocusPhaseFinished::decode(c.json); });
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.codingPath(), c.path);
  }
}

}  // namespace
}  // namespace quiv
