#include "platform/prefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/loader.h"
#include "platform/regular_file.h"
#include "platform/trace.h"
#include "platform/value_reader.h"

namespace dig {

namespace fs = std::filesystem;

std::string defaultPrefsFile() {
  std::string base;
  if (const char* x = absolutePathFromEnv("XDG_DATA_HOME"))
    base = x;
  else if (const char* h = absolutePathFromEnv("HOME"))
    base = std::string(h) + "/.local/share";
  else
    base = ".";
  return base + "/dig-and-build/prefs.json";
}

PreferencesText readPreferences(const std::string& text) {
  PreferencesText out;
  nlohmann::json j;
  // A number beyond a double's range reads as the largest of its sign, and is then clamped like
  // any other beyond 32 bits: 1e400 and 1e308 come out the same.
  if (std::string why = parseJson(text, j, {128, SIZE_MAX, true}); !why.empty()) {
    out.problem = why;
    return out;
  }
  if (!j.is_object()) {
    out.problem = "line 1, column 1: expected an object of integers";
    return out;
  }
  constexpr int kSaid = 8;  // a store of thousands of bad records is told in a few lines
  int clamped = 0, dropped = 0;
  std::string clampedFirst;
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
      if (dropped++ < kSaid)
        out.warnings.push_back("key \"" + printable(k) + "\" holds " + printable(v.dump(), 40) +
                               ", not a 32-bit integer: dropped that record and kept the others");
      continue;
    }
    double kept = std::fmin(std::fmax(d, INT32_MIN), INT32_MAX);
    if (kept != d && clamped++ == 0)
      clampedFirst = "key \"" + printable(k) + "\" holds " + v.dump() + ", beyond 32 bits: read as " +
                     std::to_string(static_cast<int>(kept));
    out.values[k] = static_cast<int>(kept);
  }
  if (dropped > kSaid)
    out.warnings.push_back("and " + std::to_string(dropped - kSaid) + " more records dropped");
  if (clamped > 1) clampedFirst += " (and " + std::to_string(clamped - 1) + " more like it)";
  if (clamped > 0) out.warnings.push_back(clampedFirst);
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

std::string folderOf(const std::string& file) {
  fs::path p(file);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

constexpr size_t kMaxStoreBytes = 16u << 20;
const std::string kLeftAlone = "; left it alone, and this run's progress will not be saved";

// What is at the store's path right now.
struct StoreFile {
  enum Kind { Missing, Odd, Unopenable, Unreadable, Read } kind;
  std::string why;  // Odd: what is there; Unopenable, Unreadable: what went wrong
  PreferencesText text;
};

StoreFile readStore(const std::string& file) {
  std::string odd;
  int fd = openRegularFile(file, O_RDONLY, odd);
  if (fd < 0) {
    if (!odd.empty()) return {StoreFile::Odd, odd, {}};
    if (errno == ENOENT) return {StoreFile::Missing, "", {}};
    return {StoreFile::Unopenable, std::strerror(errno), {}};
  }
  auto text = readOpenFile(fd, kMaxStoreBytes);
  ::close(fd);
  if (!text) return {StoreFile::Unreadable, "cannot be read whole (a store is never over 16 MB)", {}};
  PreferencesText read = readPreferences(*text);
  if (!read.problem.empty()) return {StoreFile::Unreadable, read.problem, {}};
  return {StoreFile::Read, "", std::move(read)};
}

// Holds the advisory lock beside the store while it lives. Every game sharing the store takes it
// around its read, merge and write, so no two writes interleave and none is lost.
class StoreLock {
 public:
  // Without the lock file (an odd file in its place, a folder that can't be written) the game
  // goes on unlocked: each write is still whole, only a racing game's change may be missed.
  StoreLock(const std::string& store, std::string& problem) {
    std::string odd;
    std::string file = store + ".lock";
    fd_ = openRegularFile(file, O_RDWR | O_CREAT, odd);
    if (fd_ < 0) {
      problem = "its lock file " + printable(file, 400) + " " +
                (odd.empty() ? "cannot be opened (" + std::string(std::strerror(errno)) + ")"
                             : "is " + odd + ", not a file") +
                "; left it alone, and saves go on without the lock";
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
  }
  bool held() const { return fd_ >= 0; }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

// Temporary files of writes that were killed half-way: under the lock no live write has one. The
// folder may be a shared one with many thousands of files (/tmp): names are compared as they come,
// and only a temporary file's kind is looked up.
void removeLeftovers(const std::string& store) {
  std::string prefix = fs::path(store).filename().string() + ".tmp";
  DIR* dir = ::opendir(folderOf(store).c_str());
  if (!dir) return;
  while (const dirent* e = ::readdir(dir)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), e->d_name, 0);
  }
  ::closedir(dir);
}
}  // namespace

std::string PreferenceStore::report(const std::string& what) {
  std::string line = "preferences " + printable(file_, 400) + ": " + what;
  std::cerr << "dig-and-build: " << line << "\n";
  trace_.log(line);
  return line;
}

void PreferenceStore::reportOnce(const std::string& what) {
  if (said_.insert(what).second) report(what);
}

