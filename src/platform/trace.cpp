/*
 * Writes the events of a run as JSON objects, one a line, through a buffered stream. Each line is
 * built in line_, which all events share: begin() puts in the time and the event, key(), path()
 * and the append helpers add the fields, and end() closes the line and gives it to the stream. One
 * event must therefore be ended before the next begins. write() takes the same path from a ready
 * JSON object. flush() empties the buffer and reports lost lines, once.
 */
#include "platform/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/fields_json.h"
#include "platform/object.h"
#include "platform/script.h"
#include "platform/value_reader.h"

namespace dig {

namespace {
// Recurses to the root first, so names come out from the top down. Siblings that share a name are
// numbered from 0 in child order: with children A, B, B under R, the last is "R/B[1]" and the
// first plain "R/A". A root gets no number. The path is worked out afresh on each call, so it
// changes when such siblings come or go.
void appendPath(std::string& out, const GameObject& o) {
  const GameObject* p = o.parent();
  if (!p) {
    out += o.name();
    return;
  }
  appendPath(out, *p);
  out += '/';
  out += o.name();
  int same = 0, index = 0;
  for (auto& c : p->children()) {
    if (c->name() != o.name()) continue;
    if (c.get() == &o) index = same;
    ++same;
  }
  if (same > 1) {
    out += '[';
    out += std::to_string(index);
    out += ']';
  }
}

// The text of a JSON value exactly as the library writes it without indentation (invalid UTF-8
// replaced), built straight into the line: a whole game writes tens of thousands of lines.
void appendNumber(std::string& out, double v) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buffer[64];
  // to_chars adds no terminating zero; the returned end marks the length.
  char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, end);
}

template <class Integer>
void appendInteger(std::string& out, Integer v) {
  // The longest 64-bit values take 20 characters, sign included, so the conversion can't run out
  // of room.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, end);
}

void appendString(std::string& out, std::string_view s) {
  // Plain printable ASCII, as object paths and names are, is written as it is.
  if (std::all_of(s.begin(), s.end(),
                  [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; })) {
    out += '"';
    out += s;
    out += '"';
    return;
  }
  // The library's default handler throws on invalid UTF-8; with replace, an odd name can't throw
  // out of a trace call.
  out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void appendJson(std::string& out, const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto& [k, v] : j.items()) {
        if (!first) out += ',';
        first = false;
        appendString(out, k);
        out += ':';
        appendJson(out, v);
      }
      out += '}';
      return;
    }
    case nlohmann::json::value_t::array: {
      out += '[';
      for (size_t i = 0; i < j.size(); ++i) {
        if (i) out += ',';
        appendJson(out, j[i]);
      }
      out += ']';
      return;
    }
    case nlohmann::json::value_t::string:
      return appendString(out, j.get_ref<const std::string&>());
    case nlohmann::json::value_t::boolean:
      out += j.get<bool>() ? "true" : "false";
      return;
    case nlohmann::json::value_t::number_integer:
      return appendInteger(out, j.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return appendInteger(out, j.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return appendNumber(out, j.get<double>());
    // Null and the remaining kinds are left to the library.
    default:
      out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}
}  // namespace

std::string objectPath(const GameObject& o) {
  std::string out;
  appendPath(out, o);
  return out;
}

Trace::~Trace() { close(); }

void Trace::close() {
  // Must come before out_ is cleared, as flush() does nothing without it.
  flush();
  // Standard output isn't owned and stays open. A second close, such as the destructor's, finds
  // out_ null and does nothing.
  if (out_ && ownsFile_) fclose(out_);
  out_ = nullptr;
  ownsFile_ = false;
}

void Trace::flush() {
  if (!out_ || unflushedFrom_.empty()) return;
  // fflush can succeed although an earlier fwrite fell short, so written_ carries that failure
  // here.
  if (fflush(out_) != 0 || !written_) {
    // A full disk: said once, and the run plays on.
    if (!failed_)
      std::cerr << "dig-and-build: the trace file " << printable(file_.empty() ? "-" : file_, 400)
                << " could not be written (" << std::strerror(errno) << "); events from " << unflushedFrom_
                << " s on may be missing\n";
    failed_ = true;
    clearerr(out_);
  }
  written_ = true;
  // Empty means no line is waiting; the next begin() sets it again.
  unflushedFrom_.clear();
}

bool Trace::open(const std::string& file, std::string& error) {
  // ownsFile_ stays false here, which keeps close() from closing stdout.
  if (file == "-") {
    out_ = stdout;
    return true;
  }
  // The reason arrives as a finished string, so closing the descriptor can't disturb the errno it
  // was made from.
  auto refuse = [&](const std::string& why, int fd) {
    if (fd >= 0) ::close(fd);
    error = "cannot write the trace file " + printable(file, 400) + " (" + why + ")";
    return false;
  };
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return refuse(std::strerror(errno), -1);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return refuse(std::strerror(errno), fd);
  if (S_ISDIR(st.st_mode)) return refuse("it is a folder", fd);
  // Some files open for writing and then take nothing (/proc's, even for root): one byte tried
  // now tells, rather than a whole run's trace lost without a word.
  if (S_ISREG(st.st_mode)) {
    ssize_t n;
    while ((n = ::write(fd, "\n", 1)) < 0 && errno == EINTR) {
    }
    if (n != 1) return refuse(n < 0 ? std::strerror(errno) : "it takes nothing", fd);
    // Truncating doesn't move the file position. Without the seek, the first line would start at
    // offset 1, behind a zero byte.
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return refuse(std::strerror(errno), fd);
  }
  out_ = ::fdopen(fd, "w");
  if (!out_) return refuse(std::strerror(errno), fd);
  // The buffer has to be set before the stream's first write. Once its 65536 bytes are full, lines
  // go out without waiting for flush().
  setvbuf(out_, nullptr, _IOFBF, kBuffer);
  file_ = file;
  ownsFile_ = true;
  return true;
}

