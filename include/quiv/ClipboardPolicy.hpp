// ClipboardPolicy: the gate in front of the clipboard history. It decides whether a new
// pasteboard item may be recorded at all (not the history's own items, not concealed,
// transient, auto-generated or restored ones, not those of password managers or of the
// desktop application itself), and whether a text or an image is within the size limits.
//
//   bool capture = quiv::ClipboardPolicy::shouldCapture({"public.utf8-plain-text"}, "com.apple.Safari",
//                                                       "app.quiv.desktop");        // true
//   bool fits = quiv::ClipboardPolicy::permitsImage(byteCount, 4000, 3000);
//
// On Linux an item offers MIME types and the platform may name the process that owns the
// selection. ClipboardPolicy::Linux maps both onto the rules above: the MIME types and
// desktop conventions that mean what the marker types mean, and the desktop-file IDs and
// executables of the usual Linux password managers beside the identifiers above.
//
//   bool capture = quiv::ClipboardPolicy::Linux::shouldCapture(
//       {"text/plain", "x-kde-passwordManagerHint"}, "secret", "org.keepassxc.KeePassXC", "quiv");  // false
//
// Pure functions of their arguments; any thread may call them at any time.
#pragma once

#include "quiv/Config.hpp"

#include "quiv/BuildSettings.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quiv::ClipboardPolicy {

inline constexpr std::int64_t maximumTextBytes = 100 * 1024;
inline constexpr std::int64_t maximumImageBytes = 10 * 1024 * 1024;
inline constexpr std::int64_t maximumImagePixels = 36'000'000;
inline constexpr std::int64_t maximumImageDimension = 16384;

namespace detail {
inline constexpr std::string_view historyMarkerSuffix = ".clipboard.history-item";
inline constexpr auto historyMarkerText = [] {
  std::array<char, build::makerPrefix.size() + historyMarkerSuffix.size()> text{};
  std::ranges::copy(historyMarkerSuffix, std::ranges::copy(build::makerPrefix, text.begin()).out);
  return text;
}();
inline constexpr std::string_view mimePrefix = "application/x-";
inline constexpr auto historyMarkerMimeText = [] {
  std::array<char, mimePrefix.size() + historyMarkerText.size()> text{};
  std::ranges::copy(historyMarkerText, std::ranges::copy(mimePrefix, text.begin()).out);
  return text;
}();
}  // namespace detail

// The pasteboard type that marks contents written from the clipboard history itself.
inline constexpr std::string_view historyMarkerType(detail::historyMarkerText.data(),
                                                    detail::historyMarkerText.size());

// The marker type under which a writer names its source application (offered to the
// desktop application; no rule here reads it).
inline constexpr std::string_view sourceMarkerType = "org.nspasteboard.source";

// Pasteboard types whose presence refuses an item, in lower case.
QUIV_EXPORT const std::unordered_set<std::string>& ignoredTypeIdentifiers();

// Source applications whose items are refused, in lower case.
QUIV_EXPORT const std::unordered_set<std::string>& excludedApplicationIdentifiers();

// Source identifier prefixes whose items are refused. Both end in a dot, so they never
// match the bare identifier in front of it.
inline constexpr std::array<std::string_view, 2> excludedApplicationPrefixes = {"com.agilebits.onepassword.",
                                                                                "com.1password.1password."};

// True when the item may be captured. Types are compared lower-cased but not trimmed;
// the two bundle identifiers are compared trimmed of white space and line breaks and
// lower-cased, and a missing or blank source lets every application rule pass.
QUIV_EXPORT bool shouldCapture(const std::vector<std::string>& typeIdentifiers, std::optional<std::string_view> sourceBundleID,
                   std::optional<std::string_view> applicationBundleID);

// True when the text has visible content and is at most maximumTextBytes UTF-8 bytes.
QUIV_EXPORT bool permitsText(std::string_view text);

// True when 1 <= byteCount <= maximumImageBytes and the image is at least 1 × 1, at most
// maximumImageDimension on each side and at most maximumImagePixels in all.
QUIV_EXPORT bool permitsImage(std::int64_t byteCount, std::int64_t pixelWidth, std::int64_t pixelHeight);

namespace Linux {

// The MIME type under which the history offers what it copies back: "application/x-"
// followed by historyMarkerType.
inline constexpr std::string_view historyMarkerMimeType(detail::historyMarkerMimeText.data(),
                                                        detail::historyMarkerMimeText.size());

// KDE's convention, followed by KeePassXC and others: an item that offers this MIME type
// with the value "secret" is a password (concealed).
inline constexpr std::string_view passwordManagerHintType = "x-kde-passwordManagerHint";
inline constexpr std::string_view passwordManagerHintSecret = "secret";

// MIME types, in lower case, that mean one of the marker types: the history's own MIME
// type and the MIME forms of the org.nspasteboard markers (concealed, transient,
// auto-generated, restored).
QUIV_EXPORT const std::unordered_map<std::string, std::string>& mimeTypeEquivalents();

// Linux password managers and key-ring applications whose items are refused, in lower
// case, by desktop-file ID and by executable name: KeePassXC, Bitwarden, 1Password,
// KWalletManager, Seahorse.
QUIV_EXPORT const std::unordered_set<std::string>& excludedApplicationIdentifiers();

// The type identifiers the library's rules see for an item offering `mimeTypes`: the MIME
// types themselves, then the marker type each equivalent MIME type means, then the
// concealed marker when `passwordManagerHint` (the value offered under
// passwordManagerHintType, if it was read) is "secret", trimmed, in any case.
QUIV_EXPORT std::vector<std::string> typeIdentifiers(const std::vector<std::string>& mimeTypes,
                                                     std::optional<std::string_view> passwordManagerHint);

// ClipboardPolicy::shouldCapture on typeIdentifiers(...), then the Linux applications:
// false when the source, trimmed and lower-cased, is one of excludedApplicationIdentifiers.
// `sourceID` and `applicationID` are desktop-file IDs (without ".desktop") or executable
// names.
QUIV_EXPORT bool shouldCapture(const std::vector<std::string>& mimeTypes,
                               std::optional<std::string_view> passwordManagerHint,
                               std::optional<std::string_view> sourceID, std::optional<std::string_view> applicationID);

}  // namespace Linux
}  // namespace quiv::ClipboardPolicy
