/*
 * Holds the list of quality levels, the index of the current one and a working copy of its values.
 * Choosing a level overwrites that copy from the list, so changes made through the setters last
 * until the next choice and do not reach the stored level. Bad indices and sample counts are
 * logged and leave everything as it was, while the mipmap limit and vsync count are clamped.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/render/render_pipeline_asset.h"

namespace engine::render {

namespace {
QualityLevel DefaultLevel(std::string name) {
  // Made first, because the next line moves the name away.
  auto pipeline = std::make_shared<RenderPipelineAsset>("Pipeline-" + name);
  return QualityLevel{std::move(name), std::move(pipeline), {}};
}
}  // namespace

// values_ keeps its own defaults, which equal the empty values each default level gets, so nothing
// is copied here.
QualitySettings::QualitySettings()
    : levels_{DefaultLevel("Low"), DefaultLevel("Medium"), DefaultLevel("High")}, current_(2) {}

bool QualitySettings::SetLevels(std::vector<QualityLevel> levels, int current) {
  // Keeps current_ a valid index at all times; CurrentName indexes the list without a check.
  if (levels.empty() || current < 0 || current >= static_cast<int>(levels.size())) {
    LogError(fmt::format("Quality levels refused: {} levels with level {} current", levels.size(), current));
    return false;
  }
  levels_ = std::move(levels);
  current_ = current;
  values_ = levels_[static_cast<std::size_t>(current_)].values;
  return true;
}

std::vector<std::string> QualitySettings::Names() const {
  std::vector<std::string> names;
  for (const QualityLevel& level : levels_) names.push_back(level.name);
  return names;
}

bool QualitySettings::SetQualityLevel(int index, bool applyExpensiveChanges) {
  if (index < 0 || index >= Count()) {
    LogError(fmt::format("Quality level {} refused: there are {} levels", index, Count()));
    return false;
  }
  current_ = index;
  // Saved before the level's values overwrite it: going from 4 samples to a level with 8 without
  // expensive changes stays at 4.
  const int antiAliasing = values_.antiAliasing;
  values_ = levels_[static_cast<std::size_t>(index)].values;
  if (!applyExpensiveChanges) values_.antiAliasing = antiAliasing;
  return true;
}

std::shared_ptr<RenderPipelineAsset> QualitySettings::GetRenderPipelineAssetAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return levels_[static_cast<std::size_t>(index)].pipeline;
}

void QualitySettings::SetGlobalTextureMipmapLimit(int limit) {
  values_.globalTextureMipmapLimit = std::clamp(limit, 0, 3);
}

bool QualitySettings::SetAntiAliasing(int samples) {
  if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
    LogError(fmt::format("Antialiasing of {} samples refused: 0, 2, 4 or 8", samples));
    return false;
  }
  values_.antiAliasing = samples;
  return true;
}

void QualitySettings::SetVSyncCount(int count) { values_.vSyncCount = std::clamp(count, 0, 4); }

}  // namespace engine::render
