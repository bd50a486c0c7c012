#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dig {

class Script;

// Scripts register by class name; scene data names the class.
class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>()>;
  template <class T>
  void add() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  std::unique_ptr<Script> create(const std::string& name) const;
  bool has(const std::string& name) const { return factories_.count(name) > 0; }

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace dig
