#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::render {

class Material;
class Mesh;
class Shader;
class VolumeProfile;

// Assets of one kind by name, as the scenes and templates register them.
template <class T>
class AssetTable {
 public:
  // Under its own name; one of the same name is replaced (scenes register theirs on every load).
  // Null is ignored.
  std::shared_ptr<T> Add(std::shared_ptr<T> asset) {
    if (asset == nullptr) return nullptr;
    std::string name = asset->Name();
    return assets_[std::move(name)] = std::move(asset);
  }
  // Null for an unknown name.
  [[nodiscard]] std::shared_ptr<T> Find(std::string_view name) const {
    const auto found = assets_.find(name);
    return found != assets_.end() ? found->second : nullptr;
  }
  [[nodiscard]] bool Has(std::string_view name) const { return assets_.find(name) != assets_.end(); }
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, asset] : assets_) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, std::shared_ptr<T>, std::less<>> assets_;
};

// One world's named render assets: materials, post-processing profiles, shaders and meshes.
class RenderAssets : public WorldService<RenderAssets> {
 public:
  [[nodiscard]] AssetTable<Material>& Materials() { return materials_; }
  [[nodiscard]] AssetTable<VolumeProfile>& Profiles() { return profiles_; }
  [[nodiscard]] AssetTable<Shader>& Shaders() { return shaders_; }
  [[nodiscard]] AssetTable<Mesh>& Meshes() { return meshes_; }

 private:
  AssetTable<Material> materials_;
  AssetTable<VolumeProfile> profiles_;
  AssetTable<Shader> shaders_;
  AssetTable<Mesh> meshes_;
};

}  // namespace engine::render
