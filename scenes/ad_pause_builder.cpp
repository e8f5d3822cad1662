#include "scenes/ad_pause_builder.h"

#include "game/core/ad_pause.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_receiver.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "scenes/ad_values.h"
#include "scenes/ui_builders.h"

namespace scenes {

void BuildAdPause(engine::World& world) {
  engine::Object& root = world.CreateObject("AdPauseCanvas");
  auto& canvas = root.AddComponent<engine::ui::Canvas>();
  auto& receiver = root.AddComponent<engine::ui::InputReceiver>();
  // Hidden until the first offer: the popup's own components stay awake to hear it.
  canvas.SetEnabled(false);
  receiver.SetEnabled(false);
  auto& pause = root.AddComponent<game::AdPause>();
  pause._canvas = canvas;
  pause._raycaster = receiver;

  auto& group = ui::FadingPanel(world, &root, "Popup", 0.f);
  engine::tween::SetHidden(group);
  pause._group = group;
  engine::Object& popup = group.GetObject();
  // The texts come from the localisation tables at the popup's first frame.
  pause._header = ui::Label(world, &popup, "Header", "");
  pause._desc = ui::Label(world, &popup, "Desc", "");
  auto& button = ui::Button(world, &popup, "Continue", "", "", {});
  pause._continueButton = button;
  pause._continueText = *button.GetObject().FindChild("Label")->GetComponent<engine::ui::TextLabel>();
  pause._rewardValue = AdValues::Load().adPauseReward;
}

}  // namespace scenes
