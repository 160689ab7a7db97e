// TextCatalog: every user-facing text of the library in one place. (quivctl and the
// desktop agent keep their own texts in catalogs of the same form beside their code; the
// string tables and the English-coverage check are shared by all three.)
//
// Each constant is the key under which QuivStrings looks the text up, and also the
// built-in Simplified Chinese text shown when no string table translates it. Code asks
// for texts through these names, so a reader sees here every message the library can
// show, and a test checks that each has an entry in the English table.
#pragma once

#include "quiv/Config.hpp"

#include <array>
#include <string_view>

namespace quiv::texts {

// Command exchange: payload issues and protocol errors
inline constexpr std::string_view issueInvalidJSON = "JSON 结构无效";
inline constexpr std::string_view issueMissingField = "缺少必需字段";
inline constexpr std::string_view issueInvalidType = "字段类型无效";
inline constexpr std::string_view issueInvalidValue = "字段值无效";
inline constexpr std::string_view invalidPayload = "命令格式不正确（%@）。";
inline constexpr std::string_view invalidPayloadWithField = "命令格式不正确（%1$@：%2$@）。";
inline constexpr std::string_view invalidResponse = "命令结果格式不正确（%@）。";
inline constexpr std::string_view invalidResponseWithField = "命令结果格式不正确（%1$@：%2$@）。";
inline constexpr std::string_view invalidDirectory = "朴屿数据目录不是普通目录。请检查目录位置。";
inline constexpr std::string_view unsupportedVersion = "不支持的命令版本。";
inline constexpr std::string_view expired = "命令已过期，请重新提交。";
inline constexpr std::string_view missingTitle = "请提供任务标题。";
inline constexpr std::string_view missingTaskID = "请提供有效的任务 UUID。";
inline constexpr std::string_view taskNotFound = "没有找到这条任务。";
inline constexpr std::string_view oversized = "命令超过 64 KiB 限制。";

// Command exchange: what the client meets (QuivClient)
inline constexpr std::string_view noResponse = "朴屿没有响应。请先打开 Quiv.app，再重试。请求 ID：%@";
inline constexpr std::string_view mismatchedResponse = "收到不匹配的命令结果。";
inline constexpr std::string_view responseNotRegularFile = "命令结果不是普通文件。";
inline constexpr std::string_view responseTooLarge = "命令结果超过 %ld MiB 限制。";

// Task text rules
inline constexpr std::string_view titleTooLong = "待办标题最多支持 %ld 个字符，可以把更多内容放进备注。";
inline constexpr std::string_view noteTooLong = "备注最多支持 %ld 个字符。";
inline constexpr std::string_view emptyTitle = "请输入待办内容。";

// Task categories
inline constexpr std::string_view categoryInbox = "收集箱";
inline constexpr std::string_view categoryWork = "工作";
inline constexpr std::string_view categoryLife = "生活";
inline constexpr std::string_view categoryLearning = "学习";
inline constexpr std::string_view categoryNameEmpty = "请输入分类名称。";
inline constexpr std::string_view categoryNameTooLong = "分类名称不能超过 40 个字符。";
inline constexpr std::string_view categoryNameDuplicate = "已有同名分类，请使用其他名称。";
inline constexpr std::string_view categoryMissing = "找不到该分类，请重新选择。";

// Clipboard payloads
inline constexpr std::string_view clipEmptyText = "剪贴板里没有可保存的文字。";
inline constexpr std::string_view clipMissingImage = "剪贴板里没有可保存的图片。";
inline constexpr std::string_view clipTextTooLarge = "这段文字超过 100 KB，未加入剪贴板历史。";
inline constexpr std::string_view clipImageTooLarge = "这张图片超过 10 MB，未加入剪贴板历史。";

// Focus timer phases
inline constexpr std::string_view phaseFocus = "专注";
inline constexpr std::string_view phaseShortBreak = "短休息";
inline constexpr std::string_view phaseLongBreak = "长休息";

// Export archive
inline constexpr std::string_view exportIncompleteClip =
    "有剪贴板记录的内容缺失或类型无法识别，未导出。请保留原数据并检查后重试。";

// Every key above, for the check that each has an English entry. Add new texts here too.
inline constexpr std::array allKeys = {
    issueInvalidJSON, issueMissingField, issueInvalidType, issueInvalidValue,
    invalidPayload, invalidPayloadWithField, invalidResponse, invalidResponseWithField,
    invalidDirectory, unsupportedVersion, expired, missingTitle, missingTaskID,
    taskNotFound, oversized,
    noResponse, mismatchedResponse, responseNotRegularFile, responseTooLarge,
    titleTooLong, noteTooLong, emptyTitle,
    categoryInbox, categoryWork, categoryLife, categoryLearning,
    categoryNameEmpty, categoryNameTooLong, categoryNameDuplicate, categoryMissing,
    clipEmptyText, clipMissingImage, clipTextTooLarge, clipImageTooLarge,
    phaseFocus, phaseShortBreak, phaseLongBreak,
    exportIncompleteClip,
};

}  // namespace quiv::texts
