// Every error family answers what() with its description, so a handler that only knows
// std::exception shows the same line as one that asks for errorDescription().
#include "quiv/Error.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "ChineseTexts.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv {
namespace {

using QuivErrorTest = ChineseTextsTest;

TEST_F(QuivErrorTest, WhatCarriesTheDescriptionAndFamilyTheName) {
  struct Case {
    // The cases have different concrete types, so each is held as a function that throws. The
    // throw keeps the full type, which the dynamic_cast below relies on.
    std::function<void()> raise;
    const char* family;
    std::string description;
  } cases[] = {
      {[] { throw QuivCommandError::expired(); }, "QuivCommandError", "命令已过期，请重新提交。"},
      {[] { throw TodoTextError::noteTooLong(10000); }, "TodoTextError", "备注最多支持 10000 个字符。"},
      {[] { throw FileSystemError(ENOENT, "open", "/x/y"); }, "FileSystemError",
       "cannot open \"/x/y\": No such file or directory"},
      {[] { throw DecodingError(DecodingError::Kind::dataCorrupted, {"tasks", std::size_t{1}, "dueAt"},
                                "is not a valid date"); },
       "DecodingError", "value of \"dueAt\" at tasks[1] is not a valid date"},
      {[] { throw EncodingError("not finite"); }, "EncodingError", "cannot write JSON: not finite"},
  };
  for (const auto& testCase : cases) {
    try {
      testCase.raise();
      // ADD_FAILURE records the failure without throwing, so the loop goes on to the next case.
      ADD_FAILURE() << testCase.family << " not thrown";
    } catch (const std::exception& error) {
      EXPECT_EQ(std::string(error.what()), testCase.description);
      const auto* ours = dynamic_cast<const QuivError*>(&error);
      // A failed ASSERT leaves the test here, which keeps the lines below from using a null
      // pointer.
      ASSERT_NE(ours, nullptr);
      EXPECT_STREQ(ours->family(), testCase.family);
      EXPECT_EQ(ours->errorDescription(), testCase.description);
    }
  }
}

// One error object is asked twice, with LANGUAGE changed in between, so the text has to be looked
// up when what() is called. The last check proves that the language did change; equality alone
// would also hold if both calls still gave the Chinese text.
TEST_F(QuivErrorTest, WhatFollowsTheLanguageAtEachCall) {
  auto error = QuivCommandError::taskNotFound();
  EXPECT_STREQ(error.what(), "没有找到这条任务。");
  setenv("LANGUAGE", "en", 1);
  EXPECT_EQ(std::string(error.what()), error.errorDescription());
  EXPECT_STRNE(error.what(), "没有找到这条任务。");
}

}  // namespace
}  // namespace quiv
