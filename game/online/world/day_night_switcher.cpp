/*
 * Switches a scene between day and night on a key press, and separately adds missing lamps to
 * street lights. The switcher keeps no day or night flag: each toggle compares the directional
 * light's intensity with the night value and applies the opposite look. The day look of the light
 * is whatever it had at start, so it must begin in its day state. AddLights shares no state with
 * the switcher and runs only when its method is called.
 */
#include "game/online/world/day_night_switcher.h"

#include <functional>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/keyboard.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace game {

void DayNightSwitcher::OnStart() {
  if (directionalLight) {
    // Replaces the default dayColor and dayIntensity, so a later toggle returns to the light as
    // the scene set it.
    dayColor = directionalLight->GetColor();
    dayIntensity = directionalLight->Intensity();
  }
  auto& settings = engine::render::RenderSettings::Of(GetWorld());
  settings.SetSkybox(daySkybox);
  settings.RefreshEnvironment();
  tagged.CacheAllTaggedObjects(GetWorld());
}

void DayNightSwitcher::OnUpdate() {
  if (engine::Keyboard::Of(GetWorld()).GetKeyDown(ToggleKey)) ToggleDayNight();
}

void DayNightSwitcher::ToggleDayNight() {
  auto& settings = engine::render::RenderSettings::Of(GetWorld());
  settings.SetAmbientMode(engine::render::AmbientMode::Flat);
  // With nightIntensity 0.1 the limit is 0.2: a day light of 1 goes to night, and the resulting
  // 0.1 goes back to day. The margin keeps a light at night intensity from counting as day. With
  // no light the result is day.
  const bool toNight = directionalLight && directionalLight->Intensity() > nightIntensity + 0.1F;
  if (toNight) {
    directionalLight->SetColor(nightColor);
    directionalLight->SetIntensity(nightIntensity);
    settings.SetAmbientLight(ambientColorNight);
    settings.SetSkybox(nightSkybox);
    settings.SetFog(false);
    tagged.ActivateByTag("StreetLight");
  } else {
    // This branch also runs when there is no light, hence the second check.
    if (directionalLight) {
      directionalLight->SetColor(dayColor);
      directionalLight->SetIntensity(dayIntensity);
    }
    settings.SetAmbientLight(ambientColorDay);
    settings.SetSkybox(daySkybox);
    settings.SetFog(true);
    tagged.DeactivateByTag("StreetLight");
  }
  // Post-processing is turned on by a toggle in either direction, and the camera gets its
  // CameraData first if it has none.
  if (engine::Object* camera = GetWorld().FindWithTag(engine::render::Camera::kMainCameraTag)) {
    auto* data = camera->GetComponent<engine::render::CameraData>();
    if (data == nullptr) data = &camera->AddComponent<engine::render::CameraData>();
    data->SetRenderPostProcessing(true);
  }
  // Comes last so that the refresh sees the new skybox and ambient colour.
  settings.RefreshEnvironment();
}

void AddLights::AddLightToAllStreets() {
  if (lightPrefab.empty() || !GetWorld().GetResources().Has(lightPrefab)) {
    engine::LogError("Шаблон света не назначен.");
    return;
  }
  // Streets are collected before any light is added, so no child list grows while it is being
  // walked.
  std::vector<engine::Object*> streets;
  std::function<void(engine::Object&)> visit = [&](engine::Object& object) {
    if (!object.ActiveInHierarchy()) return;
    // A part of the name is enough: "StreetLight-01 (3)" matches too.
    if (object.Name().find("StreetLight-01") != std::string::npos) streets.push_back(&object);
    for (engine::Object* child : object.Children()) visit(*child);
  };
  for (engine::Object* root : GetWorld().RootObjects()) visit(*root);
  engine::LogInfo(fmt::format("Найдено объектов с 'street' в имени: {0}", streets.size()));
  int added = 0;
  int skipped = 0;
  for (engine::Object* street : streets) {
    const engine::Object* existing = nullptr;
    // Only direct children count; a light deeper down does not stop a new one.
    for (const engine::Object* child : street->Children()) {
      if (child->Name().find("PointLight") != std::string::npos) {
        existing = child;
        break;
      }
    }
    if (existing != nullptr) {
      engine::LogInfo("Объект '" + street->Name() + "' уже содержит дочерний: '" + existing->Name() + "'");
      ++skipped;
      continue;
    }
    if (engine::Object* light = GetWorld().GetResources().Instantiate(lightPrefab, street)) {
      // This name is what the search above looks for, so a second run skips the street.
      light->SetName("PointLight");
      engine::LogInfo("Добавлен light к '" + street->Name() + "'");
      // A failed instantiation is in neither count: ten streets, three already lit and one failure
      // give 6 added, 3 skipped, 10 in all.
      ++added;
    }
  }
  engine::LogInfo(fmt::format("<b>Итог:</b>\nДобавлено light: {0}\nПропущено (уже есть light): {1}\nВсего street-объектов: {2}", added,
                              skipped, streets.size()));
}

}  // namespace game
