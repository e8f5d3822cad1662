/*
 * Builds the King arena and links it to one KingModeManager. The manager and the arena are made
 * inside the callback given to BuildOnlineScene; afterwards the match values, the reset zone, the
 * King canvas and the HUDs are added to the same manager. Floor, rings, layouts and lamps are made
 * of tagged boxes, with each ring on a single held body that a stage can release. All radii derive
 * from the zone's scales, so the drawn zone and the floor edges agree.
 */
#include "scenes/king_mode_scene.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/crash_hammer.h"
#include "game/core/post_to_leaderboard.h"
#include "game/online/modes/king/king_mode_manager.h"
#include "game/online/modes/king/king_mode_reset_zone.h"
#include "game/online/modes/king/king_mode_vehicle_tuner.h"
#include "game/online/net/pause_canvas.h"
#include "game/online/world/simple_props.h"
#include "game/online/world/world_templates.h"
#include "scenes/driving_hud.h"
#include "scenes/online_scene.h"
#include "scenes/room_hud.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Box and Ring put this tag on what they make, so floor, obstacles and lamps share it; the hammer
// heads carry another.
constexpr const char* kArenaTag = "Arena";
// The zone's cylinder is drawn at this many metres per unit of its scale: the shrink scales 140,
// 120 and 70 are the outer edges of the middle ring, the inner ring and the core.
constexpr float kZoneUnit = 0.15F;
// The full zone: 160 times 0.15 is 24 metres, the arena's outer edge.
constexpr float kStartScale = 160.F;
constexpr float kCoreRadius = 70.F * kZoneUnit;
// In metres these are 10.5, 18, 21 and 24, from the core outwards. Neighbouring entries bound one
// ring, so the values must keep rising.
constexpr std::array<float, 4> kRingEdges{kCoreRadius, 120.F * kZoneUnit, 140.F * kZoneUnit, kStartScale * kZoneUnit};
// Each segment covers 15 degrees of the circle.
constexpr int kRingSegments = 24;
constexpr float kFloorThickness = 1.F;
constexpr float kRingMass = 20000.F;
// The trigger is 2 high around this depth, so it spans -5 to -3. The floor's underside is at -1,
// which leaves 2 metres between them and keeps cars on the floor out of it.
constexpr float kResetZoneDepth = -4.F;
// The head hangs the arm's length below the pivot, 6 minus 5, so its centre is at height 1 when it
// hangs straight down.
constexpr float kHammerPivotHeight = 6.F;
constexpr float kHammerArm = 5.F;
// The number of heart images on the canvas. It is a constant of its own, while startingLives is
// read from the scene's values.
constexpr int kHearts = 3;

// Makes one tagged box under the parent. Centre and yaw are local, so a box placed on a ring moves
// with that ring.
engine::physics::BoxCollider& Box(engine::World& world, engine::Object& parent, const std::string& name,
                                  const glm::vec3& centre, const glm::vec3& size, float yawDegrees = 0) {
  engine::Object& box = world.CreateObject(name, &parent);
  box.SetTag(kArenaTag);
  box.GetTransform().SetLocalPosition(centre);
  box.GetTransform().SetLocalEulerAngles({0, yawDegrees, 0});
  auto& collider = box.AddComponent<engine::physics::BoxCollider>();
  collider.SetSize(size);
  return collider;
}

// A ring of box segments from `inner` to `outer` metres, on one body that holds still until its
// stage releases it.
engine::physics::Rigidbody& Ring(engine::World& world, engine::Object& parent, const std::string& name, float inner,
                                 float outer) {
  engine::Object& ring = world.CreateObject(name, &parent);
  ring.SetTag(kArenaTag);
  auto& body = ring.AddComponent<engine::physics::Rigidbody>();
  body.SetMass(kRingMass);
  // Held kinematic, so neither gravity nor cars can move the ring while its stage has not come.
  body.SetKinematic(true);
  // The boxes are centred halfway between the edges, and their depth is the distance between those
  // edges. For the inner ring that is a radius of 14.25 and a depth of 7.5.
  const float middle = (inner + outer) / 2;
  // Slightly wider than the arc, so the segments leave no gap at the outer edge.
  const float width = 2 * outer * std::tan(std::numbers::pi_v<float> / kRingSegments) * 1.02F;
  for (int i = 0; i < kRingSegments; ++i) {
    const float angle = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kRingSegments;
    // Half a thickness below zero puts the top of the floor at height 0. The box is turned by the
    // same angle as its position, so its depth points away from the centre.
    const glm::vec3 centre{middle * std::sin(angle), -kFloorThickness / 2, middle * std::cos(angle)};
    Box(world, ring, fmt::format("Segment{}", i), centre, {width, kFloorThickness, outer - inner},
        glm::degrees(angle));
  }
  return body;
}

