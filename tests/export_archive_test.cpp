/*
 * Pins down the JSON form of an export archive: the exact bytes written, the items refused, and
 * what the reader accepts or rejects and at which path. Small builders supply an empty archive or
 * a single clip, so a test spells out only what it varies. Data mostly goes through encodedJSON()
 * and back through Archive::decode(), and the two archives are compared with ==. The table of bad
 * values instead edits a parsed copy of a valid document before decoding it. At the end,
 * RandomArchives feeds the same round trip with generated records.
 */
#include "quiv/QuivExportArchive.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <random>

#include "ChineseTexts.hpp"
#include "core/JSONReader.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

using Archive = QuivExportArchive;
using Todo = Archive::Todo;
using Clip = Archive::Clip;
using Focus = Archive::Focus;
using CustomCategory = Archive::CustomCategory;

// Parsed from lower case, yet expected in upper case in the written JSON, so the tests also fix
// the letter case of ids. The result of parse is dereferenced unchecked, so the literal has to
// stay a valid UUID.
const UUID kFirstID = *UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
const UUID kSecondID = *UUID::parse("00000000-0000-4000-8000-0000000000AB");
// A quarter is exact in binary, so all nine fractional digits are predictable. Near 1.79e9 a
// double moves in steps of about 2.4e-7, and a fraction such as .1 would show stray digits.
constexpr PointInTime kQuarterPastTen(1793527200.25);  // 2026-11-01T10:00:00.250000000Z

// The last {} stands for a category list that is present and empty, as the first test asserts. A
// missing list is a different state, reached here only by decoding.
Archive emptyArchive() { return Archive(kQuarterPastTen, {}, {}, {}, {}); }

// Kind and content are independent parameters, so a test can build a clip whose kind does not
// match what it holds. The image bytes stay absent.
Clip textClip(std::optional<std::string> text, std::string kindRaw = "text") {
  return Clip({.id = kFirstID,
               .kindRaw = std::move(kindRaw),
               .text = std::move(text),
               .imageData = std::nullopt,
               .fingerprint = "fp",
               .sourceName = "Notes",
               .sourceBundleID = std::nullopt,
               .createdAt = kQuarterPastTen,
               .isPinned = false});
}

// An absent buffer and an empty one are different inputs, which is why the parameter is optional;
// the export refuses both for an image.
Clip imageClip(std::optional<ByteBuffer> bytes, std::string kindRaw = "image") {
  return Clip({.id = kFirstID,
               .kindRaw = std::move(kindRaw),
               .text = std::nullopt,
               .imageData = std::move(bytes),
               .fingerprint = "fp",
               .sourceName = "Preview",
               .sourceBundleID = std::nullopt,
               .createdAt = kQuarterPastTen,
               .isPinned = false});
}

Archive archiveWithClips(std::vector<Clip> clips) { return Archive(kQuarterPastTen, {}, std::move(clips), {}, {}); }

// The whole text is compared, so key order, indentation, the space before each colon and the
// one-line form of an empty list are all part of the contract. The keys are alphabetical, which
// puts formatVersion after focusEntries.
TEST(ExportArchiveTest, AnEmptyArchiveWritesEmptyListsAndVersionOneInKeyOrder) {
  auto archive = emptyArchive();
  EXPECT_EQ(archive.formatVersion(), 1);
  ASSERT_TRUE(archive.customCategories().has_value());
  EXPECT_EQ(archive.encodedJSON(),
            "{\n"
            "  \"clipboard\" : [],\n"
            "  \"customCategories\" : [],\n"
            "  \"exportedAt\" : \"2026-11-01T10:00:00.250000000Z\",\n"
            "  \"focusEntries\" : [],\n"
            "  \"formatVersion\" : 1,\n"
            "  \"todos\" : []\n"
            "}");
}

