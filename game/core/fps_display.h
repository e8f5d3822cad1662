#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"

namespace engine::ui {
class TextLabel;
}

namespace game {

// A frames-per-second readout over the game: the mean rate of the frames counted since the last
// update, refreshed every `frequency` seconds of game time (so it rests while the game is paused),
// green from 30, red below, yellow at 10 or less.
class FPSDisplay : public engine::Component {
 public:
  struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
  };
  static constexpr int kMaxDecimals = 10;

  [[nodiscard]] float GetFps() const { return fps; }

  Rect startRect{10, 10, 220, 90};
  bool updateColor = true;
  bool allowDrag = true;
  float frequency = 0.5f;
  int nbDecimal = 1;
  float accum = 0;
  int frames = 0;
  glm::vec4 color{1, 1, 1, 1};
  std::string sFPS;
  float fps = 0;
  // Where the readout is drawn.
  engine::Ref<engine::ui::TextLabel> _label;

 protected:
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

 private:
  engine::Routine FPS();
  void UpdateReadout();
};

}  // namespace game
