/*
 * Repaints the scene for the value of isNight. DayNightUI sets that flag on a button press and
 * then calls ChangeMaterial, which changes the sky, ambient colours, directional light, city
 * materials and lamp glow in that order. Nothing watches the flag, so a new value shows only after
 * that call. Street lights are switched by tag through a cache filled at start, while the city and
 * the lamps are looked up on each change.
 */
#include "game/online/world/day_night.h"

#include <functional>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"

namespace game {

namespace {
// The ground colours are fixed here, while the sky and equator colours are fields of DayNight.
constexpr engine::Color kNightGround{0.07F, 0.07F, 0.07F, 1};
constexpr engine::Color kDayGround{0.4F, 0.4F, 0.4F, 1};

// Visits the parent before its children. An inactive object ends the walk for its whole branch.
void VisitActive(engine::Object& object, const std::function<void(engine::Object&)>& visit) {
  if (!object.ActiveInHierarchy()) return;
  visit(object);
  for (engine::Object* child : object.Children()) VisitActive(*child, visit);
}
}  // namespace

void DayNight::OnStart() { tagged.CacheAllTaggedObjects(GetWorld()); }

void DayNight::ChangeMaterial() {
  auto& settings = engine::render::RenderSettings::Of(GetWorld());
  settings.SetSkybox(isNight ? skyBoxNight : skyBoxDay);
  UpdateColor();
  SetDirectionalLight();
  engine::Object* city = GetWorld().Find(CityRootName);
  // Without the city root the sky, colours and directional light have already changed, but the
  // materials and the lamp glow stay as they were.
  if (city == nullptr) return;
  VisitActive(*city, [this](engine::Object& object) {
    auto* renderer = object.GetComponent<engine::render::MeshRenderer>();
    if (renderer == nullptr) return;
    auto materials = renderer->SharedMaterials();
    for (auto& slot : materials) {
      // The lists are paired by index up to the shorter one: with five day and three night
      // materials only pairs 0 to 2 are swapped.
      for (std::size_t k = 0; k < materialDay.size() && k < materialNight.size(); ++k) {
        // A slot already holding the other time's material matches nothing, so twice is once.
        if (isNight && slot == materialDay[k]) slot = materialNight[k];
        else if (!isNight && slot == materialNight[k]) slot = materialDay[k];
      }
    }
    renderer->SetSharedMaterials(std::move(materials));
  });
  SetStreetLights();
}

void DayNight::UpdateColor() {
  auto& settings = engine::render::RenderSettings::Of(GetWorld());
  // Trilight goes with the separate sky, equator and ground colours set below.
  settings.SetAmbientMode(engine::render::AmbientMode::Trilight);
  if (isNight) {
    if (directionalLight) directionalLight->SetColor(moonLightColor);
    settings.SetAmbientSkyColor(skyColorNight);
    settings.SetAmbientEquatorColor(equatorColorNight);
    settings.SetAmbientGroundColor(kNightGround);
    settings.SetFog(false);
    tagged.ActivateByTag(StreetLightTag);
  } else {
    if (directionalLight) directionalLight->SetColor(sunLightColor);
    settings.SetAmbientSkyColor(skyColorDay);
    settings.SetAmbientEquatorColor(equatorColorDay);
    settings.SetAmbientGroundColor(kDayGround);
    settings.SetFog(true);
    tagged.DeactivateByTag(StreetLightTag);
  }
}

void DayNight::SetDirectionalLight() {
  if (!directionalLight) return;
  // By day the light is on; at night it stays on only with isMoonLight.
  directionalLight->SetEnabled(!isNight || isMoonLight);
  // The scene stores both intensities in hundredths.
  directionalLight->SetIntensity((isNight ? intenseMoonLight : intenseSunLight) / 100.F);
}

void DayNight::SetStreetLights() {
  for (engine::Object* root : GetWorld().RootObjects()) {
    VisitActive(*root, [this](engine::Object& object) {
      if (object.Name() != LampGlowName) return;
      // Only the renderer is switched. A deactivated object would be skipped by VisitActive on the
      // next change and could not be lit again.
      if (auto* renderer = object.GetComponent<engine::render::MeshRenderer>()) renderer->SetEnabled(isNight);
    });
  }
}

void DayNightUI::OnCreate() {
  if (dayButton) dayButton->onClick.AddListener(this, &DayNightUI::SetDay);
  if (nightButton) nightButton->onClick.AddListener(this, &DayNightUI::SetNight);
}

void DayNightUI::SetDay() {
  if (!dayNight) return;
  dayNight->isNight = false;
  dayNight->ChangeMaterial();
}

void DayNightUI::SetNight() {
  if (!dayNight) return;
  dayNight->isNight = true;
  dayNight->ChangeMaterial();
}

}  // namespace game
