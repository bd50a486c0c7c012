#pragma once

#include <nlohmann/json_fwd.hpp>

namespace dig {

class Script;

// A script's scene-data fields as the trace and the dump show them: object paths, lists of paths,
// or plain values.
nlohmann::json fieldsToJson(const Script& s);

}  // namespace dig
