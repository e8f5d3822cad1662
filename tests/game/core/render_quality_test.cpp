/*
 * Checks how a graphics level is chosen, stored and applied. On a first start the manager picks
 * Low, Middle or High from memory and graphics chip and writes it to the settings and preferences;
 * later starts read the stored level, clamped to the range, instead. The manager sets the engine's
 * values, the camera and the post-processing layer, while the quality system waits for
 * UpdateDelay, then swaps the volume's profile and raises OnSetQualityLevel. A press of the
 * quality button goes through both, settings first. The last test covers the traffic figures for
 * each level.
 */
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/core/quality_manager.h"
#include "game/core/quality_system.h"
#include "game/core/settings.h"
#include "game/core/traffic_density.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/volume.h"
#include "engine/render/volume_profile.h"
#include "game/online/net/pause_canvas.h"
#include "scenes/start_scene.h"
#include "services/storage/preferences.h"
#include "support/game_fixture.h"

namespace {

using engine::render::AnisotropicFiltering;
using engine::render::Camera;
using engine::render::CameraData;
using engine::render::PostProcessLayer;
using engine::render::QualitySettings;
using game::QualityManager;
using game::QualitySystem;
using game::QualityTypes;
using game::Settings;

// Above the 4096 MB limit of Middle, so together with kOtherChip detection gives High; 1024 MB
// with the same chip gives Low.
constexpr int kHighMemory = 8000;
constexpr const char* kOtherChip = "Adreno (TM) 740";

// Hears the quality system's event, with the game time of each raise.
struct LevelListener {
  struct Heard {
    QualityTypes level;
    double time;
  };
  // Registers its own address, so the object must not be copied, and the destructor has to remove
  // the same pair of object and method.
  LevelListener() { QualitySystem::OnSetQualityLevel.Add(this, &LevelListener::On); }
  ~LevelListener() { QualitySystem::OnSetQualityLevel.Remove(this, &LevelListener::On); }
  LevelListener(const LevelListener&) = delete;
  LevelListener& operator=(const LevelListener&) = delete;
  // Takes the time from the current world, so the event must be raised while a world is current.
  void On(QualityTypes level) { heard.push_back({level, engine::World::Current().GetClock().Time()}); }
  std::vector<Heard> heard;
};

class RenderQualityTest : public testing_support::GameTest {
 protected:
  // Call it before Boot() or Load(), because the manager reads the device when it starts.
  void Device(int memoryMB, const std::string& chip) {
    world().Device().systemMemoryMB = memoryMB;
    world().Device().graphicsDeviceName = chip;
  }
  // Dereferences without a check, so the loaded scene must hold a manager.
  QualityManager& Manager() { return *world().FindObjectOfType<QualityManager>(); }
  static QualitySettings& Engine() { return QualitySettings::Current(); }
  static QualityTypes SettingsLevel() { return Settings::Instance()->Data.Quality; }
  engine::render::Volume& Volume() { return *world().FindObjectOfType<engine::render::Volume>(); }
  std::shared_ptr<engine::render::VolumeProfile> Profile(const char* name) {
    return engine::render::RenderAssets::Of(world()).Profiles().Find(name);
  }
  // What a killed process would find on the next start.
  [[nodiscard]] std::optional<int> PrefOnDisk(std::string_view key) {
    // A second Preferences object reads the file itself, so a value that was set in the running
    // store but not flushed does not show.
    const services::Preferences onDisk(world().DataDir() / services::Storage::kPreferencesFile);
    const std::string name(key);
    // A missing key must stay distinct from 0, which is the stored form of Low.
    if (!onDisk.HasKey(name)) return std::nullopt;
    return onDisk.GetInt(name);
  }
  // The pause menu's quality button: settings first, its event, then the scene's manager.
  void PressQualityButton(QualityTypes level) {
    // The event carries no level, so its listeners have to look it up in the settings; raised
    // before this write, it would give them the old one.
    Settings::Instance()->Data.Quality = level;
    game::PauseCanvas::OnQualityButtonClick.Raise();
    Manager().SetQuality(level);
  }
  // True only when both the camera's HDR flag and its post-processing flag are on, so a false
  // result does not say which one is off. The scene needs a main camera with CameraData.
  static bool CameraPostProcesses() {
    Camera* camera = Camera::Main();
    return camera->AllowHDR() && camera->GetObject().GetComponent<CameraData>()->RenderPostProcessing();
  }
  bool LayerEnabled() { return world().FindObjectOfType<PostProcessLayer>()->Enabled(); }
};

// --- The first start chooses the level from the device ---

struct DetectionCase {
  int memoryMB;
  const char* chip;
  QualityTypes expected;
};

class QualityDetectionTest : public RenderQualityTest, public ::testing::WithParamInterface<DetectionCase> {};

TEST_P(QualityDetectionTest, ChoosesStoresAndAppliesTheLevel) {
  Device(GetParam().memoryMB, GetParam().chip);
  Boot();
  const QualityTypes expected = GetParam().expected;
  const int index = static_cast<int>(expected);
  EXPECT_EQ(Manager().currentQuality, expected);
  EXPECT_EQ(SettingsLevel(), expected);
  EXPECT_EQ(Engine().GetQualityLevel(), index);
  EXPECT_EQ(PrefOnDisk(QualityManager::PREF_QUALITY_ENUM), index) << "stored and flushed";
  // The older key is written along with the new one, and here both hold the same number because
  // the engine has a level for each quality.
  EXPECT_EQ(PrefOnDisk(QualityManager::PREF_QUALITY_INDEX_LEGACY), index);
}

// Neighbouring rows pin the memory limits: 2048 MB is Low and 2049 Middle, 4096 is Middle and 4097
// High. The chip can override memory: 6000 MB would give High, but a Mali in either spelling or an
// Adreno 306 or 330 brings it down to Low, while an Adreno 405 does not.
INSTANTIATE_TEST_SUITE_P(
    Devices, QualityDetectionTest,
    ::testing::Values(DetectionCase{2048, "Adreno (TM) 618", QualityTypes::Low},
                      DetectionCase{2049, "Adreno (TM) 618", QualityTypes::Middle},
                      DetectionCase{3000, "Adreno (TM) 640", QualityTypes::Middle},
                      DetectionCase{4096, "Adreno (TM) 640", QualityTypes::Middle},
                      DetectionCase{4097, kOtherChip, QualityTypes::High},
                      DetectionCase{6000, "Mali-G78 MP20", QualityTypes::Low},
                      DetectionCase{6000, "ARM MALI-G710", QualityTypes::Low},
                      DetectionCase{6000, "Adreno 306", QualityTypes::Low},
                      // The maker's mark does not hide an old chip.
                      DetectionCase{6000, "Adreno (TM) 330", QualityTypes::Low},
                      DetectionCase{6000, "Adreno (TM) 405", QualityTypes::High},
                      DetectionCase{8000, "PowerVR Rogue GE8320", QualityTypes::High},
                      DetectionCase{0, "", QualityTypes::Low}));

TEST_F(RenderQualityTest, TheManagerRecordsTheDeviceAndStoresTheResolution) {
  Device(3000, "Adreno (TM) 640");
  world().Device().screenWidth = 720;
  world().Device().screenHeight = 1600;
  Boot();
  EXPECT_EQ(Manager().memorySize, 3000);
  // The name is kept in lower case, which is how "Mali" and "MALI" can be matched alike.
  EXPECT_EQ(Manager().gpuName, "adreno (tm) 640");
  EXPECT_EQ(storage().Prefs().GetInt("width"), 720);
  EXPECT_EQ(storage().Prefs().GetInt("height"), 1600);
}

// --- A later start reads the stored level ---

struct StoredCase {
  // Either "quality_enum", the key in use, or "quality", the legacy index that is read when the
  // first is absent.
  const char* key;
  int stored;
  QualityTypes expected;
};

class StoredQualityTest : public RenderQualityTest, public ::testing::WithParamInterface<StoredCase> {};

// A device that would detect another level shows that nothing was detected.
TEST_P(StoredQualityTest, IsUsedWithoutDetectingAndOutOfRangeValuesAreClamped) {
  // Where Low is expected the device would detect High (8000 MB); otherwise it would detect Low
  // (1024 MB).
  Device(GetParam().expected == QualityTypes::Low ? kHighMemory : 1024, kOtherChip);
  storage().Prefs().SetInt(GetParam().key, GetParam().stored);
  Boot();
  Seconds(QualitySystem::UpdateDelay + 0.05);
  const QualityTypes expected = GetParam().expected;
  EXPECT_EQ(Manager().currentQuality, expected);
  EXPECT_EQ(SettingsLevel(), expected);
  EXPECT_EQ(Engine().GetQualityLevel(), static_cast<int>(expected));
  // The test sets its value in memory without saving. A stored quality_enum therefore never
  // reaches the disk here, not even when it is clamped, while a legacy value is written in its
  // clamped form: 7 under "quality" puts 2 under "quality_enum".
  EXPECT_EQ(PrefOnDisk(QualityManager::PREF_QUALITY_ENUM),
            GetParam().key == QualityManager::PREF_QUALITY_ENUM ? std::nullopt : std::optional(static_cast<int>(expected)))
      << "the legacy index is migrated and flushed; a stored level is left as it is";
  const char* profiles[] = {"PostProcess-Low", "PostProcess-Middle", "PostProcess-High"};
  EXPECT_EQ(Volume().Profile(), Profile(profiles[static_cast<int>(expected)]));
  // The manager applies the level twice on a start, during the first frame and again after its
  // end, and logs each time.
  EXPECT_EQ(LogCount(std::string("QualityManager: Applied ") + std::string(game::ToString(expected)) + " quality"), 2u);
}

// Values below the range become Low and values above it High, for both keys: -1 and -3 give 0, 7
// gives 2.
INSTANTIATE_TEST_SUITE_P(
    Preferences, StoredQualityTest,
    ::testing::Values(StoredCase{"quality", -1, QualityTypes::Low}, StoredCase{"quality", 0, QualityTypes::Low},
                      StoredCase{"quality", 1, QualityTypes::Middle}, StoredCase{"quality", 2, QualityTypes::High},
                      StoredCase{"quality", 7, QualityTypes::High}, StoredCase{"quality_enum", 1, QualityTypes::Middle},
                      StoredCase{"quality_enum", 7, QualityTypes::High},
                      StoredCase{"quality_enum", -3, QualityTypes::Low}));

TEST_F(RenderQualityTest, TheStoredLevelWinsOverTheLegacyIndex) {
  storage().Prefs().SetInt("quality_enum", 2);
  storage().Prefs().SetInt("quality", 0);
  Boot();
  EXPECT_EQ(SettingsLevel(), QualityTypes::High);
}

// --- What is applied when ---

// Records the render state late in the first frame, after the manager's first application, then
// spoils it, as a component that touches the camera in its first frame would.
class FirstFrameProbe : public engine::Component {
 public:
  float shadowDistanceSeen = -1;
  bool cameraSeen = false;
  bool layerSeen = false;

