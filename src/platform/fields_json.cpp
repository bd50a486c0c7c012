/*
 * Builds one JSON object from the fields a script declares. The script's own declare call passes
 * each name and reference to a FieldWriter, whose value overloads choose the JSON form by the
 * reference's type and store it under the name.
 */
#include "platform/fields_json.h"

#include <nlohmann/json.hpp>

#include "platform/script.h"
#include "platform/trace.h"

namespace dig {

namespace {
// A null object becomes JSON null, so an unset reference still shows and a list keeps its length
// and positions.
nlohmann::json pathOf(const GameObject* o) {
  return o ? nlohmann::json(objectPath(*o)) : nlohmann::json(nullptr);
}

class FieldWriter : public Fields {
 public:
  nlohmann::json out = nlohmann::json::object();
  void field(const char* name, FieldRef ref) override {
    // The visitor is compiled for every type FieldRef can hold, so a type no overload accepts
    // stops the build. A name declared twice keeps its last value.
    out[name] = std::visit([](auto&& r) { return value(r); }, ref);
  }
  using Fields::method;

 private:
  static nlohmann::json value(GameObject** r) { return pathOf(*r); }
  static nlohmann::json value(std::vector<GameObject*>* r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto* o : *r) a.push_back(pathOf(o));
    return a;
  }
  static nlohmann::json value(const ComponentSlot& r) { return pathOf(r.current()); }
  static nlohmann::json value(const ComponentListSlot& r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto* o : r.current()) a.push_back(pathOf(o));
    return a;
  }
  static nlohmann::json value(float* r) { return *r; }
  static nlohmann::json value(int* r) { return *r; }
  static nlohmann::json value(bool* r) { return *r; }
  static nlohmann::json value(std::string* r) { return *r; }
  static nlohmann::json value(std::optional<std::string>* r) {
    // An unset string gives null, which keeps it apart from one set to empty.
    return *r ? nlohmann::json(**r) : nlohmann::json(nullptr);
  }
  static nlohmann::json value(Vec2* r) { return toJson(*r); }
  static nlohmann::json value(Vec3* r) { return toJson(*r); }
  static nlohmann::json value(SpriteRef* r) { return r->name; }
  static nlohmann::json value(std::vector<SpriteRef>* r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& s : *r) a.push_back(s.name);
    return a;
  }
  static nlohmann::json value(ClipRef* r) { return r->name; }
  static nlohmann::json value(std::vector<ClipRef>* r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& s : *r) a.push_back(s.name);
    return a;
  }
  static nlohmann::json value(std::vector<ThrowStep>* r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& step : *r) {
      nlohmann::json throws = nlohmann::json::array();
      for (auto& t : step.throws) throws.push_back({t.part, t.to.x, t.to.y, t.seconds});
      // Each inner pair starts with a string, so the library builds an object here, not an array
      // of pairs.
      a.push_back({{"throws", throws}, {"show", step.show}, {"hide", step.hide}, {"pause", step.pause}});
    }
    return a;
  }
  static nlohmann::json value(std::vector<Binding>* r) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& b : *r) a.push_back(b.describe());
    return a;
  }
};
}  // namespace

nlohmann::json fieldsToJson(const Script& s) {
  FieldWriter w;
  // The cast lets a const script be declared; the writer only reads through the references it
  // gets.
  const_cast<Script&>(s).declare(w);
  return w.out;
}

}  // namespace dig
