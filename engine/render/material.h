#pragma once

#include <memory>
#include <string>

#include "engine/render/property_sheet.h"

namespace engine::render {

class Shader;

// Named colour, float, vector and texture properties and the shader that reads them. Materials
// are shared by pointer: renderers holding the same pointer show every change. A copy
// (`std::make_shared<Material>(*other)`) has the same name, shader and values and changes alone.
class Material : public PropertySheet {
 public:
  explicit Material(std::string name, std::shared_ptr<const Shader> shader = nullptr)
      : name_(std::move(name)), shader_(std::move(shader)) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  [[nodiscard]] const std::shared_ptr<const Shader>& GetShader() const { return shader_; }
  void SetShader(std::shared_ptr<const Shader> shader) { shader_ = std::move(shader); }

 private:
  std::string name_;
  std::shared_ptr<const Shader> shader_;
};

}  // namespace engine::render