 protected:
  void OnLateUpdate() override {
    // Without this guard later frames would be spoiled again, after the manager's last
    // application, and the test would read the probe's values instead of the manager's.
    if (spoiled_) return;
    spoiled_ = true;
    QualitySettings& quality = QualitySettings::Current();
    // The readings come before the changes below; the other way round the probe would record its
    // own values.
    shadowDistanceSeen = quality.ShadowDistance();
    Camera* camera = Camera::Main();
    cameraSeen = camera->AllowHDR();
    auto* layer = GetWorld().FindObjectOfType<PostProcessLayer>();
    layerSeen = layer->Enabled();
    // 999, 8 and 0.3 belong to none of the three levels, so if one survives, the second
    // application did not happen.
    quality.SetShadowDistance(999);
    quality.SetAntiAliasing(8);
    camera->SetAllowHDR(false);
    camera->GetObject().GetComponent<CameraData>()->SetRenderPostProcessing(false);
    layer->SetEnabled(false);
    engine::render::RenderPipeline::Current().AssetInUse()->SetRenderScale(0.3f);
  }

 private:
  bool spoiled_ = false;
};

TEST_F(RenderQualityTest, FirstStartAppliesAtTheFirstFrameAgainAfterItsEndAndThePostProcessingAt02Seconds) {
  Device(kHighMemory, kOtherChip);
  world().Scenes().Register("ProbedStart", [](engine::World& w) {
    scenes::BuildStartScene(w);
    w.CreateObject("Probe").AddComponent<FirstFrameProbe>();
  });
  // Made before the scene loads, so that no raise during the start is missed.
  const LevelListener listener;
  Load("ProbedStart");  // the first frame, to its end

  const FirstFrameProbe& probe = *world().FindObjectOfType<FirstFrameProbe>();
  // 60 is the shadow distance of High, the level detected for this device.
  EXPECT_FLOAT_EQ(probe.shadowDistanceSeen, 60) << "applied at once";
  EXPECT_TRUE(probe.cameraSeen);
  EXPECT_TRUE(probe.layerSeen);
  // Applied again after the frame's end: the probe's changes are gone.
  EXPECT_FLOAT_EQ(Engine().ShadowDistance(), 60);
  EXPECT_EQ(Engine().AntiAliasing(), 4);
  EXPECT_TRUE(CameraPostProcesses());
  EXPECT_TRUE(LayerEnabled());
  EXPECT_FLOAT_EQ(engine::render::RenderPipeline::Current().AssetInUse()->RenderScale(), 1);
  EXPECT_EQ(world().TargetFrameRate(), 60);

  EXPECT_EQ(Volume().Profile(), nullptr) << "the quality system waits";
  EXPECT_TRUE(listener.heard.empty());
  // The waits bracket the delay: after 0.15 s the profile is still unset, after 0.15 + 0.1 = 0.25
  // s it is there.
  Seconds(0.15);
  EXPECT_EQ(Volume().Profile(), nullptr);
  Seconds(0.1);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-High"));
  ASSERT_EQ(listener.heard.size(), 2u) << "raised by the update and once more";
  for (const auto& heard : listener.heard) {
    EXPECT_EQ(heard.level, QualityTypes::High);
    EXPECT_GE(heard.time, QualitySystem::UpdateDelay);
  }
}

// One row of expected render values for a level. hdr is checked on both the pipeline asset and the
// camera; layer stands apart because Middle has post-processing on the camera but keeps the layer
// disabled.
struct LevelValuesCase {
  QualityTypes level;
  float renderScale;
  bool hdr;
  int mipmapLimit;
  AnisotropicFiltering anisotropic;
  int antiAliasing;
  float shadowDistance;
  float lodBias;
  bool layer;
};

class LevelValuesTest : public RenderQualityTest, public ::testing::WithParamInterface<LevelValuesCase> {};

TEST_P(LevelValuesTest, EachLevelBringsItsRenderSettings) {
  Boot();
  const LevelValuesCase& c = GetParam();
  // Boot() has already applied a level detected from the device; this call replaces it with the
  // one under test.
  Manager().SetQuality(c.level);
  const auto asset = Engine().RenderPipeline();
  ASSERT_NE(asset, nullptr);
  EXPECT_FLOAT_EQ(asset->RenderScale(), c.renderScale);
  EXPECT_EQ(asset->SupportsHDR(), c.hdr);
  EXPECT_EQ(CameraPostProcesses(), c.hdr);
  EXPECT_EQ(Engine().GlobalTextureMipmapLimit(), c.mipmapLimit);
  EXPECT_EQ(Engine().GetAnisotropicFiltering(), c.anisotropic);
  EXPECT_EQ(Engine().AntiAliasing(), c.antiAliasing);
  EXPECT_FLOAT_EQ(Engine().ShadowDistance(), c.shadowDistance);
  EXPECT_FLOAT_EQ(Engine().LodBias(), c.lodBias);
  EXPECT_EQ(LayerEnabled(), c.layer);
  // The scene's own level carries the same values, so the quality system alone brings them too.
  EXPECT_EQ(Engine().Levels()[static_cast<std::size_t>(c.level)].values, Engine().Values());
}

// From Low to High the render scale goes 0.5, 0.75, 1 and the shadow distance 10, 30, 60, while
// the mipmap limit falls 3, 1, 0. Anisotropic filtering and the layer change at High alone.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelValuesTest,
    ::testing::Values(LevelValuesCase{QualityTypes::Low, 0.5f, false, 3, AnisotropicFiltering::Disable, 0, 10, 0.5f, false},
                      LevelValuesCase{QualityTypes::Middle, 0.75f, true, 1, AnisotropicFiltering::Disable, 2, 30, 1, false},
                      LevelValuesCase{QualityTypes::High, 1, true, 0, AnisotropicFiltering::ForceEnable, 4, 60, 1.5f, true}));

