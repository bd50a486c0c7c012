#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace dig {

class Trace;

// Progression events, appended as JSON lines to a file beside the preference store.
class Analytics {
 public:
  Analytics(Trace& trace, const double& now) : trace_(trace), now_(now) {}
  void setFile(std::string file) { file_ = std::move(file); }
  void progression(const std::string& status, const std::vector<std::string>& names);
  const std::vector<std::pair<std::string, std::vector<std::string>>>& sent() const { return sent_; }

 private:
  Trace& trace_;
  const double& now_;
  std::string file_;
  bool saidOdd_ = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> sent_;
};

// The advertising stand-in: a clearly marked placeholder card instead of a real network.
class Ads {
 public:
  static constexpr double kCloseAfter = 5.0;

  Ads(Trace& trace, const double& now) : trace_(trace), now_(now) {}
  void setFill(bool fill) { fill_ = fill; }
  // Headless, a card closes by itself when its close control would appear.
  void setAutoClose(bool on) { autoClose_ = on; }
  void setPrivacyOpener(std::function<void()> f) { privacyOpener_ = std::move(f); }

  void showInterstitial(const std::string& placement);
  void showRewarded(const std::string& placement, std::function<void()> onReward);
  void showBanner();
  void hideBanner();
  void openPrivacyPolicy();

  struct Card {
    bool rewarded = false;
    std::string placement;
    double shownAt = 0;
    bool rewardGiven = false;
    std::function<void()> onReward;
  };
  const std::optional<Card>& card() const { return card_; }
  bool closable() const { return card_ && now_ - card_->shownAt + 1e-6 >= kCloseAfter; }
  void close();
  bool bannerShown() const { return banner_; }
  // Grants due rewards and closes cards that close by themselves; on the main thread, each frame.
  void tick();

 private:
  Trace& trace_;
  const double& now_;
  bool fill_ = true;
  bool autoClose_ = true;
  bool banner_ = false;
  std::optional<Card> card_;
  std::function<void()> privacyOpener_;
};

struct AppSettings {
  std::string applicationId;
  std::string privacyPolicyUrl;
  std::string storeUrl;
  // Reads the settings file; returns an error naming the file and the place, empty when it loaded.
  std::string load(const std::string& file);
};

// Application services: addresses outside the game, the display request, debug messages, the screen.
class App {
 public:
  App(Trace& trace) : trace_(trace) {}
  AppSettings settings;

  void setUrlOpener(std::function<void(const std::string&)> f) { urlOpener_ = std::move(f); }
  void setResolutionHandler(std::function<void(int, int, bool)> f) { resolution_ = std::move(f); }
  void openUrl(const std::string& url);
  void requestResolution(int w, int h, bool full);
  void debugLog(const std::string& text);
  void setQuietLog(bool quiet) { quietLog_ = quiet; }

  // Screen in pixels, and the safe area (origin bottom-left).
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreen(int w, int h);
  Rect safeArea() const { return safeArea_ ? *safeArea_ : Rect{0, 0, float(screenW_), float(screenH_)}; }
  void setSafeArea(std::optional<Rect> r) { safeArea_ = r; }

  // The scene a loading screen is about to load, so that its pictures can be got ready meanwhile;
  // taken once.
  void expectScene(const std::string& name) { expectedScene_ = name; }
  std::string takeExpectedScene() { return std::exchange(expectedScene_, {}); }

 private:
  Trace& trace_;
  std::function<void(const std::string&)> urlOpener_;
  std::function<void(int, int, bool)> resolution_;
  int screenW_ = 1920, screenH_ = 1080;
  std::optional<Rect> safeArea_;
  bool quietLog_ = false;
  std::string expectedScene_;
};

// Percent-encodes a query value, so an identifier can't change the address it is put in.
std::string urlEncode(const std::string& s);

}  // namespace dig
