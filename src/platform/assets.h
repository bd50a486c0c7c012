#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/math.h"

namespace dig {

// Where the game's data lives, and what sprites and clips exist.
class Assets {
 public:
  // root: the folder that holds scenes/ and assets/.
  void setRoot(std::string root);
  const std::string& root() const { return root_; }
  std::string scenesDir() const { return root_ + "/scenes"; }

  // A sprite name is a path below assets/sprites without its extension (.svg or .png).
  std::optional<std::string> spriteFile(const std::string& name) const;
  bool hasSprite(const std::string& name) const { return spriteFile(name).has_value(); }
  // The sprite's own size in layout units: an SVG's width and height, a PNG's pixels.
  Vec2 nativeSize(const std::string& name) const;
  std::optional<std::string> clipFile(const std::string& name) const;

 private:
  std::string root_;
  mutable std::optional<std::map<std::string, std::string>> spriteIndex_;  // name → file
  mutable std::map<std::string, Vec2> sizes_;
  mutable std::map<std::string, std::optional<std::string>> clipFiles_;
};

// Only plain names: letters, digits, '_', '-', ' ', '(', ')', '.', with '/' between parts, and no "..".
bool isSafeRelativeName(const std::string& name);
// The folder holding the running binary's data: $DIG_AND_BUILD_DATA, the data installed beside the
// binary's folder, or the source tree it was built from.
std::string defaultDataRoot();

}  // namespace dig
