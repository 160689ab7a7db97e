// CLITexts: quivctl's own user-facing texts (its help and its argument errors). Like the library's TextCatalog, each
// constant is the lookup key and the built-in Simplified Chinese text; the help text's key is symbolic.
#pragma once

#include <array>
#include <string_view>

namespace quiv::texts {

inline constexpr std::string_view cliHelpKey = "CLI_HELP";
inline constexpr std::string_view cliHelpFallback =
    "quivctl — 朴屿的本地任务入口\n"
    "\n"
    "quivctl list [--all]\n"
    "quivctl add \"任务标题\" [--category work] [--note \"备注\"] [--due ISO8601]\n"
    "quivctl done TASK_UUID\n"
    "quivctl update TASK_UUID [--title \"新标题\"] [--category life] [--note \"备注\"]\n"
    "\n"
    "分类：inbox / work / life / learning\n"
    "输出：JSON。退出码：0 成功，1 通信/参数错误，2 应用拒绝或保存失败。\n"
    "数据通过当前用户的本地命令目录交给朴屿；不会直接修改数据库。\n"
    "剪贴板历史不向这个接口开放。";
inline constexpr std::string_view listOnlyAll = "list 仅支持 --all。";
inline constexpr std::string_view unknownCommand = "未知命令。使用 quivctl --help 查看帮助。";
inline constexpr std::string_view missingOptionValue = "%@ 缺少参数。";
inline constexpr std::string_view categoryChoices = "分类可选 inbox、work、life、learning。";
inline constexpr std::string_view dueDateExample = "日期格式示例：2026-11-01T18:00:00+08:00";
inline constexpr std::string_view unknownOption = "未知选项：%@";
inline constexpr std::string_view outputFailed = "无法写入标准输出：%@";
inline constexpr std::string_view argumentNotUTF8 = "参数不是有效的 UTF-8 文本：%@";

// Every key above, for the check that each has an English entry. Add new texts here too.
inline constexpr std::array cliKeys = {
    cliHelpKey, listOnlyAll, unknownCommand, missingOptionValue, categoryChoices, dueDateExample,
    unknownOption, outputFailed, argumentNotUTF8,
};

}  // namespace quiv::texts