// A layout's obstacles, riding on a ring: they fall with it.
engine::Object& Layout(engine::World& world, engine::Object& ring, const std::string& name, int count, float radius,
                       float offsetDegrees, const glm::vec3& size) {
  // The layout has no body of its own; it only groups the blocks, so that the manager can hold one
  // object for the whole set.
  engine::Object& layout = world.CreateObject(name, &ring);
  for (int i = 0; i < count; ++i) {
    // Spreads the blocks evenly from the offset: four blocks from 45 degrees stand at 45, 135, 225
    // and 315.
    const float angle = glm::radians(offsetDegrees + 360.F * static_cast<float>(i) / static_cast<float>(count));
    // Half its height above zero, a block rests on top of the ring's floor.
    Box(world, layout, fmt::format("Block{}", i), {radius * std::sin(angle), size.y / 2, radius * std::cos(angle)},
        size, glm::degrees(angle));
  }
  return layout;
}

void Hammer(engine::World& world, engine::Object& arena, const std::string& name, float x) {
  engine::Object& pivot = world.CreateObject(name, &arena);
  pivot.GetTransform().SetPosition({x, kHammerPivotHeight, 0});
  pivot.AddComponent<engine::vehicle::CrashHammer>();
  auto& swing = pivot.AddComponent<game::SwingRotationX>();
  swing.amplitude = 45.F;
  swing.frequency = 0.25F;
  engine::Object& head = world.CreateObject("Head", &pivot);
  // The tag comes from the tuner's own constant, so both sides stay in step if it changes.
  head.SetTag(game::KingModeVehicleTuner::HammerTag);
  head.GetTransform().SetLocalPosition({0, -kHammerArm, 0});
  // Kinematic, so the head follows its pivot and a collision does not knock it away.
  head.AddComponent<engine::physics::Rigidbody>().SetKinematic(true);
  head.AddComponent<engine::physics::BoxCollider>().SetSize({1.5F, 1.5F, 1.5F});
}

// The round arena: a core that never falls, and three rings released from the outside in.
void BuildArena(engine::World& world, game::KingModeManager& manager) {
  engine::Object& arena = world.CreateObject("Arena");
  arena.SetTag(kArenaTag);
  // The core: two squares inside the core circle, turned apart, and a rim filling out the circle.
  const float side = kCoreRadius * std::numbers::sqrt2_v<float>;
  engine::Object& core = world.CreateObject("Core", &arena);
  core.SetTag(kArenaTag);
  // The second slab is turned by 45 degrees, so its corners fill the gaps along the sides of the
  // first.
  for (int i = 0; i < 2; ++i) {
    Box(world, core, fmt::format("Slab{}", i), {0, -kFloorThickness / 2, 0}, {side, kFloorThickness, side},
        45.F * static_cast<float>(i));
  }
  // The rim starts at about 6.68, inside the slabs' half side of 7.42, so it overlaps them and
  // leaves no hole. Its body is kinematic like the rings' but is not handed to the manager, so no
  // stage refers to it.
  Ring(world, core, "Rim", side / 2 * 0.9F, kCoreRadius);

  auto& inner = Ring(world, arena, "InnerRing", kRingEdges[0], kRingEdges[1]);
  auto& middle = Ring(world, arena, "MiddleRing", kRingEdges[1], kRingEdges[2]);
  auto& outer = Ring(world, arena, "OuterRing", kRingEdges[2], kRingEdges[3]);
  // The rings are the stages of both sets; the layouts differ in what stands on them.
  manager.goAt3Min = manager.goAt3Min2 = outer.GetObject();
  manager.goAt5Min = manager.goAt5Min2 = middle.GetObject();
  manager.goAt7Min = manager.goAt7Min2 = inner.GetObject();
  // Listed from the outside in, the same order as the stages at 3, 5 and 7.
  manager.rbs = {outer, middle, inner};
  // The first layout stands on the middle of the middle ring, at radius 19.5, and the second on
  // the middle of the inner ring, at 14.25. So the first loses its ground one stage before the
  // second.
  manager.level1 = Layout(world, middle.GetObject(), "Layout1", 4, (kRingEdges[1] + kRingEdges[2]) / 2, 45,
                          {1.5F, 0.6F, 1.F});
  manager.level2 = Layout(world, inner.GetObject(), "Layout2", 4, (kRingEdges[0] + kRingEdges[1]) / 2, 45,
                          {1.F, 0.5F, 1.F});

  // Lamps at the inner ring's edge, let go with the last shrink.
  engine::Object& lamps = world.CreateObject("Lamps", &inner.GetObject());
  // A body apart from the ring's, so the lamps can be released as a piece of their own through the
  // object given to the manager.
  auto& lampBody = lamps.AddComponent<engine::physics::Rigidbody>();
  lampBody.SetKinematic(true);
  for (int i = 0; i < 4; ++i) {
    const float angle = glm::radians(90.F * static_cast<float>(i));
    // At 95 percent of the inner ring's outer edge, 17.1 of 18 metres, the lamps stand wholly on
    // that ring. They are 3 tall and centred at 1.5, so their feet touch the floor.
    Box(world, lamps, fmt::format("Lamp{}", i), {kRingEdges[1] * 0.95F * std::sin(angle), 1.5F,
                                                 kRingEdges[1] * 0.95F * std::cos(angle)},
        {0.3F, 3.F, 0.3F});
  }
  manager.goAt7Minlamps = lamps;

  engine::Object& cylinder = world.CreateObject("Cylinder", &arena);
  // Starts at the scale from which the outermost edge was computed, so the drawn zone begins
  // exactly at the arena's rim.
  cylinder.GetTransform().SetLocalScale({kStartScale, 55, kStartScale});
  manager.cylinder = cylinder;

  // The hammers hang at 22.5 metres on either side, over the middle of the outer ring. They belong
  // to the arena and not to the ring, so they stay up when it falls.
  Hammer(world, arena, "HammerEast", (kRingEdges[2] + kRingEdges[3]) / 2);
  Hammer(world, arena, "HammerWest", -(kRingEdges[2] + kRingEdges[3]) / 2);
}

