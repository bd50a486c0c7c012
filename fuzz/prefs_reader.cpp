// A preference store's text as the game meets it on disk: read at start, merged with another
// game's write, saved, and read back, in a folder of its own.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs.h"
#include "platform/trace.h"

namespace {
const std::string& folder() {
  static const std::string dir = [] {
    char name[] = "/tmp/dig-fuzz-prefs-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return std::string(name);
  }();
  return dir;
}

void check(bool holds) {
  if (!holds) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  dig::PreferencesText read = dig::readPreferences(text);
  // A store that reads is all its good records, and one that does not has none.
  check(read.problem.empty() || read.values.empty());

  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder(), ec)) std::filesystem::remove_all(e.path(), ec);
  std::string file = folder() + "/prefs.json";
  std::ofstream(file, std::ios::binary) << text;

  double t = 0;
  dig::Trace trace(t);
  dig::PreferenceStore mine(trace), other(trace);
  mine.open(file);
  other.open(file);
  check(mine.values() == read.values);
  // Two games write one record each; both land, and nothing good the store held is lost.
  other.set("PrivacyAccepted", 1);
  mine.set("AdButton (3)", 1, dig::PreferenceStore::Merge::Higher);
  check(mine.writeError().empty() && other.writeError().empty());
  dig::PreferenceStore next(trace);
  check(next.open(file).empty());
  check(next.get("PrivacyAccepted") == 1);
  check(next.get("AdButton (3)") ==
        std::max(1, read.values.count("AdButton (3)") ? read.values["AdButton (3)"] : 1));
  for (auto& [key, value] : read.values)
    if (key != "PrivacyAccepted" && key != "AdButton (3)") check(next.has(key) && next.get(key) == value);
  return 0;
}
