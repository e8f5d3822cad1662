/*
 * Pairs scene names with the functions that build them, so that the world's scene registry can
 * find a builder by name. The builders are passed as function pointers and not called here; a new
 * scene needs its own line with a builder that takes the world.
 */
#include "scenes/scenes.h"

#include "engine/core/world.h"
#include "scenes/city_mode_scene.h"
#include "scenes/duel_mode_scene.h"
#include "scenes/king_mode_scene.h"
#include "scenes/main_scene.h"
#include "scenes/offline_mode_scene.h"
#include "scenes/racing_scenes.h"
#include "scenes/start_scene.h"

namespace scenes {

void RegisterAll(engine::World& world) {
  world.Scenes().Register(kStart, BuildStartScene);
  world.Scenes().Register(kMain, BuildMainScene);
  world.Scenes().Register(kCityMode, BuildCityModeScene);
  world.Scenes().Register(kKingMode, BuildKingModeScene);
  world.Scenes().Register(kDuelMode, BuildDuelModeScene);
  world.Scenes().Register(kOfflineMode, BuildOfflineModeScene);
  world.Scenes().Register(kRacingLobby, BuildRacingLobbyScene);
  world.Scenes().Register(kRacingMode, BuildRacingModeScene);
}

}  // namespace scenes
