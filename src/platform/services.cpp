/*
 * Records progression events, runs the advertising card, reads the application settings and passes
 * requests for the outside to handlers. Ads holds at most one card: a show call fills it, tick()
 * pays the reward and may close it as the clock moves on, and close() drops it. App traces a
 * request before looking for its handler, so one without a handler still shows in the trace.
 */
#include "platform/services.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "platform/loader.h"
#include "platform/regular_file.h"
#include "platform/trace.h"

namespace dig {

// The event goes to sent_ and the trace before the file is tried, so a file that can't be opened
// costs only the file's copy.
void Analytics::progression(const std::string& status, const std::vector<std::string>& names) {
  sent_.push_back({status, names});
  if (trace_.on()) trace_.write("analytics", {{"status", status}, {"names", names}});
  if (file_.empty()) return;
  std::string odd;
  int fd = openRegularFile(file_, O_WRONLY | O_APPEND | O_CREAT, odd);
  if (fd < 0) {
    // A pipe there would freeze the game and a symlink would append to whatever it points at.
    if (!odd.empty() && !saidOdd_) {
      // The file is tried again for each event, so this keeps the message to the first refusal.
      saidOdd_ = true;
      std::string line = "analytics " + printable(file_, 400) + ": is " + odd +
                         ", not a file; left it alone, and no event is kept there";
      std::cerr << "dig-and-build: " << line << "\n";
      trace_.log(line);
    }
    return;
  }
  // Times are rounded to milliseconds: 12.34567 is written as 12.346.
  nlohmann::json line = {{"t", std::round(now_ * 1000.0) / 1000.0}, {"status", status}, {"names", names}};
  std::string text = line.dump() + "\n";
  // One write a line, so that two games appending to one file never interleave within a line.
  ssize_t n;
  while ((n = ::write(fd, text.data(), text.size())) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

// --- advertising ------------------------------------------------------------------------------------

void Ads::showInterstitial(const std::string& placement) {
  if (trace_.on()) trace_.write("ad", {{"kind", "interstitial"}, {"placement", placement}});
  // A request made with no fill or with a card already up is dropped, not queued, though it has
  // been traced.
  if (!fill_ || card_) return;
  card_ = Card{false, placement, now_, false, {}};
}

void Ads::showRewarded(const std::string& placement, std::function<void()> onReward) {
  if (trace_.on()) trace_.write("ad", {{"kind", "rewarded"}, {"placement", placement}});
  // A refused request drops onReward uncalled, so the caller hears nothing back.
  if (!fill_ || card_) return;
  card_ = Card{true, placement, now_, false, std::move(onReward)};
}

void Ads::showBanner() {
  if (trace_.on()) trace_.write("ad", {{"kind", "bannerShow"}});
  // The banner takes the fill as it is now; a later setFill() doesn't change it.
  banner_ = fill_;
}

void Ads::hideBanner() {
  if (trace_.on()) trace_.write("ad", {{"kind", "bannerHide"}});
  banner_ = false;
}

void Ads::openPrivacyPolicy() {
  if (trace_.on()) trace_.write("ad", {{"kind", "privacy"}});
  if (privacyOpener_) privacyOpener_();
}

// Closing a rewarded card before tick() has paid drops its callback too, so no reward follows.
void Ads::close() {
  if (!card_) return;
  // A rewarded card closed after its full showing has already paid; closing never takes it back.
  card_.reset();
}

void Ads::tick() {
  if (!card_) return;
  // The margin matches closable(): a card shown at 10 s is due at 15 s, even if summed frame times
  // give 14.9999995.
  if (now_ - card_->shownAt + 1e-6 < kCloseAfter) return;
  if (card_->rewarded && !card_->rewardGiven) {
    // Marked before the callback runs, so the card can't pay twice.
    card_->rewardGiven = true;
    // The callback may call close(), which destroys the card, so a copy is what runs.
    auto reward = card_->onReward;
    std::string placement = card_->placement;
    if (trace_.on()) trace_.write("ad", {{"kind", "reward"}, {"placement", placement}});
    if (reward) reward();
  }
  // Without autoClose_ the card stays up, already paid, until close().
  if (autoClose_) card_.reset();
}

// --- application ------------------------------------------------------------------------------------

std::string AppSettings::load(const std::string& file) {
  nlohmann::json j;
  if (std::string err = readJsonFile(file, j); !err.empty()) return err;
  for (auto [key, target] :
       {std::pair{"applicationId", &applicationId}, std::pair{"privacyPolicyUrl", &privacyPolicyUrl},
        std::pair{"storeUrl", &storeUrl}}) {
    // contains() is also false when the file holds something other than an object, so j[key] is
    // reached only where the key exists.
    if (!j.contains(key) || !j[key].is_string()) return file + ": \"" + key + "\": expected a string";
    *target = j[key];
  }
  return {};
}

void App::openUrl(const std::string& url) {
  if (trace_.on()) trace_.write("url", {{"url", url}});
  if (urlOpener_) urlOpener_(url);
}

void App::requestResolution(int w, int h, bool full) {
  if (trace_.on()) trace_.write("resolution", {{"w", w}, {"h", h}, {"full", full}});
  if (resolution_) resolution_(w, h, full);
}

void App::debugLog(const std::string& text) {
  // One write a line, so that a message never comes apart among other output.
  if (!quietLog_) std::cerr << (text + "\n") << std::flush;
  // quietLog_ silences only standard error; the trace still gets the text.
  trace_.log(text);
}

void App::setScreen(int w, int h) {
  screenW_ = w;
  screenH_ = h;
}

std::string urlEncode(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 0x80 up give a valid index into hex: the byte 0xC3 becomes "%C3",
  // and a space "%20".
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace dig
