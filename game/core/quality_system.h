#pragma once

#include <array>
#include <memory>

#include "game/core/quality_types.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/static_event.h"

namespace engine::render {
class Volume;
class VolumeProfile;
}  // namespace engine::render

namespace game {

// The post-processing of one quality level.
struct QualitySystemSettings {
  QualityTypes Quality = QualityTypes::Low;
  std::shared_ptr<engine::render::VolumeProfile> Profile;
};

// Follows the settings' quality level: the engine's quality level and the post-processing
// volume's profile.
class QualitySystem : public engine::Component {
 public:
  static constexpr double UpdateDelay = 0.2;

  // After every application, with the applied level.
  static inline const engine::StaticEvent<QualityTypes> OnSetQualityLevel;

  engine::Ref<engine::render::Volume> _ppv;
  // One entry per level, indexed by the level's value.
  std::array<QualitySystemSettings, kQualityTypesCount> _settings;

  void UpdateQuality();
  void OnQualityButtonClick();

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};

}  // namespace game
