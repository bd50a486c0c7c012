#pragma once

#include <map>
#include <string>

namespace dig {

class Trace;

// Integers by key in one JSON file. Every set reaches the disk before it returns, by a temporary
// file, a flush and a rename, so a run killed at any instant leaves the old file or the new one.
class PreferenceStore {
 public:
  PreferenceStore(Trace& trace) : trace_(trace) {}
  // Reads the store; a file that can't be read is reported, moved aside untouched, and the run
  // starts from defaults. Returns the one-line report, empty when all went well.
  std::string open(const std::string& file);
  const std::string& file() const { return file_; }

  int get(const std::string& key, int fallback = 0) const;
  bool has(const std::string& key) const { return values_.count(key) > 0; }
  void set(const std::string& key, int value);
  void deleteAll();
  const std::map<std::string, int>& values() const { return values_; }
  // The last write error, empty when the store is on disk.
  const std::string& writeError() const { return writeError_; }

 private:
  void save();
  Trace& trace_;
  std::string file_;
  std::map<std::string, int> values_;
  std::string writeError_;
  bool writable_ = true;
};

// The default place of the store: the user's data folder.
std::string defaultPrefsFile();

}  // namespace dig
