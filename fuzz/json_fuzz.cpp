// Any bytes: parsing agrees with the generic check and never fails but with a
// DecodingError; written as a string they give valid JSON that reads back (unchanged
// when they were UTF-8); read as a date, one round through the nine-digit text settles.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ISO8601.hpp"
#include "core/JSONReader.hpp"
#include "core/JSONWriter.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

bool parses(std::string_view bytes) {
  try {
    (void)quiv::JSONDocument::parse(bytes, quiv::ISO8601::Form::wholeSeconds);
    return true;
  } catch (const quiv::DecodingError&) {
    return false;
  }
}

void checkWrittenString(std::string_view text, quiv::JSONSlashes slashes) {
  quiv::JSONWriter writer({.slashes = slashes});
  writer.beginArray();
  writer.string(text);
  writer.endArray();
  auto bytes = writer.take();
  require(quiv::isValidJSON(bytes));
  auto document = quiv::JSONDocument::parse(bytes, quiv::ISO8601::Form::wholeSeconds);
  auto read = document.root().array().at(0).string();
  require(read == text || read.find("\xEF\xBF\xBD") != std::string::npos);
}

void checkDate(std::string_view text) {
  using quiv::ISO8601::Form;
  auto time = quiv::ISO8601::parse(text, Form::nineDigitFraction);
  if (!time) return;
  auto written = quiv::ISO8601::format(*time, Form::nineDigitFraction);
  if (!written) return;  // an offset moved it out of the four-digit years
  auto again = quiv::ISO8601::parse(*written, Form::nineDigitFraction);
  require(again && quiv::ISO8601::format(*again, Form::nineDigitFraction) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  require(parses(bytes) == quiv::isValidJSON(bytes));
  checkWrittenString(bytes, quiv::JSONSlashes::plain);
  checkWrittenString(bytes, quiv::JSONSlashes::escaped);
  checkDate(bytes);
  return 0;
}
