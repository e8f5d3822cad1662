#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kOfflineMode = "OfflineMode";

// The city alone, without a network: the selected car at one of the scene's spawn points
// (data/scenes/OfflineMode.json: on the avenue just behind the spawn line), money pickups on the
// avenue, the chase camera on "Camera", and until the pause menu exists a row "Exit", "Respawn"
// that raises what the pause menu would.
void BuildOfflineModeScene(engine::World& world);

}  // namespace scenes
