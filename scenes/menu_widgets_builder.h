#pragma once

namespace engine {
class World;
}

namespace scenes {

// The main menu's small pieces, on the menus once they are built: the shine on the play and quest
// buttons, the partner links in the header, the hidden still-in-development notice and the marks
// on the menu, shop and mode-chooser objects.
void BuildMenuWidgets(engine::World& world);

}  // namespace scenes
