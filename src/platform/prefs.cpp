#include "platform/prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/loader.h"
#include "platform/trace.h"
#include "platform/value_reader.h"

namespace dig {

namespace fs = std::filesystem;

std::string defaultPrefsFile() {
  std::string base;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    base = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    base = std::string(h) + "/.local/share";
  else
    base = ".";
  return base + "/dig-and-build/prefs.json";
}

PreferencesText readPreferences(const std::string& text) {
  PreferencesText out;
  nlohmann::json j;
  if (std::string why = parseJson(text, j); !why.empty()) {
    out.problem = why;
    return out;
  }
  if (!j.is_object()) {
    out.problem = "line 1, column 1: expected an object of integers";
    return out;
  }
  int clamped = 0;
  for (auto& [k, v] : j.items()) {
    // A record is a whole number; one beyond 32 bits keeps its sign, so an open item stays open.
    double d = 0;
    if (v.is_number_unsigned())
      d = static_cast<double>(v.get<std::uint64_t>());
    else if (v.is_number_integer())
      d = static_cast<double>(v.get<std::int64_t>());
    else if (v.is_number_float() && v.get<double>() == std::floor(v.get<double>()))
      d = v.get<double>();
    else {
      out.values.clear();
      out.problem = "key \"" + printable(k) + "\": expected a 32-bit integer";
      return out;
    }
    double kept = std::fmin(std::fmax(d, INT32_MIN), INT32_MAX);
    if (kept != d && clamped++ == 0)
      out.clamped = "key \"" + printable(k) + "\" holds " + v.dump() + ", beyond 32 bits: read as " +
                    std::to_string(static_cast<int>(kept));
    out.values[k] = static_cast<int>(kept);
  }
  if (clamped > 1) out.clamped += " (and " + std::to_string(clamped - 1) + " more like it)";
  return out;
}

namespace {
// Moves an unreadable store aside under a name no earlier run has used, so nothing is overwritten.
std::string setAside(const std::string& file) {
  for (int i = 1; i < 1000; ++i) {
    std::string aside = file + ".unreadable-" + std::to_string(i);
    std::error_code ec;
    if (fs::symlink_status(aside, ec).type() != fs::file_type::not_found) continue;
    fs::rename(file, aside, ec);
    return ec ? std::string() : aside;
  }
  return {};
}

// The file a path stands for once its symlinks are followed, or empty when they loop.
std::string followLinks(const std::string& file) {
  fs::path p = file;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
    fs::path to = fs::read_symlink(p, ec);
    if (ec) return p.string();
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

constexpr size_t kMaxStoreBytes = 16u << 20;
}  // namespace

std::string PreferenceStore::report(const std::string& what) {
  std::string line = "preferences " + printable(file_, 400) + ": " + what;
  std::cerr << "dig-and-build: " << line << "\n";
  trace_.log(line);
  return line;
}

std::string PreferenceStore::open(const std::string& file) {
  file_ = file;
  values_.clear();
  writable_ = true;
  onDisk_ = false;
  writeError_.clear();
  target_ = followLinks(file);
  if (target_.empty()) {
    writable_ = false;
    return report(
        "its symlinks go round in a loop; left it alone, and this run's progress will not be saved");
  }
  auto notAFile = [&](mode_t mode) {
    writable_ = false;
    return report(std::string("is ") + kindOf(mode) +
                  ", not a file; left it alone, and this run's progress will not be saved");
  };
  struct stat st {};
  if (::stat(target_.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      ::unlink((target_ + ".tmp").c_str());
      onDisk_ = true;
      return {};
    }
    writable_ = false;
    return report("cannot be looked at (" + std::string(std::strerror(errno)) +
                  "); left it alone, and this run's progress will not be saved");
  }
  if (!S_ISREG(st.st_mode)) return notAFile(st.st_mode);
  // Looked at again once open, non-blocking, in case a pipe took the file's place in between.
  int fd = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  std::string problem;
  if (fd < 0) {
    problem = "cannot be opened (" + std::string(std::strerror(errno)) + ")";
  } else {
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(fd);
      return notAFile(st.st_mode);
    }
    ::close(fd);
    // A write killed half-way leaves its temporary file; the store itself is whole either way.
    ::unlink((target_ + ".tmp").c_str());
    auto text = readTextFile(target_, kMaxStoreBytes);
    if (!text) {
      problem = "cannot be read whole (a store is never over 16 MB)";
    } else {
      PreferencesText read = readPreferences(*text);
      problem = read.problem;
      if (problem.empty()) {
        values_ = std::move(read.values);
        onDisk_ = read.clamped.empty();
        if (!read.clamped.empty()) return report(read.clamped);
        return {};
      }
    }
  }

  values_.clear();
  std::string aside = setAside(target_);
  if (!aside.empty()) {
    onDisk_ = true;
    return report(problem + "; kept it as " + aside + " and started from defaults");
  }
  // It could not be moved: leave it untouched and keep this run's changes in memory only.
  writable_ = false;
  return report(problem + "; left it untouched, and this run's progress will not be saved");
}

int PreferenceStore::get(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void PreferenceStore::set(const std::string& key, int value) {
  auto it = values_.find(key);
  bool same = it != values_.end() && it->second == value;
  values_[key] = value;
  if (!same || !onDisk_) save();
  if (trace_.on()) trace_.write("pref", {{"key", key}, {"value", value}});
}

void PreferenceStore::deleteAll() {
  bool same = values_.empty();
  values_.clear();
  if (!same || !onDisk_) save();
  if (trace_.on()) trace_.write("prefsDeleteAll", nlohmann::json::object());
}

void PreferenceStore::save() {
  onDisk_ = false;
  if (file_.empty() || !writable_) return;
  fs::path path(target_);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string tmp = target_ + ".tmp";
  std::string data = nlohmann::json(values_).dump(2) + "\n";
  auto fail = [&](const char* what, int fd) {
    writeError_ = std::string("cannot ") + what + " " + tmp + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    std::cerr << "dig-and-build: preferences: " << writeError_ << "\n";
  };
  // A fresh file, never one planted at the temporary name (a symlink would be written through).
  ::unlink(tmp.c_str());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail("create", -1);
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", fd);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("flush", fd);
  if (::close(fd) != 0) return fail("close", -1);
  if (::rename(tmp.c_str(), target_.c_str()) != 0) return fail("rename", -1);
  // The rename itself is durable only once the folder is flushed.
  std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  writeError_.clear();
  onDisk_ = true;
}

}  // namespace dig
