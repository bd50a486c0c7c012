#pragma once

#include <string>

#include "app/options.h"

namespace dig {

class Engine;

// Sets an engine up as the command line asks: data, settings, build list, preferences, services,
// selection and the first scene. Returns an error message (exit code 2), empty when ready.
std::string setUpSession(Engine& engine, const Options& options);

class Player;
class Autoplay;
class KeyGuide;

// Runs fixed frames of 1/60 s as fast as the machine allows, with the play file, the keys and the
// autoplayer between frames, until one of them ends or the game time reaches --max-seconds (by
// default an hour, or no limit for the autoplayer, which ends by itself). Returns the exit code.
// `keys` carries what the keys were doing over from an earlier run of frames; by default the run
// has its own.
int runHeadless(Engine& engine, const Options& options, Player* player, Autoplay* autoplay = nullptr,
                KeyGuide* keys = nullptr);

// Every script class the scene data may name.
void registerGameScripts(Engine& engine);

}  // namespace dig
