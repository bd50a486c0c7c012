#pragma once

#include "platform/script.h"

namespace dig {

class Mask;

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
  // A part always; a washing tool only while the wash offers it.
  bool handlesDrag() const override;
  bool handlesContacts() const override { return true; }
  void onDragBegin(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onDragEnd(const PointerEvent& e) override;
  void onContactStart(GameObject& other) override;

 private:
  // The washing tools' half lives in ApplicatorListener_tools.cpp.
  bool isTool() const;
  bool onOffer() const;
  void toolDragBegin();
  void toolDrag(const PointerEvent& e);
  void toolDragEnd();
  void toolContact(GameObject& other);

  // The truck parts' half.
  bool isPart() const;
  void placeOn(GameObject& slot);
  // The list's mask, two levels up: off while a part is out of the list, so it is drawn over the truck.
  void setListMask(bool on);

  // Where the object sits in its parent's rectangle: the anchored position of an interface object,
  // the local position of a plain one.
  Vec2 anchored() const;
  void setAnchored(Vec2 p);

  // The object's own interface rectangle, looked up once at scene start.
  RectLayout* rectTransform = nullptr;
};

}  // namespace dig
