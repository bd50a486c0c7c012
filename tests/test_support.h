#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/script.h"
#include "platform/world.h"

namespace dig::test {

// Records what happens to it, with the frame, into one shared log.
class Probe : public Script {
 public:
  static constexpr const char* kTypeName = "Probe";
  const char* className() const override { return kTypeName; }
  Probe() : Script(true) {}

  static inline std::vector<std::string> log;
  static inline bool logUpdates = false;

  std::string label;
  GameObject* other = nullptr;
  std::vector<GameObject*> list;
  bool keepAlive = false;
  float speed = 0;
  std::vector<Binding> onPing;
  std::vector<ThrowStep> steps;
  // Run once by the next update or Ping, for a test that acts from inside a frame or from a tap.
  std::function<void()> then;

  void declare(Fields& f) override {
    f.field("label", &label);
    f.field("other", &other);
    f.field("list", &list);
    f.field("keepAlive", &keepAlive);
    f.field("speed", &speed);
    f.field("onPing", &onPing);
    f.field("steps", &steps);
    f.methodString("Ping", [this](const std::string& s) {
      note("ping " + s);
      runThen();
    });
    f.method("Poke", [this] { note("poke"); });
  }
  void note(const std::string& what) {
    log.push_back(label + ":" + what + "@" + std::to_string(engine().frame()));
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override {
    note("start");
    if (keepAlive) engine().world().keepAlive(object());
  }
  void update() override {
    if (logUpdates) note("update");
    runThen();
  }
  void runThen() {
    if (then) std::exchange(then, nullptr)();
  }
  void onDisable() override { note("disable"); }
  using Script::invoke;
  using Script::startSequence;
  using Script::stopSequence;
};

// A dragged thing: follows the pointer, and notes drags and contacts.
class Dragger : public Script {
 public:
  static constexpr const char* kTypeName = "Dragger";
  const char* className() const override { return kTypeName; }
  std::vector<std::string> events;
  bool handlesDrag() const override { return true; }
  bool handlesContacts() const override { return true; }
  void onDragBegin(const PointerEvent&) override { events.push_back("begin"); }
  void onDrag(const PointerEvent& e) override {
    if (events.empty() || events.back() != "drag") events.push_back("drag");
    object().setPosition({e.world.x, e.world.y, 0});
  }
  void onDragEnd(const PointerEvent&) override { events.push_back("end"); }
  void onContactStart(GameObject& other) override { events.push_back("contact " + other.name()); }
};

// An engine on the test data, with the test scripts registered.
struct TestGame {
  Engine engine;
  TestGame();
  void load(const std::string& scene);
  void frames(int n);
  GameObject& at(const std::string& path);
  template <class T>
  T& script(const std::string& path) {
    T* s = at(path).get<T>();
    if (!s) throw std::runtime_error("no script at " + path);
    return *s;
  }
  // Presses and releases at the centre of an object's on-screen rectangle.
  void tap(const std::string& path);
};

// A plain object put into the world as a root, for tests that need no scene file.
GameObject& addRoot(Engine& engine, const std::string& name);

std::string tempDir();
std::string readFile(const std::string& file);
void writeFile(const std::string& file, const std::string& text);
// A Unix socket bound at `file` and closed again: what a crashed server leaves behind.
void makeSocket(const std::string& file);

// The pictures a test draws are cached where that test alone looks, not in the player's cache.
struct OwnPictureCache {
  OwnPictureCache();
  ~OwnPictureCache();
  OwnPictureCache(const OwnPictureCache&) = delete;
  OwnPictureCache& operator=(const OwnPictureCache&) = delete;
  std::optional<std::string> old;
};

}  // namespace dig::test
