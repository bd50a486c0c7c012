#pragma once

#include <vector>

#include "platform/components.h"
#include "platform/script.h"

namespace dig {

// The building site's director: shows the place of the house being built and the one panel of the
// current sub-level and house, owns the two celebrations every activity ends with and the dust a
// landing part raises, and its next control moves on to the wash.
class ConstructionManager2 : public Script {
 public:
  static constexpr const char* kTypeName = "ConstructionManager2";
  const char* className() const override { return kTypeName; }

  std::vector<GameObject*> constructionPanel;
  std::vector<GameObject*> house1, house2, house3, house4;
  ParticleEffect* levelComplete = nullptr;
  ParticleEffect* taskComplete = nullptr;
  // The puff where a thrown part meets the ground; a site without it lands its parts in silence.
  ParticleEffect* landingDust = nullptr;
  // Each house's own sky, hills and neighbours around the site, one a house, all hidden at first.
  std::vector<GameObject*> surroundings;
  static inline Weak<ConstructionManager2> instance;

  void declare(Fields& f) override;
  std::vector<GameObject*> shownAtStart() const override;
  void start() override;
  void homeClick();
  void OnClickNext();
};

}  // namespace dig
