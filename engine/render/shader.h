#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine::render {

class FrameBuffer;
class Material;

// A full-screen program run on the CPU: each pass fills the target from the source, reading the
// material's properties.
class Shader {
 public:
  using Pass = std::function<void(const Material& material, const FrameBuffer& source, FrameBuffer& target)>;

  explicit Shader(std::string name, std::vector<Pass> passes = {})
      : name_(std::move(name)), passes_(std::move(passes)) {}

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] int PassCount() const { return static_cast<int>(passes_.size()); }
  // Null for an index outside the passes.
  [[nodiscard]] const Pass* FindPass(int index) const {
    return index >= 0 && index < PassCount() ? &passes_[static_cast<std::size_t>(index)] : nullptr;
  }

 private:
  std::string name_;
  std::vector<Pass> passes_;
};

}  // namespace engine::render
