#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// A parked machine's life while it waits for the child: its body rides up and down on its springs,
// rocking once as it comes to rest, its exhaust puffs and its lights blink now and then. The
// wheels stay on the ground and the truck itself never leaves its spot. The site's jobs switch it
// on as the machine stands and off as it drives or works, and switching it off puts every piece
// back exactly where it rests, so the job's own animation takes over from the pose it knows.
class Springs : public Script {
 public:
  static constexpr const char* kTypeName = "Springs";
  const char* className() const override { return kTypeName; }
  Springs() : Script(true) {}

  std::vector<GameObject*> body;  // the pieces that ride on the springs (not the wheels)
  std::vector<Image*> lights;
  ParticleEffect* exhaust = nullptr;
  float bob = 3;        // how far the body rises and sinks, in the truck's units
  float period = 1.2f;  // one breath, up and down
  float rock = 1.8f;    // degrees the body tips as it stops, dying away
  Vec2 pivot{};         // where the body rocks about: between the wheels, on the axles
  float blinkEvery = 1.7f;
  float blinkFor = 0.2f;

  void declare(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

 private:
  struct Rest {
    Vec3 position, rotation;
  };
  void pose(float up, float tilt);
  // Between its blinks a light keeps the glow it was drawn with, so the child sees where it is.
  void lightUp(bool on);
  std::vector<Rest> rest_;
  std::vector<float> dim_;
  double since_ = 0;  // when it came to a stand
  Vec3 spot_{};
};

}  // namespace dig
