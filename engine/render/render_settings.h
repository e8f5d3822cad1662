#pragma once

#include <memory>

#include "engine/core/color.h"
#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::render {

class Material;

// How the scene's ambient light is made: from the skybox, from three colours (sky, equator,
// ground) or from one flat colour (the sky colour).
enum class AmbientMode { Skybox, Trilight, Flat };

// One world's scene lighting: skybox, ambient light and fog.
class RenderSettings : public WorldService<RenderSettings> {
 public:
  [[nodiscard]] const std::shared_ptr<Material>& Skybox() const { return skybox_; }
  void SetSkybox(std::shared_ptr<Material> skybox) { skybox_ = std::move(skybox); }

  [[nodiscard]] AmbientMode GetAmbientMode() const { return ambientMode_; }
  void SetAmbientMode(AmbientMode mode) { ambientMode_ = mode; }
  [[nodiscard]] const Color& AmbientSkyColor() const { return ambientSkyColor_; }
  void SetAmbientSkyColor(const Color& color) { ambientSkyColor_ = color; }
  [[nodiscard]] const Color& AmbientEquatorColor() const { return ambientEquatorColor_; }
  void SetAmbientEquatorColor(const Color& color) { ambientEquatorColor_ = color; }
  [[nodiscard]] const Color& AmbientGroundColor() const { return ambientGroundColor_; }
  void SetAmbientGroundColor(const Color& color) { ambientGroundColor_ = color; }
  // The flat ambient colour is the sky colour under another name.
  [[nodiscard]] const Color& AmbientLight() const { return ambientSkyColor_; }
  void SetAmbientLight(const Color& color) { ambientSkyColor_ = color; }
  [[nodiscard]] float AmbientIntensity() const { return ambientIntensity_; }
  void SetAmbientIntensity(float intensity) { ambientIntensity_ = intensity > 0 ? intensity : 0; }

  [[nodiscard]] bool Fog() const { return fog_; }
  void SetFog(bool on) { fog_ = on; }
  [[nodiscard]] const Color& FogColor() const { return fogColor_; }
  void SetFogColor(const Color& color) { fogColor_ = color; }
  [[nodiscard]] float FogDensity() const { return fogDensity_; }
  void SetFogDensity(float density) { fogDensity_ = density > 0 ? density : 0; }

  // Recomputes the lighting that the skybox and ambient colours feed.
  void RefreshEnvironment() { ++environmentRefreshes_; }
  [[nodiscard]] int EnvironmentRefreshCount() const { return environmentRefreshes_; }

 private:
  std::shared_ptr<Material> skybox_;
  AmbientMode ambientMode_ = AmbientMode::Skybox;
  Color ambientSkyColor_{0.212f, 0.227f, 0.259f, 1};
  Color ambientEquatorColor_{0.114f, 0.125f, 0.133f, 1};
  Color ambientGroundColor_{0.047f, 0.043f, 0.035f, 1};
  float ambientIntensity_ = 1;
  bool fog_ = false;
  Color fogColor_{0.5f, 0.5f, 0.5f, 1};
  float fogDensity_ = 0.01f;
  int environmentRefreshes_ = 0;
};

}  // namespace engine::render
