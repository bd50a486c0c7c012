/*
 * Turns the live scene into one JSON document. dumpWorld writes the clock and scene name, then
 * walks from each root; objectJson records an object's own state, lets componentJson describe its
 * components and recurses into its children, so the JSON nests as the tree does. No state is kept
 * between calls.
 */
#include "app/dump.h"

#include <nlohmann/json.hpp>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/fields_json.h"
#include "platform/input.h"
#include "platform/trace.h"
#include "platform/world.h"

namespace dig {

namespace {
// A list of exactly one binding is written bare, with no array round it, so a reader must accept
// both shapes.
nlohmann::json bindingsJson(const std::vector<Binding>& list) {
  if (list.size() == 1) return list[0].describe();
  nlohmann::json a = nlohmann::json::array();
  for (auto& b : list) a.push_back(b.describe());
  return a;
}

nlohmann::json componentJson(const Component& c) {
  nlohmann::json j = {{"type", c.typeName()}, {"enabled", c.enabled()}};
  // The casts are tried in order and the first match adds its own keys; a component of another
  // type keeps just its type and enabled flag.
  if (auto* img = dynamic_cast<const Image*>(&c)) {
    j["sprite"] = img->sprite();
    j["color"] = colorBytes(img->color());
    j["fill"] = img->fillAmount();
  } else if (auto* b = dynamic_cast<const Button*>(&c)) {
    nlohmann::json bindings = nlohmann::json::object();
    if (!b->click.empty()) bindings["click"] = bindingsJson(b->click);
    if (!b->press.empty()) bindings["press"] = bindingsJson(b->press);
    if (!b->release.empty()) bindings["release"] = bindingsJson(b->release);
    j["bindings"] = bindings;
    j["interactable"] = b->interactable();
  } else if (auto* t = dynamic_cast<const Text*>(&c)) {
    j["text"] = t->text();
  } else if (auto* s = dynamic_cast<const Script*>(&c)) {
    j["class"] = s->className();
    j["fields"] = fieldsToJson(*s);
  }
  return j;
}

nlohmann::json objectJson(Engine& engine, const GameObject& o) {
  nlohmann::json j;
  j["path"] = objectPath(o);
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["active"] = o.activeSelf();
  j["effective"] = o.activeInHierarchy();
  j["localPosition"] = toJson(o.localPosition());
  j["position"] = toJson(o.position());
  j["rotation"] = toJson(o.rotation());
  j["scale"] = toJson(o.localScale());
  // An object without a screen rectangle gets an explicit null, so the key is there either way.
  if (auto r = engine.input().screenRect(o))
    j["rect"] = {r->x, r->y, r->w, r->h};
  else
    j["rect"] = nullptr;
  j["components"] = nlohmann::json::array();
  for (auto& c : o.components()) j["components"].push_back(componentJson(*c));
  j["children"] = nlohmann::json::array();
  for (auto& c : o.children()) j["children"].push_back(objectJson(engine, *c));
  return j;
}
}  // namespace

nlohmann::json dumpWorld(Engine& engine) {
  nlohmann::json j;
  // Rounds the clock to milliseconds: 1.23456 becomes 1235 / 1000 = 1.235.
  j["t"] = std::round(engine.time() * 1000.0) / 1000.0;
  j["scene"] = engine.world().sceneName();
  j["objects"] = nlohmann::json::array();
  for (GameObject* r : engine.world().roots()) j["objects"].push_back(objectJson(engine, *r));
  return j;
}

}  // namespace dig
