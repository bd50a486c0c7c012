#include "platform/value_reader.h"
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dig {

namespace {
bool digit(char c) { return c >= '0' && c <= '9'; }

// The length of a run of digits from i.
size_t digits(std::string_view s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && digit(s[i + n])) ++n;
  return n;
}

// Whether s is plain decimal: [+-] digits [. digits] [e [+-] digits], with a digit on one side of
// the point; whole: digits only after the sign.
bool decimal(std::string_view s, bool whole) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t ints = digits(s, i);
  i += ints;
  if (whole) return ints > 0 && i == s.size();
  size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    fraction = digits(s, i + 1);
    i += 1 + fraction;
  }
  if (ints + fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = digits(s, i);
    if (exp == 0) return false;
    i += exp;
  }
  return i == s.size();
}

std::string inRange(double v, const NumberRange& r, double& out) {
  if (!std::isfinite(v) || v < r.min || v > r.max || (r.whole && v != std::floor(v)))
    return std::string("expected ") + r.words;
  out = v;
  return {};
}
}  // namespace

std::string readNumber(std::string_view text, const NumberRange& range, double& out) {
  std::string expected = std::string("expected ") + range.words;
  if (!decimal(text, range.whole)) return expected;
  // from_chars takes no '+' and reads in the C locale whatever the process's locale is.
  std::string_view s = text.front() == '+' ? text.substr(1) : text;
  double v = 0;
  if (range.whole) {
    long long n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || end != s.data() + s.size()) return expected;
    v = static_cast<double>(n);
  } else {
    // strtod rather than from_chars, which the browser build's library lacks for doubles; the text
    // is plain decimal by now, and the game never changes the C locale.
    std::string copy(s);
    char* end = nullptr;
    errno = 0;
    v = std::strtod(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return expected;
  }
  return inRange(v, range, out);
}

std::string readJsonNumber(const nlohmann::json& value, const NumberRange& range, double& out) {
  std::string expected = std::string("expected ") + range.words;
  if (value.is_number_unsigned()) {
    auto u = value.get<std::uint64_t>();
    if (static_cast<double>(u) > range.max) return expected;
    return inRange(static_cast<double>(u), range, out);
  }
  if (value.is_number_integer()) return inRange(static_cast<double>(value.get<std::int64_t>()), range, out);
  if (value.is_number_float()) return inRange(value.get<double>(), range, out);
  return expected;
}

std::string checkName(std::string_view name, size_t maxBytes) {
  if (name.size() > maxBytes) return "is longer than " + std::to_string(maxBytes) + " bytes";
  for (char c : name) {
    auto u = static_cast<unsigned char>(c);
    if (u == 0) return "holds a NUL byte";
    if (u < 0x20 || u == 0x7f) return "holds a control byte";
  }
  return {};
}

std::string printable(std::string_view text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < maxBytes; ++i) {
    auto u = static_cast<unsigned char>(text[i]);
    if (u < 0x20 || u == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", u);
      out += buf;
    } else {
      out += text[i];
    }
  }
  if (text.size() > maxBytes) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string placeInText(const std::string& text, size_t offset) {
  int line = 1, col = 1;
  for (size_t i = 0; i < text.size() && i + 1 < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

namespace {
// Finds where a parse failed when the error itself carries no place (a number beyond double range).
struct FailurePlace : nlohmann::json_sax<nlohmann::json> {
  size_t at = 0;
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token,
                   const nlohmann::detail::exception&) override {
    at = position >= token.size() ? position - token.size() + 1 : position;
    return false;
  }
};
}  // namespace

namespace {
bool numberByte(char c) { return digit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// Looks the text over before the parser builds anything: the parser itself never recurses, but
// every copy and comparison of what it builds does, and it takes a NUL byte for the end of the
// text. Returns why the text is refused, or empty; fills `saturated` when a huge number was
// rewritten, padded with spaces so that every place in the text stays where it was.
std::string scanJson(const std::string& text, const JsonLimits& limits, std::string& saturated) {
  std::vector<size_t> entries;  // commas seen in each open list or object
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\0') return placeInText(text, i + 1) + ": a NUL byte";
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (static_cast<int>(entries.size()) >= limits.depth)
          return placeInText(text, i + 1) + ": nested deeper than " + std::to_string(limits.depth);
        entries.push_back(0);
        break;
      case ']':
      case '}':
        if (!entries.empty()) entries.pop_back();
        break;
      case ',':
        if (!entries.empty() && ++entries.back() >= limits.entries)
          return placeInText(text, i + 1) + ": a list or object of more than " +
                 std::to_string(limits.entries) + " entries";
        break;
      default:
        if (limits.hugeNumbersSaturate && (digit(c) || c == '-')) {
          size_t end = i;
          while (end < text.size() && numberByte(text[end])) ++end;
          std::string token = text.substr(i, end - i);
          errno = 0;
          double v = std::strtod(token.c_str(), nullptr);
          // A number a double can't hold has at least five bytes ("1e309"), so its stand-in fits.
          if (errno == ERANGE && std::isinf(v)) {
            std::string stand = v < 0 ? "-1e308" : "1e308";
            if (saturated.empty()) saturated = text;
            saturated.replace(i, token.size(), stand + std::string(token.size() - stand.size(), ' '));
          }
          i = end - 1;
        }
        break;
    }
  }
  return {};
}
}  // namespace

std::string parseJson(const std::string& text, nlohmann::json& out, const JsonLimits& limits) {
  std::string saturated;
  if (std::string why = scanJson(text, limits, saturated); !why.empty()) return why;
  const std::string& read = saturated.empty() ? text : saturated;
  try {
    out = nlohmann::json::parse(read);
    return {};
  } catch (const nlohmann::json::parse_error& e) {
    return placeInText(read, e.byte) + ": not valid JSON";
  } catch (const nlohmann::json::exception&) {
    FailurePlace place;
    nlohmann::json::sax_parse(read, &place);
    return placeInText(read, place.at) + ": a number too large to hold";
  }
}

}  // namespace dig
