#pragma once

#include "engine/tween/tween.h"

namespace engine::ui {
class Image;
class PanelGroup;
}  // namespace engine::ui

namespace engine::tween {

// Tweens of UI widgets, found by the widget when killed by target and stopped silently when it
// is destroyed.
Tween FadeTo(ui::PanelGroup& group, float alpha, double duration);
Tween FillTo(ui::Image& image, float fillAmount, double duration);

}  // namespace engine::tween
