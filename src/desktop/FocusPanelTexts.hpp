// FocusPanelTexts: the focus panel's visible texts (see DesktopTexts.hpp for the rules).
// The tab and the phases use the library's phase titles (texts::phaseFocus, quiv::title).
#pragma once

#include <array>
#include <string_view>

namespace quiv::desktop::texts {

// FocusPanel::refresh() picks one of these three by the engine's status, and the action texts
// after them in the same way: idle goes with start, running with pause, paused with resume.
inline constexpr std::string_view focusIdle = "未开始";
inline constexpr std::string_view focusRunning = "进行中";
inline constexpr std::string_view focusPaused = "已暂停";
inline constexpr std::string_view focusStart = "开始";
inline constexpr std::string_view focusPause = "暂停";
inline constexpr std::string_view focusResume = "继续";
inline constexpr std::string_view focusReset = "重置";
inline constexpr std::string_view focusPhaseChoice = "阶段";
// The %@ placeholder receives the task's title.
inline constexpr std::string_view focusSessionTask = "专注任务：%@";
inline constexpr std::string_view focusNoTask = "未选择任务（在任务页选中一条）";
// The %ld placeholder receives minutes, which the panel gets by dividing the task's focus seconds
// by 60.
inline constexpr std::string_view focusTaskTime = "这条任务已专注 %ld 分钟";
inline constexpr std::string_view focusTodayMinutes = "今日专注 %ld 分钟";
inline constexpr std::string_view focusTodayCycles = "今日完成 %ld 轮";
inline constexpr std::string_view focusTodayRecords = "今天的专注记录";
inline constexpr std::string_view focusNoRecords = "今天还没有专注记录。";
// Numbered placeholders tie each value to its argument: 1 is the start time, 2 the end time, 3 the
// minutes. A reworded line may reorder them but has to keep the numbers.
inline constexpr std::string_view focusRecordLine = "%1$@–%2$@  %3$ld 分钟";
inline constexpr std::string_view focusDurations = "时长设置";
inline constexpr std::string_view focusMinutesLabel = "专注（分钟）";
inline constexpr std::string_view shortBreakMinutesLabel = "短休息（分钟）";
inline constexpr std::string_view longBreakMinutesLabel = "长休息（分钟）";
inline constexpr std::string_view longBreakIntervalLabel = "几轮专注后长休息";

// Lists every text above by hand; the array's size is deduced, so a text left out causes no
// compile error.
inline constexpr std::array focusPanelKeys = {
    focusIdle, focusRunning, focusPaused, focusStart, focusPause, focusResume, focusReset, focusPhaseChoice,
    focusSessionTask, focusNoTask, focusTaskTime, focusTodayMinutes, focusTodayCycles, focusTodayRecords,
    focusNoRecords, focusRecordLine, focusDurations, focusMinutesLabel, shortBreakMinutesLabel,
    longBreakMinutesLabel, longBreakIntervalLabel,
};

}  // namespace quiv::desktop::texts