// ev goes in unescaped, so it must be plain text without quotes or backslashes; the same holds for
// the names given to key().
void Trace::begin(const char* ev) {
  line_ = "{\"t\":";
  size_t at = line_.size();
  appendNumber(line_, std::round(now_ * 1000.0) / 1000.0);
  // Keeps the time of the first line since the last flush, as text, for the message about missing
  // events.
  if (unflushedFrom_.empty()) unflushedFrom_ = line_.substr(at);
  line_ += ",\"ev\":\"";
  line_ += ev;
  line_ += '"';
}

void Trace::key(const char* k) {
  // The comma is always right, since begin() has already put two fields in the line.
  line_ += ",\"";
  line_ += k;
  line_ += "\":";
}

void Trace::end() {
  line_ += "}\n";
  // fwrite stands before written_ in the test, so that a line is still tried after an earlier one
  // has failed.
  written_ = fwrite(line_.data(), 1, line_.size(), out_) == line_.size() && written_;
}

void Trace::path(const char* k, const GameObject& o) {
  key(k);
  line_ += '"';
  size_t at = line_.size();
  appendPath(line_, o);
  // Names are plain text nearly always; one that is not is written as the library writes it.
  std::string_view written(line_.data() + at, line_.size() - at);
  if (std::any_of(written.begin(), written.end(),
                  [](char c) { return c < 0x20 || c >= 0x7f || c == '"' || c == '\\'; })) {
    // A copy is needed, because the view points into line_, which is about to change.
    std::string whole(written);
    // Cuts back to before the opening quote as well, since appendString writes its own.
    line_.resize(at - 1);
    appendString(line_, whole);
    return;
  }
  line_ += '"';
}

void Trace::write(const char* ev, const nlohmann::json& fields) {
  if (!out_) return;
  // The fields' own keys are in order already: the line is the time and the event, then them.
  begin(ev);
  for (auto& [k, v] : fields.items()) {
    line_ += ',';
    appendString(line_, k);
    line_ += ':';
    appendJson(line_, v);
  }
  end();
}

// The lines of the commonest events are written field by field, in the order of their keys' letters
// as a JSON object would have them.
void Trace::active(const GameObject& o, bool shown) {
  // The check can't be left out: end() writes to out_ without looking whether it is null.
  if (!on()) return;
  begin("active");
  path("obj", o);
  key("on");
  line_ += shown ? "true" : "false";
  end();
}
void Trace::enabled(const GameObject& o, const std::string& comp, bool isOn) {
  if (!on()) return;
  begin("enabled");
  key("comp");
  appendString(line_, comp);
  path("obj", o);
  key("on");
  line_ += isOn ? "true" : "false";
  end();
}
void Trace::anchors(const GameObject& o, Vec2 min, Vec2 max) {
  // objectPath and the JSON values are built only when the trace is on.
  if (on()) write("anchors", {{"obj", objectPath(o)}, {"min", toJson(min)}, {"max", toJson(max)}});
}
void Trace::fill(const GameObject& o, float v) {
  if (!on()) return;
  begin("fill");
  path("obj", o);
  key("value");
  // The float widens to double first, so 0.1f is written as 0.10000000149011612.
  appendNumber(line_, v);
  end();
}
void Trace::text(const GameObject& o, const std::string& t) {
  if (!on()) return;
  begin("text");
  path("obj", o);
  key("text");
  appendString(line_, t);
  end();
}
void Trace::sprite(const GameObject& o, const std::string& s) {
  if (!on()) return;
  begin("sprite");
  path("obj", o);
  key("sprite");
  appendString(line_, s);
  end();
}
void Trace::color(const GameObject& o, Color c) {
  if (on()) write("color", {{"obj", objectPath(o)}, {"rgba", colorBytes(c)}});
}
void Trace::log(const std::string& text) {
  if (on()) write("log", {{"text", text}});
}
void Trace::script(const Script& s) {
  if (!on()) return;
  begin("script");
  key("class");
  appendString(line_, s.className());
  key("fields");
  appendJson(line_, fieldsToJson(s));
  path("obj", s.object());
  end();
}

// A braced list of numbers becomes a JSON array, here [x, y, z].
nlohmann::json toJson(Vec3 v) { return {v.x, v.y, v.z}; }
nlohmann::json toJson(Vec2 v) { return {v.x, v.y}; }
nlohmann::json colorBytes(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace dig
