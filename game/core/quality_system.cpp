/*
 * Carries the level held in Settings over to the engine and the scene. A delayed first run after
 * start and each quality button click end in UpdateQuality, which sets the engine level, swaps the
 * volume's profile and then tells listeners the level.
 */
#include "game/core/quality_system.h"

#include "game/core/quality_manager.h"
#include "game/core/settings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/quality_settings.h"
#include "engine/render/volume.h"
#include "game/online/net/pause_canvas.h"

namespace game {

void QualitySystem::OnEnable() { PauseCanvas::OnQualityButtonClick.Add(this, &QualitySystem::OnQualityButtonClick); }

void QualitySystem::OnDisable() {
  PauseCanvas::OnQualityButtonClick.Remove(this, &QualitySystem::OnQualityButtonClick);
}

void QualitySystem::OnStart() {
  Invoke("UpdateQuality", UpdateDelay, [this] {
    UpdateQuality();
    if (const Settings* settings = Settings::Instance()) OnSetQualityLevel.Raise(ClampQualityTypes(settings->Data.Quality));
  });
}

void QualitySystem::OnQualityButtonClick() { UpdateQuality(); }

void QualitySystem::UpdateQuality() {
  const Settings* settings = Settings::Instance();
  if (settings == nullptr) {
    engine::LogWarning("QualitySystem: Settings is missing. Skipping update.");
    return;
  }
  const QualityTypes level = ClampQualityTypes(settings->Data.Quality);
  // An engine with fewer levels serves the nearest one, as the quality manager does.
  const int index = QualityManager::GetSafeQualityIndex(static_cast<int>(level));
  engine::render::QualitySettings& quality = engine::render::QualitySettings::Of(GetWorld());
  // Only the engine call is skipped when the index already matches; the profile and the event
  // still follow.
  if (quality.GetQualityLevel() != index) quality.SetQualityLevel(index, true);
  // Indexed by the level, not the engine index: with two engine levels, High uses index 1 but
  // profile entry 2.
  if (_ppv) _ppv->SetProfile(_settings[static_cast<std::size_t>(level)].Profile);
  OnSetQualityLevel.Raise(level);
}

}  // namespace game
