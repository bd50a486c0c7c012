/*
 * Drives scene JSON through the loader into live objects and checks the objects or the fault
 * message that come out. The tests take two ways in: whole scenes go through the world, by name
 * from the build list, while single files written on the spot go straight to SceneReader. A load
 * asked for with requestLoad shows its result after a frame has run, so the tests step one before
 * looking. A fault met that way ends up in the world's lastError and the old scene stays, while
 * SceneReader throws a LoadError.
 */
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/loader.h"
#include "platform/preload.h"
#include "platform/services.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

// References are compared by address, so a field has to point at the very object that the path
// finds in the loaded scene, not at an equal copy of it.
TEST(Scene, FieldsReferencesAndInstancesAreFilledFromSceneData) {
  TestGame g;
  g.load("First");
  Probe& root = g.script<Probe>("Root");
  EXPECT_EQ(root.label, "root");
  EXPECT_EQ(root.other, &g.at("Root/Hidden/Deep"));
  ASSERT_EQ(root.list.size(), 2u);
  EXPECT_EQ(root.list[0], &g.at("Root/Child"));
  // A null reference keeps its slot in the list. Dropping it would shift the entries after it and
  // break code that goes by index.
  EXPECT_EQ(root.list[1], nullptr);

  // An instance takes its overrides; its own references point inside the instanced file.
  Probe& a = g.script<Probe>("BadgeA");
  EXPECT_EQ(a.label, "badge-a");
  // The override reaches an object outside the instanced file. BadgeB has no such override, so its
  // reference lands on its own Label, not on BadgeA's, though both come from instances.
  EXPECT_EQ(a.other, &g.at("Root"));
  EXPECT_EQ(g.at("BadgeA/Label").get<Text>()->text(), "A");
  EXPECT_EQ(g.at("BadgeA").localPosition(), (Vec3{100, 200, 0}));
  Probe& b = g.script<Probe>("BadgeB");
  EXPECT_EQ(b.other, &g.at("BadgeB/Label"));
  EXPECT_FALSE(g.at("BadgeB").activeSelf());
  EXPECT_EQ(g.at("BadgeB/Label").get<Text>()->text(), "?");
  // A sprite sized by nothing else takes its own size.
  EXPECT_EQ(g.at("Canvas/Item").size(), (Vec2{120, 80}));
}

// A throw is written as a row of four numbers: part, x, y, seconds. The row [0, 143.5, 123, 1.6]
// becomes part 0 going to (143.5, 123, 0) in 1.6 s, with z filled in as 0.
TEST(Scene, AStepTableReadsAsTheStepsItDescribes) {
  TestGame g;
  std::string file = tempDir() + "/steps.json";
  writeFile(file, R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [
      {"throws": [[2, -68, -405, 0.3], [0, 143.5, 123, 1.6]], "hide": [0, 1]},
      {"show": [1], "pause": false}]}}]}]})");
  auto roots = SceneReader(g.engine).load(file);
  Probe* p = roots.at(0)->get<Probe>();
  ASSERT_EQ(p->steps.size(), 2u);
  const ThrowStep& first = p->steps[0];
  ASSERT_EQ(first.throws.size(), 2u);
  EXPECT_EQ(first.throws[0].part, 2);
  EXPECT_EQ(first.throws[1].to, (Vec3{143.5f, 123, 0}));
  EXPECT_FLOAT_EQ(first.throws[1].seconds, 1.6f);
  EXPECT_EQ(first.hide, (std::vector<int>{0, 1}));
  // The first step says nothing of pause, so this checks the default. The second step sets it to
  // false.
  EXPECT_TRUE(first.pause);
  EXPECT_EQ(p->steps[1].show, (std::vector<int>{1}));
  EXPECT_FALSE(p->steps[1].pause);
}

TEST(Scene, AKeptAliveObjectSurvivesALoadAndTheOldSceneGoes) {
  TestGame g;
  g.load("First");
  g.frames(1);  // the keeper keeps itself alive on its first frame
  GameObject* keeper = &g.at("Keeper");
  // The weak pointer can be asked after the load whether the child is still there; a plain pointer
  // would dangle once the old scene is freed.
  Weak<GameObject> child = &g.at("Root/Child");
  ASSERT_TRUE(g.engine.world().requestLoad("Second"));
  g.frames(1);
  EXPECT_EQ(g.engine.world().sceneName(), "Second");
  EXPECT_FALSE(child);
  // Two roots are now called Keeper, and a search by path gives the first in root order, which is
  // the one belonging to the loaded scene.
  EXPECT_EQ(g.engine.world().findPath("Keeper"), g.engine.world().roots().front());
  // The loaded scene's own Keeper comes first; the kept one is still there after it.
  auto roots = g.engine.world().roots();
  // The same address as before the load shows that the object itself was carried over, not built
  // again from the file.
  EXPECT_EQ(roots.back(), keeper);
  EXPECT_EQ(keeper->get<Probe>()->label, "keeper");
}

