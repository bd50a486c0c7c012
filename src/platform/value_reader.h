#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace dig {

// What a field may hold: its bounds, whether only whole numbers fit, and the words for messages.
struct NumberRange {
  double min, max;
  bool whole;
  const char* words;  // "a duration from 0 to 86400 s"
};

// The ranges the game's fields use. Wide enough for any real content, narrow enough that nothing
// overflows once converted to float or int.
namespace ranges {
inline constexpr NumberRange seconds{0, 86400, false, "a duration from 0 to 86400 s"};
inline constexpr NumberRange index{0, 2147483647, true, "an index from 0"};
inline constexpr NumberRange integer{-2147483648.0, 2147483647, true, "a 32-bit integer"};
inline constexpr NumberRange coordinate{-1e6, 1e6, false, "a number from -1000000 to 1000000"};
inline constexpr NumberRange length{0, 1e6, false, "a number from 0 to 1000000"};
inline constexpr NumberRange anchor{-100, 100, false, "a number from -100 to 100"};
inline constexpr NumberRange fraction{0, 1, false, "a number from 0 to 1"};
inline constexpr NumberRange angle{-1e6, 1e6, false, "an angle from -1000000 to 1000000 degrees"};
inline constexpr NumberRange scale{-1e4, 1e4, false, "a scale from -10000 to 10000"};
inline constexpr NumberRange loops{-1, 1e6, true, "a whole number of loops from -1 (for ever) to 1000000"};
inline constexpr NumberRange count{0, 2000, true, "a whole number from 0 to 2000"};
inline constexpr NumberRange pixels{-1e5, 1e5, false, "a number of pixels from -100000 to 100000"};
inline constexpr NumberRange pixelSize{0, 1e5, false, "a number of pixels from 0 to 100000"};
}  // namespace ranges

// Reads decimal text as a number of the range: an optional sign, digits with an optional fraction
// and exponent, nothing else (no hex, no infinity, no spaces, no bytes after a NUL). Returns why
// it can't be read, or an empty string when out holds the value.
std::string readNumber(std::string_view text, const NumberRange& range, double& out);
// The same for scene data: a JSON number (the parser has already refused what a double can't hold).
std::string readJsonNumber(const nlohmann::json& value, const NumberRange& range, double& out);

// Why a name from outside can't be used (a NUL or control byte, or longer than maxBytes), or empty.
std::string checkName(std::string_view name, size_t maxBytes = 1024);

// Outside text made safe to echo in a one-line message: control bytes escaped, long text cut.
std::string printable(std::string_view text, size_t maxBytes = 120);

// How much a JSON text may hold before it is refused unread: nesting (every reader's copy of a
// document recurses), entries in one list or object, and whether numbers beyond a double's range
// read as the largest double of their sign instead of failing.
struct JsonLimits {
  int depth = 128;
  size_t entries = SIZE_MAX;
  bool hugeNumbersSaturate = false;
};

// Parses JSON text within the limits; returns where and why it failed ("line 2, column 5: not
// valid JSON"), or empty. A NUL byte anywhere is a fault, never the end of the text.
std::string parseJson(const std::string& text, nlohmann::json& out, const JsonLimits& limits = {});

// Line and column of a byte offset in a text, for messages.
std::string placeInText(const std::string& text, size_t offset);

}  // namespace dig
