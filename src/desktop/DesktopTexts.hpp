// DesktopTexts: the desktop face's visible texts, looked up with QuivStrings like every
// other text of the product: the key is the built-in Simplified Chinese wording, and the
// English table (resources/.../en.lproj) has an entry for each key of allKeys.
//
//   QString title = desktop::qtText(desktop::texts::tasksTab);   // "任务", or "Tasks"
//
// A panel with texts of its own keeps them in a header like this one and lists its keys
// in the catalog test (tests/text_catalog_test.cpp).
#pragma once

#include <array>
#include <string_view>

namespace quiv::desktop::texts {

inline constexpr std::string_view productName = "朴屿";

// The panel's header and the tray menu
inline constexpr std::string_view pin = "固定窗口";
inline constexpr std::string_view pinShort = "固定";
inline constexpr std::string_view collapse = "收起";
inline constexpr std::string_view more = "更多";
inline constexpr std::string_view open = "打开";
inline constexpr std::string_view quit = "退出朴屿";
inline constexpr std::string_view shortcutHint = "快捷键 %@ 打开或收起";
inline constexpr std::string_view shortcutDescription = "打开或收起朴屿";

// The tasks panel
inline constexpr std::string_view tasksTab = "任务";
inline constexpr std::string_view today = "今天";
inline constexpr std::string_view all = "全部";
inline constexpr std::string_view addPlaceholder = "添加任务，回车保存";
inline constexpr std::string_view add = "添加";
inline constexpr std::string_view complete = "完成";
inline constexpr std::string_view edit = "编辑";
inline constexpr std::string_view noTasksToday = "今天没有待办任务。";
inline constexpr std::string_view noTasks = "还没有任务。";
inline constexpr std::string_view dueAt = "截止 %@";
inline constexpr std::string_view completedAt = "完成于 %@";

// The task editor
inline constexpr std::string_view editTask = "编辑任务";
inline constexpr std::string_view title = "标题";
inline constexpr std::string_view note = "备注";
inline constexpr std::string_view due = "截止时间";
inline constexpr std::string_view hasDue = "设定截止时间";
inline constexpr std::string_view category = "分类";
inline constexpr std::string_view newCategory = "新建分类";
inline constexpr std::string_view renameCategory = "重命名分类";
inline constexpr std::string_view categoryName = "分类名称";
inline constexpr std::string_view save = "保存";
inline constexpr std::string_view cancel = "取消";

inline constexpr std::array allKeys = {
    productName, pin, pinShort, collapse, more, open, quit, shortcutHint, shortcutDescription,
    tasksTab, today, all, addPlaceholder, add, complete, edit, noTasksToday, noTasks, dueAt, completedAt,
    editTask, title, note, due, hasDue, category, newCategory, renameCategory, categoryName, save, cancel,
};

}  // namespace quiv::desktop::texts