// Reads the points a fallen car may be put back on. A value that is not a list gives an empty
// result, while a bad entry is logged with its index and only that entry is dropped.
std::vector<game::KingModeResetZone::Destination> ReadDestinations(const SceneValues& values) {
  std::vector<game::KingModeResetZone::Destination> spots;
  const nlohmann::json& list = values.Raw("teleportDestination");
  if (!list.is_array()) {
    engine::LogError("[Scene] KingMode.teleportDestination is not a list of points; falls cost nothing");
    return spots;
  }
  for (std::size_t index = 0; index < list.size(); ++index) {
    try {
      // A missing or malformed position throws and lands in the handler below. The rotation may be
      // left out and is then zero, but one of the wrong shape drops the entry too.
      const auto at = list[index].at("position").get<std::array<float, 3>>();
      const auto turn = list[index].value("rotation", std::array<float, 3>{0, 0, 0});
      spots.push_back({{at[0], at[1], at[2]}, engine::Transform::FromEuler({turn[0], turn[1], turn[2]})});
    } catch (const nlohmann::json::exception&) {
      engine::LogError(fmt::format("[Scene] KingMode.teleportDestination[{}] cannot be read; it is left out", index));
    }
  }
  return spots;
}

void BuildResetZone(engine::World& world, const SceneValues& values) {
  engine::Object& zone = world.CreateObject("ResetZone");
  zone.GetTransform().SetPosition({0, kResetZoneDepth, 0});
  auto& trigger = zone.AddComponent<engine::physics::BoxCollider>();
  // Reaches 200 metres each way from the centre, far past the arena's 24, so a car thrown well
  // clear of the rim still falls into it.
  trigger.SetSize({400, 2, 400});
  trigger.SetTrigger(true);
  auto& reset = zone.AddComponent<game::KingModeResetZone>();
  reset.teleportDestination = ReadDestinations(values);
  // The mask is built from the vehicle body layer alone, so the zone is given that layer as the
  // players' and no other.
  reset.playerLayer = engine::physics::Layers::GetMask(game::VehicleBodyLayerName);
}

engine::ui::TextLabel& LabelIn(engine::World& world, engine::Object& parent, const std::string& name) {
  return ui::Label(world, &parent, name, "");
}

