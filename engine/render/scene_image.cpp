/*
 * Turns the scene's lighting settings into three opaque colours and paints them as a flat ground
 * band under a vertical sky gradient. From picks the colours by ambient mode, scales them by the
 * intensity and only then blends in the fog, so the fog colour itself is not dimmed or brightened
 * by the ambient intensity. Draw and DrawPart take each row's colour from the same helper at the
 * full target height, so a part matches the same region of a full draw.
 */
#include "engine/render/scene_image.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/render/frame_buffer.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace engine::render {

namespace {
const Color kDaySky{0.45f, 0.62f, 0.85f, 1};
const Color kPlainGround{0.35f, 0.35f, 0.35f, 1};
const Color kWhite{1, 1, 1, 1};

Color Opaque(Color color) {
  color.a = 1;
  return color;
}
}  // namespace

SceneImage SceneImage::From(const RenderSettings& settings) {
  SceneImage image;
  switch (settings.GetAmbientMode()) {
    case AmbientMode::Trilight:
      image.sky = settings.AmbientSkyColor();
      image.horizon = settings.AmbientEquatorColor();
      image.ground = settings.AmbientGroundColor();
      break;
    case AmbientMode::Flat:
      image.sky = image.horizon = settings.AmbientLight();
      image.ground = settings.AmbientLight() * 0.6f;
      break;
    case AmbientMode::Skybox: {
      const Material* skybox = settings.Skybox().get();
      image.sky = skybox != nullptr && skybox->HasProperty("_Tint") ? skybox->GetColor("_Tint") : kDaySky;
      image.horizon = glm::mix(image.sky, kWhite, 0.4f);
      image.ground = kPlainGround;
      break;
    }
  }
  const float intensity = settings.AmbientIntensity();
  // The scaling touches alpha as well, so it is set back to 1 afterwards.
  image.sky = Opaque(image.sky * intensity);
  image.horizon = Opaque(image.horizon * intensity);
  image.ground = Opaque(image.ground * intensity);
  if (settings.Fog()) {
    // With a reach of 40, a density of 0.01 gives 0.4, and 0.025 or more gives 1. The ground takes
    // half of this, so it keeps at least half of its own colour.
    const float fog = std::clamp(settings.FogDensity() * kFogReach, 0.f, 1.f);
    image.horizon = Opaque(glm::mix(image.horizon, settings.FogColor(), fog));
    image.ground = Opaque(glm::mix(image.ground, settings.FogColor(), fog * 0.5f));
  }
  return image;
}

namespace {
// The colour of row y of an image `height` rows high: ground below the horizon, then the sky.
Color RowColour(const SceneImage& image, int y, int height) {
  const int groundRows = static_cast<int>(static_cast<float>(height) * SceneImage::kGroundShare);
  if (y < groundRows) return image.ground;
  const int skyRows = height - groundRows;
  // Sampled at the middle of the row: of 10 rows, 4 are ground and 6 sky, so row 4 gives 0.5 / 6 =
  // 0.08 and row 9 gives 5.5 / 6 = 0.92.
  const float up = (static_cast<float>(y - groundRows) + 0.5f) / static_cast<float>(skyRows);
  return glm::mix(image.horizon, image.sky, up);
}
}  // namespace

void SceneImage::Draw(FrameBuffer& target) const {
  for (int y = 0; y < target.Height(); ++y) target.FillRow(y, RowColour(*this, y, target.Height()));
}

void SceneImage::DrawPart(FrameBuffer& target, int left, int right, int bottom, int top) const {
  for (int y = std::max(bottom, 0); y < std::min(top, target.Height()); ++y) {
    // The span's last column is inclusive, hence right - 1. Only the rows are clamped here; the
    // columns are passed on as given.
    target.FillSpan(y, left, right - 1, RowColour(*this, y, target.Height()));
  }
}

}  // namespace engine::render
