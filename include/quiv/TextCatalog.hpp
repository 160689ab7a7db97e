// TextCatalog: every user-facing text of the system in one place.
//
// Each constant is the key under which QuivStrings looks the text up, and (except for
// the help text, whose key is symbolic) also the built-in Simplified Chinese text shown
// when no string table translates it. Code asks for texts through these names, so a
// reader sees here every message the product can show, and a test checks that each has
// an entry in the English table.
#pragma once

#include <array>
#include <string_view>

namespace quiv::texts {

// quivctl
inline constexpr std::string_view cliHelpKey = "CLI_HELP";
// Passed as the fallback beside cliHelpKey; without it, a missing table entry would show the bare
// key "CLI_HELP". Because the key is symbolic, edits here leave the lookup working but do not
// reach the translated help, which has to be changed by hand. The category names repeat the raw
// values of TaskCategory.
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
// Key and Chinese text are one string here, so even a punctuation change needs the same change to
// the key in the English table. Otherwise the lookup misses and falls back to this Chinese text.
inline constexpr std::string_view noResponse = "朴屿没有响应。请先打开 Quiv.app，再重试。请求 ID：%@";
inline constexpr std::string_view mismatchedResponse = "收到不匹配的命令结果。";
inline constexpr std::string_view listOnlyAll = "list 仅支持 --all。";
inline constexpr std::string_view unknownCommand = "未知命令。使用 quivctl --help 查看帮助。";
inline constexpr std::string_view missingOptionValue = "%@ 缺少参数。";
// The names are the raw values that fromRawValue accepts, case-sensitive, so they stay
// untranslated. A new category has to be added here and in the help text.
inline constexpr std::string_view categoryChoices = "分类可选 inbox、work、life、learning。";
// Shows a time with its UTC offset. A request file stores dates in UTC, so this example is the
// instant 10:00:00 UTC on the same day.
inline constexpr std::string_view dueDateExample = "日期格式示例：2026-11-01T18:00:00+08:00";
inline constexpr std::string_view unknownOption = "未知选项：%@";
inline constexpr std::string_view outputFailed = "无法写入标准输出：%@";
inline constexpr std::string_view argumentNotUTF8 = "参数不是有效的 UTF-8 文本：%@";
inline constexpr std::string_view responseNotRegularFile = "命令结果不是普通文件。";
// "%ld" takes a std::int64_t counted in MiB, not bytes: 8 gives "命令结果超过 8 MiB 限制。". As the limit
// is an argument, changing it leaves the key alone.
inline constexpr std::string_view responseTooLarge = "命令结果超过 %ld MiB 限制。";

// Command exchange: payload issues and protocol errors
inline constexpr std::string_view issueInvalidJSON = "JSON 结构无效";
// The issue texts have no full stop because they are set inside the brackets of the templates
// below.
inline constexpr std::string_view issueMissingField = "缺少必需字段";
inline constexpr std::string_view issueInvalidType = "字段类型无效";
inline constexpr std::string_view issueInvalidValue = "字段值无效";
inline constexpr std::string_view invalidPayload = "命令格式不正确（%@）。";
// Argument 1 is the issue's text and argument 2 the JSON key: missingField with "id" gives
// "命令格式不正确（缺少必需字段：id）。". The numbers let a translation swap the two without a change to the
// caller.
inline constexpr std::string_view invalidPayloadWithField = "命令格式不正确（%1$@：%2$@）。";
inline constexpr std::string_view invalidResponse = "命令结果格式不正确（%@）。";
// Takes its arguments in the same order as invalidPayloadWithField: issue first, then field.
inline constexpr std::string_view invalidResponseWithField = "命令结果格式不正确（%1$@：%2$@）。";
inline constexpr std::string_view invalidDirectory = "朴屿数据目录不是普通目录。请检查目录位置。";
inline constexpr std::string_view unsupportedVersion = "不支持的命令版本。";
// Also the answer to a command dated too far ahead, since validate() checks the 300 s window both
// ways: issuedAt 301 s after the checker's clock fails like 301 s before it.
inline constexpr std::string_view expired = "命令已过期，请重新提交。";
inline constexpr std::string_view missingTitle = "请提供任务标题。";
inline constexpr std::string_view missingTaskID = "请提供有效的任务 UUID。";
inline constexpr std::string_view taskNotFound = "没有找到这条任务。";
// The limit is part of the key, so a new limit means a new key and a new English entry, unlike
// responseTooLarge.
inline constexpr std::string_view oversized = "命令超过 64 KiB 限制。";

// Task text rules
inline constexpr std::string_view titleTooLong = "待办标题最多支持 %ld 个字符，可以把更多内容放进备注。";
// The limit is filled in by format(), as in noteTooLong, where 10000 gives "备注最多支持 10000 个字符。".
inline constexpr std::string_view noteTooLong = "备注最多支持 %ld 个字符。";
inline constexpr std::string_view emptyTitle = "请输入待办内容。";

// Task categories
inline constexpr std::string_view categoryInbox = "收集箱";
inline constexpr std::string_view categoryWork = "工作";
inline constexpr std::string_view categoryLife = "生活";
inline constexpr std::string_view categoryLearning = "学习";
inline constexpr std::string_view categoryNameEmpty = "请输入分类名称。";
// 40 is fixed in the wording and has to be kept equal to the limit that the name check applies.
inline constexpr std::string_view categoryNameTooLong = "分类名称不能超过 40 个字符。";
inline constexpr std::string_view categoryNameDuplicate = "已有同名分类，请使用其他名称。";
inline constexpr std::string_view categoryMissing = "找不到该分类，请重新选择。";

// Clipboard payloads
inline constexpr std::string_view clipEmptyText = "剪贴板里没有可保存的文字。";
inline constexpr std::string_view clipMissingImage = "剪贴板里没有可保存的图片。";
// The size is written out here and in clipImageTooLarge, so neither text follows a changed limit
// by itself.
inline constexpr std::string_view clipTextTooLarge = "这段文字超过 100 KB，未加入剪贴板历史。";
inline constexpr std::string_view clipImageTooLarge = "这张图片超过 10 MB，未加入剪贴板历史。";

// Focus timer phases
inline constexpr std::string_view phaseFocus = "专注";
inline constexpr std::string_view phaseShortBreak = "短休息";
inline constexpr std::string_view phaseLongBreak = "长休息";

// Export archive
inline constexpr std::string_view exportIncompleteClip =
    "有剪贴板记录的内容缺失或类型无法识别，未导出。请保留原数据并检查后重试。";

// Desktop agent: the messages of its responses
inline constexpr std::string_view agentTaskAdded = "已添加任务。";
inline constexpr std::string_view agentTaskCompleted = "已完成任务。";
inline constexpr std::string_view agentTaskUpdated = "已更新任务。";
// format() puts in the number but picks no plural form, so a translation has to read well for 0, 1
// and many.
inline constexpr std::string_view agentTaskCount = "共 %ld 条任务。";
inline constexpr std::string_view agentSaveFailed = "保存失败：%@";

// Desktop agent: a task store it cannot use, and a full disk. %@ is the store's path.
inline constexpr std::string_view storeUnusable = "无法使用任务库 %@：%@";
inline constexpr std::string_view storeSymbolicLink = "任务库 %@ 是符号链接，朴屿不会打开它。请把原来的文件放回该位置。";
inline constexpr std::string_view storeNotRegularFile = "任务库 %@ 不是普通文件。请把它移走，或用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeNotDatabase = "任务库 %@ 不是数据库文件。请把它移走，或用 Quiv restore 恢复备份。";
// Takes the store's path, then the detail. A translation that needs the other order can write
// "%2$@" and "%1$@". Stopping comes before restoring because a restore is refused while the agent
// runs (agentRunningRestore).
inline constexpr std::string_view storeDamaged =
    "任务库 %@ 已损坏（%@），朴屿已停止写入。请先运行 Quiv stop，再用 Quiv restore 恢复备份。";
inline constexpr std::string_view storeEmptied =
    "任务库 %@ 是空文件，但已有备份，它可能被截断了。请先运行 Quiv stop，再用 Quiv restore 恢复备份。";
// The arguments differ in type: the path as a std::string, then the schema version as a
// std::int64_t.
inline constexpr std::string_view storeNewerSchema = "任务库 %@ 来自更新版本的朴屿（结构版本 %ld）。请先升级朴屿。";
// Promises that the change did not take effect, so it fits only a save that left the store as it
// was.
inline constexpr std::string_view diskFull = "磁盘已满，任务库 %@ 无法保存，本次更改没有生效。请腾出空间后重试。";
// Here "%@" is the place where the answer was to be written, not the task store.
inline constexpr std::string_view diskFullNoAnswer = "磁盘已满，无法在 %@ 写下回答。请腾出空间后重试。";

// Desktop agent: its own command line
inline constexpr std::string_view agentHelpKey = "AGENT_HELP";
// Fallback for agentHelpKey. The 10 minutes are plain text and have to match the agent's default
// idle time, 600 in the seconds that --idle-timeout takes.
inline constexpr std::string_view agentHelpFallback =
    "Quiv — 朴屿的桌面代理：在后台回答 quivctl 的命令\n"
    "\n"
    "Quiv\n"
    "Quiv --headless [--idle-timeout 秒数]\n"
    "Quiv export 文件\n"
    "Quiv import 文件\n"
    "Quiv stop\n"
    "Quiv restore [备份文件]\n"
    "Quiv --version\n"
    "\n"
    "有显示器时打开桌面窗口（需要 quiv-desktop），直到退出；否则或用 --headless 时在后台运行，空闲 10 分钟（或 --idle-timeout 给出的秒数）后退出。通常由 quivctl 或会话总线启动。\n"
    "export 把全部任务写成导出文件；import 把导出文件读进空的任务库，代理运行时不能导入。\n"
    "stop 停止正在运行的代理；restore 用最新的（或给出的）备份替换任务库，代理运行时不能恢复。";
inline constexpr std::string_view agentUnknownArguments = "未知参数。使用 Quiv --help 查看帮助。";
// The process number fills a "%@", so it is passed as text, not as a std::int64_t. This wording is
// for import; restore has agentRunningRestore.
inline constexpr std::string_view agentRunning = "朴屿代理正在运行（进程 %@）。请等它空闲退出或结束该进程后再导入。";
inline constexpr std::string_view agentStoreNotEmpty = "任务库不是空的，只能导入到空的任务库。";
inline constexpr std::string_view agentImportIncompleteClip = "导出文件里有剪贴板记录的内容缺失或类型无法识别，未导入。";
inline constexpr std::string_view agentNotRunning = "朴屿代理没有在运行。";
inline constexpr std::string_view agentStopped = "已停止朴屿代理（进程 %@）。";
inline constexpr std::string_view agentDidNotStop = "朴屿代理（进程 %@）没有停止。";
inline constexpr std::string_view agentRunningRestore = "朴屿代理正在运行（进程 %@）。请先运行 Quiv stop 停止它，再恢复。";
inline constexpr std::string_view restoreNoBackup = "数据目录中没有可恢复的备份。";
inline constexpr std::string_view restoreBadBackup = "%@ 不是可用的备份：%@";
// Takes the backup first, then the name under which the replaced file was kept.
inline constexpr std::string_view restoreDone = "已用 %@ 恢复任务库，原来的文件保存为 %@。";
// A text of its own for a restore with no earlier file to keep: restoreDone without its second
// argument would end in "原来的文件保存为 。", as format() leaves such a placeholder empty.
inline constexpr std::string_view restoreDoneNoPrevious = "已用 %@ 恢复任务库。";

// Every key above, for the check that each has an English entry. Add new texts here too.
inline constexpr std::array allKeys = {
    cliHelpKey, noResponse, mismatchedResponse, listOnlyAll, unknownCommand,
    missingOptionValue, categoryChoices, dueDateExample, unknownOption, outputFailed, argumentNotUTF8,
    responseNotRegularFile, responseTooLarge,
    issueInvalidJSON, issueMissingField, issueInvalidType, issueInvalidValue,
    invalidPayload, invalidPayloadWithField, invalidResponse, invalidResponseWithField,
    invalidDirectory, unsupportedVersion, expired, missingTitle, missingTaskID,
    taskNotFound, oversized,
    titleTooLong, noteTooLong, emptyTitle,
    categoryInbox, categoryWork, categoryLife, categoryLearning,
    categoryNameEmpty, categoryNameTooLong, categoryNameDuplicate, categoryMissing,
    clipEmptyText, clipMissingImage, clipTextTooLarge, clipImageTooLarge,
    phaseFocus, phaseShortBreak, phaseLongBreak,
    exportIncompleteClip,
    agentTaskAdded, agentTaskCompleted, agentTaskUpdated, agentTaskCount, agentSaveFailed,
    storeUnusable, storeSymbolicLink, storeNotRegularFile, storeNotDatabase, storeDamaged, storeEmptied,
    storeNewerSchema, diskFull, diskFullNoAnswer,
    agentHelpKey, agentUnknownArguments, agentRunning, agentStoreNotEmpty,
    agentImportIncompleteClip,
    agentNotRunning, agentStopped, agentDidNotStop, agentRunningRestore,
    restoreNoBackup, restoreBadBackup, restoreDone, restoreDoneNoPrevious,
};

}  // namespace quiv::texts
