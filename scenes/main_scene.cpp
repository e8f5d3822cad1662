#include "scenes/main_scene.h"

#include "engine/core/world.h"
#include "game/online/net/region_selector.h"
#include "scenes/ad_pause_builder.h"
#include "scenes/garage_builder.h"
#include "scenes/leaderboard_builder.h"
#include "scenes/loading_curtain.h"
#include "scenes/lobby_builder.h"
#include "scenes/menu_builder.h"
#include "scenes/profile_panel_builder.h"

namespace scenes {

void BuildMainScene(engine::World& world) {
  // First of the scene's objects, so the room settings hold the choice before anything connects.
  auto& selector = world.CreateObject("RegionSelector").AddComponent<game::RegionSelector>();
  BuildLoadingCurtain(world);

  // The garage first: the lobby and the menus ask the car on show for the current car.
  BuildGarage(world);
  game::MPWindowLobby& lobby = BuildLobby(world);
  BuildMenus(world, selector, lobby);
  BuildAdPause(world);
  BuildLeaderboard(world);
  BuildProfilePanel(world);
}

}  // namespace scenes
