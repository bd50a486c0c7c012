#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>

#include "activities/finishing/PaintingHouse.h"
#include "activities/structure/RodFilling2.h"
#include "activities/structure/StructureHouse.h"
#include "flow/Rotator.h"
#include "game_support.h"
#include "platform/input.h"
#include "platform/trace.h"
#include "site_support.h"
#include "test_support.h"
#include "workshop/Assembling2.h"

namespace dig::test {
namespace {

using nlohmann::json;

// Where each child of a truck is drawn, as its prefab lays it out: the spot every piece rests on.
std::vector<Vec3> drawnPlaces(const std::string& prefab) {
  std::ifstream in(std::string(DIG_DATA_DIR) + "/scenes/prefabs/" + prefab);
  json file = json::parse(in);
  std::vector<Vec3> out;
  for (const json& c : file["object"]["children"]) {
    json p = c.value("position", json{0, 0, 0});
    out.push_back({p[0].get<float>(), p[1].get<float>(), 0});
  }
  return out;
}

float distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A machine on the building site, parked and waiting for the child's tap, what a tap sets working
// (empty where the job's prompt is held rather than tapped), and the truck the workshop builds and
// the wash cleans for it (empty for a helper that only works on the site).
struct Parked {
  const char* select;
  std::string truck;
  const char* prefab;
  const char* tap;
  const char* built;
};

const Parked kParked[] = {
    {"1:1", "Site/Panels/LandPlowing/Lane/Tractor", "trucks/plough.json", "LandPlowing2.handle", "plough"},
    {"2:10", "Site/Panels/TreeCutting/Road/Cutter", "site_trucks/tree_cutter.json", "TreeCutting2.handle",
     "cutter"},
    {"2:10", "Site/Panels/TreeCutting/Road/Loader", "site_trucks/tree_loader.json", "", ""},
    {"1:2", "Site/Panels/StoneRemoving/Road/Loader", "site_trucks/stone_loader.json", "stoneRemoving2.handle",
     "loader"},
    {"1:3", "Site/Panels/HoleDigging/Lane/Digger", "site_trucks/hole_digger.json", "holeMaking2.handle",
     "digger"},
    {"1:4", "Site/Panels/HoleFilling/Lane/Tipper", "site_trucks/hole_tipper.json", "fillinghole2.handle",
     "tipper"},
    {"1:5", "Site/Panels/RodFilling/Lane/Carrier", "site_trucks/rod_carrier.json", "", "carrier"},
    {"1:6", "Site/Panels/CementFilling/Lane/Mixer", "site_trucks/cement_mixer.json", "", "mixer"},
    {"3:11", "Site/Panels/Demolition/Lane/Truck", "site_trucks/demolition_truck.json",
     "DemolishHouse2.handle", "demolition"},
    {"1:7", "Site/Panels/House1Structure/Carrier", "site_trucks/structure_carrier.json", "", "carrier"},
    {"2:7", "Site/Panels/House2Structure/Carrier", "site_trucks/structure_carrier.json", "", "carrier"},
    {"3:7", "Site/Panels/House3Structure/Carrier", "site_trucks/structure_carrier.json", "", "carrier"},
    {"4:7", "Site/Panels/House4Structure/Carrier", "site_trucks/structure_carrier.json", "", "carrier"},
    {"1:8", "Site/Panels/House1Painting/Lane/Truck", "site_trucks/paint_house1.json", "", "paint"},
    {"2:8", "Site/Panels/House2Painting/Lane/Truck", "site_trucks/paint_house2.json", "", "paint"},
    {"3:8", "Site/Panels/House3Painting/Lane/Truck", "site_trucks/paint_house3.json", "", "paint"},
    {"4:8", "Site/Panels/House4Painting/Lane/Truck", "site_trucks/paint_house4.json", "", "paint"},
    {"1:9", "Site/Panels/House1Decoration/Truck", "site_trucks/decoration1.json", "", "carrier"},
    {"2:9", "Site/Panels/House2Decoration/Truck", "site_trucks/decoration2.json", "", "carrier"},
    {"3:9", "Site/Panels/House3Decoration/Truck", "site_trucks/decoration3.json", "", "carrier"},
    {"4:9", "Site/Panels/House4Decoration/Truck", "site_trucks/decoration4.json", "", "carrier"},
};

// Over a second of waiting (a sample every few frames) the truck stays on its spot, its wheels on
// the ground, and its body moves, by a few units at most from where it is drawn. A tap that sets
// it working stops the breathing at once: the pieces the job leaves alone are back where they rest.
TEST(MachineLife, AParkedMachineBreathesOnItsSpotAndHoldsStillAsItWorks) {
  constexpr float kFewUnits = 6;
  for (const Parked& c : kParked) {
    SCOPED_TRACE(c.truck);
    GameRun run("ConstructionScene", c.select);
    ASSERT_EQ(run.play("wait 5"), 0) << run.message();
    GameObject& truck = run.at(c.truck);
    std::vector<Vec3> drawn = drawnPlaces(c.prefab);
    // The job may add children of its own after the truck's (the plough's clods).
    ASSERT_LE(drawn.size(), static_cast<size_t>(truck.childCount()));
    Vec3 spot = truck.localPosition();
    float moved = 0;
    std::vector<Vec3> first;
    for (int sample = 0; sample < 20; ++sample) {
      ASSERT_EQ(run.play("wait 0.05"), 0);
      EXPECT_EQ(truck.localPosition(), spot);
      std::vector<Vec3> now;
      for (size_t i = 0; i < drawn.size(); ++i) {
        GameObject& piece = *truck.child(static_cast<int>(i));
        now.push_back(piece.localPosition());
        if (piece.name().rfind("wheel_", 0) == 0)
          EXPECT_EQ(piece.localPosition(), drawn[i]) << piece.name();
        else
          EXPECT_LE(distance(piece.localPosition(), drawn[i]), kFewUnits) << piece.name();
        if (!first.empty()) moved = std::max(moved, distance(now.back(), first[i]));
      }
      if (first.empty()) first = now;
    }
    EXPECT_GE(moved, 1.5f) << "a frozen picture";
    if (!*c.tap) continue;

    ASSERT_EQ(run.play(std::string("tap ") + c.tap), 0);
    ASSERT_EQ(matching(run, "enabled", enabled("Springs", c.truck, false)).size(), 1u);
    ASSERT_EQ(run.play("wait 0.05"), 0);
    for (size_t i = 0; i < drawn.size(); ++i) {
      GameObject& piece = *truck.child(static_cast<int>(i));
      if (piece.name() != "chassis") continue;
      EXPECT_EQ(piece.localPosition(), drawn[i]);
      EXPECT_EQ(piece.localRotation().z, 0);
    }
  }
}

GameObject* descendant(GameObject& o, const std::string& name) {
  for (auto& c : o.children()) {
    if (c->name() == name) return c.get();
    if (GameObject* d = descendant(*c, name)) return d;
  }
  return nullptr;
}

// Which way a truck faces as the child sees it: +1 right, -1 left. Its front wheel is ahead of its
// back wheel, and the wheel's picture is drawn that way round (a truck whose pieces were moved
// without turning their pictures would show every piece back to front).
int facing(GameObject& truck) {
  GameObject* back = descendant(truck, "wheel_back");
  GameObject* front = descendant(truck, "wheel_front");
  if (!back || !front) {
    ADD_FAILURE() << truck.name() << " has no wheels";
    return 0;
  }
  const int byPlace = front->position().x > back->position().x ? 1 : -1;
  Affine m = front->worldMatrix();
  const int byPicture = m.a * m.d - m.b * m.c > 0 ? 1 : -1;
  EXPECT_EQ(byPlace, byPicture) << truck.name() << ": wheels placed one way, drawn the other";
  return byPlace;
}

// The truck goes the way it faces: over the next second it moves that way.
void expectDrivesForward(GameRun& run, GameObject& truck, int faces, const char* when) {
  const float from = truck.position().x;
  ASSERT_EQ(run.play("wait 1"), 0);
  EXPECT_EQ(truck.position().x > from ? 1 : -1, faces) << when;
}

// One machine, not two: the truck the child builds faces the way it works on the site, it leaves
// the bench and comes to and from the pump forwards, and it stands in the wash the way it left the
// site.
TEST(MachineFacing, EachMachineFacesOneWayInTheWorkshopOnItsSiteAndInTheWash) {
  for (const Parked& c : kParked) {
    if (!*c.built) continue;
    SCOPED_TRACE(c.truck);
    const std::string id = c.built;
    const std::string bay = "Workshop/AssemblingPanel/Trucks/" + id;
    GameRun run("AssemblingScene", c.select);
    ASSERT_EQ(run.play("wait 0.5"), 0) << run.message();
    const int faces = facing(run.at(bay + "/truckbody"));
    GameObject& finished = run.at(bay + "/Truck/" + id);
    EXPECT_EQ(facing(finished), faces) << "the finished truck";
    // The parts in the list are the truck's own pieces, turned as they will stand on it, and each
    // still finds its place on the turned body.
    GameObject& list = run.at(bay + "/bar/Viewport/Content");
    Affine turned = list.worldMatrix();
    EXPECT_EQ(turned.a * turned.d - turned.b * turned.c > 0 ? 1 : -1, faces) << "the parts list";
    std::string build;
    for (auto& part : list.children())
      build += "drag " + bay + "/bar/Viewport/Content/" + part->name() + " to " + bay + "/truckbody/slot_" +
               part->name() + " 0.5\n";
    ASSERT_EQ(run.play(build + "wait 2.2"), 0);
    EXPECT_EQ(run.script<Assembling2>().partsCount, list.childCount());
    expectDrivesForward(run, finished, faces, "off the bench");

    ASSERT_EQ(run.play("wait 1.5"), 0);
    GameObject& atPump = run.at("Workshop/FuelingPanel/Lanes/" + id + "Lane/" + id);
    EXPECT_EQ(facing(atPump), faces) << "at the pump";
    expectDrivesForward(run, atPump, faces, "coming to the pump");
    ASSERT_EQ(run.play("wait 6\ntap fueling2.pumpNozel\npress Workshop/FuelingPanel/PumpButton\nwait 3.5\n"
                       "release Workshop/FuelingPanel/PumpButton\nwait 1.5"),
              0);
    expectDrivesForward(run, atPump, faces, "leaving the pump");

    ASSERT_EQ(run.play("until-scene ConstructionScene 20\nwait 5"), 0) << run.message();
    EXPECT_EQ(facing(run.at(c.truck)), faces) << "on the site";

    GameRun wash("WashingScene", c.select);
    ASSERT_EQ(wash.play("wait 0.5"), 0) << wash.message();
    EXPECT_EQ(facing(wash.at("Canvas/Trucks/" + id)), faces) << "in the wash";
  }
}

// What of the object and its children is drawn, as one rectangle on screen in pixels.
std::optional<Rect> drawnRect(GameRun& run, GameObject& o) {
  std::optional<Rect> r;
  if (auto* image = o.get<Image>(); image && image->enabled() && o.activeInHierarchy())
    if (auto at = run.engine.input().screenRect(o)) r = *at;
  for (auto& c : o.children())
    if (auto inner = drawnRect(run, *c)) {
      if (!r) {
        r = inner;
        continue;
      }
      float x1 = std::max(r->x + r->w, inner->x + inner->w), y1 = std::max(r->y + r->h, inner->y + inner->h);
      r->x = std::min(r->x, inner->x), r->y = std::min(r->y, inner->y);
      r->w = x1 - r->x, r->h = y1 - r->y;
    }
  return r;
}

// A machine waiting for the child stands wholly on the screen, on the shapes of a tablet, a
// phone and a wide phone: none has its cab or its tools cut off by an edge.
TEST(MachineLife, AParkedMachineIsWhollyOnScreen) {
  for (const char* screen : {"1024,768", "1920,1080", "2400,1080"}) {
    for (const Parked& c : kParked) {
      SCOPED_TRACE(c.truck + " on " + screen);
      GameRun run("ConstructionScene", c.select, {"--screen", screen});
      ASSERT_EQ(run.play("wait 5"), 0) << run.message();
      auto r = drawnRect(run, run.at(c.truck));
      ASSERT_TRUE(r.has_value());
      const ScreenMapping shape = run.engine.screen();
      EXPECT_GE(r->x, 0);
      EXPECT_LE(r->x + r->w, shape.screenW);
      EXPECT_GE(r->y, 0);
      EXPECT_LE(r->y + r->h, shape.screenH);
    }
  }
}

// One step of a delivery job: what a tap throws, and the parts it throws them from.
struct Delivery {
  const char* select;
  const char* tap;
  std::function<std::pair<std::vector<ThrowStep>, std::vector<GameObject*>>(GameRun&)> job;
};

template <class Job>
std::pair<std::vector<ThrowStep>, std::vector<GameObject*>> structureOf(GameRun& run) {
  return {run.script<Job>().steps, run.script<Job>().structure};
}
template <class Job>
std::pair<std::vector<ThrowStep>, std::vector<GameObject*>> paintOf(GameRun& run) {
  return {run.script<Job>().steps, run.script<Job>().paintParts};
}

const Delivery kDeliveries[] = {
    {"1:5", "RodFilling2.tap",
     [](GameRun& r) {
       return std::pair{r.script<RodFilling2>().steps, r.script<RodFilling2>().rod};
     }},
    {"1:7", "StructureHouse1.tap", structureOf<StructureHouse1>},
    {"2:7", "StructureHouse2.tap", structureOf<StructureHouse2>},
    {"3:8", "PaintingHouse2.tap", paintOf<PaintingHouse<3>>},
    {"4:8", "PaintingHouse3.tap", paintOf<PaintingHouse<4>>},
};

// Each thrown part comes down with weight: as it lands it squashes flatter and wider and the dust
// rises, and once it has settled it stands exactly on its landing spot at its own scale.
TEST(Landing, EveryThrownPartSquashesRaisesDustAndSettlesOnItsSpot) {
  for (const Delivery& c : kDeliveries) {
    SCOPED_TRACE(c.tap);
    GameRun run("ConstructionScene", c.select);
    ASSERT_EQ(run.play("wait 5"), 0) << run.message();
    auto [steps, parts] = c.job(run);
    ASSERT_FALSE(steps.empty());
    const ThrowStep& step = steps[0];
    ASSERT_FALSE(step.throws.empty());
    std::vector<Vec3> scales;
    for (const Throw& t : step.throws) scales.push_back(parts.at(static_cast<size_t>(t.part))->localScale());
    ASSERT_EQ(run.play(std::string("tap ") + c.tap), 0);
    double tapped = run.times("sound", "clip", "controller").at(0);
    float longest = 0;
    for (const Throw& t : step.throws) longest = std::max(longest, t.seconds);
    ASSERT_EQ(run.play("wait " + std::to_string(longest + 0.5f)), 0);

    auto dust = timesOf(run, "particle", {{"obj", "Site/Effects/landingDust"}, {"action", "play"}});
    for (size_t i = 0; i < step.throws.size(); ++i) {
      const Throw& t = step.throws[i];
      GameObject& part = *parts.at(static_cast<size_t>(t.part));
      SCOPED_TRACE(objectPath(part));
      bool squashed = false;
      for (const json& e : matching(run, "tween", {{"obj", objectPath(part)}, {"kind", "scale"}}))
        if (std::abs(e["t"].get<double>() - (tapped + t.seconds)) <= kFrame &&
            std::abs(e["to"][1].get<float>()) < std::abs(scales[i].y) &&
            std::abs(e["to"][0].get<float>()) > std::abs(scales[i].x))
          squashed = true;
      EXPECT_TRUE(squashed);
      EXPECT_TRUE(std::any_of(dust.begin(), dust.end(),
                              [&](double d) { return std::abs(d - (tapped + t.seconds)) <= kFrame; }));
      EXPECT_EQ(part.localPosition(), t.to);
      EXPECT_EQ(part.localScale(), scales[i]);
    }
  }
}

// A log dropped onto the loader bumps down the same way, then rides the loader's springs at its
// own scale, a few units at most from where it is drawn.
TEST(Landing, ALogDropsOntoTheLoaderWithABump) {
  const std::string log = "Site/Panels/TreeCutting/Road/Loader/Log0";
  GameRun run("ConstructionScene", "2:10");
  Vec3 scale = run.at(log).localScale();
  ASSERT_EQ(run.play("wait 3\ntap TreeCutting2.handle\nwait 3"), 0) << run.message();
  double dropped = timesOf(run, "active", shown(log, true)).at(0);
  auto squash = matching(run, "tween", {{"obj", log}, {"kind", "scale"}});
  ASSERT_EQ(squash.size(), 2u);
  EXPECT_NEAR(squash[0]["t"].get<double>(), dropped, 2 * kFrame);
  auto dust = timesOf(run, "particle", {{"obj", "Site/Effects/landingDust"}});
  EXPECT_TRUE(
      std::any_of(dust.begin(), dust.end(), [&](double d) { return std::abs(d - dropped) <= 2 * kFrame; }));
  GameObject& piece = run.at(log);
  EXPECT_EQ(piece.localScale(), scale);
  EXPECT_LE(distance(piece.localPosition(), drawnPlaces("site_trucks/tree_loader.json").at(7)), 6);
}

// Driving in, the wheels turn with the distance: while its spinners are on, each wheel of the mixer
// turns the road it has rolled over its radius, counter-clockwise as the truck rolls left. The body
// rides still until the truck stands, even once the job has parked it.
TEST(MachineLife, DrivingInTheWheelsRollAndTheBodyWaitsUntilTheTruckStands) {
  GameRun run("ConstructionScene", "1:6");
  const std::string mixer = "Site/Panels/CementFilling/Lane/Mixer";
  GameObject& truck = run.at(mixer);
  float from = truck.localPosition().x;
  GameObject& back = run.at(mixer + "/wheel_back");
  for (int frame = 0; frame < 300 && back.get<Rotator>()->enabled(); ++frame)
    ASSERT_EQ(run.play("wait 0.016"), 0);
  ASSERT_FALSE(back.get<Rotator>()->enabled());
  float road = from - truck.localPosition().x;
  ASSERT_GT(road, 1000);
  for (const char* name : {"wheel_back", "wheel_front"}) {
    GameObject& wheel = run.at(mixer + "/" + name);
    float radius = wheel.localRect()->w * std::abs(wheel.localScale().x) / 2;
    float turned = wheel.localRotation().z * std::numbers::pi_v<float> / 180 * radius;
    // The spinners follow the truck a frame behind.
    EXPECT_NEAR(turned, road, road * 0.05f) << name;
  }

  // Parked while it still glides the last of its drive, the mixer holds its body still until it stands.
  ASSERT_EQ(matching(run, "enabled", enabled("Springs", mixer, true)).size(), 1u);
  std::vector<Vec3> drawn = drawnPlaces("site_trucks/cement_mixer.json");
  for (int frame = 0; frame < 20; ++frame) {
    float x = truck.localPosition().x;
    ASSERT_EQ(run.play("wait 0.016"), 0);
    if (truck.localPosition().x == x) break;
    for (size_t i = 0; i < drawn.size(); ++i)
      EXPECT_EQ(truck.child(static_cast<int>(i))->localPosition(), drawn[i])
          << truck.child(static_cast<int>(i))->name();
  }
}

}  // namespace
}  // namespace dig::test