// --- The pause menu's quality buttons ---

TEST_F(RenderQualityTest, TheQualityButtonAppliesStoresAndFlushesTheLevel) {
  // 3000 MB gives Middle, so both presses below, High and then Low, are real changes.
  Device(3000, kOtherChip);
  Boot();
  // Runs past the quality system's delay, so the raises of the start are over before the listener
  // subscribes and the press can be counted alone.
  Seconds(0.3);
  ASSERT_EQ(SettingsLevel(), QualityTypes::Middle);
  const LevelListener listener;

  PressQualityButton(QualityTypes::High);
  EXPECT_EQ(Engine().GetQualityLevel(), 2);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-High"));
  // A press raises the event once, unlike the start, which raises it twice.
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].level, QualityTypes::High);
  EXPECT_TRUE(LayerEnabled());
  EXPECT_EQ(PrefOnDisk("quality_enum"), 2);
  EXPECT_EQ(PrefOnDisk("quality"), 2);

  PressQualityButton(QualityTypes::Low);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-Low"));
  EXPECT_FALSE(CameraPostProcesses());

  Restart(false);  // killed: the level was flushed
  EXPECT_EQ(SettingsLevel(), QualityTypes::Low);
  EXPECT_EQ(Engine().GetQualityLevel(), 0);
}

