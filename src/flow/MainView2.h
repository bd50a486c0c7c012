#pragma once

#include <string>

#include "platform/script.h"

namespace dig {

// The main menu: the privacy notice until it is accepted once, the settings panel that slides in
// and out, and the links to the privacy policy and the game's store page.
class MainView2 : public Script {
 public:
  static constexpr const char* kTypeName = "MainView2";
  const char* className() const override { return kTypeName; }

  GameObject* privacyPanel = nullptr;
  GameObject* settingPanel = nullptr;

  void declare(Fields& f) override;
  void start() override;

  void OnAccept();
  void OnPrivacy();
  void OnVisit();
  void OnRateUs();
  void onClick();
  void onSetting();
  // The settings board is out, or on its way out.
  bool settingsOpen() const { return panelOpen; }

  // The game's page in the store: the store's address, its details path and the encoded identifier.
  static std::string storePage(const std::string& storeUrl, const std::string& applicationId);

 private:
  bool panelOpen = false;
};

}  // namespace dig