// The values are picked out at the edges of the format. Minus half a second falls back into 1969
// as 23:59:59.5, 1504 seconds become 00:25:04, and the bytes FF FF FE 3F give the Base64 text
// ///+Pw==, whose slashes are then escaped like those in any other string.
TEST(ExportArchiveTest, WritesEveryRecordWithItsKeysInOrderAndSlashesEscaped) {
  Archive archive(PointInTime(0),
                  {Todo({.id = kFirstID,
                         .title = "Read a/b",
                         .note = "line\none \"quoted\"",
                         .categoryRaw = "custom:00000000-0000-4000-8000-0000000000AB",
                         .createdAt = PointInTime(-0.5),
                         .dueAt = PointInTime(1),
                         .completedAt = PointInTime(2.000000001),
                         .isStarred = true})},
                  {Clip({.id = kSecondID,
                         .kindRaw = "image",
                         .text = "also text",
                         .imageData = ByteBuffer{0xFF, 0xFF, 0xFE, 0x3F},
                         .fingerprint = "f/p",
                         .sourceName = "Preview",
                         .sourceBundleID = "com.example/x",
                         .createdAt = PointInTime(3),
                         .isPinned = true})},
                  {Focus({.id = kFirstID,
                          .taskID = kSecondID,
                          .taskTitle = "标题",
                          .startedAt = PointInTime(4),
                          .endedAt = PointInTime(1504),
                          .seconds = 1500})},
                  {CustomCategory(kSecondID, "Home/Garden", PointInTime(5))});
  EXPECT_EQ(archive.encodedJSON(),
            "{\n"
            "  \"clipboard\" : [\n"
            "    {\n"
            "      \"createdAt\" : \"1970-01-01T00:00:03.000000000Z\",\n"
            "      \"fingerprint\" : \"f\\/p\",\n"
            "      \"id\" : \"00000000-0000-4000-8000-0000000000AB\",\n"
            "      \"imageData\" : \"\\/\\/\\/+Pw==\",\n"
            "      \"isPinned\" : true,\n"
            "      \"kindRaw\" : \"image\",\n"
            "      \"sourceBundleID\" : \"com.example\\/x\",\n"
            "      \"sourceName\" : \"Preview\",\n"
            "      \"text\" : \"also text\"\n"
            "    }\n"
            "  ],\n"
            "  \"customCategories\" : [\n"
            "    {\n"
            "      \"createdAt\" : \"1970-01-01T00:00:05.000000000Z\",\n"
            "      \"id\" : \"00000000-0000-4000-8000-0000000000AB\",\n"
            "      \"name\" : \"Home\\/Garden\"\n"
            "    }\n"
            "  ],\n"
            "  \"exportedAt\" : \"1970-01-01T00:00:00.000000000Z\",\n"
            "  \"focusEntries\" : [\n"
            "    {\n"
            "      \"endedAt\" : \"1970-01-01T00:25:04.000000000Z\",\n"
            "      \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "      \"seconds\" : 1500,\n"
            "      \"startedAt\" : \"1970-01-01T00:00:04.000000000Z\",\n"
            "      \"taskID\" : \"00000000-0000-4000-8000-0000000000AB\",\n"
            "      \"taskTitle\" : \"标题\"\n"
            "    }\n"
            "  ],\n"
            "  \"formatVersion\" : 1,\n"
            "  \"todos\" : [\n"
            "    {\n"
            "      \"categoryRaw\" : \"custom:00000000-0000-4000-8000-0000000000AB\",\n"
            "      \"completedAt\" : \"1970-01-01T00:00:02.000000001Z\",\n"
            "      \"createdAt\" : \"1969-12-31T23:59:59.500000000Z\",\n"
            "      \"dueAt\" : \"1970-01-01T00:00:01.000000000Z\",\n"
            "      \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "      \"isStarred\" : true,\n"
            "      \"note\" : \"line\\none \\\"quoted\\\"\",\n"
            "      \"title\" : \"Read a\\/b\"\n"
            "    }\n"
            "  ]\n"
            "}");
  EXPECT_EQ(Archive::decode(archive.encodedJSON()), archive);
}

