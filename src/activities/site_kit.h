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

// Turns the spinners on the truck's wheels on or off. The wheels are the truck's own children named
// "wheel_..." in its data, so no job needs to know where they sit among its pieces; a wheel
// without a spinner is passed over.
void spinWheels(GameObject* truck, bool on);
// The truck's own engine sound gives way to the site's idle loop once it stands.
void silenceEngine(GameObject* truck);
// A drive: the truck stops breathing and sets off for the spot.
void driveTo(Engine& engine, GameObject* truck, Vec3 to, float seconds);
// The standing machine's life (its springs, exhaust and lights) while it waits for the child;
// off while it drives or works, when the job's own animation takes over.
void breathe(GameObject* truck, bool on);

void playState(GameObject* object, const char* state);
void enableAnimation(GameObject* object, bool on);
// Resumes the tween animations authored on the object from where they last paused, or pauses them.
void playTweenAnimations(GameObject* object, bool on);
void setActive(GameObject* object, bool on);
// Entry i of a list of scene objects, or null where the list is shorter.
GameObject* entry(const std::vector<GameObject*>& list, int i);
// The truck's children at these indices, shown or hidden in this order.
void setChildrenActive(GameObject* truck, const std::vector<int>& children, bool on);
// The picture on the truck's child at this index (a load it carries) switched on or off.
void enableChildImage(GameObject* truck, int child, bool on);

// What a job offers the child between its steps: the hint that points, and the control it points
// at: a handle whose button sleeps while a step plays, or a tap target that goes while it plays. A
// machine that works on the tap breathes while the prompt waits and holds still as the tap sets it
// to work.
struct Prompt {
  GameObject* hint = nullptr;
  GameObject* handle = nullptr;
  GameObject* tap = nullptr;
  GameObject* machine = nullptr;
};
// The prompt comes back: the hint appears, then the control wakes.
void offer(const Prompt& prompt);
// The prompt steps aside: a handle's button sleeps before its hint goes, a tap target goes just
// after its hint.
void withdraw(const Prompt& prompt);

// Throws the step's parts along one arc each (500 units high) in table order, then shows the
// thrown parts and the parts that just appear. An entry the part list lacks is passed over. Each
// thrown part lands with weight: it squashes on its bottom edge, raises a puff of dust and settles
// back to its own shape exactly on its landing spot. The job owns the landings, so they end with it.
void throwParts(Script& job, const ThrowStep& step, const std::vector<GameObject*>& parts);
// A part that drops into place without a flight (a log onto the loader) lands as a thrown one does,
// where it stands, on the next frame.
void settle(Script& job, GameObject* part);
// A step well done: the small celebration, a sparkle, a word of praise and the placing click.
void cheer(Engine& engine);

// The truck stands: its wheels stop, the site's idle loop takes over from its own engine sound,
// and it breathes. Then the prompt comes up, unless a tap that got through on the way has already
// begun the job, whose step brings it back when it ends.
void park(Engine& engine, GameObject* truck, const Prompt& prompt, bool begun = false);
// A truck sets off with its wheels turning.
void driveOff(Engine& engine, GameObject* truck, Vec3 to, float seconds);

// A truck leaving the site at the end of its job: where it drives off to, and how long it takes.
struct Departure {
  GameObject* truck;
  Vec3 to;
  float seconds;
};
// What the end of a job is made of. Every job plays them all in one frame, each job in its own
// order (`finish`'s list).
enum class Beat {
  Drive,        // the leaving trucks set off for their spots, one after the other
  Wheels,       // the leaving trucks' wheels turn, truck by truck
  Celebration,  // the director's two celebrations, the task's then the level's
  Win,          // the level-win sound
  IdleStops,    // the site's idle loop ends
  TruckExit,    // the truck's exit is heard
};
// The job is done: its trucks drive off, the site celebrates and the win is heard as the idle loop
// gives way to the trucks' exit, in the order of `beats`.
void finish(Engine& engine, std::initializer_list<Departure> leaving = {},
            std::initializer_list<Beat> beats = {Beat::Drive, Beat::Wheels, Beat::Celebration, Beat::Win,
                                                 Beat::IdleStops, Beat::TruckExit});

// A delivery step's parts are landing: the site cheers, and the prompt comes back unless a later
// step has begun meanwhile.
void landed(Engine& engine, const Prompt& prompt, bool latest);
// A delivery job's step: the parts fly from the truck, the prompt steps aside while they do (unless
// the step keeps it), and the load pieces they came from go from the truck. A job whose prompt
// steps aside only once the load has gone passes no prompt and withdraws it itself.
void deliver(Script& job, const ThrowStep& step, const std::vector<GameObject*>& parts, GameObject* truck,
             const Prompt& prompt = {});

}  // namespace site
}  // namespace dig