TEST_F(RenderQualityTest, ADisabledQualitySystemNoLongerHearsTheButtons) {
  Device(kHighMemory, kOtherChip);
  Boot();
  Seconds(0.3);
  world().FindObjectOfType<QualitySystem>()->SetEnabled(false);
  // Does the first two steps of a button press without calling the manager, so the quality system
  // is the one part that could change the profile. It stays on High although the settings now say
  // Low.
  Settings::Instance()->Data.Quality = QualityTypes::Low;
  game::PauseCanvas::OnQualityButtonClick.Raise();
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-High"));
}

TEST_F(RenderQualityTest, OutOfRangeLevelsFromTheMenuAreClamped) {
  Boot();
  // The settings hold the raw 9 when the event is raised, so the quality system must cope with it
  // as well as the manager. 9 ends as 2 (High), and -4 below as 0 (Low).
  PressQualityButton(static_cast<QualityTypes>(9));
  EXPECT_EQ(Manager().currentQuality, QualityTypes::High);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-High"));
  EXPECT_EQ(PrefOnDisk("quality_enum"), 2);

  PressQualityButton(static_cast<QualityTypes>(-4));
  EXPECT_EQ(Manager().currentQuality, QualityTypes::Low);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-Low"));
  EXPECT_EQ(Engine().GetQualityLevel(), 0);
}