TEST(ExportArchiveTest, LeavesAbsentOptionalFieldsOut) {
  Archive archive(kQuarterPastTen,
                  {Todo({.id = kFirstID,
                         .title = "t",
                         .note = "",
                         .categoryRaw = "inbox",
                         .createdAt = kQuarterPastTen,
                         .dueAt = std::nullopt,
                         .completedAt = std::nullopt,
                         .isStarred = false})},
                  {textClip("x")},
                  {Focus({.id = kFirstID,
                          .taskID = std::nullopt,
                          .taskTitle = std::nullopt,
                          .startedAt = kQuarterPastTen,
                          .endedAt = kQuarterPastTen,
                          .seconds = 0})},
                  {});
  auto bytes = archive.encodedJSON();
  // The key is searched for with its quotes, so a value or a longer key that merely contains the
  // same letters does not match.
  for (const char* key : {"dueAt", "completedAt", "imageData", "sourceBundleID", "taskID", "taskTitle"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(bytes.find(std::string("\"") + key + "\""), std::string::npos);
  }
  // An absent field must not appear as null either. None of the strings in this archive contains
  // the word, so searching the whole text is enough.
  EXPECT_EQ(bytes.find("null"), std::string::npos);
  EXPECT_EQ(Archive::decode(bytes), archive);
}

using ExportErrorTest = ChineseTextsTest;

TEST_F(ExportErrorTest, DescribesTheIncompleteItem) {
  auto error = QuivExportError::incompleteClipboardItem();
  EXPECT_EQ(error.kind(), QuivExportError::Kind::incompleteClipboardItem);
  EXPECT_EQ(error.errorDescription(), texts::exportIncompleteClip);
}

// The table fixes the rule for a complete clip. Kind "text" needs a text, which may be empty; kind
// "image" needs at least one byte. The other field neither helps nor hurts. Kinds are compared
// exactly, so "Image" and "TEXT" are refused even though their content is there.
TEST(ExportArchiveTest, ChecksEveryClipboardItemForTheContentOfItsKind) {
  struct Case {
    const char* name;
    Clip clip;
    bool complete;
  } cases[] = {
      {"text", textClip("abc"), true},
      {"empty text", textClip(""), true},
      {"text with image bytes too",
       Clip({.id = kFirstID,
             .kindRaw = "text",
             .text = "t",
             .imageData = ByteBuffer{1},
             .fingerprint = "",
             .sourceName = "",
             .sourceBundleID = std::nullopt,
             .createdAt = {},
             .isPinned = false}),
       true},
      {"text without text", textClip(std::nullopt), false},
      {"text without text but with bytes",
       Clip({.id = kFirstID,
             .kindRaw = "text",
             .text = std::nullopt,
             .imageData = ByteBuffer{1},
             .fingerprint = "",
             .sourceName = "",
             .sourceBundleID = std::nullopt,
             .createdAt = {},
             .isPinned = false}),
       false},
      {"image", imageClip(ByteBuffer{0}), true},
      {"image with text too",
       Clip({.id = kFirstID,
             .kindRaw = "image",
             .text = "t",
             .imageData = ByteBuffer{1},
             .fingerprint = "",
             .sourceName = "",
             .sourceBundleID = std::nullopt,
             .createdAt = {},
             .isPinned = false}),
       true},
      {"image without bytes", imageClip(std::nullopt), false},
      {"image with zero bytes", imageClip(ByteBuffer{}), false},
      {"image without bytes but with text",
       Clip({.id = kFirstID,
             .kindRaw = "image",
             .text = "t",
             .imageData = std::nullopt,
             .fingerprint = "",
             .sourceName = "",
             .sourceBundleID = std::nullopt,
             .createdAt = {},
             .isPinned = false}),
       false},
      {"kind Image", imageClip(ByteBuffer{1}, "Image"), false},
      {"kind file", textClip("/tmp/a", "file"), false},
      {"kind TEXT", textClip("a", "TEXT"), false},
      {"empty kind", textClip("a", ""), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto archive = archiveWithClips({c.clip});
    // A complete clip has to survive the round trip as well, not merely be written without an
    // error.
    if (c.complete) {
      EXPECT_EQ(Archive::decode(archive.encodedJSON()), archive);
      continue;
    }
    try {
      (void)archive.encodedJSON();
      ADD_FAILURE() << "exported";
    } catch (const QuivExportError& error) {
      // Only QuivExportError is caught. An exception of another type leaves the loop and fails the
      // test, and the cases after it do not run.
      EXPECT_EQ(error, QuivExportError::incompleteClipboardItem());
    }
  }
}

TEST(ExportArchiveTest, AnEmptyTextIsWrittenAsAnEmptyString) {
  auto bytes = archiveWithClips({textClip("")}).encodedJSON();
  // The search text ends without a comma because "text" sorts last among the keys of a clip. A key
  // that sorts after it would add a comma and break this match.
  EXPECT_NE(bytes.find("\n      \"text\" : \"\"\n"), std::string::npos);
}

// The first two items are complete and the fourth is too, so the exception can only come from the
// third. This shows that the check covers items beyond the first and that one bad item fails the
// whole export.
TEST(ExportArchiveTest, TheThirdItemIncompleteStopsTheExport) {
  auto archive =
      archiveWithClips({textClip("one"), imageClip(ByteBuffer{1, 2}), imageClip(ByteBuffer{}), textClip("four")});
  EXPECT_THROW((void)archive.encodedJSON(), QuivExportError);
}

// Rounding has to carry into the larger units. 59.9999999996 is nearer to 60 than to 59.999999999,
// so it is written as 00:01:00 and not as a second with ten digits. 0.9999999994 stays just below
// the carry, and -1e-10 rounds to the epoch itself instead of slipping into 1969.
TEST(ExportArchiveTest, WritesTimesWithNineRoundedFractionalDigits) {
  struct Case {
    double seconds;
    std::string_view text;
  } cases[] = {
      {1793527200.0, "2026-11-01T10:00:00.000000000Z"},
      {1793527200.25, "2026-11-01T10:00:00.250000000Z"},
      {1000.9999999996, "1970-01-01T00:16:41.000000000Z"},
      {59.9999999996, "1970-01-01T00:01:00.000000000Z"},
      {0.9999999994, "1970-01-01T00:00:00.999999999Z"},
      {-0.5, "1969-12-31T23:59:59.500000000Z"},
      {-1e-10, "1970-01-01T00:00:00.000000000Z"},
      {0.0009765625, "1970-01-01T00:00:00.000976563Z"},  // 976562.5 ns exactly: half rounds up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each archive is empty apart from its export time, so exportedAt is the only time in the
    // text.
    auto bytes = Archive(PointInTime(c.seconds), {}, {}, {}, {}).encodedJSON();
    EXPECT_NE(bytes.find("\"exportedAt\" : \"" + std::string(c.text) + "\""), std::string::npos) << bytes;
  }
}

TEST(ExportArchiveTest, ATimeOutsideFourDigitYearsFailsWithTheWritersError) {
  // At this size a double still holds whole seconds exactly, so the value is truly one second
  // before the first four-digit year. The expected type is EncodingError, not the QuivExportError
  // used for incomplete clips.
  Archive archive(PointInTime(-62167219201.0), {}, {}, {}, {});  // 0000-01-01 minus one second
  EXPECT_THROW((void)archive.encodedJSON(), EncodingError);
}

TEST(ExportArchiveTest, ImageBytesWithSlashesAreEscapedAndReadBack) {
  // Six bytes make two full Base64 groups, so there is no padding: FF FF FE gives ///+ and 3F FB
  // EF gives P/vv.
  ByteBuffer bytes{0xFF, 0xFF, 0xFE, 0x3F, 0xFB, 0xEF};  // "///+P/vv"
  auto archive = archiveWithClips({imageClip(bytes)});
  auto written = archive.encodedJSON();
  EXPECT_NE(written.find("\"imageData\" : \"\\/\\/\\/+P\\/vv\""), std::string::npos) << written;
  auto back = Archive::decode(written);
  // ASSERT ends the test if the list has another size, so the index below is not used on an empty
  // vector.
  ASSERT_EQ(back.clipboard().size(), 1u);
  EXPECT_EQ(back.clipboard()[0].imageData(), bytes);
}

// The output is reserved once from an estimate a little above its size; growing on the
// way would at least double the capacity.
TEST(ExportArchiveTest, WritesIntoOneBufferSizedAhead) {
  // The seed is fixed and the standard defines the sequence of this engine, so each run gets the
  // same image bytes.
  std::mt19937_64 random(5);
  std::vector<Todo> todos;
  for (int i = 0; i < 300; ++i) {
    todos.emplace_back(QuivExportArchive::Todo::Fields{.id = UUID::random(),
                                                       .title = "Send the report to a/b",
                                                       .note = std::string(static_cast<std::size_t>(i), 'n'),
                                                       .categoryRaw = "work",
                                                       .createdAt = kQuarterPastTen,
                                                       .dueAt = kQuarterPastTen,
                                                       .completedAt = std::nullopt,
                                                       .isStarred = i % 2 == 0});
  }
  std::vector<Clip> clips;
  for (int i = 0; i < 3; ++i) {
    ByteBuffer bytes(100'000);
    // Random bytes make the escaping count. About one Base64 character in 64 is a slash, and each
    // slash needs an extra backslash: 100,000 bytes become 133,336 characters plus roughly 2,000
    // for escapes. An estimate that ignores them has to find that room in its margin.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    clips.push_back(imageClip(std::move(bytes)));
  }
  auto bytes = Archive(kQuarterPastTen, std::move(todos), std::move(clips), {}, {}).encodedJSON();
  EXPECT_GE(bytes.capacity(), bytes.size());
  // The allowance is a tenth of the size plus 32 KiB. For a text of 500,000 bytes the capacity
  // must stay below 582,768.
  EXPECT_LT(bytes.capacity(), bytes.size() + bytes.size() / 10 + 32 * 1024);
}

// Differs from what the writer produces in many ways: unknown keys, explicit nulls, a time zone
// offset, fractions of various lengths, a missing category list and a missing taskTitle. The
// clip's kind would be refused on export.
constexpr std::string_view kHandWritten = R"({
  "formatVersion": 2,
  "exportedAt": "2026-11-01T18:00:00.25+08:00",
  "comment": "unknown keys are ignored",
  "todos": [{"id": "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "title": "t", "note": "n", "categoryRaw": "someday",
             "createdAt": "2026-11-01T10:00:00Z", "dueAt": null, "completedAt": "2026-11-01T10:00:00.5Z",
             "isStarred": false, "extra": {}}],
  "clipboard": [{"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "kindRaw": "file", "text": null,
                 "imageData": "", "fingerprint": "", "sourceName": "Finder", "sourceBundleID": null,
                 "createdAt": "2026-11-01T10:00:00.000000000Z", "isPinned": true}],
  "focusEntries": [{"id": "3F2504E0-4F89-41D3-9A0C-0305E82C3301", "taskID": null, "startedAt":
                    "2026-11-01T10:00:00.123456789Z", "endedAt": "2026-11-01T10:25:00Z", "seconds": -1}]
})";

// Reading is more lenient than writing. The version, the kind, the category and even a negative
// number of seconds are taken over unchecked, and only encodedJSON() objects to the "file" clip.
TEST(ExportArchiveTest, ReadsAnyVersionKindAndCategoryAsTheyAre) {
  auto archive = Archive::decode(kHandWritten);
  EXPECT_EQ(archive.formatVersion(), 2);
  // 18:00:00.25 at +08:00 is 10:00:00.25 UTC, so the offset must be subtracted to reach this
  // instant.
  EXPECT_EQ(archive.exportedAt(), kQuarterPastTen);
  EXPECT_FALSE(archive.customCategories().has_value());
  ASSERT_EQ(archive.todos().size(), 1u);
  EXPECT_EQ(archive.todos()[0], Todo({.id = kFirstID,
                                      .title = "t",
                                      .note = "n",
                                      .categoryRaw = "someday",
                                      .createdAt = PointInTime(1793527200),
                                      .dueAt = std::nullopt,
                                      .completedAt = PointInTime(1793527200.5),
                                      .isStarred = false}));
  ASSERT_EQ(archive.clipboard().size(), 1u);
  EXPECT_EQ(archive.clipboard()[0], Clip({.id = kFirstID,
                                          .kindRaw = "file",
                                          .text = std::nullopt,
                                          .imageData = ByteBuffer{},
                                          .fingerprint = "",
                                          .sourceName = "Finder",
                                          .sourceBundleID = std::nullopt,
                                          .createdAt = PointInTime(1793527200),
                                          .isPinned = true}));
  ASSERT_EQ(archive.focusEntries().size(), 1u);
  // taskID is null in the document while taskTitle is not there at all; both have to read as
  // nullopt.
  EXPECT_EQ(archive.focusEntries()[0].taskID(), std::nullopt);
  EXPECT_EQ(archive.focusEntries()[0].taskTitle(), std::nullopt);
  EXPECT_EQ(archive.focusEntries()[0].seconds(), -1);
}

TEST(ExportArchiveTest, KeepsTheVersionAndTheMissingCategoriesWhenWrittenAgain) {
  nlohmann::json document = nlohmann::json::parse(kHandWritten);
  document["clipboard"] = nlohmann::json::array();  // the "file" item would stop the export
  auto archive = Archive::decode(document.dump());
  auto written = archive.encodedJSON();
  // The version that was read is kept and not reset to 1, the value a newly built archive has.
  EXPECT_NE(written.find("\"formatVersion\" : 2,"), std::string::npos);
  // A missing list stays missing. Writing [] here would turn "no categories recorded" into "an
  // empty list of categories", and the second decode below would then see a value.
  EXPECT_EQ(written.find("customCategories"), std::string::npos);
  auto again = Archive::decode(written);
  EXPECT_EQ(again.formatVersion(), 2);
  EXPECT_FALSE(again.customCategories().has_value());

  // Assigning nullptr stores a JSON null under the key, which has to read the same as a key that
  // is absent.
  document["customCategories"] = nullptr;
  EXPECT_FALSE(Archive::decode(document.dump()).customCategories().has_value());
}

// Every record type can be decoded without an archive around it. The two failures at the end cover
// a value that is not an object and an object that lacks its required keys.
TEST(ExportArchiveTest, ReadsEachRecordOnItsOwn) {
  EXPECT_EQ(CustomCategory::decode(R"({"id": "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "name": "a/b",
                                       "createdAt": "1970-01-01T00:00:01.5Z"})"),
            CustomCategory(kFirstID, "a/b", PointInTime(1.5)));
  EXPECT_EQ(Focus::decode(R"({"id": "3f2504e0-4f89-41d3-9a0c-0305e82c3301", "startedAt": "1970-01-01T00:00:00Z",
                              "endedAt": "1970-01-01T00:00:01Z", "seconds": 1, "taskTitle": "x"})"),
            Focus({.id = kFirstID,
                   .taskID = std::nullopt,
                   .taskTitle = "x",
                   .startedAt = PointInTime(0),
                   .endedAt = PointInTime(1),
                   .seconds = 1}));
  EXPECT_THROW((void)Todo::decode("[]"), DecodingError);
  EXPECT_THROW((void)Clip::decode("{}"), DecodingError);
}

