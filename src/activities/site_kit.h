#pragma once

#include <initializer_list>
#include <vector>

#include "platform/math.h"
#include "platform/script.h"

namespace dig {

class Engine;
class GameObject;
class SoundManager2;

// The bones every building-site job shares: a truck that drives in and parks, a prompt that comes
// and goes, parts thrown along arcs, and a drive-out with the site's celebrations. Each job's
// script reads as its own timeline and calls these for the moves every job makes. Every helper
// takes what it may be missing as a pointer and does nothing where there is nothing.
namespace site {

// The live sound manager, or null in a scene without one.
SoundManager2* sound(Engine& engine);

// Turns the spinners on the truck's wheel children at these indices on or off; a child that is
// missing, or has no spinner, is passed over.
void spinWheels(GameObject* truck, std::initializer_list<int> wheels, bool on);
// The truck's own engine sound gives way to the site's idle loop once it stands.
void silenceEngine(GameObject* truck);
void driveTo(Engine& engine, GameObject* truck, Vec3 to, float seconds);

void playState(GameObject* object, const char* state);
void enableAnimation(GameObject* object, bool on);
// Plays every tween animation authored on the object.
void playTweenAnimations(GameObject* object);
void setActive(GameObject* object, bool on);
// The truck's children at these indices, shown or hidden in this order.
void setChildrenActive(GameObject* truck, const std::vector<int>& children, bool on);

// A prompt made of a button that sleeps while a step plays and a hint beside it: the hint appears
// before the button wakes, and the button sleeps before the hint goes.
void offerHandle(GameObject* handle, GameObject* hint, bool on);
// A prompt made of a tap target that is shown and hidden, and its hint, which come and go together.
void showPrompt(GameObject* tap, GameObject* hint, bool on);

// Throws the step's parts along one arc each (500 units high) in table order, then shows the
// thrown parts and the parts that just appear. An entry the part list lacks is passed over.
void throwParts(Engine& engine, const ThrowStep& step, const std::vector<GameObject*>& parts);
// A step well done: the small celebration, a sparkle, a word of praise and the placing click.
void cheer(Engine& engine);
// The director's two celebrations, the task's then the level's.
void celebrate();

}  // namespace site
}  // namespace dig
