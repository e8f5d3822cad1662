/*
 * Builds the minimap rig, a top view with its manager, letting the minimap values replace the
 * starting height, width and screen share.
 */
#include "scenes/mini_map_builder.h"

#include "engine/core/world.h"
#include "engine/render/top_view.h"
#include "game/online/net/mini_map_manager.h"
#include "scenes/required_scene_values.h"

namespace scenes {

void BuildMiniMap(engine::World& world) {
  const RequiredSceneValues values(kMiniMapValues);
  engine::Object& rig = world.CreateObject("MiniMap");
  float height = rig.GetTransform().Position().y;
  values.Set("height", height);
  rig.GetTransform().SetPosition({0, height, 0});
  rig.AddComponent<game::MiniMapManager>();
  auto& view = rig.AddComponent<engine::render::TopView>();
  float across = 2 * view.OrthographicSize();
  values.Set("across", across);
  // The orthographic size is half the view's extent: 100 m across gives 50.
  view.SetOrthographicSize(across / 2);
  float screenShare = 1.F;
  values.Set("screenShare", screenShare);
  const auto& device = world.Device();
  // Cast before dividing: 1920 by 1080 as integers would give 1, not 1.78.
  view.SetSquareAtTopRight(screenShare, static_cast<float>(device.screenWidth) / static_cast<float>(device.screenHeight));
}

}  // namespace scenes
