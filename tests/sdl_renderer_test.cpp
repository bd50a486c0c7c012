#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "game_support.h"
#include "platform/assets.h"
#include "platform/components.h"
#include "platform/draw.h"
#include "platform/preload.h"
#include "platform/regular_file.h"
#include "platform/sdl/disk_cache.h"
#include "platform/sdl/mesh.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/pictures_ahead.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_renderer.h"
#include "platform/services.h"
#include "platform/world.h"
#include "test_support.h"

namespace dig::test {
namespace {

using sdl::Picture;
using Rgba = Picture::Rgba;

constexpr Color kClear{0, 0, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Rgba kBlackPx{0, 0, 0, 255};
constexpr Rgba kRedPx{255, 0, 0, 255};
constexpr Rgba kBluePx{0, 0, 255, 255};
constexpr Rgba kYellowPx{255, 255, 0, 255};

// Left half blue, right half yellow: which way up a sprite landed shows in any pixel.
constexpr const char* kHalvesSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect x="0" y="0" width="50" height="100" fill="#0000ff"/>)"
    R"(<rect x="50" y="0" width="50" height="100" fill="#ffff00"/></svg>)";

bool near(Rgba a, Rgba b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string show(Rgba p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

struct SdlRendererTest : ::testing::Test {
  Engine engine;
  std::string dir = tempDir();

  void SetUp() override {
    std::filesystem::create_directories(dir + "/assets/sprites/test");
    writeFile(dir + "/assets/sprites/test/halves.svg", kHalvesSvg);
    engine.assets().setRoot(dir);
    if (const char* old = getenv("XDG_CACHE_HOME")) oldCache = old;
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
  }
  void TearDown() override {
    if (oldCache)
      setenv("XDG_CACHE_HOME", oldCache->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
  }
  std::optional<std::string> oldCache;

  // `prefetched`: the renderer has drawn this list ahead beforehand; `pictures`: drawn on threads
  // before the renderer was made, as a window's first frame's are.
  Picture shoot(const DrawList& list, int w = 384, int h = 216, const DrawList* prefetched = nullptr,
                std::unique_ptr<sdl::PicturesAhead> pictures = nullptr) {
    auto renderer = makeSoftwareRenderer(engine, w, h);
    if (!renderer) throw std::runtime_error("no software renderer");
    if (pictures) static_cast<sdl::SdlRenderer&>(*renderer).sprites().takePicturesFrom(std::move(pictures));
    if (prefetched) {
      renderer->prefetch(*prefetched);
      renderer->drawAhead(1e6);
    }
    std::string file = dir + "/shot.png", error;
    if (!renderer->screenshot(list, file, error)) throw std::runtime_error(error);
    auto pic = sdl::readPicture(file);
    if (!pic) throw std::runtime_error("unreadable screenshot");
    return *pic;
  }

  // The list's pictures at 384 × 216, being drawn on threads.
  std::unique_ptr<sdl::PicturesAhead> ahead(const DrawList& list) {
    return std::make_unique<sdl::PicturesAhead>(engine.assets(), sdl::spriteSizes(list, 384, 216));
  }

  static DrawItem rect(Rect local, Color c) {
    DrawItem it;
    it.kind = DrawItem::Kind::Rect;
    it.local = local;
    it.color = c;
    return it;
  }
  static DrawItem sprite(Rect local, Affine t = {}) {
    DrawItem it;
    it.sprite = "test/halves";
    it.local = local;
    it.transform = t;
    return it;
  }
  // "Dig" in black at 150 units, on its side of the box (0 left, 1 centred).
  static DrawItem text(Rect local, int align, Affine t = {}) {
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.text = "Dig";
    it.fontSize = 150;
    it.align = align;
    it.local = local;
    it.color = {0, 0, 0, 1};
    it.transform = t;
    return it;
  }
};

// Screen pixel of a canvas point, at 384 × 216 (a fifth of the canvas).
std::pair<int, int> px(float x, float y) { return {int(x / 5 + 192), int(108 - y / 5)}; }

struct Probe {
  float x, y;  // canvas units
  Rgba expected;
};

void expectPixels(const Picture& pic, const std::vector<Probe>& probes) {
  for (const Probe& p : probes) {
    auto [sx, sy] = px(p.x, p.y);
    EXPECT_TRUE(near(pic.at(sx, sy), p.expected))
        << "at canvas (" << p.x << ", " << p.y << "): " << show(pic.at(sx, sy)) << " instead of "
        << show(p.expected);
  }
}

// Past the canvas the items go on to the screen's edges; only where none reaches does the bare
// screen's colour show.
TEST_F(SdlRendererTest, DrawsPastTheCanvasToTheScreensEdges) {
  const Rgba bare{sdl::Letterbox::r, sdl::Letterbox::g, sdl::Letterbox::b, 255};
  struct Case {
    const char* name;
    Rect item;
    Rgba atEdges;
  };
  const Case cases[] = {
      {"far bigger than the canvas", {-5000, -5000, 10000, 10000}, kRedPx},
      {"the canvas only", {-960, -540, 1920, 1080}, bare},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.clear = kClear;
    list.items.push_back(rect(c.item, kRed));
    Picture pic = shoot(list, 480, 216);  // the canvas is 384 px wide, from x = 48
    ASSERT_EQ(pic.width, 480);
    EXPECT_TRUE(near(pic.at(240, 108), kRedPx));
    EXPECT_TRUE(near(pic.at(50, 108), kRedPx));
    for (int x : {0, 46, 434, 479})
      EXPECT_TRUE(near(pic.at(x, 108), c.atEdges)) << "x " << x << ": " << show(pic.at(x, 108));
  }
}

TEST_F(SdlRendererTest, FillsCropTheirItem) {
  struct Case {
    const char* name;
    FillMethod method;
    float fill;
    int origin;
    // Red expected in the quadrants: top-left, top-right, bottom-left, bottom-right.
    std::array<bool, 4> red;
  };
  std::vector<Case> cases = {
      {"whole", FillMethod::None, 0.3f, 0, {true, true, true, true}},
      {"from the left", FillMethod::Horizontal, 0.5f, 0, {true, false, true, false}},
      {"from the right", FillMethod::Horizontal, 0.5f, 1, {false, true, false, true}},
      {"from the bottom", FillMethod::Vertical, 0.5f, 0, {false, false, true, true}},
      {"from the top", FillMethod::Vertical, 0.5f, 1, {true, true, false, false}},
      {"radial quarter clockwise", FillMethod::Radial, 0.25f, 0, {false, true, false, false}},
      {"radial quarter the other way", FillMethod::Radial, 0.25f, 1, {true, false, false, false}},
      {"radial three quarters", FillMethod::Radial, 0.75f, 0, {false, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.clear = kClear;
    DrawItem it = rect({-400, -300, 800, 600}, kRed);
    it.transform = Affine::trs({100, 50}, 0, {1, 1});
    it.fillMethod = c.method;
    it.fill = c.fill;
    it.fillOrigin = c.origin;
    list.items.push_back(it);
    Picture pic = shoot(list);
    std::vector<Probe> probes;
    int i = 0;
    for (float y : {200.f, -100.f})
      for (float x : {-200.f, 400.f}) probes.push_back({x, y, c.red[i++] ? kRedPx : kBlackPx});
    probes.push_back({100 - 600, 50, kBlackPx});  // outside the item
    expectPixels(pic, probes);
  }
}

TEST_F(SdlRendererTest, MasksClipToTheirRectangle) {
  DrawList list;
  list.clear = kClear;
  DrawItem it = rect({-800, -500, 1600, 1000}, kRed);
  it.clipped = true;
  it.clip = {-200, -100, 400, 200};
  list.items.push_back(it);
  expectPixels(shoot(list), {{0, 0, kRedPx},
                             {-180, 80, kRedPx},
                             {-260, 0, kBlackPx},
                             {0, 160, kBlackPx},
                             {0, -160, kBlackPx},
                             {260, 0, kBlackPx}});
}

TEST_F(SdlRendererTest, SpritesLandTheRightWayUpAtTheirPlace) {
  struct Case {
    const char* name;
    float degrees;
    Vec2 scale;
    std::vector<Probe> probes;  // around a 400-unit sprite at (300, 100)
  };
  std::vector<Case> cases = {
      {"upright", 0, {1, 1}, {{200, 100, kBluePx}, {400, 100, kYellowPx}, {-20, 100, kBlackPx}}},
      {"turned a quarter", 90, {1, 1}, {{300, 0, kBluePx}, {300, 200, kYellowPx}, {300, 320, kBlackPx}}},
      {"mirrored", 0, {-1, 1}, {{200, 100, kYellowPx}, {400, 100, kBluePx}}},
      {"mirrored and turned", 30, {-1, 1}, {{387, 150, kBluePx}, {213, 50, kYellowPx}, {-20, 100, kBlackPx}}},
      {"half size", 0, {0.5f, 0.5f}, {{250, 100, kBluePx}, {350, 100, kYellowPx}, {180, 100, kBlackPx}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.clear = kClear;
    list.items.push_back(sprite({-200, -200, 400, 400}, Affine::trs({300, 100}, c.degrees, c.scale)));
    expectPixels(shoot(list), c.probes);
  }
}

// A sprite rocking to and fro near upright (a title) is turned once for each step of its angle and
// then copied; past their budget its pictures are made anew for the frame instead of kept, and each
// is the same picture whether it was kept or made anew. One laid at a set angle keeps its picture;
// one passing through angles far from upright (a spinning wheel) is turned by SDL and keeps nothing.
TEST_F(SdlRendererTest, ARockingSpriteIsTurnedOncePerStepWithinABudget) {
  auto turned = [](float degrees) {
    DrawList list;
    list.clear = kClear;
    list.items.push_back(sprite({-200, -200, 400, 400}, Affine::trs({300, 100}, degrees, {1, 1})));
    return list;
  };
  auto made = makeSoftwareRenderer(engine, 384, 216);
  ASSERT_TRUE(made);
  auto& renderer = dynamic_cast<sdl::SdlRenderer&>(*made);
  auto drawn = [&](float degrees) {
    std::string file = dir + "/turned.png", error;
    if (!renderer.screenshot(turned(degrees), file, error)) throw std::runtime_error(error);
    return sdl::readPicture(file).value();
  };
  expectPixels(drawn(20.37f), {{230, 70, kBluePx}, {380, 130, kYellowPx}, {-20, 100, kBlackPx}});
  EXPECT_EQ(renderer.turned().bytes(), 0u);
  Picture laid = drawn(20);
  EXPECT_GT(renderer.turned().bytes(), 0u);
  expectPixels(laid, {{230, 70, kBluePx}, {380, 130, kYellowPx}, {-20, 100, kBlackPx}});
  Picture first = drawn(2);
  std::size_t kept = renderer.turned().bytes();
  EXPECT_GT(kept, 0u);
  EXPECT_EQ(drawn(2.001f).argb, first.argb);
  EXPECT_EQ(renderer.turned().bytes(), kept);
  for (int i = 0; i < 120; ++i) drawn(-3 + float(i) * 0.05f);
  EXPECT_EQ(drawn(20).argb, laid.argb);
  EXPECT_LE(renderer.turned().bytes(), 3u * 384 * 216 * 4);
  EXPECT_EQ(drawn(2).argb, first.argb);
  EXPECT_EQ(drawn(182).argb, shoot(turned(182)).argb);
}

TEST_F(SdlRendererTest, ATurnedSpriteFarBiggerThanTheScreenIsCutToIt) {
  // Reaching past every edge, turned: only what is on screen is drawn, both halves in their place.
  for (float side : {2800.f, 6000.f}) {
    SCOPED_TRACE(side);
    DrawList list;
    list.clear = kClear;
    list.items.push_back(sprite({-side / 2, -side / 2, side, side}, Affine::trs({0, 0}, 20, {1, 1})));
    Picture pic = shoot(list, 1920, 1080);
    auto at = [&](float x, float y) { return pic.at(int(x + 960), int(540 - y)); };
    for (auto [x, y, colour] : {std::tuple{-600.f, 0.f, kBluePx},
                                {600.f, 0.f, kYellowPx},
                                {-900.f, 500.f, kBluePx},
                                {900.f, -500.f, kYellowPx}})
      EXPECT_TRUE(near(at(x, y), colour)) << x << ", " << y << ": " << show(at(x, y));
  }
}

TEST_F(SdlRendererTest, TintAndAlphaBlendOverWhatIsBelow) {
  DrawList list;
  list.clear = kClear;
  list.items.push_back(rect({-960, -540, 1920, 1080}, {0, 0, 1, 1}));
  DrawItem s = sprite({-200, -200, 400, 400});
  s.color = {1, 0, 0, 0.5f};  // red tint, half see-through
  list.items.push_back(s);
  // Yellow tinted red is red; blue tinted red is black; each half over the blue ground.
  expectPixels(shoot(list), {{100, 0, {128, 0, 128, 255}}, {-100, 0, {0, 0, 128, 255}}, {500, 0, kBluePx}});
}

TEST_F(SdlRendererTest, AnImageObjectDrawsWhereTheWorldPutsIt) {
  auto& o = addRoot(engine, "Thing");
  o.setExtent({300, 200});
  o.setPosition({-400, -200, 0});
  auto* img = static_cast<Image*>(&o.addComponent(std::make_unique<Image>()));
  img->setSpriteQuiet("test/halves");
  engine.stepFixed();
  expectPixels(shoot(buildDrawList(engine)),
               {{-480, -200, kBluePx}, {-320, -200, kYellowPx}, {-400, -80, {140, 204, 242, 255}}});
}

TEST_F(SdlRendererTest, TextIsDrawnInsideItsBoxOnItsSide) {
  DrawList list;
  list.clear = {1, 1, 1, 1};
  list.items.push_back(text({-800, -100, 1600, 200}, 0));
  Picture pic = shoot(list);
  int inkLeft = 0, inkElsewhere = 0;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x) {
      if (pic.at(x, y).r > 100) continue;
      bool left = x >= px(-800, 0).first && x < px(-400, 0).first && y >= px(0, 100).second &&
                  y <= px(0, -100).second;
      (left ? inkLeft : inkElsewhere)++;
    }
  EXPECT_GT(inkLeft, 100);
  EXPECT_EQ(inkElsewhere, 0);
}

// A title rocking by a degree is drawn upright, board and name alike: the name stays on its board.
TEST_F(SdlRendererTest, AtASmallTurnTextIsDrawnUprightAsTheSpriteUnderIt) {
  auto drawn = [&](float degrees) {
    DrawList list;
    list.clear = kClear;
    list.items.push_back(sprite({-400, -150, 800, 300}, Affine::trs({0, 0}, degrees, {1, 1})));
    list.items.push_back(text({-400, -100, 800, 200}, 1, Affine::trs({0, 0}, degrees, {1, 1})));
    return shoot(list).argb;
  };
  EXPECT_TRUE(drawn(1) == drawn(0));
  EXPECT_FALSE(drawn(3) == drawn(0));
}

TEST_F(SdlRendererTest, MissingSpritesDrawNothingAndUnwritableCachesChangeNothing) {
  setenv("XDG_CACHE_HOME", "/proc/no-such-place", 1);
  DrawList list;
  list.clear = kClear;
  DrawItem gone = sprite({-200, -200, 400, 400});
  gone.sprite = "test/not_there";
  list.items.push_back(gone);
  list.items.push_back(sprite({0, 0, 200, 200}));
  expectPixels(shoot(list), {{-100, -100, kBlackPx}, {50, 100, kBluePx}, {150, 100, kYellowPx}});
}

// Sprites drawn ahead of a frame, as textures between frames or as pictures on threads before the
// renderer was made, make exactly the picture it would have drawn itself; drawn at a size the
// frame doesn't want, they are not used in its place.
TEST_F(SdlRendererTest, SpritesDrawnAheadDrawTheSamePicture) {
  setenv("XDG_CACHE_HOME", "/proc/no-such-place", 1);  // every picture drawn anew
  // Round edges show any picture drawn at another size and scaled.
  writeFile(dir + "/assets/sprites/test/ring.svg",
            R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
            R"(<circle cx="50" cy="50" r="40" fill="none" stroke="#ff0000" stroke-width="7"/></svg>)");
  DrawList list;
  list.clear = kClear;
  list.items.push_back(sprite({-200, -200, 400, 400}, Affine::trs({30, 10}, 0, {1, 1})));
  list.items.push_back(sprite({-100, -50, 200, 100}, Affine::trs({-300, 0}, 0, {1, 1})));
  list.items.back().sprite = "test/ring";
  list.items.push_back(sprite({-100, -50, 200, 100}, Affine::trs({300, 0}, 0, {1, 1})));
  list.items.back().sprite = "test/no-such-sprite";
  DrawList bigger = list;
  for (DrawItem& it : bigger.items) it.transform = it.transform * Affine::trs({0, 0}, 0, {1.2f, 1.2f});
  Picture plain = shoot(list);
  for (const DrawList* expected : {&list, &bigger}) {
    SCOPED_TRACE(expected == &list ? "the same sizes" : "other sizes");
    EXPECT_EQ(shoot(list, 384, 216, expected).argb, plain.argb) << "as textures";
    EXPECT_EQ(shoot(list, 384, 216, nullptr, ahead(*expected)).argb, plain.argb) << "as pictures";
  }
}

// A window's frame makes no picture of a sprite that has one: a sprite wanted at a new size (the
// window went full screen, a panel swells in) is drawn from its old picture, scaled, while its own
// is made between frames, and then exactly as drawn whole. A large sprite's first picture is made
// at half its size for the frame. A screenshot draws whole at once.
TEST_F(SdlRendererTest, AWindowDrawsASpriteAtANewSizeFromItsOldPictureUntilItsOwnIsMade) {
  setenv("XDG_CACHE_HOME", "/proc/no-such-place", 1);  // every picture drawn anew
  auto carrying = [&] {
    auto r = makeSoftwareRenderer(engine, 384, 216);
    if (!r) throw std::runtime_error("no software renderer");
    dynamic_cast<sdl::SdlRenderer&>(*r).carryNewPictures(true);
    return r;
  };
  auto pictureShown = [&](sdl::SdlRenderer& window) {
    std::string file = dir + "/shown.png", error;
    if (!window.savePicture(file, error)) throw std::runtime_error(error);
    return *sdl::readPicture(file);
  };
  // Shown until the sprite's own picture of `side` pixels is in, and then as drawn whole.
  auto expectSettles = [&](sdl::SdlRenderer& window, const DrawList& list, int side) {
    expectPixels(pictureShown(window),
                 {{-500, 0, kBluePx}, {-100, 0, kBluePx}, {100, 0, kYellowPx}, {500, 0, kYellowPx}});
    // Waits on the picture being made, however long that takes.
    while (!window.sprites().holds("test/halves", side, side)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      window.show(list);
    }
    EXPECT_EQ(pictureShown(window).argb, shoot(list).argb) << side;
  };
  DrawList small;
  small.clear = kClear;
  small.items.push_back(sprite({-400, -400, 800, 800}));
  DrawList big = small;
  big.items[0].transform = Affine::trs({0, 0}, 0, {1.5f, 1.5f});

  auto renderer = carrying();
  auto& window = dynamic_cast<sdl::SdlRenderer&>(*renderer);
  window.show(small);
  EXPECT_TRUE(window.sprites().holds("test/halves", 160, 160)) << "a first picture is made at once";
  std::size_t before = window.sprites().bytes();
  window.show(big);
  EXPECT_EQ(window.sprites().bytes(), before) << "the frame made no picture";
  expectSettles(window, big, 240);

  // Drawn ahead between frames, a picture at the size a frame holds is that frame's own, though
  // the sprite has one a little larger to borrow.
  auto ahead = carrying();
  auto& drawnAhead = dynamic_cast<sdl::SdlRenderer&>(*ahead);
  DrawList larger = small;
  larger.items[0].transform = Affine::trs({0, 0}, 0, {1.625f, 1.625f});
  drawnAhead.show(larger);
  drawnAhead.prefetch(big);
  drawnAhead.drawAhead(1e6);
  while (!drawnAhead.sprites().holds("test/halves", 240, 240)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    drawnAhead.show(larger);
  }
  for (int frame = 0; frame < 3; ++frame) drawnAhead.show(big);
  EXPECT_EQ(pictureShown(drawnAhead).argb, shoot(big).argb) << "held at its size";

  auto first = carrying();
  auto& large = dynamic_cast<sdl::SdlRenderer&>(*first);
  DrawList largeList = small;
  largeList.items[0].local = {-1000, -1000, 2000, 2000};
  large.show(largeList);
  EXPECT_TRUE(large.sprites().holds("test/halves", 200, 200));
  EXPECT_FALSE(large.sprites().holds("test/halves", 400, 400));
  expectSettles(large, largeList, 400);

  // As a renderer that never carries draws it after the same frames.
  auto plain = makeSoftwareRenderer(engine, 384, 216);
  ASSERT_TRUE(plain);
  for (const DrawList* frame : {&small, &big, &big, &big}) plain->draw(*frame);
  DrawList bigger = small;
  bigger.items[0].transform = Affine::trs({0, 0}, 0, {2, 2});
  std::string file = dir + "/whole.png", error;
  ASSERT_TRUE(window.screenshot(bigger, file, error)) << error;
  auto carried = sdl::readPicture(file);
  ASSERT_TRUE(plain->screenshot(bigger, file, error)) << error;
  EXPECT_EQ(carried->argb, sdl::readPicture(file)->argb);
}

// A picture drawn on a thread before the first frame is the one that frame shows, and drawn from
// its SVG it is kept on disk.
TEST_F(SdlRendererTest, PicturesDrawnBeforeTheFirstFrameAreTheOnesItShows) {
  DrawList halves;
  halves.clear = kClear;
  halves.items.push_back(sprite({-200, -200, 400, 400}));
  shoot(halves, 384, 216, nullptr, ahead(halves));
  std::vector<std::filesystem::path> files;
  for (auto& f : std::filesystem::directory_iterator(dir + "/cache/dig-and-build/sprites"))
    files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  ASSERT_NE(files[0].filename().string().find("-80x80-"), std::string::npos);

  // Found on a disk the renderer does not look at, a red picture shows.
  DrawList red;
  red.clear = kRed;
  shoot(red, 80, 80);
  std::filesystem::copy_file(dir + "/shot.png", files[0], std::filesystem::copy_options::overwrite_existing);
  std::unique_ptr<sdl::PicturesAhead> pictures = ahead(halves);
  setenv("XDG_CACHE_HOME", "/proc/no-such-place", 1);
  expectPixels(shoot(halves, 384, 216, nullptr, std::move(pictures)), {{-100, 0, kRedPx}, {100, 0, kRedPx}});
}

// While the old house stands whole, its first crack is drawn ahead at the size the blow shows it
// at, and the frame that shows it looks exactly as it would have; the other jobs' panels, hidden
// beside the shown one, are not drawn ahead.
TEST(PreloadTest, AHiddenPartDrawnAheadShowsAsItWouldHaveBeenDrawn) {
  std::optional<std::string> oldCache;
  if (const char* old = getenv("XDG_CACHE_HOME")) oldCache = old;
  setenv("XDG_CACHE_HOME", "/proc/no-such-place", 1);  // every picture drawn anew
  GameRun run("ConstructionScene", "3:11");
  ASSERT_EQ(run.play("wait 2.5"), 0);
  DrawList upcoming = preloadList(run.engine.world().roots(), run.engine.screen());
  auto listed = [](const DrawList& list, const std::string& sprite) {
    auto it = std::find_if(list.items.begin(), list.items.end(),
                           [&](const DrawItem& i) { return i.sprite == sprite; });
    return it == list.items.end() ? std::optional<Vec2>() : sdl::mappedSize(it->transform, it->local);
  };
  auto ahead = listed(upcoming, "site/old_house_crack1");
  ASSERT_TRUE(ahead);
  EXPECT_FALSE(listed(upcoming, "garden/grass_roll")) << "another job's panel";
  std::unique_ptr<Renderer> drawnAhead = makeSoftwareRenderer(run.engine, 480, 270),
                            plain = makeSoftwareRenderer(run.engine, 480, 270);
  for (Renderer* r : {drawnAhead.get(), plain.get()}) r->draw(buildDrawList(run.engine));
  drawnAhead->prefetch(upcoming);
  drawnAhead->drawAhead(1e6);
  ASSERT_EQ(run.play("tap DemolishHouse2.handle\nwait 1.2"), 0);
  auto shown = listed(buildDrawList(run.engine), "site/old_house_crack1");
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->x, ahead->x, 1e-3);
  EXPECT_NEAR(shown->y, ahead->y, 1e-3);
  std::vector<std::vector<uint32_t>> shots;
  for (Renderer* r : {drawnAhead.get(), plain.get()}) {
    std::string file = run.dir() + "/shot.png", error;
    ASSERT_TRUE(r->screenshot(buildDrawList(run.engine), file, error)) << error;
    shots.push_back(sdl::readPicture(file).value().argb);
  }
  EXPECT_EQ(shots[0], shots[1]);
  if (oldCache)
    setenv("XDG_CACHE_HOME", oldCache->c_str(), 1);
  else
    unsetenv("XDG_CACHE_HOME");
}

// The trucks whose wash layer a list draws: the trucks drawn whole, as in a fuelling lane or the wash.
std::set<std::string> trucksWhole(const DrawList& list) {
  std::set<std::string> trucks;
  for (const DrawItem& it : list.items)
    if (it.sprite.starts_with("trucks/") && it.sprite.ends_with("/dirty"))
      trucks.insert(it.sprite.substr(7, it.sprite.size() - 7 - 6));
  return trucks;
}

// The workshop has a fuelling lane for every truck; only the truck being built is drawn ahead,
// while it is built and while it is fuelled, and the tipper that drives across the loading screen.
TEST(PreloadTest, TheWorkshopDrawsAheadOnlyTheTruckBeingBuilt) {
  GameRun run("AssemblingScene", "1:1", {"--ads", "nofill"});
  for (const char* play : {"wait 0.5", "tap Workshop/AssemblingPanel/Next\nwait 8"}) {
    ASSERT_EQ(run.play(play), 0) << run.message();
    EXPECT_EQ(trucksWhole(preloadList(run.engine.world().roots(), run.engine.screen())),
              (std::set<std::string>{"plough", "tipper"}))
        << play;
  }
}

// Read from its file before it loads, as a loading screen asks for it, a scene's preload list
// holds the truck of the sub-level (its director's choice; in the workshop the loading screen's
// tipper beside it),
// the job panel of the sub-level and none of the others, and every sprite its first frame then
// draws, at the size it draws it.
TEST(PreloadTest, ASceneReadFromItsFileListsWhatItsFirstFrameDraws) {
  struct Case {
    const char* scene;
    const char* select;
    std::set<std::string> trucks;
    const char* listed;     // a sprite of the sub-level's own content
    const char* notListed;  // one of another sub-level's
  };
  const Case cases[] = {
      {"WashingScene", "1:2", {"loader"}, nullptr, nullptr},
      {"WashingScene", "3:11", {"demolition"}, nullptr, nullptr},
      {"AssemblingScene", "1:3", {"digger", "tipper"}, nullptr, nullptr},
      {"ConstructionScene", "3:11", {}, "site/old_house", "garden/grass_roll"},
      {"MainScene", "", {}, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.select);
    GameRun run("HouseSelectionScene", c.select, {"--ads", "nofill"});
    DrawList ahead = scenePreloadList(run.engine, c.scene);
    ASSERT_FALSE(ahead.items.empty());
    auto has = [&](const std::string& sprite) {
      return std::any_of(ahead.items.begin(), ahead.items.end(),
                         [&](const DrawItem& it) { return it.sprite == sprite; });
    };
    if (!c.trucks.empty()) {
      EXPECT_EQ(trucksWhole(ahead), c.trucks);
    }
    if (c.listed) {
      EXPECT_TRUE(has(c.listed));
    }
    if (c.notListed) {
      EXPECT_FALSE(has(c.notListed));
    }
    ASSERT_EQ(run.engine.world().loadNow(c.scene), "");
    run.engine.stepFixed();
    Affine toScreen = sdl::canvasToScreen(run.engine.screen());
    auto pixels = [&](const DrawItem& it) {
      Vec2 size = sdl::mappedSize(toScreen * it.transform, it.local);
      return std::pair{std::lround(size.x), std::lround(size.y)};
    };
    std::set<std::pair<std::string, std::pair<long, long>>> listed;
    for (const DrawItem& it : ahead.items) listed.insert({it.sprite, pixels(it)});
    for (const DrawItem& it : buildDrawList(run.engine).items) {
      if (it.kind != DrawItem::Kind::Sprite) continue;
      EXPECT_TRUE(listed.count({it.sprite, pixels(it)}))
          << it.sprite << " at " << pixels(it).first << " x " << pixels(it).second;
    }
  }
}

// What a renderer is told to draw ahead, kept.
struct ExpectedLists : Renderer {
  std::vector<DrawList> lists;
  void draw(const DrawList&) override {}
  bool screenshot(const DrawList&, const std::string&, std::string&) override { return false; }
  void prefetch(const DrawList& list) override { lists.push_back(list); }
};

bool draws(const DrawList& list, const std::string& sprite) {
  return std::any_of(list.items.begin(), list.items.end(), [&](auto& it) { return it.sprite == sprite; });
}

// As the job's loading screen comes up, the renderer is told what the wash will draw, for the
// truck that worked; and when the window is made full screen, the scene's own list again, at the
// new size.
TEST(PreloadTest, TheLoadingScreenHandsOverTheNextScenesList) {
  GameRun run("ConstructionScene", "1:1", {"--ads", "nofill"});
  ExpectedLists renderer;
  Preloader preload;
  // The frames here come faster than a worker reads a file: each reading is let finish within the
  // frame that asked for it, and is told on the next.
  auto frames = [&](int n) {
    for (int frame = 0; frame < n; ++frame) {
      run.engine.stepFixed();
      preload.frameDone(run.engine, renderer);
      preload.finishReading();
    }
  };
  frames(3);
  ASSERT_FALSE(renderer.lists.empty());
  EXPECT_TRUE(draws(renderer.lists.back(), "site/furrows")) << "the job's own list";
  size_t told = renderer.lists.size();
  frames(3);
  EXPECT_EQ(renderer.lists.size(), told) << "nothing new to tell";
  run.engine.app().setScreen(1280, 720);
  frames(1);
  ASSERT_EQ(renderer.lists.size(), told + 1) << "a new screen size";
  EXPECT_TRUE(draws(renderer.lists.back(), "site/furrows"));
  // The loading screen comes 6 s after the second press and asks for the wash with it.
  ASSERT_EQ(run.play("wait 1.5\ntap LandPlowing2.handle\nwait 6.5\ntap LandPlowing2.handle\nwait 5.5"), 0)
      << run.message();
  renderer.lists.clear();
  for (int frame = 0; frame < 240 && run.engine.world().sceneName() == "ConstructionScene"; ++frame)
    frames(1);
  auto wash = std::find_if(renderer.lists.begin(), renderer.lists.end(),
                           [](const DrawList& l) { return draws(l, "bg/washbay"); });
  ASSERT_NE(wash, renderer.lists.end());
  EXPECT_EQ(trucksWhole(*wash), std::set<std::string>{"plough"});
}

// A sprite copied opaque over the whole canvas hides what is under it, and only then: under a
// see-through one, or beside one that leaves an edge, the scene still shows; above it, it shows.
TEST_F(SdlRendererTest, WhatAWholeScreenSpriteLeavesVisibleIsDrawn) {
  struct Case {
    const char* name;
    float alpha;
    Rect cover;
    Rgba atEdge, atCentre;
  };
  const Case cases[] = {
      {"opaque over the whole canvas", 1, {-960, -540, 1920, 1080}, kBluePx, kRedPx},
      {"see-through", 0.5f, {-960, -540, 1920, 1080}, {128, 0, 127, 255}, kRedPx},
      {"short of the left edge", 1, {-900, -540, 1860, 1080}, kRedPx, kRedPx},
  };
  for (const Case& c : cases) {
    DrawList list;
    list.clear = kClear;
    list.items.push_back(rect({-960, -540, 1920, 1080}, kRed));
    DrawItem cover = sprite(c.cover);
    cover.color.a = c.alpha;
    list.items.push_back(cover);
    list.items.push_back(rect({-50, -50, 100, 100}, kRed));  // above the cover
    Picture pic = shoot(list);
    auto [ex, ey] = px(-955, 0);
    auto [cx, cy] = px(0, 0);
    EXPECT_TRUE(near(pic.at(ex, ey), c.atEdge, 4)) << c.name << ": edge " << show(pic.at(ex, ey));
    EXPECT_TRUE(near(pic.at(cx, cy), c.atCentre)) << c.name << ": centre " << show(pic.at(cx, cy));
  }
}

// A long game draws far more sprite sizes than the textures kept may hold: the ones let go are
// drawn again when wanted, exactly as they were.
TEST_F(SdlRendererTest, SpritesLetGoOverTheBudgetAreDrawnAgainTheSame) {
  DrawList whole;
  whole.clear = kClear;
  whole.items.push_back(sprite({-960, -540, 1920, 1080}));
  Picture plain = shoot(whole);

  auto renderer = makeSoftwareRenderer(engine, 384, 216);
  ASSERT_TRUE(renderer);
  renderer->draw(whole);
  // Sixty other sizes, each held for a few frames: several times what ten screens hold.
  for (int k = 0; k < 60; ++k) {
    DrawList other = whole;
    float scale = 0.4f + 0.01f * k;
    other.items[0].transform = Affine::trs({0, 0}, 0, {scale, scale});
    for (int frame = 0; frame < 4; ++frame) renderer->draw(other);
  }
  // Held again long enough to be drawn at its own size.
  for (int frame = 0; frame < 3; ++frame) renderer->draw(whole);
  std::string file = dir + "/again.png", error;
  ASSERT_TRUE(renderer->screenshot(whole, file, error)) << error;
  auto again = sdl::readPicture(file);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->argb, plain.argb);
}

// The textures are one cache of eight screenfuls: over it, the ones drawn longest ago go first,
// whatever order they came in. A list drawn ahead takes the room of what was drawn before it came,
// never of its own textures nor of what frames drew since; what finds no room waits.
TEST_F(SdlRendererTest, TexturesOverTheBudgetGoLeastRecentlyDrawnFirst) {
  for (int k = 1; k <= 18; ++k)
    writeFile(dir + "/assets/sprites/test/screen" + std::to_string(k) + ".svg", kHalvesSvg);
  auto made = makeSoftwareRenderer(engine, 384, 216);
  ASSERT_TRUE(made);
  auto& renderer = dynamic_cast<sdl::SdlRenderer&>(*made);
  auto screenful = [&](int k) {
    DrawList list;
    list.clear = kClear;
    list.items.push_back(sprite({-960, -540, 1920, 1080}));
    list.items.back().sprite = "test/screen" + std::to_string(k);
    return list;
  };
  const std::size_t budget = 8u * 384 * 216 * 4;
  struct Step {
    const char* what;
    std::vector<int> drawn, ahead;
    std::vector<int> held, gone;
  };
  const Step steps[] = {
      {"eight screens fill the budget", {1, 2, 3, 4, 5, 6, 7, 8}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
      {"the first drawn again", {1}, {}, {1, 2, 3, 4, 5, 6, 7, 8}, {}},
      {"a ninth lets the three drawn longest ago go", {9}, {}, {1, 5, 6, 7, 8, 9}, {2, 3, 4}},
      {"nine listed ahead: room for eight, taken from the screens drawn before",
       {},
       {10, 11, 12, 13, 14, 15, 16, 17, 18},
       {10, 11, 12, 13, 14, 15, 16, 17},
       {1, 5, 6, 7, 8, 9, 18}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (int k : step.drawn) renderer.draw(screenful(k));
    if (!step.ahead.empty()) {
      DrawList ahead;
      for (int k : step.ahead) ahead.items.push_back(screenful(k).items[0]);
      renderer.prefetch(ahead);
      renderer.drawAhead(1e6);
    }
    std::vector<int> all(step.held);
    all.insert(all.end(), step.gone.begin(), step.gone.end());
    std::vector<int> got;
    for (int k : all)
      if (renderer.sprites().holds("test/screen" + std::to_string(k), 384, 216)) got.push_back(k);
    EXPECT_EQ(got, step.held);
    EXPECT_LE(renderer.sprites().bytes(), budget);
  }
}

// A sprite that swells a little in a pulse goes on with the texture it was first drawn with; one
// that grows further gets a larger one. Each picture rasterised is kept on disk, so the files tell.
TEST_F(SdlRendererTest, ASpriteThatSwellsALittleIsNotRasterisedAgain) {
  struct Case {
    float grown;
    size_t pictures;
  };
  for (Case c : {Case{1.08f, 1}, Case{1.3f, 2}}) {
    std::string cache = dir + "/swell-" + std::to_string(c.grown);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    {
      auto renderer = makeSoftwareRenderer(engine, 384, 216);
      ASSERT_TRUE(renderer);
      DrawList list;
      list.clear = kClear;
      list.items.push_back(sprite({-400, -400, 800, 800}));
      renderer->draw(list);
      // A size a frame, as a tween draws it.
      for (int frame = 1; frame <= 6; ++frame) {
        float scale = 1 + (c.grown - 1) * frame / 6;
        list.items[0].transform = Affine::trs({0, 0}, 0, {scale, scale});
        renderer->draw(list);
      }
    }
    size_t files = 0;
    for (auto& f : std::filesystem::directory_iterator(cache + "/dig-and-build/sprites"))
      files += f.is_regular_file();
    EXPECT_EQ(files, c.pictures) << "grown " << c.grown;
  }
}

TEST_F(SdlRendererTest, RasterisedSpritesAreKeptOnDiskByContent) {
  DrawList list;
  list.clear = kClear;
  list.items.push_back(sprite({-200, -200, 400, 400}));
  shoot(list);
  std::vector<std::filesystem::path> files;
  for (auto& f : std::filesystem::directory_iterator(dir + "/cache/dig-and-build/sprites"))
    files.push_back(f.path());
  ASSERT_EQ(files.size(), 1u);
  ASSERT_NE(files[0].filename().string().find("-80x80-"), std::string::npos);
  // Read back from the disk, the picture is the one drawn, each colour in its place.
  expectPixels(shoot(list), {{-100, 0, kBluePx}, {100, 0, kYellowPx}});

  // A later run takes the picture from the disk: a red one put there in its place shows.
  DrawList red;
  red.clear = kRed;
  shoot(red, 80, 80);
  std::filesystem::copy_file(dir + "/shot.png", files[0], std::filesystem::copy_options::overwrite_existing);
  expectPixels(shoot(list), {{-100, 0, kRedPx}, {100, 0, kRedPx}});

  // A picture cut short, as a power cut may leave one, is not taken: the sprite is drawn afresh,
  // and written whole again.
  std::filesystem::resize_file(files[0], std::filesystem::file_size(files[0]) / 2);
  expectPixels(shoot(list), {{-100, 0, kBluePx}, {100, 0, kYellowPx}});
  auto rewritten = sdl::readPicture(files[0].string());
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(rewritten->width, 80);
  EXPECT_TRUE(near(rewritten->at(20, 40), kBluePx) && near(rewritten->at(60, 40), kYellowPx));

  // Changed art is rasterised again, whatever the disk holds for the old.
  std::string swapped = kHalvesSvg;
  swapped.replace(swapped.find("#0000ff"), 7, "#00ffff");
  writeFile(dir + "/assets/sprites/test/halves.svg", swapped);
  expectPixels(shoot(list), {{-100, 0, {0, 255, 255, 255}}, {100, 0, kYellowPx}});
}

TEST_F(SdlRendererTest, TheSpriteCacheKeepsWithinItsBudgetLettingGoOfThePicturesUsedLongestAgo) {
  namespace fs = std::filesystem;
  std::string folder = dir + "/sprites";
  DrawList red;
  red.clear = kRed;
  shoot(red, 16, 16);
  auto picture = [&] { return sdl::readPng(dir + "/shot.png"); };
  {
    sdl::DiskCache cache(folder);
    for (std::uint64_t hash = 1; hash <= 6; ++hash) cache.store(hash, picture());
  }
  std::vector<fs::path> files;
  for (auto& f : fs::directory_iterator(folder)) files.push_back(f.path());
  ASSERT_EQ(files.size(), 6u);
  std::sort(files.begin(), files.end());  // by content hash: 1 first
  std::uintmax_t each = fs::file_size(files[0]);
  // Written a day apart, the first oldest; then what else lies there: a copy a killed run left
  // aside long ago, one another run is writing now, and files that are not the cache's own.
  auto now = fs::file_time_type::clock::now();
  for (std::size_t i = 0; i < files.size(); ++i)
    fs::last_write_time(files[i], now - std::chrono::hours(24 * (9 - i)));
  std::string name = files[5].filename().string();
  writeFile(folder + "/" + name + ".tmp42-1", "half");
  fs::last_write_time(folder + "/" + name + ".tmp42-1", now - std::chrono::hours(2));
  writeFile(folder + "/" + name + ".tmp43-1", "half");
  writeFile(folder + "/notes.png", std::string(each * 4, 'x'));
  fs::create_symlink(files[4], folder + "/00000000000000ff-16x16-i26.png");

  // Budget for four: the oldest go until three are left, but the one just used stays.
  {
    sdl::DiskCache cache(folder, each * 4);
    SDL_Surface* used = cache.load(1, 16, 16);
    ASSERT_TRUE(used);
    cache.store(8, used);
    cache.store(7, picture());
  }
  std::set<std::string> left;
  for (auto& f : fs::directory_iterator(folder)) left.insert(f.path().filename().string());
  auto has = [&](const fs::path& p) { return left.count(p.filename().string()) > 0; };
  EXPECT_TRUE(has(files[0]));
  EXPECT_FALSE(has(files[1]) || has(files[2]) || has(files[3]));
  EXPECT_TRUE(has(files[4]) && has(files[5]));
  for (const char* written : {"0000000000000007-", "0000000000000008-"})
    EXPECT_EQ(
        std::count_if(left.begin(), left.end(), [&](const std::string& n) { return n.starts_with(written); }),
        1);
  EXPECT_FALSE(left.count(name + ".tmp42-1"));
  EXPECT_TRUE(left.count(name + ".tmp43-1") && left.count("notes.png") &&
              left.count("00000000000000ff-16x16-i26.png"));
}

TEST_F(SdlRendererTest, AnOddFileInTheSpriteCacheIsSaidOnceAndLeftAlone) {
  DrawList list;
  list.clear = kClear;
  list.items.push_back(sprite({-200, -200, 400, 400}));
  shoot(list);
  std::string cached;
  for (auto& f : std::filesystem::directory_iterator(dir + "/cache/dig-and-build/sprites"))
    cached = f.path().string();
  ASSERT_FALSE(cached.empty());
  writeFile(dir + "/elsewhere.png", "not a picture of the game's");
  struct Case {
    const char* kind;
    std::function<void(const std::string&)> make;
  };
  std::vector<Case> cases = {
      {"a named pipe", [](const std::string& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }},
      {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }},
      {"a symlink",
       [&](const std::string& f) { std::filesystem::create_symlink(dir + "/elsewhere.png", f); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::filesystem::remove(cached);
    c.make(cached);
    testing::internal::CaptureStderr();
    // Drawn afresh, the same picture; whatever is in the cache's place stays as it was.
    expectPixels(shoot(list), {{-100, 0, kBluePx}, {100, 0, kYellowPx}});
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("sprite cache " + cached + ": not a regular file; left it alone"),
              std::string::npos)
        << errors;
    struct stat st {};
    ASSERT_EQ(lstat(cached.c_str(), &st), 0);
    EXPECT_EQ(kindOf(st.st_mode), std::string(c.kind));
    EXPECT_EQ(readFile(dir + "/elsewhere.png"), "not a picture of the game's");
  }
}

// A window closed at once, while its first frame's pictures are still being drawn, made and
// written, leaves in the sprite cache only whole pictures of the sizes they are named for, and
// they draw the frame as it is drawn afresh.
TEST_F(SdlRendererTest, AWindowClosedMidWorkLeavesOnlyWholePicturesInTheSpriteCache) {
  GameRun run("MainScene", "", {"--ads", "nofill"});
  DrawList first = buildDrawList(run.engine);
  {
    auto window = makeSoftwareRenderer(run.engine, 960, 540);
    ASSERT_TRUE(window);
    auto& shown = dynamic_cast<sdl::SdlRenderer&>(*window);
    shown.carryNewPictures(true);
    shown.sprites().takePicturesFrom(
        std::make_unique<sdl::PicturesAhead>(run.engine.assets(), sdl::spriteSizes(first, 960, 540)));
    shown.show(first);
    window->prefetch(scenePreloadList(run.engine, "HouseSelectionScene"));
    window->drawAhead(1e6);
  }
  int files = 0;
  for (auto& f : std::filesystem::directory_iterator(dir + "/cache/dig-and-build/sprites")) {
    int w = 0, h = 0;
    std::string name = f.path().filename().string();
    std::sscanf(name.c_str(), "%*16x-%dx%d-", &w, &h);
    auto pic = sdl::readPicture(f.path().string());
    EXPECT_TRUE(f.path().extension() == ".png" && pic && pic->width == w && pic->height == h) << name;
    ++files;
  }
  EXPECT_GT(files, 0);
  std::vector<std::vector<std::uint32_t>> shots;
  for (const char* cache : {"", "/proc/no-such-place"}) {
    if (*cache) setenv("XDG_CACHE_HOME", cache, 1);  // every picture drawn anew
    auto renderer = makeSoftwareRenderer(run.engine, 960, 540);
    std::string file = dir + "/shot.png", error;
    ASSERT_TRUE(renderer->screenshot(first, file, error)) << error;
    shots.push_back(sdl::readPicture(file)->argb);
  }
  EXPECT_EQ(shots[0], shots[1]);
}

TEST_F(SdlRendererTest, ASpriteBeyondItsSizeOrPixelLimitIsRefusedWithOneMessage) {
  // An SVG of 60 MB, and PNGs whose header asks for more pixels than any screen has.
  std::string svg = kHalvesSvg;
  svg.insert(svg.find("<rect"), "<!--" + std::string(60u << 20, ' ') + "-->");
  auto pngHeader = [](std::uint32_t w, std::uint32_t h) {
    std::string p = "\x89PNG\r\n\x1a\n";
    p += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {w, h})
      for (int shift : {24, 16, 8, 0}) p += static_cast<char>((v >> shift) & 0xff);
    return p + std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
  };
  struct Case {
    const char* name;
    std::string file, content;
  };
  std::vector<Case> cases = {
      {"a 60 MB SVG", "huge.svg", svg},
      {"a PNG of 100000 x 100000", "wide.png", pngHeader(100000, 100000)},
      {"a PNG of 5000 x 5000", "square.png", pngHeader(5000, 5000)},
  };
  for (auto& c : cases) writeFile(dir + "/assets/sprites/test/" + c.file, c.content);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string name = "test/" + c.file.substr(0, c.file.find('.'));
    DrawList list;
    list.clear = kRed;
    for (int i = 0; i < 3; ++i) {
      DrawItem it = sprite({-200, -200, 400, 400});
      it.sprite = name;
      list.items.push_back(it);
    }
    testing::internal::CaptureStderr();
    expectPixels(shoot(list), {{0, 0, kRedPx}});
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("sprite \"" + name + "\" is larger than a sprite may be"), std::string::npos)
        << errors;
  }
}

}  // namespace
}  // namespace dig::test
