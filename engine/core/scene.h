#pragma once

#include <string>

namespace engine {

// A loaded scene. Its objects are the roots that point at it and their descendants.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace engine
