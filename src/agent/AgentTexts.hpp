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

// Desktop agent: a task store it cannot use, and a full disk. %@ is the store's path.
inline constexpr std::string_view storeUnusable = "无法使用任务库 %@：%@";
inline constexpr std::string_view storeSymbolicLink = "任务库 %@ 是符号链接，朴屿不会打开它。请把原来的文件放回该位置。";
inline constexpr std::string_view storeNotRegularFile = "任务库 %@ 不是普通文件。请把它移走，或用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeNotDatabase = "任务库 %@ 不是数据库文件。请把它移走，或用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeDamaged =
    "任务库 %@ 已损坏（%@），朴屿已停止写入。请先运行 Quiv stop，再用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeEmptied =
    "任务库 %@ 是空文件，但已有备份，它可能被截断了。请先运行 Quiv stop，再用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeNewerSchema = "任务库 %@ 来自更新版本的朴屿（结构版本 %ld）。请先升级朴屿。";
inline constexpr std::string_view diskFull = "磁盘已满，任务库 %@ 无法保存，本次更改没有生效。请腾出空间后重试。";
inline constexpr std::string_view diskFullNoAnswer = "磁盘已满，无法在 %@ 写下回答。请腾出空间后重试。";

// Desktop agent: its own command line
inline constexpr std::string_view agentHelpKey = "AGENT_HELP";
inline constexpr std::string_view agentHelpFallback =
    "Quiv — 朴屿的桌面代理：在后台回答 quivctl 的命令\n"
    "\n"
    "Quiv\n"
    "Quiv --headless [--idle-timeout 秒数]\n"
    "Quiv export 文件\n"
    "Quiv import 文件\n"
    "Quiv stop\n"
    "Quiv restore [备份文件]\n"
    "Quiv focus start [--task 任务ID] | pause | resume | reset | status\n"
    "Quiv --version\n"
    "\n"
    "有显示器时打开桌面窗口（需要 quiv-desktop），直到退出；否则或用 --headless 时在后台运行，空闲 10 分钟（或 --idle-timeout 给出的秒数）后退出。通常由 quivctl 或会话总线启动。\n"
    "export 把全部任务写成导出文件；import 把导出文件读进空的任务库，代理运行时不能导入。\n"
    "stop 停止正在运行的代理；restore 用最新的（或给出的）备份替换任务库，代理运行时不能恢复。\n"
    "focus 控制正在运行的朴屿的专注计时器（需要时先启动它），并以 JSON 显示计时器的状态。";
inline constexpr std::string_view agentUnknownArguments = "未知参数。使用 Quiv --help 查看帮助。";
inline constexpr std::string_view agentRunning = "朴屿代理正在运行（进程 %@）。请等它空闲退出或结束该进程后再导入。";
inline constexpr std::string_view agentStoreNotEmpty = "任务库不是空的，只能导入到空的任务库。";
inline constexpr std::string_view agentImportIncompleteClip = "导出文件里有剪贴板记录的内容缺失或类型无法识别，未导入。";
inline constexpr std::string_view agentNotRunning = "朴屿代理没有在运行。";
inline constexpr std::string_view agentStopped = "已停止朴屿代理（进程 %@）。";
inline constexpr std::string_view agentDidNotStop = "朴屿代理（进程 %@）没有停止。";
inline constexpr std::string_view agentRunningRestore = "朴屿代理正在运行（进程 %@）。请先运行 Quiv stop 停止它，再恢复。";
inline constexpr std::string_view restoreNoBackup = "数据目录中没有可恢复的备份。";
inline constexpr std::string_view restoreBadBackup = "%@ 不是可用的备份：%@";
inline constexpr std::string_view restoreDone = "已用 %@ 恢复任务库，原来的文件保存为 %@。";
inline constexpr std::string_view restoreDoneNoPrevious = "已用 %@ 恢复任务库。";

// Every key above, for the check that each has an English entry. Add new texts here too.
inline constexpr std::array agentKeys = {
    agentTaskAdded, agentTaskCompleted, agentTaskUpdated, agentTaskCount, agentSaveFailed,
    storeUnusable, storeSymbolicLink, storeNotRegularFile, storeNotDatabase, storeDamaged, storeEmptied,
    storeNewerSchema, diskFull, diskFullNoAnswer,
    agentHelpKey, agentUnknownArguments, agentRunning, agentStoreNotEmpty,
    agentImportIncompleteClip,
    agentNotRunning, agentStopped, agentDidNotStop, agentRunningRestore,
    restoreNoBackup, restoreBadBackup, restoreDone, restoreDoneNoPrevious,
};

}  // namespace quiv::texts
