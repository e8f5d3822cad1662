#pragma once

namespace engine {
class World;
}

namespace scenes {

inline constexpr const char* kRacingLobby = "RacingLobby";
inline constexpr const char* kRacingMode = "RacingMode";

// The older racing room's lobby window on a scene of its own: a room name, "Create", the list of
// open two-player rooms with their join buttons, the waiting screen with "Cancel", an error popup.
void BuildRacingLobbyScene(engine::World& world);
// A walled 600 m strip with two grid points 4 m apart, the race-request panel, the key-N day and
// night, and the minimap.
void BuildRacingModeScene(engine::World& world);

}  // namespace scenes
