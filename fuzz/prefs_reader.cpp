// A preference store's text as the game reads it at start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  dig::PreferencesText read = dig::readPreferences(text);
  // A store that reads is all records, and one that does not has none.
  if (!read.problem.empty() && !read.values.empty()) std::abort();
  return 0;
}
