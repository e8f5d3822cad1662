#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/core/color.h"

namespace engine::render {

// The id of a named property. The same name gives the same id in every world and run, so the
// game may keep ids in class-wide constants.
constexpr int PropertyToID(std::string_view name) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<int>(hash);
}

// Named float, colour, vector and texture values, by name or by id. Colours and vectors share
// their storage, so either getter reads either. A missing property reads as zero (or "").
class PropertySheet {
 public:
  enum class Kind { Float, Color, Vector, Texture };
  struct Property {
    std::string name;  // empty when only ever set by id
    Kind kind = Kind::Float;
    float number = 0;
    glm::vec4 vector{0.f};
    std::string texture;
  };

  void SetFloat(std::string_view name, float value) { Slot(PropertyToID(name), name, Kind::Float).number = value; }
  void SetFloat(int id, float value) { Slot(id, {}, Kind::Float).number = value; }
  [[nodiscard]] float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  [[nodiscard]] float GetFloat(int id) const;

  void SetColor(std::string_view name, const Color& value) { Slot(PropertyToID(name), name, Kind::Color).vector = value; }
  void SetColor(int id, const Color& value) { Slot(id, {}, Kind::Color).vector = value; }
  [[nodiscard]] Color GetColor(std::string_view name) const { return GetVector(PropertyToID(name)); }
  [[nodiscard]] Color GetColor(int id) const { return GetVector(id); }

  void SetVector(std::string_view name, const glm::vec4& value) {
    Slot(PropertyToID(name), name, Kind::Vector).vector = value;
  }
  void SetVector(int id, const glm::vec4& value) { Slot(id, {}, Kind::Vector).vector = value; }
  [[nodiscard]] glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  [[nodiscard]] glm::vec4 GetVector(int id) const;

  // Textures by name ("Cars/Cobalt/Body").
  void SetTexture(std::string_view name, std::string texture) {
    Slot(PropertyToID(name), name, Kind::Texture).texture = std::move(texture);
  }
  void SetTexture(int id, std::string texture) { Slot(id, {}, Kind::Texture).texture = std::move(texture); }
  [[nodiscard]] const std::string& GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
  [[nodiscard]] const std::string& GetTexture(int id) const;

  [[nodiscard]] bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
  [[nodiscard]] bool HasProperty(int id) const { return properties_.contains(id); }

  [[nodiscard]] const std::map<int, Property>& Properties() const { return properties_; }

 private:
  Property& Slot(int id, std::string_view name, Kind kind);
  [[nodiscard]] const Property* Find(int id, Kind kind) const;

  std::map<int, Property> properties_;
};

}  // namespace engine::render