TEST_F(RenderQualityTest, AnEngineWithTwoLevelsServesHighWithItsLastLevel) {
  Boot();
  Seconds(0.3);
  // The second member of each level is its pipeline asset, left null here; the engine now has
  // indices 0 and 1 only.
  ASSERT_TRUE(Engine().SetLevels({{"Low", nullptr, {}}, {"High", nullptr, {}}}, 0));
  // Counted before the press because the log may already hold such lines; what matters is that the
  // press adds none.
  const std::size_t errors = LogCount("refused");
  PressQualityButton(QualityTypes::High);
  // The two keys part here: "quality" holds the engine's index, 2 limited to the last one, 1,
  // while "quality_enum" keeps the player's choice, 2.
  EXPECT_EQ(PrefOnDisk("quality"), 1);
  EXPECT_EQ(PrefOnDisk("quality_enum"), 2);
  EXPECT_EQ(Engine().GetQualityLevel(), 1);
  EXPECT_EQ(LogCount("refused"), errors) << "no level outside the engine's was asked for";
}

TEST_F(RenderQualityTest, WithoutAPipelineAssetTheOtherSettingsStillApply) {
  Boot();
  // Three levels again, but none has a pipeline asset, so there is no place for the render scale
  // and HDR support until a default asset is set below.
  ASSERT_TRUE(Engine().SetLevels({{"Low", nullptr, {}}, {"Medium", nullptr, {}}, {"High", nullptr, {}}}, 0));
  Manager().SetQuality(QualityTypes::Middle);
  EXPECT_FLOAT_EQ(Engine().ShadowDistance(), 30);
  EXPECT_TRUE(CameraPostProcesses());

  // With a default asset that one is set.
  auto fallback = std::make_shared<engine::render::RenderPipelineAsset>("Fallback");
  engine::render::RenderPipeline::Current().SetDefaultAsset(fallback);
  // Low is used because its 0.5 and its missing HDR are seen on an asset that the test created
  // itself and can read directly.
  Manager().SetQuality(QualityTypes::Low);
  EXPECT_FLOAT_EQ(fallback->RenderScale(), 0.5f);
  EXPECT_FALSE(fallback->SupportsHDR());
}

// --- Placement ---