// Each case changes one value of a valid document (or removes it) and names the failure.
TEST(ExportArchiveTest, FailsAtTheFirstBadValueWithItsPlace) {
  // Each list holds one record, so index 0 in the paths below always exists. The optional fields
  // are left absent, and a case such as dueAt adds the key instead of changing it.
  Archive archive(kQuarterPastTen,
                  {Todo({.id = kFirstID,
                         .title = "t",
                         .note = "n",
                         .categoryRaw = "inbox",
                         .createdAt = kQuarterPastTen,
                         .dueAt = std::nullopt,
                         .completedAt = std::nullopt,
                         .isStarred = false})},
                  {imageClip(ByteBuffer{1, 2, 3})},
                  {Focus({.id = kFirstID,
                          .taskID = std::nullopt,
                          .taskTitle = std::nullopt,
                          .startedAt = kQuarterPastTen,
                          .endedAt = kQuarterPastTen,
                          .seconds = 0})},
                  {CustomCategory(kFirstID, "c", kQuarterPastTen)});
  const auto valid = nlohmann::json::parse(archive.encodedJSON());
  using Kind = DecodingError::Kind;
  struct Case {
    const char* pointer;
    // An empty optional and a JSON null are different cases: nullptr in the table stores null,
    // which gives valueNotFound for a required field.
    std::optional<nlohmann::json> value;  // none: the key is removed
    Kind kind;
    CodingPath path;
  } cases[] = {
      {"/formatVersion", std::nullopt, Kind::keyNotFound, {}},
      {"/formatVersion", 1.5, Kind::dataCorrupted, {"formatVersion"}},
      {"/formatVersion", "1", Kind::typeMismatch, {"formatVersion"}},
      {"/exportedAt", "2026-11-01", Kind::dataCorrupted, {"exportedAt"}},
      {"/exportedAt", nullptr, Kind::valueNotFound, {"exportedAt"}},
      {"/todos", std::nullopt, Kind::keyNotFound, {}},
      {"/todos", nlohmann::json::object(), Kind::typeMismatch, {"todos"}},
      {"/todos/0", 1, Kind::typeMismatch, {"todos", std::size_t{0}}},
      {"/todos/0/isStarred", std::nullopt, Kind::keyNotFound, {"todos", std::size_t{0}}},
      {"/todos/0/dueAt", 5, Kind::typeMismatch, {"todos", std::size_t{0}, "dueAt"}},
      {"/todos/0/id", "3F2504E0-4F89-41D3-9A0C-0305E82C330", Kind::dataCorrupted, {"todos", std::size_t{0}, "id"}},
      {"/clipboard/0/imageData", "AQID=", Kind::dataCorrupted, {"clipboard", std::size_t{0}, "imageData"}},
      {"/clipboard/0/imageData", "AQ\nID", Kind::dataCorrupted, {"clipboard", std::size_t{0}, "imageData"}},
      {"/clipboard/0/imageData", nlohmann::json::array(), Kind::typeMismatch,
       {"clipboard", std::size_t{0}, "imageData"}},
      {"/clipboard/0/isPinned", "true", Kind::typeMismatch, {"clipboard", std::size_t{0}, "isPinned"}},
      {"/clipboard/0/kindRaw", nullptr, Kind::valueNotFound, {"clipboard", std::size_t{0}, "kindRaw"}},
      {"/focusEntries/0/seconds", 18446744073709551615u, Kind::dataCorrupted,
       {"focusEntries", std::size_t{0}, "seconds"}},
      {"/focusEntries/0/taskID", "", Kind::dataCorrupted, {"focusEntries", std::size_t{0}, "taskID"}},
      {"/customCategories", "none", Kind::typeMismatch, {"customCategories"}},
      {"/customCategories/0/name", false, Kind::typeMismatch, {"customCategories", std::size_t{0}, "name"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + (c.value ? " = " + c.value->dump() : " removed"));
    // Each case works on its own copy, so one change does not leak into the next.
    auto document = valid;
    nlohmann::json::json_pointer pointer(c.pointer);
    if (c.value) {
      // Indexing with a pointer creates a key that is not there yet, which the dueAt and taskID
      // cases need because the writer left those keys out.
      document[pointer] = *c.value;
    } else {
      document[pointer.parent_pointer()].erase(pointer.back());
    }
    try {
      (void)Archive::decode(document.dump());
      ADD_FAILURE() << "read";
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.kind(), c.kind) << error.errorDescription();
      EXPECT_EQ(error.codingPath(), c.path) << error.errorDescription();
    }
  }
  EXPECT_THROW((void)Archive::decode("[]"), DecodingError);
  EXPECT_THROW((void)Archive::decode(""), DecodingError);
}

