/*
 * Builds the duel scene in layers: the shared online scene on flat ground, the driving and room
 * HUDs, then the duel's own canvas, race manager and finish line. The race manager receives the
 * waiting and countdown widgets and the controls to hold back; the finish manager receives the
 * line's collider, the race manager and the two result panels. The order matters, since each later
 * piece is linked to earlier ones.
 */
#include "scenes/duel_mode_scene.h"

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/touch_input.h"
#include "game/core/post_to_leaderboard.h"
#include "game/online/modes/duel/duel_finish_manager.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "game/online/net/pause_canvas.h"
#include "scenes/driving_hud.h"
#include "scenes/online_scene.h"
#include "scenes/room_hud.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

// Reads three numbers as x, y, z; the fallback replaces the whole vector, not single axes.
glm::vec3 VectorValue(const SceneValues& values, const char* key, const glm::vec3& fallback) {
  const auto value = values.Get<std::array<float, 3>>(key, {fallback.x, fallback.y, fallback.z});
  return {value[0], value[1], value[2]};
}

// One result panel with its title and the exit button.
engine::Object& ResultPanel(engine::World& world, engine::Object& canvas, const char* name, const char* titleKey,
                            game::DuelFinishManager& finish) {
  engine::Object& panel = ui::Panel(world, &canvas, name);
  ui::LocalizedLabel(world, &panel, "Title", titleKey);
  // The callback holds a checked reference, so a press after the finish manager is gone does
  // nothing.
  ui::Button(world, &panel, "Exit", "Pause_Exit", "", [manager = engine::Ref<game::DuelFinishManager>(finish)] {
    if (manager) manager->Exit();
  });
  return panel;
}

// Makes the three panels of the start and hands their parts to the race manager. The waiting panel
// starts at 1 and the countdown and banner at 0, so the screen opens on the waiting texts.
void BuildRaceScreen(engine::World& world, engine::Object& canvas, game::DuelRaceManager& race) {
  engine::ui::PanelGroup& waiting = ui::FadingPanel(world, &canvas, "waitingPanel", 1);
  race.waitingPanel = waiting;
  race.waitingText = ui::Label(world, &waiting.GetObject(), "waitingText", "");
  race.car1 = ui::Label(world, &waiting.GetObject(), "car1", "");
  race.car2 = ui::Label(world, &waiting.GetObject(), "car2", "");
  engine::ui::PanelGroup& countdown = ui::FadingPanel(world, &canvas, "countdownGroup", 0);
  race.countdownGroup = countdown;
  race.countdownText = ui::Label(world, &countdown.GetObject(), "countdownText", "");
  engine::ui::PanelGroup& banner = ui::FadingPanel(world, &canvas, "startBanner", 0);
  ui::Label(world, &banner.GetObject(), "Label", "START");
  race.startBanner = banner;
}

}  // namespace

// The straight for one-against-one duels: two spawn points side by side, the finish line across
// the track ahead of them.
void BuildDuelModeScene(engine::World& world) {
  const OnlineScene online = BuildOnlineScene(world, kDuelMode, BuildFlatGround);
  engine::Object& drive = BuildDrivingHud(world);
  BuildRoomHud(world, drive, true, true);
  const SceneValues values(kDuelMode);

  engine::Object& canvas = ui::Panel(world, nullptr, "DuelCanvas");
  auto& race = world.CreateObject("DuelRaceManager").AddComponent<game::DuelRaceManager>();
  race.countdownSeconds = values.Get("countdownSeconds", race.countdownSeconds);
  race.startFlashTime = values.Get("startFlashTime", race.startFlashTime);
  race.mainMenuScene = values.Get("mainMenuScene", race.mainMenuScene);
  BuildRaceScreen(world, canvas, race);
  // The pedals and steering wait for the start; the car buttons (lights, horn, gears) do not drive.
  // The pedals and steering wait for the start; the car buttons (lights, horn, gears) do not drive.
  engine::Object* controls = world.FindByPath("DriveCanvas/Controls", true);
  // The manager gets the touch input component and the whole Controls object in separate lists.
  // The driving HUD must already be built for the path to be found; if it is not found, nothing is
  // held back.
  if (controls != nullptr) {
    if (auto* touch = controls->GetComponent<engine::vehicle::TouchInput>()) race.localControlComponents.emplace_back(touch);
    race.controlUiToDisable.emplace_back(controls);
  }

  engine::Object& line = world.CreateObject("FinishLine");
  // With the fallback values the box is centred 1.5 high and is 3 tall, so it stands on the ground
  // from 0 to 3, spans 12 to either side and covers 199 to 201 along the track.
  line.GetTransform().SetPosition(VectorValue(values, "finishLine.position", {0, 1.5F, 200}));
  auto& collider = line.AddComponent<engine::physics::BoxCollider>();
  collider.SetSize(VectorValue(values, "finishLine.size", {24, 3, 2}));
  auto& finish = line.AddComponent<game::DuelFinishManager>();
  line.AddComponent<game::PostToLeaderboard>();
  finish.finishCol = collider;
  finish._PauseCanvas = online.pause;
  finish._raceManager = race;
  // The result panels come last because their exit buttons call the finish manager, which has to
  // exist first.
  finish.finishPanelWin = ResultPanel(world, canvas, "finishPanelWin", "duel.win", finish);
  finish.finishPanelLose = ResultPanel(world, canvas, "finishPanelLose", "duel.lose", finish);
}

}  // namespace scenes
