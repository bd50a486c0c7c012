#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace dig {

class Trace;

// What a store's text holds: its good records, the fault that makes it no store at all, and one
// warning for each record that had to be dropped or clamped to 32 bits.
struct PreferencesText {
  std::map<std::string, int> values;
  std::string problem;                // empty when the text is a JSON object
  std::vector<std::string> warnings;  // empty when every record read as it stands
};
PreferencesText readPreferences(const std::string& text);

// Integers by key in one JSON file that several games may share (two windows, two tabs). Every
// set reaches the disk before it returns: under a lock beside the store the file is read again,
// this game's changes are merged into what the others wrote, and the result goes to a temporary
// file that is flushed and renamed over the old one, so a run killed at any instant leaves the
// old file or the new one. The trace says whether each set reached the disk.
class PreferenceStore {
 public:
  // How a change meets another game's record for the same key: an unlock record only ever opens,
  // so the higher value stays; a setting takes this game's latest change.
  enum class Merge { Latest, Higher };

  // One change of this game's: the value a script set and how it meets another game's.
  struct Change {
    int value;
    Merge merge;
  };
  // Told of every write that reached the store: the changes it carried, and whether it wiped the
  // store first. The browser copies them at once to a journal and to its other tabs.
  using WriteListener = std::function<void(const std::map<std::string, Change>& changes, bool wiped)>;

  PreferenceStore(Trace& trace) : trace_(trace) {}
  // Reads the store. A symlink is followed and its target is the store; an unreadable target is
  // then left untouched, as it may be anybody's file. An unreadable file of the game's own is
  // reported, moved aside, and the run starts from defaults; a record that can't be read costs
  // only itself. Anything but a file at the path (a folder, pipe, socket or device) is reported
  // and left alone, and the run keeps its records in memory only. Returns the report, one line a
  // fault, empty when all went well.
  std::string open(const std::string& file);
  const std::string& file() const { return file_; }

  int get(const std::string& key, int fallback = 0) const;
  bool has(const std::string& key) const { return values_.count(key) > 0; }
  void set(const std::string& key, int value, Merge merge = Merge::Latest);
  void deleteAll();
  const std::map<std::string, int>& values() const { return values_; }
  // Reads the store again and takes what other games wrote since, keeping this game's changes.
  void refresh();
  void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }
  // The last write error, empty when the store is on disk.
  const std::string& writeError() const { return writeError_; }

 private:
  static void mergeInto(std::map<std::string, int>& values, const std::string& key, Change change);
  std::string report(const std::string& what);
  // Says a fault once however often it recurs.
  void reportOnce(const std::string& what);
  bool save();
  bool write(const std::map<std::string, int>& values);
  Trace& trace_;
  std::string file_;    // as given
  std::string target_;  // the file written: file_ with its symlinks followed
  bool throughLink_ = false;
  std::map<std::string, int> values_;
  std::map<std::string, Change> pending_;  // this game's changes not yet on disk
  bool wipe_ = false;                      // a delete-all not yet on disk
  std::set<std::string> said_;
  WriteListener listener_;
  std::string writeError_;
  unsigned temps_ = 0;
  bool writable_ = true;
  bool onDisk_ = false;  // the file held exactly values_ when last read or written
};

// The default place of the store: the user's data folder.
std::string defaultPrefsFile();

}  // namespace dig
