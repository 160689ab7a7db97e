// ClipboardTexts: the clipboard panel's visible texts, looked up with QuivStrings (the key
// is the built-in Simplified Chinese wording; the English table has an entry for each key
// of allKeys).
//
//   label->setText(desktop::qtText(desktop::clipboardTexts::tab));   // "剪贴板", or "Clipboard"
#pragma once

#include <array>
#include <string_view>

namespace quiv::desktop::clipboardTexts {

inline constexpr std::string_view tab = "剪贴板";
inline constexpr std::string_view searchPlaceholder = "搜索剪贴板历史";
inline constexpr std::string_view pin = "固定此条";
inline constexpr std::string_view unpin = "取消固定";
inline constexpr std::string_view remove = "删除";
inline constexpr std::string_view copyBack = "复制";
inline constexpr std::string_view makeTask = "建为任务";
inline constexpr std::string_view empty = "还没有剪贴板记录。";
inline constexpr std::string_view noMatches = "没有匹配的记录。";
inline constexpr std::string_view image = "图片 · %1$@ × %2$@ 像素";
inline constexpr std::string_view pinned = "已固定";
inline constexpr std::string_view source = "来自 %@";
inline constexpr std::string_view copied = "已复制，可以粘贴了。";
inline constexpr std::string_view imageTooManyPixels =
    "这张图片的尺寸超过上限（每边最多 16384 像素，总共最多 3600 万像素），未加入剪贴板历史。";
inline constexpr std::string_view unavailable =
    "这个会话不让朴屿得知剪贴板的变化（Wayland 混成器没有提供数据控制协议），剪贴板历史不会记录新的内容。";
inline constexpr std::string_view settings = "设置";
inline constexpr std::string_view captureSelection = "也记录选中的文字（X11 的 PRIMARY 选区）";
inline constexpr std::string_view retentionDays = "保留天数";
inline constexpr std::string_view maximumUnpinned = "最多保留（不含固定的）";

inline constexpr std::array allKeys = {
    tab,    searchPlaceholder, pin,    unpin,  remove,           copyBack,    makeTask,
    empty,  noMatches,         image,  pinned, source,           copied,      imageTooManyPixels,
    unavailable, settings,     captureSelection, retentionDays, maximumUnpinned,
};

}  // namespace quiv::desktop::clipboardTexts