// destroy() only marks an object, and the load comes before the end of the frame that would carry
// it out. The child is then due to go twice, with its scene and by its own destroy, while the
// keeper outlives the scene but not its destroy.
TEST(Scene, ALoadWhileADestroyIsPendingFreesEachObjectOnce) {
  TestGame g;
  g.load("First");
  // The keeper must have had its first frame by now, or it would simply go with the scene and the
  // second case would not be tested.
  g.frames(1);
  g.engine.world().destroy(g.at("Root/Child"));  // goes with the scene
  g.engine.world().destroy(g.at("Keeper"));      // kept alive, still destroyed at the end of the frame
  g.load("Second");
  g.frames(1);
  // A third root here would be the old keeper, left over because the load lost its pending
  // destroy.
  EXPECT_EQ(g.engine.world().roots().size(), 2u);  // Second's own Keeper and Lonely
}

// A name or number that is not in the build list is refused at the request. Broken is in the list,
// so its request is accepted and the fault only shows when the load is carried out.
TEST(Scene, AnUnknownSceneOrABrokenFileChangesNothing) {
  TestGame g;
  g.load("First");
  EXPECT_FALSE(g.engine.world().requestLoad("Nowhere"));
  EXPECT_FALSE(g.engine.world().requestLoad(7));
  ASSERT_TRUE(g.engine.world().requestLoad("Broken"));
  g.frames(1);
  EXPECT_EQ(g.engine.world().sceneName(), "First");
  // The old scene's objects must still be there, so a load may not take them down before the new
  // file has been built without a fault.
  EXPECT_NO_THROW(g.at("Root/Child"));
  EXPECT_EQ(g.engine.world().lastError(),
            "scenes/broken.json: Root/Leaf: \"Probe.other\": no object \"Root/Nowhere\"");
}

// A loading screen reads the next scene's file for its preload list (at once, or on a worker as a
// window does); the scene's load then builds from that reading, not from the file again. A file
// that can't be read leaves no reading, and its load says why, as a load without a loading screen
// does.
TEST(Scene, TheNextScenesLoadBuildsFromTheReadingItsPreloadListMade) {
  // The preloader needs a renderer to tell its list to; this one ignores whatever it is given.
  struct NoScreen : Renderer {
    void draw(const DrawList&) override {}
    bool screenshot(const DrawList&, const std::string&, std::string&) override { return false; }
  };
  const std::function<void(TestGame&, const std::string&)> readings[] = {
      [](TestGame& g, const std::string& scene) { scenePreloadList(g.engine, scene); },
      [](TestGame& g, const std::string& scene) {
        Preloader preload;
        NoScreen screen;
        g.engine.app().expectScene(scene);
        preload.frameDone(g.engine, screen);
        // Waits for the worker to finish with the file. Otherwise it could still be reading when
        // the test overwrites the scene, and would see the cut-off text.
        preload.finishReading();
      },
  };
  for (const auto& readAhead : readings) {
    std::string root = tempDir() + "/data";
    // The test spoils a scene file, so it works on a copy of the data. The copy does not
    // overwrite, so it needs a folder that does not hold these files yet.
    std::filesystem::copy(DIG_TEST_DATA, root, std::filesystem::copy_options::recursive);
    TestGame g;
    g.engine.assets().setRoot(root);
    ASSERT_EQ(g.engine.world().loadBuildList(g.engine.assets().scenesDir() + "/build.json"), "");
    g.load("First");
    World& world = g.engine.world();

    readAhead(g, "Second");
    // The file changes after the loading screen read it: the load still builds what was read.
    writeFile(world.buildFileOf("Second"), "{\"objects\": [");
    // The file now holds JSON that stops after an opening bracket, so a load that went back to it
    // would fail and leave First in place.
    ASSERT_TRUE(world.requestLoad("Second"));
    g.frames(1);
    EXPECT_EQ(world.sceneName(), "Second");
    EXPECT_EQ(g.at("Lonely").get<Probe>()->label, "lonely");
    // The reading is for that one load: the next reads the file as it is now.
    ASSERT_TRUE(world.requestLoad("First"));
    g.frames(1);
    ASSERT_TRUE(world.requestLoad("Second"));
    g.frames(1);
    EXPECT_EQ(world.sceneName(), "First");
    // rfind with position 0 tests for a prefix. The column is left open, and the rest of the
    // message is only printed on failure.
    EXPECT_EQ(world.lastError().rfind("scenes/second.json: line 1, column ", 0), 0u) << world.lastError();

    readAhead(g, "Broken");
    // Reading Broken ahead fails, but lastError still holds the message of the failed load of
    // Second.
    EXPECT_EQ(world.lastError().rfind("scenes/second.json", 0), 0u) << "the message waits for the load";
    ASSERT_TRUE(world.requestLoad("Broken"));
    g.frames(1);
    EXPECT_EQ(world.sceneName(), "First");
    EXPECT_EQ(world.lastError(),
              "scenes/broken.json: Root/Leaf: \"Probe.other\": no object \"Root/Nowhere\"");
  }
}

