// The public JSON parsing test suite read as request and response files: text that is
// not JSON must be called invalid JSON, JSON of the wrong shape must not, and no file
// may make a reader fail in any other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "JSONTestSuite.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"

namespace quiv {
namespace {

struct SuiteFile {
  std::string name;
  std::string bytes;
};

std::vector<SuiteFile> suiteFiles() {
  std::vector<SuiteFile> files;
  for (const auto& entry : std::filesystem::directory_iterator(testing::JSONTestSuiteTest::parsingDirectory())) {
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {})});
  }
  std::ranges::sort(files, {}, &SuiteFile::name);
  return files;
}

// The error a decode fails with, or none when it succeeds; any other exception escapes
// and fails the test.
template <class Decode>
std::optional<QuivCommandError> failureOf(Decode decode) {
  try {
    (void)decode();
  } catch (const QuivCommandError& error) {
    return error;
  }
  return std::nullopt;
}

using JSONTestSuiteTest = testing::JSONTestSuiteTest;

TEST_F(JSONTestSuiteTest, NotJSONIsInvalidJSONAndValidJSONIsNot) {
  auto files = suiteFiles();
  std::size_t accepted = 0, refused = 0, either = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    auto request = failureOf([&] { return QuivCommand::decodeRequest(file.bytes); });
    auto response = failureOf([&] { return QuivCommand::decodeResponse(file.bytes); });
    // No file of the suite is a request or a response.
    ASSERT_TRUE(request && response);
    EXPECT_EQ(request->kind(), QuivCommandError::Kind::invalidPayload);
    EXPECT_EQ(response->kind(), QuivCommandError::Kind::invalidResponse);
    bool requestSaysNotJSON = request->issue() == QuivCommandPayloadIssue::invalidJSON;
    bool responseSaysNotJSON = response->issue() == QuivCommandPayloadIssue::invalidJSON;
    EXPECT_EQ(requestSaysNotJSON, responseSaysNotJSON);
    if (file.name.starts_with("n_")) {
      ++refused;
      EXPECT_TRUE(requestSaysNotJSON);
      EXPECT_EQ(request->field(), std::nullopt);
      EXPECT_EQ(response->field(), std::nullopt);
    } else if (file.name.starts_with("y_")) {
      ++accepted;
      EXPECT_FALSE(requestSaysNotJSON);
    } else {
      ++either;
    }
  }
  EXPECT_EQ(accepted, 95u);
  EXPECT_EQ(refused, 188u);
  EXPECT_EQ(either, 35u);
}

}  // namespace
}  // namespace quiv
