#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// A model as the renderers know it: a name and the names of its blend shapes, in index order.
class Mesh {
 public:
  explicit Mesh(std::string name, std::vector<std::string> blendShapes = {})
      : name_(std::move(name)), blendShapes_(std::move(blendShapes)) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  [[nodiscard]] const std::vector<std::string>& BlendShapeNames() const { return blendShapes_; }
  // -1 when the mesh has no blend shape of that name.
  [[nodiscard]] int GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
      if (blendShapes_[i] == name) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  std::string name_;
  std::vector<std::string> blendShapes_;
};

}  // namespace engine::render