// Each message has to begin with the file's path and contain the expected part, which leads from
// the object's path to the field and, in lists, the index.
TEST(Scene, TheLoaderNamesTheFileTheObjectAndTheFieldOfTheFirstFault) {
  struct Case {
    const char* name;
    std::string json;
    std::string message;
  };
  // Lines and columns count from 1. In the syntax case the second line has its first comma in
  // column 15 and the stray one in column 16, which is the one named. In the step table the first
  // throw is sound and the second step's has three numbers instead of four, hence
  // steps[1].throws[0].
  std::vector<Case> cases = {
      {"syntax", "{\"objects\": [\n  {\"name\": \"A\",,}]}", "line 2, column 16: not valid JSON"},
      {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", "A: \"colour\": unknown key"},
      {"unknown top-level key", R"({"generator": "tools/x.py", "objects": [], "colour": 1})",
       "\"colour\": unknown key"},
      {"generator not a name", R"({"generator": 3, "objects": []})",
       "\"generator\": expected the name of the script that wrote this file"},
      {"no name", R"({"objects": [{"children": []}]})", "\"name\": every object needs a name"},
      {"unknown type",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Rocket"}]}]}]})",
       "A/B: \"components[0].type\": no component or script class named \"Rocket\""},
      {"bad field",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]})",
       "A: \"Probe.speed\": expected a number"},
      {"unknown field",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]})",
       "A: \"Probe.sped\": no such field"},
      {"missing sprite",
       R"({"objects": [{"name": "A", "components": [{"type": "Image", "sprite": "nope"}]}]})",
       "A: \"components[0].sprite\": no sprite \"nope\" under assets/sprites"},
      {"bad method",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Button", "click": "Probe.Pong"}]}]})",
       "A: \"components[1].click\": Probe has no method Pong without an argument"},
      {"argument type",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Button", "click": {"call": "Probe.Poke", "arg": 3}}]}]})",
       "Probe has no method Poke taking that argument"},
      {"wrong component",
       R"({"objects": [{"name": "A", "components": [{"type": "Image"}]}, {"name": "B", "components": [{"type": "Probe", "fields": {"onPing": ["Dragger.Go"]}}]}]})",
       "B: \"Probe.onPing[0]\": no Dragger in the scene to call"},
      {"step table",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [{"throws": [[0, 1, 2, 0.3]]}, {"throws": [[1, 5, 6]]}]}}]}]})",
       "A: \"Probe.steps[1].throws[0]\": expected [part, x, y, seconds]"},
      {"step index",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [{"hide": [0, -1]}]}}]}]})",
       "A: \"Probe.steps[0].hide[1]\": expected an index from 0"},
      {"step duration",
       R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"steps": [{"throws": [[0, 1, 2, -1]]}]}}]}]})",
       "expected a duration from 0 to 86400 s"},
      {"escaping instance", R"({"objects": [{"instance": "../secret.json"}]})",
       "\"instance\": \"../secret.json\" is not a plain relative name"},
  };
  std::string dir = tempDir();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, so nothing that one load leaves behind can affect the next.
    TestGame g;
    std::string file = dir + "/case.json";
    writeFile(file, c.json);
    try {
      SceneReader(g.engine).load(file);
      // Reached only if the load did not throw. An exception of another type is not caught here,
      // and the test framework reports it as a failure.
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(c.message), std::string::npos) << m;
      EXPECT_EQ(m.rfind(file, 0), 0u) << m;
    }
  }
}

