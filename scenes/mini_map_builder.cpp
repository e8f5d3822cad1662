#include "scenes/mini_map_builder.h"

#include "engine/core/world.h"
#include "engine/render/top_view.h"
#include "game/online/net/mini_map_manager.h"

namespace scenes {

namespace {
constexpr float kRigHeight = 150.F;
constexpr float kAcross = 160.F;
constexpr float kScreenShare = 0.5F;
}  // namespace

void BuildMiniMap(engine::World& world) {
  engine::Object& rig = world.CreateObject("MiniMap");
  rig.GetTransform().SetPosition({0, kRigHeight, 0});
  rig.AddComponent<game::MiniMapManager>();
  auto& view = rig.AddComponent<engine::render::TopView>();
  view.SetOrthographicSize(kAcross / 2);
  const auto& device = world.Device();
  view.SetSquareAtTopRight(kScreenShare, static_cast<float>(device.screenWidth) / static_cast<float>(device.screenHeight));
}

}  // namespace scenes