TEST_F(RenderQualityTest, TheStartSceneLoadedAgainKeepsOneManagerAndOneSystem) {
  Device(kHighMemory, kOtherChip);
  Boot();
  Seconds(0.3);
  // The address is kept to show that the same object lives on, which a count of one would not
  // prove: a new manager could have taken its place.
  QualityManager* manager = &Manager();
  const std::vector<std::string> levels = Engine().Names();
  // The running manager does not write this key by itself on a scene load, so if the key came
  // back, a second manager would have started.
  storage().Prefs().DeleteKey("quality_enum");  // a copy would detect again

  Load("Start");
  Seconds(0.3);
  EXPECT_EQ(world().FindObjectsOfType<QualityManager>().size(), 1u);
  EXPECT_EQ(world().FindObjectsOfType<QualitySystem>().size(), 1u);
  EXPECT_EQ(&Manager(), manager);
  EXPECT_FALSE(storage().Prefs().HasKey("quality_enum")) << "no copy ran";
  EXPECT_EQ(Engine().Names(), levels);
  EXPECT_EQ(Volume().Profile(), Profile("PostProcess-High")) << "the profiles were not replaced";
  EXPECT_TRUE(CameraPostProcesses()) << "the new scene's camera follows the level";

  const LevelListener listener;
  // The first wait and the second load are over, so one raise means one subscribed system; a
  // duplicate left by the second load would make it two.
  PressQualityButton(QualityTypes::Middle);
  EXPECT_EQ(listener.heard.size(), 1u) << "one system hears the button";
}

TEST_F(RenderQualityTest, EveryLaterSceneGetsTheLevelForItsCameraAndLayer) {
  Device(1024, kOtherChip);
  world().Scenes().Register("Elsewhere", [](engine::World& w) {
    engine::Object& camera = w.CreateObject("Camera");
    camera.SetTag(Camera::kMainCameraTag);
    camera.AddComponent<Camera>();
    // Starts switched on, so the false result below can only come from the level, Low for 1024 MB,
    // having been applied to this scene's camera.
    camera.AddComponent<CameraData>().SetRenderPostProcessing(true);
    camera.AddComponent<PostProcessLayer>();
  });
  Boot();
  // The new scene builds no manager of its own; the one from the start scene has to survive the
  // load and treat this camera and layer.
  Load("Elsewhere");
  EXPECT_FALSE(CameraPostProcesses());
  EXPECT_FALSE(LayerEnabled());
  ASSERT_NE(world().FindObjectOfType<QualityManager>(), nullptr) << "the pause menu finds it";
}

TEST_F(RenderQualityTest, WithoutSettingsTheManagerWarnsAndKeepsItsOwnLevel) {
  Device(kHighMemory, kOtherChip);
  // This scene has a manager and a quality system but no settings object, so the level is checked
  // on the manager, the engine and the disk instead of through SettingsLevel().
  world().Scenes().Register("Bare", [](engine::World& w) {
    engine::Object& quality = w.CreateObject("Quality");
    quality.AddComponent<QualityManager>();
    quality.AddComponent<QualitySystem>();
  });
  Load("Bare");
  Seconds(0.3);
  EXPECT_EQ(LogCount("QualityManager: Settings or Settings.Data is null. Skipping write."), 1u);
  EXPECT_EQ(Manager().currentQuality, QualityTypes::High);
  EXPECT_EQ(Engine().GetQualityLevel(), 2);
  // The skipped write concerns the settings alone; the detected level still reaches the
  // preferences file.
  EXPECT_EQ(PrefOnDisk("quality_enum"), 2);
}

// --- The city's traffic ---

TEST(TrafficDensityTest, FollowsTheLevel) {
  using game::TrafficDensity;
  // From Low to High the first figure rises 10, 25, 40 and the second falls 3, 2, 1.
  EXPECT_EQ(TrafficDensity::For(QualityTypes::Low), (TrafficDensity{10, 3}));
  EXPECT_EQ(TrafficDensity::For(QualityTypes::Middle), (TrafficDensity{25, 2}));
  EXPECT_EQ(TrafficDensity::For(QualityTypes::High), (TrafficDensity{40, 1}));
  // 5 lies beyond the last level, and For answers as it does for High.
  EXPECT_EQ(TrafficDensity::For(static_cast<QualityTypes>(5)), (TrafficDensity{40, 1}));
}

}  // namespace
