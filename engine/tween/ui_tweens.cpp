/*
 * Builds the tweens that fade panel groups and fill images, reading and writing through the
 * widget's own getter and setter. Group fades use a channel that can make one extra call at the
 * end, which FadeOut uses to switch touches off. Each tween carries its widget's target key, which
 * is how the Kill in FadeIn and FadeOut finds the earlier ones.
 */
#include "engine/tween/ui_tweens.h"

#include <memory>

#include "engine/tween/target.h"
#include "engine/tween/tween_node.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"
#include "engine/ui/panel_group.h"

namespace engine::tween {

namespace {

void SetTouchable(ui::PanelGroup& group, bool touchable) {
  group.SetInteractable(touchable);
  group.SetBlocksRaycasts(touchable);
}

// A fade that runs `atEnd` after its last write: only when it ends or is completed, never when it
// is killed, and never once the group is gone (the tween is stopped before it steps again).
class FadeChannel final : public detail::Channel {
 public:
  FadeChannel(ui::PanelGroup& group, float alpha, void (*atEnd)(ui::PanelGroup&) = nullptr)
      : fade_([&group] { return group.Alpha(); }, [&group](float value) { group.SetAlpha(value); }, alpha),
        group_(group),
        atEnd_(atEnd) {}

  void Begin() override { fade_.Begin(); }
  void Apply(float progress) override { fade_.Apply(progress); }
  void End() override {
    // The last alpha is written before the extra call, so a group loses its touches only once
    // fully faded.
    fade_.End();
    if (atEnd_ != nullptr) atEnd_(group_);
  }

 private:
  detail::ValueChannel<float> fade_;
  ui::PanelGroup& group_;
  void (*atEnd_)(ui::PanelGroup&);
};

Tween StartFade(std::unique_ptr<FadeChannel> channel, ui::PanelGroup& group, double duration) {
  return detail::StartTween(std::move(channel), duration, &group, Target(group).Key());
}

}  // namespace

Tween FadeTo(ui::PanelGroup& group, float alpha, double duration) {
  return StartFade(std::make_unique<FadeChannel>(group, alpha), group, duration);
}

Tween FillTo(ui::Image& image, float fillAmount, double duration) {
  return detail::StartValueTween<float>([&image] { return image.FillAmount(); },
                                        [&image](float value) { image.SetFillAmount(value); }, fillAmount, duration,
                                        &image, Target(image).Key());
}

Tween FadeIn(ui::PanelGroup& group, double duration) {
  // Killed without completing, so a fade-out cut short here does not run its end call and undo the
  // next line.
  Tweens::Current().Kill(group);
  SetTouchable(group, true);
  return FadeTo(group, 1.F, duration);
}

Tween FadeOut(ui::PanelGroup& group, double duration) {
  Tweens::Current().Kill(group);
  // The lambda captures nothing, which lets it convert to the plain function pointer the channel
  // stores; the group arrives as its argument.
  return StartFade(std::make_unique<FadeChannel>(group, 0.F, [](ui::PanelGroup& faded) { SetTouchable(faded, false); }),
                   group, duration);
}

void SetHidden(ui::PanelGroup& group) {
  group.SetAlpha(0.F);
  SetTouchable(group, false);
}

}  // namespace engine::tween