// Makes the match's screens and hands their parts to the manager. Only the waiting panel starts at
// 1; the countdown, finish and win panels start at 0, so the canvas opens on the waiting texts.
void BuildKingCanvas(engine::World& world, game::KingModeManager& manager) {
  engine::Object& canvas = ui::Panel(world, nullptr, "KingCanvas");
  auto& waiting = ui::FadingPanel(world, &canvas, "WaitingPanel", 1.F);
  manager.waitingPanel = waiting;
  manager.waitingText = LabelIn(world, waiting.GetObject(), "WaitingText");
  manager.playersCount = LabelIn(world, waiting.GetObject(), "PlayersCount");

  auto& countdown = ui::FadingPanel(world, &canvas, "CountdownGroup", 0.F);
  manager.countdownGroup = countdown;
  manager.countdownText = LabelIn(world, countdown.GetObject(), "CountdownText");

  engine::Object& hearts = ui::Panel(world, &canvas, "Hearts");
  for (int i = 0; i < kHearts; ++i) {
    auto& heart = world.CreateObject(fmt::format("Heart{}", i + 1), &hearts).AddComponent<engine::ui::Image>();
    heart.SetSprite("Heart");
    // Stored in the order Heart1, Heart2, Heart3, so an index in the manager's list follows the
    // order of creation.
    manager.lifeHearts.emplace_back(heart);
  }
  // The timer and the zone warning sit on the canvas itself, so fading any of the panels does not
  // touch them.
  manager.matchTimerText = LabelIn(world, canvas, "MatchTimer");
  manager.zoneWarnText = LabelIn(world, canvas, "ZoneWarn");

  auto& finish = ui::FadingPanel(world, &canvas, "FinishScreen", 0.F);
  manager.finishScreen = finish;
  manager.finishPlaceText = LabelIn(world, finish.GetObject(), "Place");
  manager._cupsText = LabelIn(world, finish.GetObject(), "Cups");
  manager._xpText = LabelIn(world, finish.GetObject(), "XP");

  auto& win = ui::FadingPanel(world, &canvas, "WinScreen", 0.F);
  manager.winScreen = win;
  ui::LocalizedLabel(world, &win.GetObject(), "Title", "king.win");
  const engine::Ref<game::KingModeManager> ref(manager);
  ui::Button(world, &win.GetObject(), "Exit", "Pause_Exit", "", [ref] {
    if (ref) ref->Exit();
  });
}

}  // namespace

// The King arena: up to five cars push each other off a round arena that shrinks in three stages.
void BuildKingModeScene(engine::World& world) {
  // Filled in by the callback below and used without a check afterwards, which relies on
  // BuildOnlineScene having run the callback before it returns.
  game::KingModeManager* manager = nullptr;
  const OnlineScene scene = BuildOnlineScene(world, kKingMode, [&manager](engine::World& target) {
    engine::Object& object = target.CreateObject("KingModeManager");
    manager = &object.AddComponent<game::KingModeManager>();
    object.AddComponent<game::PostToLeaderboard>();
    BuildArena(target, *manager);
  });
  const SceneValues values(kKingMode);
  // Each value falls back on what the manager already holds, so an entry left out of the scene's
  // values keeps the component's default.
  manager->requiredPlayers = values.Get<int>("requiredPlayers", manager->requiredPlayers);
  manager->countdownSeconds = values.Get<int>("countdownSeconds", manager->countdownSeconds);
  manager->startFlashTime = values.Get<float>("startFlashTime", manager->startFlashTime);
  manager->startingLives = values.Get<int>("startingLives", manager->startingLives);
  manager->t3Seconds = values.Get<int>("t3Seconds", manager->t3Seconds);
  manager->t5Seconds = values.Get<int>("t5Seconds", manager->t5Seconds);
  manager->t7Seconds = values.Get<int>("t7Seconds", manager->t7Seconds);
  manager->PauseCanvas = scene.pause;
  BuildResetZone(world, values);
  BuildKingCanvas(world, *manager);

  // The driving HUD has to be built before the loop, which finds its parts by path. Here the car
  // buttons are held back along with the pedals, unlike in the duel, and a part that is not found
  // is skipped.
  engine::Object& drive = BuildDrivingHud(world);
  for (const char* controls : {"Controls", "CarButtons"}) {
    if (engine::Object* part = world.FindByPath(std::string("DriveCanvas/") + controls, true)) {
      manager->controlUiToDisable.emplace_back(part);
    }
  }
  BuildRoomHud(world, drive, true, true);
}

}  // namespace scenes
