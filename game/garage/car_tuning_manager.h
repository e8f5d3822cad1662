#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"

namespace game {

// Carries the tuning windows' previews, paint, tint, suspension and the plate editor's closing to
// the active player vehicle, looked up at every event; stores a bought paint or tint.
class CarTuningManager : public engine::Component {
 public:
  void OnChangeFrontWheelPosition(float value);
  void OnChangeFrontRotationChange(float value);
  void OnChangeRearWheelPosition(float value);
  void OnChangeRearRotationChange(float value);
  void SaveStats();
  void PreviewPaiting(const engine::Color& color, float smoothness, float metallic);
  void SavePainting(const engine::Color& color, float smoothness, float metallic);
  void ClearPainting();
  void PreviewPaitingWindow(const engine::Color& color, float smoothness, float metallic);
  void SavePaintingWindow(const engine::Color& color, float smoothness, float metallic);
  void ClearPaintingWindow();
  void PreviewAntenna(int number);
  void PreviewSpoiler(int number);
  void PreviewSticker(int number);
  void PreviewHonk(int number);
  void PreviewFlashlight(int number);
  void OnCloseEnterNumber();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace game
