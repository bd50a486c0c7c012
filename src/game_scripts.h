#pragma once

namespace dig {

class ScriptRegistry;

// Each part of the game registers its own script classes, so that scene data can name them.
void registerFlowScripts(ScriptRegistry& r);
void registerSoundScripts(ScriptRegistry& r);
void registerAdsScripts(ScriptRegistry& r);
void registerWorkshopScripts(ScriptRegistry& r);
void registerSiteScripts(ScriptRegistry& r);
void registerStructureScripts(ScriptRegistry& r);
void registerFinishingScripts(ScriptRegistry& r);

}  // namespace dig
