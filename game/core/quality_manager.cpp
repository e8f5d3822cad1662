/*
 * Picks one of three quality levels at start-up and writes it into the engine. OnCreate records
 * the device's memory, chip and screen, which DetectQuality relies on when no level is stored.
 * OnStart settles currentQuality, copies it into Settings and applies it; scene loads and
 * SetQuality run the same ApplyQualitySettings again. That method derives everything from
 * currentQuality and the level table, so it can be repeated, and currentQuality has to be set
 * before it runs.
 */
#include "game/core/quality_manager.h"

#include <algorithm>
#include <array>
#include <memory>

#include <fmt/format.h>

#include "game/core/settings.h"
#include "engine/core/ascii_case.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "services/storage/storage.h"

namespace game {
namespace {

using engine::render::AnisotropicFiltering;

using LevelSettings = QualityManager::LevelSettings;

// Rows stand in the order of the QualityTypes values, because SettingsFor indexes by them: Middle
// (1) gets render scale 0.75, HDR on and the post-process layer off.
constexpr std::array<LevelSettings, kQualityTypesCount> kLevelSettings = {{
    {0.5f, false, {3, AnisotropicFiltering::Disable, 0, 10, 0.5f, 0}, false},
    {0.75f, true, {1, AnisotropicFiltering::Disable, 2, 30, 1, 0}, false},
    {1, true, {0, AnisotropicFiltering::ForceEnable, 4, 60, 1.5f, 0}, true},
}};

constexpr int kTargetFrameRate = 60;
// Both limits are inclusive: 2048 MB still gives Low, 4096 MB gives Middle and 4097 MB High,
// unless the chip is weak, which gives Low whatever the memory.
constexpr int kLowMemoryMB = 2048;
constexpr int kMiddleMemoryMB = 4096;

services::Preferences& Prefs() { return services::Storage::Current().Prefs(); }
std::string Key(std::string_view key) { return std::string(key); }

// Chip names come as "Adreno (TM) 306" as well as "Adreno 306": the maker's mark is dropped and
// spaces collapsed before matching.
std::string NormalizedChipName(std::string name) {
  // The mark is matched in lower case, so the name has to be lowered first, as OnCreate does.
  // "adreno (tm) 306" keeps two spaces after this step, and the loop below closes them to "adreno
  // 306".
  for (std::size_t at = name.find("(tm)"); at != std::string::npos; at = name.find("(tm)")) name.erase(at, 4);
  std::string collapsed;
  for (const char c : name) {
    const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
    if (space && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed.push_back(space ? ' ' : c);
  }
  if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

void SetMainCameraPostProcessing(engine::World& world, bool on) {
  engine::render::Camera* camera = engine::render::Camera::Main(world);
  if (camera == nullptr) return;
  camera->SetAllowHDR(on);
  if (auto* data = camera->GetObject().GetComponent<engine::render::CameraData>()) data->SetRenderPostProcessing(on);
}

}  // namespace

const QualityManager::LevelSettings& QualityManager::SettingsFor(QualityTypes level) {
  return kLevelSettings[static_cast<std::size_t>(ClampQualityTypes(level))];
}

int QualityManager::GetSafeQualityIndex(int level) {
  const int count = engine::render::QualitySettings::Current().Count();
  // Without this return the upper bound would be -1, below the lower one, which std::clamp does
  // not allow. With two engine levels, High (2) becomes 1.
  if (count == 0) return 0;
  return std::clamp(level, 0, count - 1);
}

QualityTypes QualityManager::MapLegacyIndexToEnum(int index) {
  if (index <= 0) return QualityTypes::Low;
  if (index == 1) return QualityTypes::Middle;
  return QualityTypes::High;
}

void QualityManager::OnCreate() {
  const engine::DeviceProfile& device = GetWorld().Device();
  memorySize = device.systemMemoryMB;
  gpuName = engine::AsciiLower(device.graphicsDeviceName);
  height = device.screenHeight;
  width = device.screenWidth;
  Prefs().SetInt(Key(PREF_HEIGHT), height);
  Prefs().SetInt(Key(PREF_WIDTH), width);
}

void QualityManager::OnEnable() { GetWorld().Scenes().SceneLoaded().Add(this, &QualityManager::OnSceneLoaded); }

void QualityManager::OnDisable() { GetWorld().Scenes().SceneLoaded().Remove(this, &QualityManager::OnSceneLoaded); }

void QualityManager::OnStart() {
  services::Preferences& prefs = Prefs();
  if (prefs.HasKey(Key(PREF_QUALITY_ENUM))) {
    currentQuality = ClampQualityTypes(prefs.GetInt(Key(PREF_QUALITY_ENUM)));
    PushToSettings(currentQuality);
  } else if (prefs.HasKey(Key(PREF_QUALITY_INDEX_LEGACY))) {
    currentQuality = MapLegacyIndexToEnum(prefs.GetInt(Key(PREF_QUALITY_INDEX_LEGACY)));
    PushToSettings(currentQuality);
    // Storing the enum key here makes later starts take the first branch, so the old index is
    // translated once.
    prefs.SetInt(Key(PREF_QUALITY_ENUM), static_cast<int>(currentQuality));
    prefs.Save();
  } else {
    DetectQuality();
  }
  // Until this is set, currentQuality is only the default Low, so OnSceneLoaded must not apply it.
  levelChosen_ = true;
  ApplyNowAndAfterFrame();
}

void QualityManager::OnSceneLoaded(const std::string& /*scene*/) {
  // The scene this manager comes with is served by its own first frame.
  if (levelChosen_) ApplyNowAndAfterFrame();
}

void QualityManager::ApplyNowAndAfterFrame() {
  ApplyQualitySettings();
  StartRoutine(ApplyAfterEndOfFrame());
}

// Reads currentQuality again when it resumes, so a SetQuality made in between is kept.
engine::Routine QualityManager::ApplyAfterEndOfFrame() {
  co_await engine::EndOfFrame();
  ApplyQualitySettings();
}

// A substring test: any Mali counts, and "adreno 3" takes in 306 or 330 but not 530, whose digit
// after the space is 5.
bool QualityManager::IsWeakGraphicsChip() const {
  const std::string chip = NormalizedChipName(gpuName);
  return chip.find("mali") != std::string::npos || chip.find("adreno 3") != std::string::npos;
}

void QualityManager::DetectQuality() {
  if (memorySize <= kLowMemoryMB || IsWeakGraphicsChip()) {
    currentQuality = QualityTypes::Low;
  } else if (memorySize <= kMiddleMemoryMB) {
    currentQuality = QualityTypes::Middle;
  } else {
    currentQuality = QualityTypes::High;
  }
  PushToSettings(currentQuality);
  // The two keys can differ: with two engine levels, High is stored as 2 under the enum key and as
  // 1 under the index key.
  const int index = GetSafeQualityIndex(static_cast<int>(currentQuality));
  services::Preferences& prefs = Prefs();
  prefs.SetInt(Key(PREF_QUALITY_ENUM), static_cast<int>(currentQuality));
  prefs.SetInt(Key(PREF_QUALITY_INDEX_LEGACY), index);
  prefs.Save();
  engine::render::QualitySettings::Current().SetQualityLevel(index, true);
}

void QualityManager::SetQuality(QualityTypes level) {
  currentQuality = ClampQualityTypes(level);
  PushToSettings(currentQuality);
  services::Preferences& prefs = Prefs();
  prefs.SetInt(Key(PREF_QUALITY_ENUM), static_cast<int>(currentQuality));
  prefs.SetInt(Key(PREF_QUALITY_INDEX_LEGACY), GetSafeQualityIndex(static_cast<int>(currentQuality)));
  prefs.Save();
  ApplyQualitySettings();
}

// Changes the record in memory only; Settings writes it out in its own Save. QualitySystem reads
// the level from there, so it has to match currentQuality.
void QualityManager::PushToSettings(QualityTypes level) const {
  Settings* settings = Settings::Instance();
  if (settings == nullptr) {
    engine::LogWarning("QualityManager: Settings or Settings.Data is null. Skipping write.");
    return;
  }
  settings->Data.Quality = level;
}

void QualityManager::ApplyQualitySettings() {
  engine::World& world = GetWorld();
  const QualityTypes level = ClampQualityTypes(currentQuality);
  const LevelSettings& settings = SettingsFor(level);
  engine::render::QualitySettings& quality = engine::render::QualitySettings::Of(world);
  const int index = GetSafeQualityIndex(static_cast<int>(level));
  // The level goes in first and the table's values after it, so the table has the last word over
  // whatever the engine level carries.
  quality.SetQualityLevel(index, false);

  std::shared_ptr<engine::render::RenderPipelineAsset> asset = quality.GetRenderPipelineAssetAt(index);
  // A level without its own pipeline asset falls back to the one in use, so the render scale and
  // HDR still reach it.
  if (asset == nullptr) asset = engine::render::RenderPipeline::Of(world).AssetInUse();
  if (asset != nullptr) {
    asset->SetRenderScale(settings.renderScale);
    asset->SetSupportsHDR(settings.hdr);
  }
  // The camera's post-processing follows HDR: both off at the low level only.
  SetMainCameraPostProcessing(world, settings.hdr);

  quality.SetGlobalTextureMipmapLimit(settings.values.globalTextureMipmapLimit);
  quality.SetAnisotropicFiltering(settings.values.anisotropicFiltering);
  quality.SetAntiAliasing(settings.values.antiAliasing);
  quality.SetShadowDistance(settings.values.shadowDistance);
  quality.SetLodBias(settings.values.lodBias);
  if (auto* layer = world.FindObjectOfType<engine::render::PostProcessLayer>()) {
    layer->SetEnabled(settings.postProcessLayer);
  }

  world.SetTargetFrameRate(kTargetFrameRate);
  engine::LogInfo(fmt::format("QualityManager: Applied {} quality", ToString(level)));
}

}  // namespace game
