// The parts of QuivStrings below its public lookup (internal): the choice of the
// localization, the lookup in a given resource bundle and the template filler.
//
//   QuivStrings::localization({"ja-JP", "en-US"});                    // "en"
//   QuivStrings::textInBundle(dir, "工作", std::nullopt, {"en"});       // "Work" when dir's table has it
//   QuivStrings::fill("%2$@ / %1$@", {std::string("a"), std::string("b")});  // "b / a"
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "quiv/QuivStrings.hpp"

namespace quiv::QuivStrings {

inline constexpr std::string_view resourceBundleName = "Quiv_QuivCore.bundle";
inline constexpr std::string_view english = "en";
inline constexpr std::string_view simplifiedChinese = "zh-Hans";

// The localization for the languages, most preferred first: "en" or "zh-Hans".
std::string_view localization(const std::vector<std::string>& preferredLanguages);

// The resource bundle of this process: in the main bundle's Contents/Resources for an
// executable in Contents/MacOS, else beside the executable, else in the install
// location; nothing when none holds it. Located once, at the first call.
const std::optional<std::filesystem::path>& resourceBundle();

// The lookup of text(key, fallback, preferredLanguages) in the given bundle directory
// (nothing: no bundle), reading its table at every call.
std::string textInBundle(const std::optional<std::filesystem::path>& bundle, std::string_view key,
                         std::optional<std::string_view> fallback,
                         const std::vector<std::string>& preferredLanguages);

// The template with its placeholders "%@", "%ld", "%N$@", "%N$ld" replaced by the
// arguments and "%%" by "%". Each argument is written in its own form (a text as it is,
// an integer in decimal digits) whichever of the two placeholders names it; a
// placeholder without its argument becomes empty, and any other "%" stays as written.
std::string fill(std::string_view templ, std::span<const FormatArgument> arguments);

}  // namespace quiv::QuivStrings
