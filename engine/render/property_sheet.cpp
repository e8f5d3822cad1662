/*
 * Keeps one map entry per property id: setters reach it through Slot, which creates or retypes it,
 * and getters through Find, which hides an entry of another kind so that the getter falls back to
 * zero or an empty name.
 */
#include "engine/render/property_sheet.h"

namespace engine::render {

namespace {
// GetTexture returns a reference, so its fallback has to outlive the call.
const std::string kNoTexture;

bool IsVectorLike(PropertySheet::Kind kind) {
  return kind == PropertySheet::Kind::Color || kind == PropertySheet::Kind::Vector;
}
}  // namespace

PropertySheet::Property& PropertySheet::Slot(int id, std::string_view name, Kind kind) {
  Property& property = properties_[id];
  // Setting by id passes an empty name, which must not erase one stored earlier.
  if (!name.empty()) property.name = name;
  property.kind = kind;
  return property;
}

const PropertySheet::Property* PropertySheet::Find(int id, Kind kind) const {
  const auto found = properties_.find(id);
  if (found == properties_.end()) return nullptr;
  const Kind stored = found->second.kind;
  if (stored != kind && !(IsVectorLike(stored) && IsVectorLike(kind))) return nullptr;
  return &found->second;
}

float PropertySheet::GetFloat(int id) const {
  const Property* property = Find(id, Kind::Float);
  return property != nullptr ? property->number : 0.f;
}

glm::vec4 PropertySheet::GetVector(int id) const {
  const Property* property = Find(id, Kind::Vector);
  return property != nullptr ? property->vector : glm::vec4(0.f);
}

const std::string& PropertySheet::GetTexture(int id) const {
  const Property* property = Find(id, Kind::Texture);
  return property != nullptr ? property->texture : kNoTexture;
}

}  // namespace engine::render
