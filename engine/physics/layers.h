#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine::physics {

// A set of layers, one bit per layer number.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

// The current world's 32 named layers. Layer 0 is "Default"; the others are named by the game's
// setup. Objects carry a layer number (Object::Layer); queries take masks built from names.
class Layers {
 public:
  static constexpr int kCount = 32;

  // -1 when no layer has that name.
  [[nodiscard]] static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer or a number outside 0..31.
  [[nodiscard]] static std::string LayerToName(int layer);
  // Unknown names add nothing.
  [[nodiscard]] static LayerMask GetMask(std::initializer_list<std::string_view> names);
  template <class... Names>
  [[nodiscard]] static LayerMask GetMask(const Names&... names) {
    return GetMask({std::string_view(names)...});
  }
  // Refused (logged, false) for a number outside 0..31 or a name another layer already has.
  static bool SetName(int layer, std::string name);

  [[nodiscard]] static bool Contains(LayerMask mask, int layer) {
    return layer >= 0 && layer < kCount && ((mask >> layer) & 1u) != 0;
  }
};

}  // namespace engine::physics
