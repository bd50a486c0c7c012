#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_support.h"
#include "platform/components.h"
#include "platform/world.h"
#include "sound/SoundManager2.h"
#include "workshop/ApplicatorListener.h"
#include "workshop/Assembling2.h"
#include "workshop/AssemblingManager2.h"

namespace dig::test {
namespace {

using nlohmann::json;

const std::string kPanel = "Workshop/AssemblingPanel";
const std::string kFueling = "Workshop/FuelingPanel";
const char* kTrucks[] = {"loader",  "tipper", "mixer",  "digger",    "cutter",
                         "carrier", "paint",  "plough", "demolition"};

std::string truckPath(const std::string& id) { return kPanel + "/Trucks/" + id; }
std::string partPath(const std::string& id, const std::string& part) {
  return truckPath(id) + "/bar/Viewport/Content/" + part;
}
std::string slotPath(const std::string& id, const std::string& part) {
  return truckPath(id) + "/truckbody/slot_" + part;
}
std::string dragToSlot(const std::string& id, const std::string& part) {
  return "drag " + partPath(id, part) + " to " + slotPath(id, part) + " 0.5\n";
}

Match shown(const std::string& obj, bool on) { return {{"obj", obj}, {"on", on}}; }

std::vector<std::string> soundsSince(GameRun& run, double t) {
  std::vector<std::string> out;
  for (auto& e : run.events("sound"))
    if (e["t"].get<double>() >= t - 1e-9) out.push_back(e["clip"]);
  return out;
}

bool under(const GameObject* o, const GameObject& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

int activeNamed(GameRun& run, const std::string& name) {
  int n = 0;
  run.engine.world().forEach([&](GameObject& o) { n += o.activeInHierarchy() && o.name() == name; });
  return n;
}

// The plan's truck for every sub-level, in both panels; the assembly director's lookups then find
// the shown truck's own list, finished truck, body and bar, and nothing else of those names.
TEST(WorkshopStart, ShowsThePlannedTruckInBothPanels) {
  struct Case {
    int sub;
    int truck;  // -1: none
  };
  for (Case c : {Case{1, 7}, Case{2, 0}, Case{3, 3}, Case{4, 1}, Case{5, 5}, Case{6, 2}, Case{7, 5},
                 Case{8, 6}, Case{9, 5}, Case{10, 4}, Case{11, 8}, Case{0, -1}}) {
    GameRun run("AssemblingScene", c.sub ? "2:" + std::to_string(c.sub) : "");
    ASSERT_EQ(run.play("wait 0.1"), 0);
    auto& manager = run.script<AssemblingManager2>();
    ASSERT_EQ(manager.truck.size(), 9u);
    ASSERT_EQ(manager.Fueltruck.size(), 9u);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(manager.truck[i]->activeSelf(), i == c.truck) << "sub-level " << c.sub << " truck " << i;
      EXPECT_EQ(manager.Fueltruck[i]->activeSelf(), i == c.truck) << "sub-level " << c.sub << " truck " << i;
    }
    auto& director = run.script<Assembling2>();
    EXPECT_EQ(Assembling2::instance.get(), &director);
    if (c.truck < 0) {
      EXPECT_EQ(director.contentContainer, nullptr);
      EXPECT_EQ(director.partsToPlace(), 0);
      continue;
    }
    const GameObject& shownTruck = *manager.truck[c.truck];
    EXPECT_EQ(shownTruck.name(), kTrucks[c.truck]);
    for (const char* name : {"Content", "Truck", "truckbody", "bar"})
      EXPECT_EQ(activeNamed(run, name), 1) << name << ", sub-level " << c.sub;
    EXPECT_TRUE(under(director.contentContainer, shownTruck)) << c.sub;
    EXPECT_TRUE(under(director.truckContoller, shownTruck)) << c.sub;
    EXPECT_TRUE(under(director.truckbody, shownTruck)) << c.sub;
    EXPECT_TRUE(under(director.bar, shownTruck)) << c.sub;
    EXPECT_EQ(director.partsToPlace(), director.contentContainer->childCount());
    EXPECT_GE(director.partsToPlace(), 3);
  }
}

TEST(WorkshopStart, SilencesTheLoopsLeftRunning) {
  GameRun run("AssemblingScene", "1:2");
  SoundManager2* sound = SoundManager2::instance(run.engine);
  ASSERT_NE(sound, nullptr);
  sound->PlayPetrolfillingSound();
  sound->PlayTruckIdleSound();
  sound->PlaydemolishSound();
  ASSERT_EQ(run.play("wait 0.1"), 0);
  std::vector<std::string> paused;
  for (auto& e : run.events("loop"))
    if (e["action"] == "pause") paused.push_back(e["source"]);
  EXPECT_EQ(paused, (std::vector<std::string>{"demolish", "petrolFill", "truckIdle"}));
}

// Sub-level 2 builds the loader: engine, cab, arm and bucket.
TEST(WorkshopParts, APartDroppedOnItsSlotIsPlacedWithACelebration) {
  GameRun run("AssemblingScene", "1:2");
  ASSERT_EQ(run.play("wait 0.2\n" + dragToSlot("loader", "engine") + "wait 1.2"), 0);
  const std::string slot = slotPath("loader", "engine");
  const std::string part = partPath("loader", "engine");
  const std::string hint = truckPath("loader") + "/truckbody/hint_engine";

  auto placed = timesOf(run, "enabled", {{"comp", "Image"}, {"obj", slot}, {"on", true}});
  ASSERT_EQ(placed.size(), 1u);
  double t = placed[0];
  auto tweens = matching(run, "tween", {{"obj", slot}});
  ASSERT_EQ(tweens.size(), 2u);
  EXPECT_EQ(tweens[0]["kind"], "rotate");
  EXPECT_EQ(tweens[0]["to"], json({0.0, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(tweens[0]["dur"].get<double>(), 0.5);
  EXPECT_EQ(tweens[1]["kind"], "scale");
  EXPECT_EQ(tweens[1]["to"], json({1.0, 1.0, 1.0}));
  EXPECT_DOUBLE_EQ(tweens[1]["dur"].get<double>(), 1.0);
  EXPECT_EQ(timesOf(run, "enabled", {{"comp", "Collider"}, {"obj", slot}, {"on", false}}),
            std::vector<double>{t});
  EXPECT_EQ(timesOf(run, "active", shown(part, false)), std::vector<double>{t});
  EXPECT_FALSE(run.at(hint).activeSelf());

  // One of the two placement effects, at the slot; then the task effect.
  GameObject& slotObject = run.at(slot);
  auto effects = matching(run, "particle", {{"action", "play"}});
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_TRUE(effects[0]["obj"] == "Workshop/Effects/Stars" ||
              effects[0]["obj"] == "Workshop/Effects/Hearts");
  EXPECT_NEAR(effects[0]["pos"][0].get<double>(), slotObject.position().x, 0.01);
  EXPECT_NEAR(effects[0]["pos"][1].get<double>(), slotObject.position().y, 0.01);
  EXPECT_EQ(effects[0]["pos"][2], 0.0);
  EXPECT_EQ(effects[1]["obj"], "Workshop/Effects/taskComplete");

  auto& director = run.script<Assembling2>();
  EXPECT_EQ(director.partsCount, 1);
  // The list is clipped again, and the part's drag ended with the placement: no exit sound.
  EXPECT_TRUE(run.at(truckPath("loader") + "/bar/Viewport").get<Mask>()->enabled());
  auto sounds = soundsSince(run, t);
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0].rfind("particle[", 0), 0u);
  EXPECT_EQ(sounds[1].rfind("voiceOver[", 0), 0u);
  EXPECT_EQ(sounds[2], "enter");
  // The placed slot stands straight and full size.
  EXPECT_NEAR(slotObject.localRotation().z, 0, 1e-4);
  EXPECT_NEAR(slotObject.localScale().x, 1, 1e-4);
}

// Let go anywhere but its own slot (over another part's slot, or over another part of the list),
// the part goes back to its place in the list.
TEST(WorkshopParts, APartDroppedElsewhereGoesBack) {
  for (const std::string& to : {slotPath("loader", "bucket"), partPath("loader", "bucket")}) {
    GameRun run("AssemblingScene", "1:2");
    ASSERT_EQ(run.play("wait 0.2"), 0);
    GameObject& part = run.at(partPath("loader", "engine"));
    Vec2 home = part.anchoredPosition();
    ASSERT_EQ(run.play("drag " + partPath("loader", "engine") + " to " + to + " 0.5\nwait 0.2"), 0);
    EXPECT_TRUE(part.activeSelf()) << to;
    EXPECT_EQ(part.anchoredPosition(), home) << to;
    EXPECT_EQ(part.localScale(), (Vec3{1, 1, 1})) << to;
    EXPECT_TRUE(run.at(truckPath("loader") + "/bar/Viewport").get<Mask>()->enabled()) << to;
    EXPECT_FALSE(run.at(truckPath("loader") + "/truckbody/hint_engine").activeSelf()) << to;
    // The hint showed while it was dragged.
    EXPECT_EQ(matching(run, "active", shown(truckPath("loader") + "/truckbody/hint_engine", true)).size(),
              1u);
    EXPECT_FALSE(run.at(slotPath("loader", "engine")).get<Image>()->enabled()) << to;
    EXPECT_FALSE(run.at(slotPath("loader", "bucket")).get<Image>()->enabled()) << to;
    EXPECT_EQ(run.script<Assembling2>().partsCount, 0) << to;
    auto sounds = soundsSince(run, 0);
    EXPECT_EQ(sounds, (std::vector<std::string>{"itemPick", "exit"})) << to;
    EXPECT_TRUE(matching(run, "particle", {}).empty()) << to;
  }
}

// Sub-level 10 builds the cutter, with five parts: only the fifth placement completes it.
TEST(WorkshopParts, TheLastPlacementSendsTheTruckOffAndOpensTheFuelPump) {
  GameRun run("AssemblingScene", "1:10");
  std::string plays = "wait 0.2\n";
  for (const char* p : {"turret", "logs", "crane", "cab"}) plays += dragToSlot("cutter", p);
  ASSERT_EQ(run.play(plays + "wait 3"), 0);
  auto& director = run.script<Assembling2>();
  ASSERT_EQ(director.partsToPlace(), 5);
  EXPECT_EQ(director.partsCount, 4);
  EXPECT_TRUE(matching(run, "particle", {{"obj", "Workshop/Effects/levelComplete"}}).empty());

  ASSERT_EQ(run.play(dragToSlot("cutter", "saw") + "wait 5"), 0);
  EXPECT_EQ(director.partsCount, 5);
  double last =
      timesOf(run, "enabled", {{"comp", "Image"}, {"obj", slotPath("cutter", "saw")}, {"on", true}}).at(0);
  const std::string finished = truckPath("cutter") + "/Truck/cutter";
  auto off = timesOf(run, "active", shown(finished, true));
  ASSERT_EQ(off.size(), 1u);
  EXPECT_NEAR(off[0] - last, 2, kFrame);
  auto drive = matching(run, "tween", {{"obj", finished}, {"kind", "localMove"}});
  ASSERT_EQ(drive.size(), 1u);
  EXPECT_EQ(drive[0]["to"], json({2855.0, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(drive[0]["dur"].get<double>(), 10.0);
  EXPECT_EQ(timesOf(run, "active", shown(truckPath("cutter") + "/truckbody", false)), off);
  EXPECT_EQ(timesOf(run, "active", shown(truckPath("cutter") + "/bar", false)), off);
  EXPECT_EQ(timesOf(run, "particle", {{"obj", "Workshop/Effects/levelComplete"}}), off);
  EXPECT_EQ(timesOf(run, "sound", {{"clip", "levelComplete"}}), off);

  auto panelOff = timesOf(run, "active", shown(kPanel, false));
  ASSERT_EQ(panelOff.size(), 1u);
  EXPECT_NEAR(panelOff[0] - last, 4.5, kFrame);
  EXPECT_EQ(timesOf(run, "active", shown(kFueling, true)), panelOff);
}

// The carrier goes to three kinds of job, and carries in the workshop already what it brings to
// each: the rods, the house's building blocks, the house's garden. From the first frame the load on
// the list, its place and outline on the body, the finished truck and the truck at the pump all
// show the one load, and the load still fits its place.
TEST(WorkshopParts, TheCarrierIsBuiltWithTheLoadOfItsJob) {
  const std::string load = "rods";
  const std::string pictures[] = {partPath("carrier", load), slotPath("carrier", load),
                                  truckPath("carrier") + "/truckbody/hint_" + load,
                                  truckPath("carrier") + "/Truck/carrier/parts/" + load,
                                  kFueling + "/Lanes/carrierLane/carrier/parts/" + load};
  std::set<std::string> loads;
  for (const char* select : {"1:5", "2:7", "3:7", "1:9", "2:9", "3:9", "4:9"}) {
    SCOPED_TRACE(select);
    GameRun run("AssemblingScene", select);
    ASSERT_EQ(run.play("wait 0.01"), 0);
    const std::string shown = run.at(pictures[0]).get<Image>()->sprite();
    for (const std::string& p : pictures) EXPECT_EQ(run.at(p).get<Image>()->sprite(), shown) << p;
    loads.insert(shown);
    ASSERT_EQ(run.play(dragToSlot("carrier", load) + "wait 1"), 0);
    EXPECT_FALSE(run.at(partPath("carrier", load)).activeSelf());
    EXPECT_TRUE(run.at(slotPath("carrier", load)).get<Image>()->enabled());
  }
  // The houses' structures take one load between them; each house's garden is its own.
  EXPECT_EQ(loads.size(), 6u);
  EXPECT_FALSE(loads.contains("trucks/carrier/rods")) << "the same coloured bars for every job";
}

TEST(WorkshopParts, NextBeforeAnyPartSwitchesToTheFuelPump) {
  GameRun run("AssemblingScene", "1:2");
  ASSERT_EQ(run.play("wait 0.2\ntap Workshop/AssemblingPanel/Next\nwait 0.1"), 0);
  EXPECT_FALSE(run.at(kPanel).activeSelf());
  EXPECT_TRUE(run.at(kFueling).activeSelf());
  EXPECT_EQ(soundsSince(run, 0), std::vector<std::string>{"otherbtn"});
  EXPECT_EQ(run.script<Assembling2>().partsCount, 0);
}

// A child drags every part everywhere, twice and fast, and presses next in between: nothing breaks,
// and each part is counted once.
TEST(WorkshopParts, RepeatedAndWildDragsCountEachPartOnce) {
  GameRun run("AssemblingScene", "1:2");
  std::string plays = "wait 0.2\n";
  for (const char* p : {"engine", "cab"}) {
    plays += dragToSlot("loader", p);
    plays += dragToSlot("loader", p);  // the part is gone: the press lands on the bar
    plays += "drag " + slotPath("loader", p) + " to " + partPath("loader", "arm") + " 0.1\n";
  }
  plays += "drag " + partPath("loader", "arm") + " to " + partPath("loader", "bucket") + " 0.05\n";
  ASSERT_EQ(run.play(plays + "wait 0.5"), 0);
  EXPECT_EQ(run.script<Assembling2>().partsCount, 2);
  EXPECT_EQ(matching(run, "enabled", {{"comp", "Image"}, {"on", true}}).size(), 2u);
  EXPECT_TRUE(run.at(truckPath("loader") + "/bar/Viewport").get<Mask>()->enabled());
}

}  // namespace
}  // namespace dig::test
