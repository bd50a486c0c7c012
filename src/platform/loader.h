#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/object.h"
#include "platform/value_reader.h"

namespace dig {

class Engine;
struct FilePlan;

// The first fault of a data file: the file, the object path, the field, and what is wrong.
struct LoadError : std::runtime_error {
  LoadError(const std::string& file, const std::string& path, const std::string& field,
            const std::string& what);
  std::string file, path, field;
};

// Builds the objects of one scene file, with its instanced subtrees, and fills every script's fields.
class SceneReader {
 public:
  explicit SceneReader(Engine& engine) : engine_(engine) {}
  // Throws LoadError on the first fault.
  std::vector<std::unique_ptr<GameObject>> load(const std::string& file);
  // The same from a scene's text; file names it in messages. Instanced files are read from disk.
  std::vector<std::unique_ptr<GameObject>> loadText(const std::string& text, const std::string& file);
  // The two halves of load(): the file read and checked, then its objects built; the objects are
  // the same whenever the plan is built.
  std::shared_ptr<const FilePlan> read(const std::string& file);
  std::vector<std::unique_ptr<GameObject>> build(const std::shared_ptr<const FilePlan>& plan);

 private:
  Engine& engine_;
};

// The whole of a regular file of at most maxBytes, or nothing when it can't be read.
std::optional<std::string> readTextFile(const std::string& file, size_t maxBytes = 64u << 20);
// The same from a file already open.
std::optional<std::string> readOpenFile(int fd, size_t maxBytes);

// Reads a JSON file; returns a message naming the file and the place of the fault, empty when it read.
std::string readJsonFile(const std::string& file, nlohmann::json& out);

}  // namespace dig