std::string PreferenceStore::open(const std::string& file) {
  file_ = file;
  values_.clear();
  pending_.clear();
  said_.clear();
  wipe_ = false;
  writable_ = true;
  onDisk_ = false;
  writeError_.clear();
  target_ = followLinks(file);
  if (target_.empty()) {
    writable_ = false;
    return report(
        "its symlinks go round in a loop; left it alone, and this run's progress will not be saved");
  }
  throughLink_ = target_ != file;
  // Under the lock no other game is half-way through a write, so a temporary file there is a
  // killed write's. Nothing is made beside anything but a store (never beside a device).
  struct stat st {};
  bool store = ::lstat(target_.c_str(), &st) == 0 ? S_ISREG(st.st_mode) : errno == ENOENT;
  std::error_code ec;
  if (store && fs::is_directory(folderOf(target_), ec)) {
    std::string unused;  // a lock that can't be had is said at the first write
    if (StoreLock lock(target_, unused); lock.held()) removeLeftovers(target_);
  }
  std::string said;
  auto add = [&](const std::string& line) {
    said_.insert(line);
    said += (said.empty() ? "" : "\n") + report(line);
  };

  StoreFile read = readStore(target_);
  switch (read.kind) {
    case StoreFile::Missing:
      onDisk_ = true;
      return said;
    case StoreFile::Odd:
      writable_ = false;
      add("is " + read.why + ", not a file" + kLeftAlone);
      return said;
    case StoreFile::Unopenable:
      writable_ = false;
      add("cannot be opened (" + read.why + ")" + kLeftAlone);
      return said;
    case StoreFile::Read:
      values_ = std::move(read.text.values);
      // The next write stores the records as they were read, which then read without a word.
      onDisk_ = read.text.warnings.empty();
      for (auto& w : read.text.warnings) add(w);
      return said;
    case StoreFile::Unreadable:
      break;
  }
  // Reached through a symlink, the file may be anybody's: it is never moved.
  if (throughLink_) {
    writable_ = false;
    add(read.why +
        "; it is reached through a symlink, so left it alone, and this run's progress will not be saved");
    return said;
  }
  std::string aside = setAside(target_);
  if (!aside.empty()) {
    onDisk_ = true;
    add(read.why + "; kept it as " + aside + " and started from defaults");
    return said;
  }
  // It could not be moved: leave it untouched and keep this run's changes in memory only.
  writable_ = false;
  add(read.why + "; left it untouched, and this run's progress will not be saved");
  return said;
}

void PreferenceStore::mergeInto(std::map<std::string, int>& values, const std::string& key, Change change) {
  auto [it, fresh] = values.try_emplace(key, change.value);
  it->second = !fresh && change.merge == Merge::Higher ? std::max(it->second, change.value) : change.value;
}

int PreferenceStore::get(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void PreferenceStore::set(const std::string& key, int value, Merge merge) {
  auto it = values_.find(key);
  std::optional<int> before = it == values_.end() ? std::nullopt : std::optional<int>(it->second);
  mergeInto(values_, key, {value, merge});
  bool same = before == values_[key];
  if (!same) pending_[key] = {value, merge};
  bool saved = same && onDisk_ ? true : save();
  if (trace_.on()) trace_.write("pref", {{"key", key}, {"value", value}, {"saved", saved}});
}

void PreferenceStore::deleteAll() {
  // Always written: another game may have stored records since this one last looked.
  values_.clear();
  pending_.clear();
  wipe_ = true;
  save();
  if (trace_.on()) trace_.write("prefsDeleteAll", nlohmann::json::object());
}

bool PreferenceStore::save() {
  onDisk_ = false;
  if (file_.empty() || !writable_) return false;
  std::error_code ec;
  fs::create_directories(folderOf(target_), ec);
  std::string lockProblem;
  StoreLock lock(target_, lockProblem);
  if (!lockProblem.empty()) reportOnce(lockProblem);

  // What the other games have written since, with this game's changes on top.
  std::map<std::string, int> merged;
  StoreFile disk = readStore(target_);
  switch (disk.kind) {
    case StoreFile::Read:
      for (auto& w : disk.text.warnings) reportOnce(w);
      if (!wipe_) merged = std::move(disk.text.values);
      break;
    case StoreFile::Missing:
      break;
    case StoreFile::Odd:
      writable_ = false;
      report("is now " + disk.why + ", not a file" + kLeftAlone);
      return false;
    case StoreFile::Unopenable:
      writeError_ = "cannot open " + target_ + ": " + disk.why;
      reportOnce(writeError_ + "; this record lives in memory for this run only");
      return false;
    case StoreFile::Unreadable:
      // Another program broke the store while this game ran: the same rule as at the start.
      if (throughLink_ || setAside(target_).empty()) {
        writable_ = false;
        report(disk.why + "; left it untouched, and this run's progress will not be saved");
        return false;
      }
      reportOnce(disk.why + "; kept it aside and wrote this game's records");
      break;
  }
  for (auto& [key, change] : pending_) mergeInto(merged, key, change);
  values_ = merged;
  if (!write(merged)) return false;
  if (listener_) listener_(pending_, wipe_);
  pending_.clear();
  wipe_ = false;
  onDisk_ = true;
  return true;
}

void PreferenceStore::refresh() {
  if (file_.empty() || !writable_) return;
  StoreFile disk = readStore(target_);
  if (disk.kind != StoreFile::Read) return;
  std::map<std::string, int> merged = wipe_ ? std::map<std::string, int>{} : std::move(disk.text.values);
  for (auto& [key, change] : pending_) mergeInto(merged, key, change);
  values_ = std::move(merged);
}

bool PreferenceStore::write(const std::map<std::string, int>& values) {
  // A name of this write's own: nothing planted at a fixed name (a folder, a symlink) can stop or
  // redirect it, and two games that can't lock never write into one temporary file.
  std::string tmp = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++temps_);
  std::string data = nlohmann::json(values).dump(2) + "\n";
  auto fail = [&](const char* what, int fd) {
    std::string error = std::string("cannot ") + what + " " + tmp + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    // A full disk stays full for a while: said once, until a write gets through again.
    if (writeError_.rfind(std::string("cannot ") + what, 0) != 0)
      report(error + "; this record lives in memory for this run only");
    writeError_ = error;
    return false;
  };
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
  int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  writeError_.clear();
  return true;
}

}  // namespace dig