// MARK: Round trip over random archives

class RandomArchives {
 public:
  // A seed repeats the same archives only with the same toolchain. The standard does not fix how
  // uniform_int_distribution uses the engine, nor the order in which function arguments such as
  // id(), text() and time() are evaluated.
  explicit RandomArchives(unsigned seed) : random_(seed) {}

  Archive next() {
    std::vector<Todo> todos;
    for (auto n = count(4); n > 0; --n) {
      todos.emplace_back(
          QuivExportArchive::Todo::Fields{.id = id(),
                                          .title = text(),
                                          .note = text(),
                                          .categoryRaw = chance() ? "inbox" : "custom:" + id().uuidString(),
                                          .createdAt = time(),
                                          .dueAt = maybe(time()),
                                          .completedAt = maybe(time()),
                                          .isStarred = chance()});
    }
    std::vector<Clip> clips;
    for (auto n = count(4); n > 0; --n) {
      // The kind is drawn first because it decides which field must be filled. The matching
      // content is always given and the other one only sometimes, so each clip is complete and
      // encodedJSON() has no reason to throw.
      bool isImage = chance();
      auto bytes = image();
      clips.emplace_back(QuivExportArchive::Clip::Fields{.id = id(),
                                                         .kindRaw = isImage ? "image" : "text",
                                                         .text = isImage ? maybe(text()) : text(),
                                                         .imageData = isImage ? bytes : maybe(bytes),
                                                         .fingerprint = text(),
                                                         .sourceName = text(),
                                                         .sourceBundleID = maybe(text()),
                                                         .createdAt = time(),
                                                         .isPinned = chance()});
    }
    std::vector<Focus> focusEntries;
    for (auto n = count(4); n > 0; --n) {
      focusEntries.emplace_back(
          QuivExportArchive::Focus::Fields{.id = id(),
                                           .taskID = maybe(id()),
                                           .taskTitle = maybe(text()),
                                           .startedAt = time(),
                                           .endedAt = time(),
                                           .seconds = static_cast<std::int64_t>(random_()) - (std::int64_t{1} << 31)});
    }
    std::vector<CustomCategory> categories;
    for (auto n = count(3); n > 0; --n) categories.emplace_back(id(), text(), time());
    return Archive(time(), std::move(todos), std::move(clips), std::move(focusEntries), std::move(categories));
  }

