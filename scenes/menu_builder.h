#pragma once

namespace engine {
class World;
}
namespace game {
class MPWindowLobby;
class RegionSelector;
}  // namespace game

namespace scenes {

// "Main"'s menus around the garage: the play and quest buttons, the header with the nickname,
// money and partners panels, the mode chooser with its region dropdown, error panels and
// quick-duel search panel, the money shop and the pause panel.
void BuildMenus(engine::World& world, game::RegionSelector& regionSelector, game::MPWindowLobby& lobby);

}  // namespace scenes
