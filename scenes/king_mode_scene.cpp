#include "scenes/king_mode_scene.h"

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "scenes/online_scene.h"

namespace scenes {

namespace {

constexpr const char* kArenaTag = "Arena";
constexpr float kArenaSize = 60.F;
constexpr float kWallHeight = 1.5F;
constexpr float kWallThickness = 1.F;

void Box(engine::World& world, engine::Object& parent, const char* name, const glm::vec3& centre, const glm::vec3& size) {
  engine::Object& box = world.CreateObject(name, &parent);
  box.SetTag(kArenaTag);
  box.GetTransform().SetPosition(centre);
  box.AddComponent<engine::physics::BoxCollider>().SetSize(size);
}

// A square arena with a low wall around it; every collider of it is tagged "Arena".
void BuildArena(engine::World& world) {
  engine::Object& arena = world.CreateObject("Arena");
  arena.SetTag(kArenaTag);
  const float half = kArenaSize / 2;
  const float wallY = kWallHeight / 2;
  Box(world, arena, "Floor", {0, -0.5F, 0}, {kArenaSize, 1, kArenaSize});
  Box(world, arena, "WallNorth", {0, wallY, half}, {kArenaSize, kWallHeight, kWallThickness});
  Box(world, arena, "WallSouth", {0, wallY, -half}, {kArenaSize, kWallHeight, kWallThickness});
  Box(world, arena, "WallEast", {half, wallY, 0}, {kWallThickness, kWallHeight, kArenaSize});
  Box(world, arena, "WallWest", {-half, wallY, 0}, {kWallThickness, kWallHeight, kArenaSize});
}

}  // namespace

// The King arena: up to five cars, one spawn point each.
void BuildKingModeScene(engine::World& world) { BuildOnlineScene(world, kKingMode, BuildArena); }

}  // namespace scenes
