#pragma once

#include <string>

#include "app/options.h"

namespace dig {

class Engine;

// Sets an engine up as the command line asks: data, settings, build list, preferences, services,
// selection and the first scene. Returns an error message (exit code 2), empty when ready.
std::string setUpSession(Engine& engine, const Options& options);

class Player;

// Runs fixed frames of 1/60 s as fast as the machine allows, with the play file between frames,
// until it ends or the game time reaches --max-seconds. Returns the exit code.
int runHeadless(Engine& engine, const Options& options, Player* player);

// Every script class the scene data may name.
void registerGameScripts(Engine& engine);

}  // namespace dig
