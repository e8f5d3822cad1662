#include "engine/tween/ui_tweens.h"

#include "engine/tween/target.h"
#include "engine/tween/tween_node.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"

namespace engine::tween {

Tween FadeTo(ui::PanelGroup& group, float alpha, double duration) {
  return detail::StartValueTween<float>([&group] { return group.Alpha(); },
                                        [&group](float value) { group.SetAlpha(value); }, alpha, duration, &group,
                                        Target(group).Key());
}

Tween FillTo(ui::Image& image, float fillAmount, double duration) {
  return detail::StartValueTween<float>([&image] { return image.FillAmount(); },
                                        [&image](float value) { image.SetFillAmount(value); }, fillAmount, duration,
                                        &image, Target(image).Key());
}

}  // namespace engine::tween
