#pragma once

#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/vehicle/stored_value.h"

namespace engine {
class Object;
}
namespace engine::render {
class Mesh;
class SkinnedMeshRenderer;
}  // namespace engine::render

namespace game {

class CarManager;

// One wheel model of a car: its form (mesh), size (blend shape 0) and colour. Follows the wheel
// tuning windows' previews while enabled.
class CarWheel : public engine::Component {
 public:
  // The size is a blend-shape weight; the size window stores whole numbers in this range.
  static constexpr StoredRange<int> SizeRange{0, 100};

  engine::Ref<CarManager> _car;
  engine::Ref<engine::Object> _wheel;
  // Index = wheel form.
  std::vector<std::shared_ptr<const engine::render::Mesh>> _meshes;
  engine::Ref<engine::render::SkinnedMeshRenderer> _wheelSkinnedMesh;

  // The car's stored form, size and colour, applied in that order.
  void UpdateWheel();
  // A form outside the list keeps the mesh.
  void OnChangeWheelForm(int form);
  void OnChangeWheelSize(float size);
  void OnChangeWheelColor(const engine::Color& color);

 protected:
  void OnEnable() override;
  void OnStart() override;
  void OnDisable() override;
};

}  // namespace game
