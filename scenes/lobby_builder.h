#pragma once

namespace engine {
class World;
}

namespace scenes {

// The lobby window of "Main" with its room list, error popup and quick-duel search panel, and,
// until the garage and the main menu are built, what they would give it: the selected car on its
// stand as the active player vehicle, and a row of mode buttons raising what the mode chooser
// raises once its checks have passed.
void BuildLobby(engine::World& world);

}  // namespace scenes
