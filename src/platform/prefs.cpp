#include "platform/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/loader.h"
#include "platform/trace.h"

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

namespace {
// Moves an unreadable store aside under a name no earlier run has used, so nothing is overwritten.
std::string setAside(const std::string& file) {
  for (int i = 1; i < 1000; ++i) {
    std::string aside = file + ".unreadable-" + std::to_string(i);
    if (fs::exists(aside)) continue;
    std::error_code ec;
    fs::rename(file, aside, ec);
    return ec ? std::string() : aside;
  }
  return {};
}
}  // namespace

std::string PreferenceStore::open(const std::string& file) {
  file_ = file;
  values_.clear();
  writable_ = true;
  std::error_code ec;
  if (!fs::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  std::string problem;
  std::string text;
  if (!in) {
    problem = "cannot be opened (" + std::string(std::strerror(errno)) + ")";
  } else {
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
      auto j = nlohmann::json::parse(text);
      if (!j.is_object()) problem = "line 1, column 1: expected an object of integers";
      for (auto& [k, v] : j.items()) {
        if (!problem.empty()) break;
        if (!v.is_number_integer() || v.get<long long>() < INT32_MIN || v.get<long long>() > INT32_MAX) {
          problem = "key \"" + k + "\": expected a 32-bit integer";
          break;
        }
        values_[k] = v.get<int>();
      }
    } catch (const nlohmann::json::parse_error& e) {
      problem = placeInText(text, e.byte) + ": not valid JSON";
    }
  }
  if (problem.empty()) return {};

  values_.clear();
  std::string report = "preferences " + file + ": " + problem;
  std::string aside = setAside(file);
  if (!aside.empty()) {
    report += "; kept it as " + aside + " and started from defaults";
  } else {
    // It could not be moved: leave it untouched and keep this run's changes in memory only.
    writable_ = false;
    report += "; left it untouched, and this run's progress will not be saved";
  }
  std::cerr << "dig-and-build: " << report << "\n";
  trace_.log(report);
  return report;
}

int PreferenceStore::get(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void PreferenceStore::set(const std::string& key, int value) {
  values_[key] = value;
  if (trace_.on()) trace_.write("pref", {{"key", key}, {"value", value}});
  save();
}

void PreferenceStore::deleteAll() {
  values_.clear();
  if (trace_.on()) trace_.write("prefsDeleteAll", nlohmann::json::object());
  save();
}

void PreferenceStore::save() {
  if (file_.empty() || !writable_) return;
  fs::path path(file_);
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string tmp = file_ + ".tmp";
  std::string data = nlohmann::json(values_).dump(2) + "\n";
  auto fail = [&](const char* what) {
    writeError_ = std::string("cannot ") + what + " " + tmp + ": " + std::strerror(errno);
    std::cerr << "dig-and-build: preferences: " << writeError_ << "\n";
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("create");
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("write");
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("flush");
  }
  ::close(fd);
  if (::rename(tmp.c_str(), file_.c_str()) != 0) return fail("rename");
  // The rename itself is durable only once the folder is flushed.
  std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  writeError_.clear();
}

}  // namespace dig
