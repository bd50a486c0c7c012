#pragma once

#include <map>
#include <string>

namespace dig {

class Trace;

// What a store's text holds: its records, the first fault that makes it unreadable, and a warning
// when records had to be clamped to 32 bits.
struct PreferencesText {
  std::map<std::string, int> values;
  std::string problem;  // empty when the text is a store
  std::string clamped;  // empty when every record fitted
};
PreferencesText readPreferences(const std::string& text);

// Integers by key in one JSON file. Every set reaches the disk before it returns, by a temporary
// file, a flush and a rename, so a run killed at any instant leaves the old file or the new one;
// the trace reports a set only after that.
class PreferenceStore {
 public:
  PreferenceStore(Trace& trace) : trace_(trace) {}
  // Reads the store. A symlink is followed and its target is the store. An unreadable file is
  // reported, moved aside untouched, and the run starts from defaults; anything but a file at the
  // path (a folder, pipe, socket or device) is reported and left alone, and the run keeps its
  // records in memory only. Returns the one-line report, empty when all went well.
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
  std::string report(const std::string& what);
  void save();
  Trace& trace_;
  std::string file_;    // as given
  std::string target_;  // the file written: file_ with its symlinks followed
  std::map<std::string, int> values_;
  std::string writeError_;
  bool writable_ = true;
  bool onDisk_ = false;  // the file holds exactly values_
};

// The default place of the store: the user's data folder.
std::string defaultPrefsFile();

}  // namespace dig
