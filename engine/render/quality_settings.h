#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world_service.h"

namespace engine {
class World;
}

namespace engine::render {

class RenderPipelineAsset;

enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

// The global values a quality level brings and the game may change while it is current.
struct QualityValues {
  int globalTextureMipmapLimit = 0;  // mip levels dropped from every texture
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
  int antiAliasing = 0;  // MSAA samples: 0, 2, 4 or 8
  float shadowDistance = 50;
  float lodBias = 1;
  int vSyncCount = 0;

  bool operator==(const QualityValues&) const = default;
};

struct QualityLevel {
  std::string name;
  std::shared_ptr<RenderPipelineAsset> pipeline;  // null: the pipeline's default asset is used
  QualityValues values;
};

// One world's quality levels, the current one and the global values in force. A new world has
// "Low", "Medium" and "High", each with its own pipeline asset, and starts at "High"; the scenes
// may bring their own list.
class QualitySettings : public WorldService<QualitySettings> {
 public:
  QualitySettings();

  // Refused (with an error, nothing changed) when empty or when `current` is not among them.
  bool SetLevels(std::vector<QualityLevel> levels, int current);
  [[nodiscard]] int Count() const { return static_cast<int>(levels_.size()); }
  [[nodiscard]] std::vector<std::string> Names() const;
  [[nodiscard]] const std::vector<QualityLevel>& Levels() const { return levels_; }

  [[nodiscard]] int GetQualityLevel() const { return current_; }
  [[nodiscard]] const std::string& CurrentName() const { return levels_[static_cast<std::size_t>(current_)].name; }
  // Brings in the level's values. Without expensive changes the antialiasing stays as it is, since
  // changing it means new render targets. An index outside the levels is refused with an error.
  bool SetQualityLevel(int index, bool applyExpensiveChanges = true);

  // The pipeline asset of a level; null when it has none or the index is outside the levels.
  [[nodiscard]] std::shared_ptr<RenderPipelineAsset> GetRenderPipelineAssetAt(int index) const;
  [[nodiscard]] std::shared_ptr<RenderPipelineAsset> RenderPipeline() const {
    return GetRenderPipelineAssetAt(current_);
  }

  [[nodiscard]] const QualityValues& Values() const { return values_; }
  [[nodiscard]] int GlobalTextureMipmapLimit() const { return values_.globalTextureMipmapLimit; }
  // Kept within 0..3.
  void SetGlobalTextureMipmapLimit(int limit);
  [[nodiscard]] AnisotropicFiltering GetAnisotropicFiltering() const { return values_.anisotropicFiltering; }
  void SetAnisotropicFiltering(AnisotropicFiltering filtering) { values_.anisotropicFiltering = filtering; }
  [[nodiscard]] int AntiAliasing() const { return values_.antiAliasing; }
  // 0, 2, 4 or 8; anything else is refused with an error.
  bool SetAntiAliasing(int samples);
  [[nodiscard]] float ShadowDistance() const { return values_.shadowDistance; }
  void SetShadowDistance(float distance) { values_.shadowDistance = distance > 0 ? distance : 0; }
  [[nodiscard]] float LodBias() const { return values_.lodBias; }
  void SetLodBias(float bias) { values_.lodBias = bias; }
  [[nodiscard]] int VSyncCount() const { return values_.vSyncCount; }
  // Kept within 0..4.
  void SetVSyncCount(int count);

 private:
  std::vector<QualityLevel> levels_;
  int current_ = 0;
  QualityValues values_;
};

}  // namespace engine::render
