#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// The assembly director: counts the parts the child drags onto the truck body, and when the last
// one is on, celebrates, sends the finished truck off and opens the fueling panel. The next control
// opens the fueling panel at any time.
class Assembling2 : public Script {
 public:
  static constexpr const char* kTypeName = "Assembling2";
  const char* className() const override { return kTypeName; }

  int partsCount = 0;
  GameObject* contentContainer = nullptr;
  GameObject* truckContoller = nullptr;
  GameObject* truckbody = nullptr;
  GameObject* bar = nullptr;
  GameObject* fuelingPanel = nullptr;
  GameObject* assemblingPanel = nullptr;
  std::vector<ParticleEffect*> toolComplete;
  ParticleEffect* taskComplete = nullptr;
  ParticleEffect* levelComplete = nullptr;
  static inline Weak<Assembling2> instance;

  void declare(Fields& f) override;
  void start() override;
  void AssemblingComplete();
  void nextClick();

  // How many parts this truck needs; read by tests, never set from outside.
  int partsToPlace() const { return parts; }

 private:
  Sequence Wait();
  int parts = 0;
};

}  // namespace dig
