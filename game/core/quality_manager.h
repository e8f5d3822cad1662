#pragma once

#include <string>
#include <string_view>

#include "game/core/quality_types.h"
#include "engine/core/component.h"
#include "engine/render/quality_settings.h"
#include "engine/time/routine.h"

namespace game {

// Chooses the render quality (stored, migrated from the older key, or detected from the device),
// stores it and applies it to the engine's render settings. The start scene keeps it, so it
// applies the level again to every scene that loads; the pause menu calls SetQuality on it.
class QualityManager : public engine::Component {
 public:
  static constexpr std::string_view PREF_QUALITY_ENUM = "quality_enum";
  // The engine quality level index; older versions stored only this.
  static constexpr std::string_view PREF_QUALITY_INDEX_LEGACY = "quality";
  static constexpr std::string_view PREF_HEIGHT = "height";
  static constexpr std::string_view PREF_WIDTH = "width";

  // What one level sets. The start scene authors the engine's levels from these, so that a level
  // brought in alone (by the quality system) looks the same as one this manager applies.
  struct LevelSettings {
    float renderScale;
    bool hdr;  // of the pipeline asset and the main camera, with the camera's post-processing
    engine::render::QualityValues values;
    bool postProcessLayer;
  };
  [[nodiscard]] static const LevelSettings& SettingsFor(QualityTypes level);

  QualityTypes currentQuality = QualityTypes::Low;
  int memorySize = 0;   // MB
  std::string gpuName;  // lower case
  int height = 0;
  int width = 0;

  // After the pause menu changed the settings' level: stores the level and applies it.
  void SetQuality(QualityTypes level);
  // The engine level index for a level: 0 without levels, else the level within them.
  static int GetSafeQualityIndex(int level);
  static QualityTypes MapLegacyIndexToEnum(int index);
  // The level for this device's memory and graphics chip, stored and brought in.
  void DetectQuality();
  void ApplyQualitySettings();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;

 private:
  [[nodiscard]] bool IsWeakGraphicsChip() const;
  void PushToSettings(QualityTypes level) const;
  void OnSceneLoaded(const std::string& scene);
  // Once at once and once after the end of the frame, when everything that frame touches the
  // camera has run.
  void ApplyNowAndAfterFrame();
  engine::Routine ApplyAfterEndOfFrame();

  bool levelChosen_ = false;
};

}  // namespace game
