#include "quiv/QuivStrings.hpp"

#include <charconv>
#include <iterator>
#include <system_error>

#include "core/QuivStringsInternal.hpp"
#include "core/StringsTable.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/PreferredLanguages.hpp"
#include "quiv/BuildSettings.hpp"

namespace quiv::QuivStrings {
namespace {

namespace fs = std::filesystem;

bool isDirectory(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

std::optional<fs::path> locateResourceBundle() {
  if (auto executable = platform::executablePath()) {
    // An executable in a bundle's Contents/MacOS (the desktop agent) reads its main
    // bundle's resource directory first.
    auto directory = executable->parent_path();
    auto resources = directory.parent_path() / "Resources" / resourceBundleName;
    if (directory.filename() == "MacOS" && isDirectory(resources)) return resources;
    auto beside = directory / resourceBundleName;
    if (isDirectory(beside)) return beside;
  }
  auto installed = fs::path(build::installDataDirectory) / resourceBundleName;
  if (isDirectory(installed)) return installed;
  // "unable to find bundle named Quiv_QuivCore": a packaging fault. Nothing is printed,
  // since quivctl's standard error carries only its own failure line; every text
  // shows in its built-in form.
  return std::nullopt;
}

// The localization's table; nothing when the bundle has no directory for it.
std::optional<StringsTable> loadLocalization(const fs::path& bundle, std::string_view localization) {
  auto directory = bundle / (std::string(localization) + ".lproj");
  if (!isDirectory(directory)) return std::nullopt;
  return readStringsTable(directory / "Localizable.strings");
}

// Read once per process, at first use: the bundle is not expected to change under a
// running program.
const std::optional<StringsTable>& bundledLocalization(std::string_view localization) {
  if (localization == english) {
    static const auto table = loadLocalization(*resourceBundle(), english);
    return table;
  }
  static const auto table = loadLocalization(*resourceBundle(), simplifiedChinese);
  return table;
}

std::string lookUp(const std::optional<StringsTable>& table, std::string_view key,
                   std::optional<std::string_view> fallback) {
  if (!table) return std::string(fallback.value_or(key));
  if (auto entry = table->find(key); entry != table->end()) return entry->second;
  auto value = fallback.value_or(key);
  return std::string(value.empty() ? key : value);
}

// The first piece of a language identifier, lower-cased: "EN_us" -> "en". ASCII
// lower-casing suffices, since no other letter lower-cases to one of "en" or "zh".
std::string languageCode(std::string_view identifier) {
  auto start = identifier.find_first_not_of("-_");
  if (start == std::string_view::npos) return {};
  auto piece = identifier.substr(start, identifier.find_first_of("-_", start) - start);
  std::string code;
  for (char c : piece) code += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return code;
}

void appendArgument(std::string& out, const FormatArgument& argument) {
  if (const auto* text = std::get_if<std::string>(&argument)) {
    out += *text;
    return;
  }
  // Plain decimal digits: the locale groups no digits of "%ld".
  char digits[24];
  auto result = std::to_chars(std::begin(digits), std::end(digits), std::get<std::int64_t>(argument));
  out.append(digits, result.ptr);
}

struct Placeholder {
  std::size_t length;                   // after the "%"
  std::optional<std::size_t> position;  // N of "%N$", counted from 1
};

// The placeholder that spec (the text after a "%") starts with: "@", "ld", "N$@", "N$ld".
std::optional<Placeholder> placeholder(std::string_view spec) {
  std::size_t position = 0;
  auto [digitsEnd, error] = std::from_chars(spec.data(), spec.data() + spec.size(), position);
  auto digits = static_cast<std::size_t>(digitsEnd - spec.data());
  bool positional = error == std::errc() && position > 0 && spec.substr(digits).starts_with('$');
  auto prefix = positional ? digits + 1 : 0;
  auto conversion = spec.substr(prefix);
  std::size_t length = conversion.starts_with('@') ? 1 : conversion.starts_with("ld") ? 2 : 0;
  if (length == 0) return std::nullopt;
  return Placeholder{prefix + length, positional ? std::optional(position) : std::nullopt};
}

}  // namespace

std::string_view localization(const std::vector<std::string>& preferredLanguages) {
  for (const auto& identifier : preferredLanguages) {
    auto code = languageCode(identifier);
    if (code == "en") return english;
    if (code == "zh") return simplifiedChinese;
  }
  return simplifiedChinese;
}

const std::optional<fs::path>& resourceBundle() {
  static const auto bundle = locateResourceBundle();
  return bundle;
}

std::string textInBundle(const std::optional<fs::path>& bundle, std::string_view key,
                         std::optional<std::string_view> fallback,
                         const std::vector<std::string>& preferredLanguages) {
  if (!bundle) return lookUp(std::nullopt, key, fallback);
  return lookUp(loadLocalization(*bundle, localization(preferredLanguages)), key, fallback);
}

std::string text(std::string_view key, std::optional<std::string_view> fallback,
                 const std::vector<std::string>& preferredLanguages) {
  if (!resourceBundle()) return lookUp(std::nullopt, key, fallback);
  return lookUp(bundledLocalization(localization(preferredLanguages)), key, fallback);
}

std::string text(std::string_view key, std::optional<std::string_view> fallback) {
  return text(key, fallback, platform::preferredLanguages());
}

std::string fill(std::string_view templ, std::span<const FormatArgument> arguments) {
  std::string out;
  std::size_t nextArgument = 0;
  for (std::size_t i = 0; i < templ.size();) {
    if (templ[i] != '%') {
      out += templ[i++];
      continue;
    }
    auto spec = templ.substr(i + 1);
    if (spec.starts_with('%')) {
      out += '%';
      i += 2;
      continue;
    }
    auto found = placeholder(spec);
    if (!found) {
      out += '%';  // not a placeholder of ours: shown as written
      ++i;
      continue;
    }
    auto index = found->position ? *found->position - 1 : nextArgument++;
    if (index < arguments.size()) appendArgument(out, arguments[index]);
    i += 1 + found->length;
  }
  return out;
}

std::string format(std::string_view key, std::span<const FormatArgument> arguments) {
  // The user's locale changes nothing for "%@" and "%ld", so it is not consulted.
  return fill(text(key), arguments);
}

std::string format(std::string_view key, std::initializer_list<FormatArgument> arguments) {
  return format(key, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

}  // namespace quiv::QuivStrings
