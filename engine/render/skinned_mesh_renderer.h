#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/renderer.h"

namespace engine::render {

class Mesh;

// A deformable model: its mesh can be swapped and its blend shapes weighted (0..100 by
// convention, not clamped).
class SkinnedMeshRenderer : public Renderer {
 public:
  [[nodiscard]] const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
  // Weights stay with their index; shapes the new mesh lacks are dropped, new ones start at 0.
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);

  [[nodiscard]] int BlendShapeCount() const { return static_cast<int>(weights_.size()); }
  // An index or name the mesh lacks reads 0 (with an error) and is not set (with an error).
  [[nodiscard]] float GetBlendShapeWeight(int index) const;
  [[nodiscard]] float GetBlendShapeWeight(std::string_view name) const;
  void SetBlendShapeWeight(int index, float weight);
  void SetBlendShapeWeight(std::string_view name, float weight);

 private:
  [[nodiscard]] int IndexOf(std::string_view name) const;
  [[nodiscard]] bool Valid(int index) const;

  std::shared_ptr<const Mesh> mesh_;
  std::vector<float> weights_;
};

}  // namespace engine::render
