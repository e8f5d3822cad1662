#include "scenes/main_scene.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/dropdown.h"
#include "game/online/net/region_selector.h"
#include "services/storage/storage.h"
#include "scenes/ad_pause_builder.h"
#include "scenes/garage_builder.h"
#include "scenes/leaderboard_builder.h"
#include "scenes/loading_curtain.h"
#include "scenes/lobby_builder.h"
#include "scenes/ui_builders.h"

namespace scenes {

void BuildMainScene(engine::World& world) {
  // First of the scene's objects, so the room settings hold the choice before anything connects.
  auto& selector = world.CreateObject("RegionSelector").AddComponent<game::RegionSelector>();
  const engine::Ref<game::RegionSelector> regionSelector(selector);
  BuildLoadingCurtain(world);

  engine::Object& canvas = ui::Panel(world, nullptr, "MenuCanvas");
  auto& dropdown = world.CreateObject("RegionDropdown", &canvas).AddComponent<engine::ui::Dropdown>();
  // Item by item the server it stands for: "ru" is the first server's region, "eu" the second's.
  static constexpr std::array<const char*, 2> kServers{"server1", "server2"};
  dropdown.AddOptions(std::vector<std::string>{"ru", "eu"});
  // Shows the region in use, quietly (showing it must not switch servers), once the selector has
  // drawn or read it when the scene wakes.
  const engine::Ref<engine::ui::Dropdown> shown(dropdown);
  dropdown.Invoke("ShowRegionInUse", 0.0, [shown] {
    const std::string region =
        services::Storage::Current().Prefs().GetString(game::RegionSelector::RegionPref);
    if (shown && (region == "ru" || region == "eu")) shown->SetValueWithoutNotify(region == "ru" ? 0 : 1);
  });
  dropdown.onValueChanged.AddPersistentListener([regionSelector](int item) {
    if (regionSelector && item >= 0 && item < static_cast<int>(kServers.size())) {
      regionSelector->SetServer(kServers[static_cast<std::size_t>(item)]);
    }
  });

  // The garage first: the lobby and the menus ask the car on show for the current car.
  BuildGarage(world);
  BuildLobby(world);
  BuildAdPause(world);
  BuildLeaderboard(world);
}

}  // namespace scenes
