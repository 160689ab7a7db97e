// FocusTexts: the focus timer's texts outside the window (notifications, `Quiv focus`),
// looked up with QuivStrings under their Chinese wording; the English table has an entry
// for each key of allKeys. The phases' own titles are the library's (quiv::title).
#pragma once

#include <array>
#include <string_view>

namespace quiv::focus::texts {

// A notification: the finished phase's title in the summary, the next phase in the body.
inline constexpr std::string_view phaseFinished = "%@结束";
inline constexpr std::string_view nextPhase = "下一阶段：%@";

// `Quiv focus`
inline constexpr std::string_view commandUsage =
    "用法：Quiv focus start [--task 任务ID] | pause | resume | reset | status";
inline constexpr std::string_view invalidTaskID = "任务 ID 不是有效的 UUID。";
inline constexpr std::string_view noSessionBus = "无法连接会话总线：%@";
inline constexpr std::string_view noAnswer = "朴屿没有回应：%@";

inline constexpr std::array allKeys = {phaseFinished, nextPhase, commandUsage, invalidTaskID, noSessionBus, noAnswer};

}  // namespace quiv::focus::texts
