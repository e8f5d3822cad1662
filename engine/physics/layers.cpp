/*
 * Keeps a table of layer names for the current world and converts between names, numbers and bit
 * masks by scanning it. SetName refuses a name held by another layer, so a lookup has at most one
 * answer.
 */
#include "engine/physics/layers.h"

#include <fmt/format.h>

#include <array>

#include "engine/core/log.h"
#include "engine/core/world_local.h"

namespace engine::physics {

namespace {

struct LayerNames {
  LayerNames() { names[0] = "Default"; }
  std::array<std::string, Layers::kCount> names;
};

const WorldLocal<LayerNames> kNames;

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  const auto& names = kNames->names;
  for (int layer = 0; layer < kCount; ++layer) {
    if (names[layer] == name) return layer;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return kNames->names[layer];
}

LayerMask Layers::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (const std::string_view name : names) {
    const int layer = NameToLayer(name);
    // Names on layers 0 and 3 give 1 | 8 = 9.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

bool Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) {
    LogError(fmt::format("Layer {} refused: layers are numbered 0 to {}", layer, kCount - 1));
    return false;
  }
  const int holder = NameToLayer(name);
  if (holder >= 0 && holder != layer) {
    LogError(fmt::format("Layer name '{}' refused for layer {}: layer {} has it", name, layer, holder));
    return false;
  }
  kNames->names[layer] = std::move(name);
  return true;
}

}  // namespace engine::physics
