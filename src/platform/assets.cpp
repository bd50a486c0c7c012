#include "platform/assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

namespace dig {

namespace fs = std::filesystem;

bool isSafeRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '(' ||
            c == ')' || c == '.'))
        return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string defaultDataRoot() {
  if (const char* d = std::getenv("DIG_AND_BUILD_DATA"); d && *d) return d;
#ifdef DIG_DATA_DIR
  return DIG_DATA_DIR;
#else
  return ".";
#endif
}

void Assets::setRoot(std::string root) {
  root_ = std::move(root);
  spriteFiles_.clear();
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
      if (fs::exists(f)) {
        found = f;
        break;
      }
    }
  cache[name] = found;
  return found;
}
}  // namespace

std::optional<std::string> Assets::spriteFile(const std::string& name) const {
  return lookUp(spriteFiles_, root_ + "/assets/sprites", name, {".svg", ".png"});
}

namespace {
Vec2 svgSize(const std::string& file) {
  std::ifstream in(file);
  std::string head(4096, '\0');
  in.read(head.data(), head.size());
  head.resize(static_cast<size_t>(in.gcount()));
  size_t svg = head.find("<svg");
  if (svg == std::string::npos) return {};
  size_t end = head.find('>', svg);
  std::string tag = head.substr(svg, end == std::string::npos ? std::string::npos : end - svg);
  // Built once: regular expressions are costly to make, and every sprite's size is read at start.
  static const std::regex width("\\swidth\\s*=\\s*\"([0-9.]+)");
  static const std::regex height("\\sheight\\s*=\\s*\"([0-9.]+)");
  static const std::regex viewBox("viewBox\\s*=\\s*\"\\s*[-0-9.]+[ ,]+[-0-9.]+[ ,]+([0-9.]+)[ ,]+([0-9.]+)");
  auto attr = [&](const std::regex& re) -> float {
    std::smatch m;
    if (std::regex_search(tag, m, re)) return std::stof(m[1]);
    return 0;
  };
  Vec2 s{attr(width), attr(height)};
  if (s.x <= 0 || s.y <= 0) {
    std::smatch m;
    if (std::regex_search(tag, m, viewBox)) s = {std::stof(m[1]), std::stof(m[2])};
  }
  return s;
}

Vec2 pngSize(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (in.gcount() < 24) return {};
  auto be = [&](int i) { return float((h[i] << 24) | (h[i + 1] << 16) | (h[i + 2] << 8) | h[i + 3]); };
  return {be(16), be(20)};
}
}  // namespace

Vec2 Assets::nativeSize(const std::string& name) const {
  auto it = sizes_.find(name);
  if (it != sizes_.end()) return it->second;
  Vec2 s{};
  if (auto f = spriteFile(name)) s = f->ends_with(".svg") ? svgSize(*f) : pngSize(*f);
  sizes_[name] = s;
  return s;
}

std::optional<std::string> Assets::clipFile(const std::string& name) const {
  return lookUp(clipFiles_, root_ + "/assets/sounds", name, {".wav", ".ogg"});
}

}  // namespace dig
