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

// Showing and hiding a panel. Both kill the group's earlier tweens first, so the latest call wins.
// Shown: takes touches at once and fades in.
Tween FadeIn(ui::PanelGroup& group, double duration);
// Hidden: fades out and lets touches through only once it is clear; a kill (a show cutting the
// fade short) never switches them off. OnComplete stays free for the caller.
Tween FadeOut(ui::PanelGroup& group, double duration);
// Hidden at once: clear and letting touches through. Running tweens of the group are left alone.
void SetHidden(ui::PanelGroup& group);

}  // namespace engine::tween
