#pragma once

#include "platform/script.h"

namespace dig {

// Everything a finger drags in the workshop and the washing scene: the truck's parts (tag "parts")
// and the five washing tools (known by their object names). It follows the finger, goes back to
// where it came from on release, and reacts to what it touches.
class ApplicatorListener : public Script {
 public:
  static constexpr const char* kTypeName = "ApplicatorListener";
  const char* className() const override { return kTypeName; }

  GameObject* hint = nullptr;
  int count = 0;
  Vec2 anchorPos{};

  void declare(Fields& f) override;
  void start() override;
  bool handlesDrag() const override { return true; }
  bool handlesContacts() const override { return true; }
  void onDragBegin(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;
  void onContactStart(GameObject& other) override;

 private:
  // The washing tools' half lives in ApplicatorListener_tools.cpp.
  void toolDragBegin();
  void toolDrag(const PointerEvent& e);
  void toolDragEnd();
  void toolContact(GameObject& other);
};

}  // namespace dig
