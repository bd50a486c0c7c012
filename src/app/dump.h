#pragma once

#include <nlohmann/json_fwd.hpp>

namespace dig {

class Engine;

// The live scene tree as one JSON document: the loaded scene's roots, then the kept-alive ones.
nlohmann::json dumpWorld(Engine& engine);

}  // namespace dig
