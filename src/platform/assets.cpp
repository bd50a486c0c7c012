/*
 * Turns sprite and clip names into files below one data root, and reads a sprite's size from the
 * first bytes of its file. Sizes go through the sprite lookup, which answers from an index of the
 * whole folder built on first use, while clips are looked for on disk name by name. Answers,
 * misses included, are kept until the root is set again, so a file added in between goes
 * unnoticed.
 */
#include "platform/assets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace dig {

namespace fs = std::filesystem;

// Checks the name part by part between slashes: "ui/star (1)" passes, while "a//b" fails on its
// empty part and "a/../b" on its "..".
bool isSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    // isalnum is undefined for negative values, hence the cast; a plain char can be negative for
    // bytes above 127.
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '(' ||
            c == ')' || c == '.'))
        return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// The first match wins: a non-empty environment variable, then an installed folder that really
// holds scenes/build.json, then the compiled-in folder, and last the current one.
std::string defaultDataRoot() {
  if (const char* d = std::getenv("DIG_AND_BUILD_DATA"); d && *d) return d;
#if defined(DIG_INSTALLED_DATA) && defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Installed, the data sits at a fixed place beside the binary's folder (/usr/games and
  // /usr/share/games/dig-and-build), wherever the game is started from.
  std::error_code e;
  // A failed read sets e and gives an empty path; the test of e below then skips the installed
  // folder.
  fs::path bin = fs::read_symlink("/proc/self/exe", e).parent_path();
  fs::path installed = (bin / DIG_INSTALLED_DATA).lexically_normal();
  if (!e && fs::is_regular_file(installed / "scenes" / "build.json", e)) return installed.string();
#endif
#ifdef DIG_DATA_DIR
  return DIG_DATA_DIR;
#else
  return ".";
#endif
}

void Assets::setRoot(std::string root) {
  // The index, sizes and clip paths all come from the old root, so they must go with it.
  root_ = std::move(root);
  spriteIndex_.reset();
  sizes_.clear();
  clipFiles_.clear();
}

namespace {
// The first of the extensions under which a name exists in a folder, remembered either way.
std::optional<std::string> lookUp(std::map<std::string, std::optional<std::string>>& cache,
                                  const std::string& dir, const std::string& name,
                                  std::initializer_list<const char*> extensions) {
  auto it = cache.find(name);
  if (it != cache.end()) return it->second;
  std::optional<std::string> found;
  if (isSafeRelativeName(name))
    for (const char* ext : extensions) {
      std::string f = dir + "/" + name + ext;
      std::error_code ec;  // a name too long for the file system is simply not there
      if (fs::is_regular_file(f, ec)) {
        found = f;
        break;
      }
    }
  // Misses and refused names are stored as well, so asking again never touches the disk.
  cache[name] = found;
  return found;
}
}  // namespace

std::optional<std::string> Assets::spriteFile(const std::string& name) const {
  // One walk of the sprite folder answers every name: a scene's first reading asks for hundreds.
  if (!spriteIndex_) {
    // Created before the walk, so a missing folder leaves an empty index and is not walked again.
    spriteIndex_.emplace();
    std::string dir = root_ + "/assets/sprites";
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::follow_directory_symlink, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::path& p = it->path();
      std::string ext = p.extension().string();
      if ((ext != ".svg" && ext != ".png") || !it->is_regular_file(ec)) continue;
      // The key is the path below the folder without its last extension: ui/star.svg becomes
      // "ui/star".
      std::string name = p.lexically_relative(dir).replace_extension().generic_string();
      auto& file = (*spriteIndex_)[name];
      // An SVG replaces a PNG of the same name, whichever the walk meets first.
      if (file.empty() || ext == ".svg") file = p.string();
    }
  }
  if (!isSafeRelativeName(name)) return std::nullopt;
  auto it = spriteIndex_->find(name);
  if (it == spriteIndex_->end()) return std::nullopt;
  return it->second;
}

namespace {
// The first bytes of a file, read plainly: a scene's first load looks at every sprite it names.
std::string fileHead(const std::string& file, size_t bytes) {
  std::string head(bytes, '\0');
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  // Cut to what was read, so callers can tell a short file by its length; a failed read gives an
  // empty string.
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return head;
}

Vec2 svgSize(const std::string& file) {
  std::string head = fileHead(file, 4096);
  size_t svg = head.find("<svg");
  if (svg == std::string::npos) return {};
  size_t end = head.find('>', svg);
  std::string tag = head.substr(svg, end == std::string::npos ? std::string::npos : end - svg);
  // A plain scan: sizes are read for every sprite of a scene as it loads.
  auto attr = [&](const std::string& name) -> std::string {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
      char before = at > 0 ? tag[at - 1] : ' ';
      // Whitespace must come before the name, or "stroke-width" would answer for "width".
      if (!std::isspace(static_cast<unsigned char>(before))) continue;
      size_t eq = tag.find_first_not_of(" \t\r\n", at + name.size());
      if (eq == std::string::npos || tag[eq] != '=') continue;
      size_t quote = tag.find_first_of("\"'", eq);
      if (quote == std::string::npos) return {};
      size_t end = tag.find(tag[quote], quote + 1);
      return end == std::string::npos ? std::string() : tag.substr(quote + 1, end - quote - 1);
    }
    return {};
  };
  // strtof stops at the first character that isn't part of the number, so "120px" gives 120, and a
  // missing attribute gives 0.
  auto number = [](const std::string& v) { return std::strtof(v.c_str(), nullptr); };
  Vec2 s{number(attr("width")), number(attr("height"))};
  // Without two positive sizes the viewBox decides: "0,0,64,32" becomes "0 0 64 32" and gives 64
  // by 32.
  if (s.x <= 0 || s.y <= 0) {
    std::string vb = attr("viewBox");
    for (char& c : vb)
      if (c == ',') c = ' ';
    float x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &w, &h) == 4) s = {w, h};
  }
  return s;
}

Vec2 pngSize(const std::string& file) {
  std::string head = fileHead(file, 24);
  if (head.size() < 24) return {};
  const auto* h = reinterpret_cast<const unsigned char*>(head.data());
  // PNG stores width and height as big-endian 32-bit numbers at bytes 16 and 20: 0, 0, 1, 44 reads
  // as 300.
  auto be = [&](int i) { return float((h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]); };
  return {be(16), be(20)};
}
}  // namespace

Vec2 Assets::nativeSize(const std::string& name) const {
  auto it = sizes_.find(name);
  if (it != sizes_.end()) return it->second;
  // A sprite with no file keeps this zero size, which is remembered too.
  Vec2 s{};
  if (auto f = spriteFile(name)) s = f->ends_with(".svg") ? svgSize(*f) : pngSize(*f);
  sizes_[name] = s;
  return s;
}

std::optional<std::string> Assets::clipFile(const std::string& name) const {
  // The order matters: a .wav is taken before an .ogg of the same name.
  return lookUp(clipFiles_, root_ + "/assets/sounds", name, {".wav", ".ogg"});
}

}  // namespace dig
