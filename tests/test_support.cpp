/*
 * Gives tests a running engine on the test data, stepped by hand, and helpers for files, sockets
 * and the environment. A failed load, a missing object or a socket that cannot be bound throws, so
 * a test stops there instead of going on with half a world.
 */
#include "test_support.h"

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/script_registry.h"
#include "platform/world.h"

namespace dig::test {

TestGame::TestGame() {
  engine.scripts().add<Probe>();
  engine.scripts().add<Dragger>();
  engine.assets().setRoot(DIG_TEST_DATA);
  std::string err = engine.world().loadBuildList(engine.assets().scenesDir() + "/build.json");
  if (!err.empty()) throw std::runtime_error(err);
  // The log and its switch are static and outlive a game, so each new game clears them of what an
  // earlier one left.
  Probe::log.clear();
  Probe::logUpdates = false;
}

void TestGame::load(const std::string& scene) {
  std::string err = engine.world().loadNow(scene);
  if (!err.empty()) throw std::runtime_error(err);
}

void TestGame::frames(int n) {
  for (int i = 0; i < n; ++i) engine.stepFixed();
}

GameObject& TestGame::at(const std::string& path) {
  GameObject* o = engine.world().findPath(path);
  if (!o) throw std::runtime_error("no object " + path);
  return *o;
}

void TestGame::tap(const std::string& path) {
  auto r = engine.input().screenRect(at(path));
  if (!r) throw std::runtime_error(path + " has no rectangle");
  engine.input().down(r->centre());
  engine.input().up(r->centre());
}

GameObject& addRoot(Engine& engine, const std::string& name) {
  std::vector<std::unique_ptr<GameObject>> roots;
  roots.push_back(std::make_unique<GameObject>(engine, name));
  // Taken before the move below empties the vector's hold on it; from then on the world owns the
  // object.
  GameObject* raw = roots.back().get();
  engine.world().adopt(std::move(roots), engine.world().sceneName());
  return *raw;
}

void makeSocket(const std::string& file) {
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // The path needs one byte more for its closing zero, so a name exactly as long as sun_path is
  // already too long.
  if (file.size() >= sizeof a.sun_path) throw std::runtime_error("socket path too long: " + file);
  std::strcpy(a.sun_path, file.c_str());
  int bound = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  close(s);
  if (bound != 0) throw std::runtime_error("cannot bind a socket at " + file);
}

std::string tempDir() {
  static int n = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("dig-test-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  // The process id and counter keep names apart within a run; an earlier process with the same id
  // may have left this one behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

OwnPictureCache::OwnPictureCache() {
  // Left empty if the variable was not set, so the destructor knows to remove it rather than set
  // it to nothing.
  if (const char* was = getenv("XDG_CACHE_HOME")) old = was;
  setenv("XDG_CACHE_HOME", (tempDir() + "/cache").c_str(), 1);
}

OwnPictureCache::~OwnPictureCache() {
  if (old)
    setenv("XDG_CACHE_HOME", old->c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

std::string readFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

}  // namespace dig::test
