#include "app/session.h"
#include "platform/engine.h"

namespace dig {

void registerGameScripts(Engine& engine) {
  ScriptRegistry& r = engine.scripts();
  (void)r;
}

}  // namespace dig
