#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "scenes/scene_values.h"

namespace scenes {

// Designer values a scene is laid out by (data/scenes/<name>.json): a missing value is as much an
// error as a bad one, and each is logged with the file's name and the key. What cannot be read is
// left out: an object with no position is not placed, a field keeps its component's default.
class RequiredSceneValues {
 public:
  // A point of a list: {"position": [x, y, z], "rotation": [pitch, yaw, roll]} in degrees, the
  // rotation optional.
  struct Point {
    glm::vec3 position{0.F};
    glm::vec3 euler{0.F};
  };

  explicit RequiredSceneValues(std::string_view name) : name_(name), values_(name) {}

  [[nodiscard]] std::optional<float> Number(std::string_view key) const;
  // [x, y, z].
  [[nodiscard]] std::optional<glm::vec3> Position(std::string_view key) const;
  // A list of numbers, of positions or of points; an entry that cannot be read is left out.
  [[nodiscard]] std::vector<float> Numbers(std::string_view key) const;
  [[nodiscard]] std::vector<glm::vec3> Positions(std::string_view key) const;
  [[nodiscard]] std::vector<Point> Points(std::string_view key) const;

  // `field` takes the value when there is one.
  void Set(std::string_view key, float& field) const;
  void Set(std::string_view key, int& field) const;

 private:
  template <class T>
  std::optional<T> Read(std::string_view key, const char* leftOut) const;
  template <class T>
  std::vector<T> ReadList(std::string_view key, std::optional<T> (*entry)(const nlohmann::json&)) const;
  void Report(std::string_view key, std::string_view what, std::string_view leftOut) const;

  std::string name_;
  SceneValues values_;
};

}  // namespace scenes
