// AgentTexts: the desktop agent's user-facing texts (the messages of its responses and of
// its own command line). Like the library's TextCatalog, each constant is the lookup key
// and the built-in Simplified Chinese text; the help text's key is symbolic.
#pragma once

#include <array>
#include <string_view>

namespace quiv::texts {

// Desktop agent: the messages of its responses
inline constexpr std::string_view agentTaskAdded = "已添加任务。";
inline constexpr std::string_view agentTaskCompleted = "已完成任务。";
inline constexpr std::string_view agentTaskUpdated = "已更新任务。";
inline constexpr std::string_view agentTaskCount = "共 %ld 条任务。";
inline constexpr std::string_view agentSaveFailed = "保存失败：%@";

// Desktop agent: its own command line
inline constexpr std::string_view agentHelpKey = "AGENT_HELP";
inline constexpr std::string_view agentHelpFallback =
    "Quiv — 朴屿的桌面代理：在后台回答 quivctl 的命令\n"
    "\n"
    "Quiv [--idle-timeout 秒数]\n"
    "Quiv export 文件\n"
    "Quiv import 文件\n"
    "Quiv --version\n"
    "\n"
    "不带参数时在后台运行，空闲 10 分钟（或 --idle-timeout 给出的秒数）后退出；通常由 quivctl 或会话总线启动。\n"
    "export 把全部任务写成导出文件；import 把导出文件读进空的任务库，代理运行时不能导入。";
inline constexpr std::string_view agentUnknownArguments = "未知参数。使用 Quiv --help 查看帮助。";
inline constexpr std::string_view agentRunning = "朴屿代理正在运行（进程 %@）。请等它空闲退出或结束该进程后再导入。";
inline constexpr std::string_view agentStoreNotEmpty = "任务库不是空的，只能导入到空的任务库。";

// Every key above, for the check that each has an English entry. Add new texts here too.
inline constexpr std::array agentKeys = {
    agentTaskAdded, agentTaskCompleted, agentTaskUpdated, agentTaskCount, agentSaveFailed,
    agentHelpKey, agentUnknownArguments, agentRunning, agentStoreNotEmpty,
};

}  // namespace quiv::texts
