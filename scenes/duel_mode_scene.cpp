#include "scenes/duel_mode_scene.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/touch_input.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "scenes/driving_hud.h"
#include "scenes/online_scene.h"
#include "scenes/room_hud.h"
#include "scenes/scene_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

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

// The straight for one-against-one duels: two spawn points side by side.
void BuildDuelModeScene(engine::World& world) {
  BuildOnlineScene(world, kDuelMode, BuildFlatGround);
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
  engine::Object* controls = world.FindByPath("DriveCanvas/Controls", true);
  if (controls != nullptr) {
    if (auto* touch = controls->GetComponent<engine::vehicle::TouchInput>()) race.localControlComponents.emplace_back(touch);
    race.controlUiToDisable.emplace_back(controls);
  }
}

}  // namespace scenes
