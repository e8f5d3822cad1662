/*
 * Hides the mask sprite at start when the active scene's name contains "Main".
 */
#include "game/online/net/mini_map_marker.h"

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void MiniMapMarker::OnStart() {
  if (_maskSprite && GetWorld().Scenes().ActiveSceneName().find("Main") != std::string::npos) _maskSprite->SetEnabled(false);
}

}  // namespace game
