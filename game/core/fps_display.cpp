#include "game/core/fps_display.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/text_label.h"

namespace game {

namespace {

constexpr glm::vec4 kGreen{0, 1, 0, 1};
constexpr glm::vec4 kRed{1, 0, 0, 1};
constexpr glm::vec4 kYellow{1, 0.92156863f, 0.015686275f, 1};
constexpr glm::vec4 kWhite{1, 1, 1, 1};

}  // namespace

void FPSDisplay::OnStart() { StartRoutine(FPS()); }

void FPSDisplay::OnUpdate() {
  const engine::Clock& clock = GetWorld().GetClock();
  // A paused frame lasts no time: counting it would divide by zero.
  if (clock.DeltaTime() <= 0) return;
  accum += static_cast<float>(clock.TimeScale() / clock.DeltaTime());
  ++frames;
}

engine::Routine FPSDisplay::FPS() {
  for (;;) {
    // Nothing counted yet (the first frame, or a pause): the last rate stays.
    if (frames > 0) UpdateReadout();
    co_await engine::WaitSeconds(frequency);
  }
}

void FPSDisplay::UpdateReadout() {
  fps = accum / static_cast<float>(frames);
  sFPS = fmt::format("{:.{}f}", fps, std::clamp(nbDecimal, 0, kMaxDecimals));
  color = fps >= 30 ? kGreen : fps > 10 ? kRed : kYellow;
  accum = 0;
  frames = 0;
}

void FPSDisplay::OnLateUpdate() {
  if (!_label) return;
  _label->SetText(sFPS);
  _label->SetColor(updateColor ? color : kWhite);
}

}  // namespace game
