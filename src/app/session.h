#pragma once

#include <string>

#include "app/options.h"

namespace dig {

class Engine;

// Sets an engine up as the command line asks: data, settings, build list, preferences, services,
// selection and the first scene. Returns an error message (exit code 2), empty when ready.
std::string setUpSession(Engine& engine, const Options& options);

// Every script class the scene data may name.
void registerGameScripts(Engine& engine);

}  // namespace dig