// Numbers are checked before they are narrowed to the type that holds them, and sizes before they
// can exhaust the stack or memory. Each case must end in a LoadError.
TEST(Scene, ValuesOutOfRangeAndUnusableNamesAreMessagesNotAborts) {
  struct Case {
    const char* name;
    std::string json;
    std::string message;
  };
  // Wraps one or more components in a single object A, so the expected messages start with A and
  // count components from 0.
  auto component = [](const std::string& c) {
    return R"({"objects": [{"name": "A", "components": [)" + c + "]}]}";
  };
  // The first square bracket is in column 13, so the 128th is in column 140. With the outer brace
  // it is the 129th level, the first one past the limit of 128.
  std::string deep = R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // The text before the first entry is 42 characters long, an entry 17, and each later one 18 with
  // its comma. The 10000th entry thus ends in column 180041, and the fault is named at the comma
  // after it, in column 180042.
  std::string many = R"({"objects": [{"name": "A", "components": [)";
  for (int i = 0; i < 100000; ++i) many += i ? R"(,{"type": "Image"})" : R"({"type": "Image"})";
  many += "]}]}";
  // Several values are picked for what a careless conversion would make of them: 1e39 is too large
  // for a float, 4294967296 cut to 32 bits would pass as index 0, and 18446744073709551615 would
  // turn into -1.
  std::vector<Case> cases = {
      {"beyond double", R"({"objects": [{"name": "A", "position": [1e400, 0]}]})",
       "line 1, column 41: a number too large to hold"},
      {"anchor", R"({"objects": [{"name": "A", "rect": {"anchorMin": [-1e30, 0]}}]})",
       "A: \"rect.anchorMin\": expected a number from -100 to 100"},
      {"position", R"({"objects": [{"name": "A", "position": [1e39, 0]}]})",
       "A: \"position\": expected a number from -1000000 to 1000000"},
      {"scale", R"({"objects": [{"name": "A", "scale": 1e30}]})", "A: \"scale\": expected a scale"},
      {"negative duration", component(R"({"type": "TweenAnimation", "to": 2, "duration": -1})"),
       "A: \"components[0].duration\": expected a duration from 0 to 86400 s"},
      {"loops", component(R"({"type": "TweenAnimation", "to": 2, "loops": 1e30})"),
       "A: \"components[0].loops\": expected a whole number of loops"},
      {"radius", component(R"({"type": "Collider", "shape": "circle", "radius": -5})"),
       "A: \"components[0].radius\": expected a number from 0 to 1000000"},
      {"count", component(R"({"type": "ParticleEffect", "burst": 1e30})"),
       "A: \"components[0].burst\": expected a whole number from 0 to 2000"},
      {"fill origin", component(R"({"type": "Image", "fillOrigin": 2.5})"),
       "A: \"components[0].fillOrigin\": expected a fill origin from 0 to 3"},
      {"key time",
       component(
           R"({"type": "AnimationController", "states": {"s": {"tracks": [{"prop": "alpha", "keys": [[-1, 0]]}]}}})"),
       "A: \"components[0].states.s.tracks[0].keys\": expected a duration"},
      {"argument",
       component(
           R"({"type": "Probe"}, {"type": "Button", "click": {"call": "Probe.Poke", "arg": 18446744073709551615}})"),
       "A: \"components[1].click.arg\": expected a 32-bit integer"},
      {"step index", component(R"({"type": "Probe", "fields": {"steps": [{"show": [4294967296]}]}})"),
       "A: \"Probe.steps[0].show[0]\": expected an index from 0"},
      {"step position",
       component(R"({"type": "Probe", "fields": {"steps": [{"throws": [[0, 1e39, 2, 0.3]]}]}})"),
       "A: \"Probe.steps[0].throws[0]\": expected a number from -1000000 to 1000000"},
      {"long sprite name", component(R"({"type": "Image", "sprite": ")" + std::string(100000, 'a') + "\"}"),
       "A: \"components[0].sprite\": the name is longer than 1024 bytes"},
      {"control byte in a name", R"({"objects": [{"name": "A\u0000B"}]})",
       "A\\x00B: \"name\": the name holds a NUL byte"},
      {"folder as instance", R"({"objects": [{"instance": "prefabs"}]})",
       "scenes/prefabs: cannot be read (instanced by"},
      {"nested 100000 deep", deep, "case.json: line 1, column 140: nested deeper than 128"},
      {"100000 components", many,
       "case.json: line 1, column 180042: a list or object of more than 10000 entries"},
  };
  std::string dir = tempDir();
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    std::string file = dir + "/case.json";
    writeFile(file, c.json);
    try {
      SceneReader(g.engine).load(file);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string m = e.what();
      // Only the start of the message is printed, as it may quote a name of 100000 characters.
      EXPECT_NE(m.find(c.message), std::string::npos) << m.substr(0, 300);
      // A message stays on one line, whatever the file put into the names it quotes.
      EXPECT_EQ(m.find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace dig::test
