#pragma once

#include "engine/core/color.h"

namespace engine::render {

class FrameBuffer;
class RenderSettings;

// What a base camera draws in place of the scene's geometry: a ground band under a sky that
// fades from the horizon up, coloured by the scene lighting, so day, night and fog show in the
// image.
struct SceneImage {
  // Share of the height under the horizon.
  static constexpr float kGroundShare = 0.4f;
  static constexpr float kFogReach = 40;  // fog density at which the horizon is all fog

  Color sky{0, 0, 0, 1};
  Color horizon{0, 0, 0, 1};
  Color ground{0, 0, 0, 1};

  static SceneImage From(const RenderSettings& settings);
  void Draw(FrameBuffer& target) const;
  // Only columns [left, right) of rows [bottom, top), rows counted from the bottom of the image.
  void DrawPart(FrameBuffer& target, int left, int right, int bottom, int top) const;

  bool operator==(const SceneImage&) const = default;
};

}  // namespace engine::render