 private:
  bool chance() { return random_() % 2 == 0; }
  // The upper bound is included: count(4) gives 0 to 4.
  std::size_t count(std::size_t most) { return random_() % (most + 1); }
  template <class T>
  std::optional<T> maybe(T value) {
    // The argument has been generated before the coin is tossed, so the engine advances by the
    // same draws whether or not the value is kept.
    if (chance()) return std::nullopt;
    return value;
  }
  UUID id() {
    // All bytes are random, without version or variant bits, so the reader must also accept ids
    // that are not version 4.
    UUID::Bytes bytes;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random_());
    return UUID(bytes);
  }
  // A whole number of nanoseconds, k + n / 10^9, over the four-digit years; often near
  // 1970, where a double holds every nanosecond.
  PointInTime time() {
    constexpr std::int64_t kYear0 = -62167219200;
    constexpr std::int64_t kYear10000 = 253402300800;
    // The bounds are inclusive. Stopping at kYear10000 - 2 leaves a spare second: that far out a
    // double has steps of about 0.00003 s, so a fraction of .999999999 rounds up to the next whole
    // second, which is then still in year 9999.
    std::int64_t seconds = chance() ? std::uniform_int_distribution<std::int64_t>(-100000, 100000)(random_)
                                    : std::uniform_int_distribution<std::int64_t>(kYear0, kYear10000 - 2)(random_);
    auto nanoseconds = std::uniform_int_distribution<std::int64_t>(0, 999'999'999)(random_);
    // Half of the times get a fraction from .999999997 to .999999999, where a rounding mistake
    // would carry into the seconds.
    if (chance()) nanoseconds = 999'999'999 - static_cast<std::int64_t>(random_() % 3);
    // An arbitrary double near 1970 is finer than a nanosecond and could not come back equal from
    // nine digits. A value built from whole nanoseconds loses nothing there when written.
    return PointInTime(static_cast<double>(seconds) + static_cast<double>(nanoseconds) / 1e9);
  }
  std::string text() {
    // The NUL piece needs its length given, since a view made from the bare literal would end at
    // the NUL and be empty. The piece of a backslash followed by a slash must come back as two
    // characters and not be taken for an escaped slash.
    static constexpr std::string_view pieces[] = {"a", "Z", " ", "/", "\\", "\"", "\n", "\t", std::string_view("\0", 1),
                                                  "\x1F", "\x7F", "é", "任务", "😀", "=", "+", "\\/", "{}"};
    std::string result;
    for (auto n = count(8); n > 0; --n) result += pieces[random_() % std::size(pieces)];
    return result;
  }
  ByteBuffer image() {
    // One to 41 bytes, never none, because an image without bytes is refused. The varying length
    // covers each form of Base64 padding.
    ByteBuffer bytes(1 + count(40));
    // At least half of the bytes are FF, and runs of them encode to slashes, so the escaping
    // inside image data is exercised often.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(chance() ? 0xFF : random_());
    return bytes;
  }

  // All draws share this engine, so one more or one fewer draw changes everything generated after
  // it.
  std::mt19937_64 random_;
};

TEST(ExportArchiveTest, WrittenThenReadGivesAnEqualArchive) {
  RandomArchives archives(2026);
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    auto archive = archives.next();
    auto bytes = archive.encodedJSON();
    // ASSERT stops at the first bad archive instead of reporting up to 500; the trace gives its
    // index.
    ASSERT_TRUE(isValidJSON(bytes));
    auto back = Archive::decode(bytes);
    ASSERT_EQ(back, archive) << bytes;
    // Writing what was read must give the same bytes, which also catches a difference that ==
    // might not see.
    ASSERT_EQ(back.encodedJSON(), bytes);
  }
}

}  // namespace
}  // namespace quiv
