// FocusJSON: what the focus timer's JSON forms share. They keep their keys in a fixed
// order, and write an instant as a JSON number of seconds since 1970 in the shortest
// form that reads back to the same double, so that reading gives back the very instant.
//
//   JSONWriter writer(focusJSONOptions);
//   writer.beginObject();
//   writer.key("endedAt");
//   writeInstant(writer, endedAt);           // "endedAt" : 1793527200.25
//   ...
//   auto endedAt = readInstant(object.required("endedAt"));
#pragma once

#include "core/JSONReader.hpp"
#include "core/JSONWriter.hpp"
#include "quiv/FocusPreferences.hpp"

namespace quiv {

inline constexpr JSONWriterOptions focusJSONOptions{.keyOrder = JSONKeyOrder::asWritten};

// The date form of focus documents; ISO 8601 text is never read from them.
inline constexpr ISO8601::Form focusJSONDates = ISO8601::Form::wholeSeconds;

// An instant that is not finite fails with EncodingError.
inline void writeInstant(JSONWriter& writer, PointInTime instant) { writer.number(instant.secondsSince1970()); }

// Any JSON number; another type fails with typeMismatch (null with valueNotFound).
inline PointInTime readInstant(const JSONValue& value) { return PointInTime(value.number()); }

// The object of FocusPreferences::encodedJSON() and decode(), as part of a larger document.
void writeFocusPreferences(JSONWriter& writer, const FocusPreferences& preferences);
FocusPreferences readFocusPreferences(const JSONValue& value);

}  // namespace quiv
