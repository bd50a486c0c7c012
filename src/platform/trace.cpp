#include "platform/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/fields_json.h"
#include "platform/object.h"
#include "platform/script.h"
#include "platform/value_reader.h"

namespace dig {

std::string objectPath(const GameObject& o) {
  std::string seg = o.name();
  if (const GameObject* p = o.parent()) {
    int same = 0, index = 0;
    for (auto& c : p->children()) {
      if (c->name() != o.name()) continue;
      if (c.get() == &o) index = same;
      ++same;
    }
    if (same > 1) seg += "[" + std::to_string(index) + "]";
    return objectPath(*p) + "/" + seg;
  }
  return seg;
}

Trace::~Trace() { close(); }

void Trace::close() {
  flush();
  if (out_ && ownsFile_) fclose(out_);
  out_ = nullptr;
  ownsFile_ = false;
}

void Trace::flush() {
  if (!out_ || unflushedFrom_.empty()) return;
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
  unflushedFrom_.clear();
}

bool Trace::open(const std::string& file, std::string& error) {
  if (file == "-") {
    out_ = stdout;
    return true;
  }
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
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return refuse(std::strerror(errno), fd);
  }
  out_ = ::fdopen(fd, "w");
  if (!out_) return refuse(std::strerror(errno), fd);
  setvbuf(out_, nullptr, _IOFBF, kBuffer);
  file_ = file;
  ownsFile_ = true;
  return true;
}

void Trace::write(const char* ev, const nlohmann::json& fields) {
  if (!out_) return;
  // The fields' own keys are in order already: the line is the time and the event, then them.
  std::string t = nlohmann::json(std::round(now_ * 1000.0) / 1000.0).dump();
  line_ = "{\"t\":";
  line_ += t;
  line_ += ",\"ev\":\"";
  line_ += ev;
  line_ += '"';
  std::string rest = fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (rest.size() > 2) {
    line_ += ',';
    line_.append(rest, 1);
  } else {
    line_ += '}';
  }
  line_ += '\n';
  if (unflushedFrom_.empty()) unflushedFrom_ = t;
  written_ = fwrite(line_.data(), 1, line_.size(), out_) == line_.size() && written_;
}

void Trace::active(const GameObject& o, bool shown) {
  if (on()) write("active", {{"obj", objectPath(o)}, {"on", shown}});
}
void Trace::enabled(const GameObject& o, const std::string& comp, bool isOn) {
  if (on()) write("enabled", {{"obj", objectPath(o)}, {"comp", comp}, {"on", isOn}});
}
void Trace::anchors(const GameObject& o, Vec2 min, Vec2 max) {
  if (on()) write("anchors", {{"obj", objectPath(o)}, {"min", toJson(min)}, {"max", toJson(max)}});
}
void Trace::fill(const GameObject& o, float v) {
  if (on()) write("fill", {{"obj", objectPath(o)}, {"value", v}});
}
void Trace::text(const GameObject& o, const std::string& t) {
  if (on()) write("text", {{"obj", objectPath(o)}, {"text", t}});
}
void Trace::sprite(const GameObject& o, const std::string& s) {
  if (on()) write("sprite", {{"obj", objectPath(o)}, {"sprite", s}});
}
void Trace::color(const GameObject& o, Color c) {
  if (on()) write("color", {{"obj", objectPath(o)}, {"rgba", colorBytes(c)}});
}
void Trace::log(const std::string& text) {
  if (on()) write("log", {{"text", text}});
}
void Trace::script(const Script& s) {
  if (on())
    write("script", {{"class", s.className()}, {"obj", objectPath(s.object())}, {"fields", fieldsToJson(s)}});
}

nlohmann::json toJson(Vec3 v) { return {v.x, v.y, v.z}; }
nlohmann::json toJson(Vec2 v) { return {v.x, v.y}; }
nlohmann::json colorBytes(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace dig
