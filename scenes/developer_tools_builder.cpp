/*
 * Puts up one canvas with developer buttons and a frame-rate label. Two early returns guard it:
 * the device must be a development build, and no object with the canvas's name may exist yet. A
 * press goes through a checked reference to the DevManager on that same canvas, so the buttons and
 * the manager are kept across scenes together.
 */
#include "scenes/developer_tools_builder.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text_label.h"
#include "game/core/dev_manager.h"
#include "game/core/fps_display.h"
#include "scenes/ui_builders.h"

namespace scenes {

namespace {

constexpr const char* kCanvas = "DevCanvas";

}  // namespace

void BuildDeveloperTools(engine::World& world) {
  // Release builds never carry the tools.
  if (!world.Device().developmentBuild) return;
  // The start scene may load again; the kept canvas is still there.
  if (world.Find(kCanvas) != nullptr) return;
  engine::Object& canvas = world.CreateObject(kCanvas);
  canvas.AddComponent<engine::ui::Canvas>();
  world.KeepAcrossScenes(canvas);
  auto& dev = canvas.AddComponent<game::DevManager>();
  const engine::Ref<game::DevManager> manager(dev);
  // Turns a DevManager operation into a button callback. The reference and the member pointer are
  // captured by value because the callback outlives this function; once the manager is gone, a
  // press does nothing.
  const auto bind = [manager](void (game::DevManager::*operation)()) {
    return [manager, operation] {
      if (manager) (manager.Get()->*operation)();
    };
  };
  engine::Object& buttons = ui::Panel(world, &canvas, "Buttons");
  ui::Button(world, &buttons, "AddMoney", "", "+10000", bind(&game::DevManager::Addmonye));
  ui::Button(world, &buttons, "AddXp", "", "+450 XP", bind(&game::DevManager::AddXp));
  ui::Button(world, &buttons, "Simulator", "", "Simulator", bind(&game::DevManager::ControlSimulator));
  ui::Button(world, &buttons, "Arcade", "", "Arcade", bind(&game::DevManager::ControlArcade));

  auto& fps = canvas.AddComponent<game::FPSDisplay>();
  auto& label = ui::Label(world, &canvas, "FPS", "");
  label.GetTransform().SetLocalPosition({fps.startRect.x, fps.startRect.y, 0});
  fps._label = engine::Ref<engine::ui::TextLabel>(label);
}

}  // namespace scenes
