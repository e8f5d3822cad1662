#include "scenes/start_scene.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/core/ads_manager.h"
#include "game/core/ads_system.h"
#include "game/core/analytic_system.h"
#include "game/core/iap_system.h"
#include "game/core/in_app_review.h"
#include "game/core/in_app_update.h"
#include "game/core/initializer.h"
#include "game/core/internet_connection_system.h"
#include "game/core/local_cars_data_storage.h"
#include "game/core/quality_manager.h"
#include "game/core/quality_system.h"
#include "game/core/save_system.h"
#include "game/core/settings.h"
#include "game/core/sound_system.h"
#include "game/core/user_registration.h"
#include "game/core/vibrate_system.h"
#include "engine/core/world.h"
#include "engine/device/audio_clip.h"
#include "engine/device/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/camera_data.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_pipeline_asset.h"
#include "engine/render/volume.h"
#include "engine/render/volume_profile.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
#include "scenes/ad_values.h"
#include "scenes/developer_tools_builder.h"
#include "scenes/loading_curtain.h"
#include "scenes/ui_builders.h"

namespace scenes {
namespace {

// Money for one watched rewarded video.
constexpr int kMoneyRVAmount = 500;
// Seconds of game time between two haptic pulses: a burst of button presses buzzes once.
constexpr float kMinTimeBwVibration = 0.1f;

constexpr const char* kClickClip = "Sounds/Click";
constexpr double kClickLength = 0.12;
constexpr const char* kBuyClip = "Sounds/Buy";
constexpr double kBuyLength = 0.8;

// The first-run profile form: nickname, country and language.
void BuildRegistrationForm(engine::World& world) {
  engine::Object& canvas = world.CreateObject("RegistrationCanvas");
  auto& registration = canvas.AddComponent<game::UserRegistration>();
  const engine::Ref<game::UserRegistration> form(registration);
  engine::Object& panel = ui::Panel(world, &canvas, "Panel");
  ui::LocalizedLabel(world, &panel, "Title", "registration.title");
  registration._username = ui::InputField(world, &panel, "Nickname", "registration.nickname");
  registration._sumbitButton = ui::Button(world, &panel, "Submit", "registration.submit", "", [form] {
                                 if (form) form->Registration();
                               }).GetObject();

  engine::Object& countries = ui::Panel(world, &panel, "Country");
  ui::LocalizedLabel(world, &countries, "Title", "registration.country");
  for (const char* code : {"US", "BR", "RU", "TR", "UZ"}) {
    ui::Button(world, &countries, code, "", code, [form, code] {
      if (form) form->SetCountry(code);
    });
  }
  engine::Object& languages = ui::Panel(world, &panel, "Language");
  ui::LocalizedLabel(world, &languages, "Title", "registration.language");
  const std::pair<const char*, const char*> languageButtons[] = {
      {"EN", "English"}, {"RU", "Русский"}, {"UZ", "O'zbek"}, {"TR", "Türkçe"}, {"BR", "Português"}};
  for (const auto& [code, name] : languageButtons) {
    ui::Button(world, &languages, code, "", name, [form, code = code] {
      if (form) form->SetLanguage(code);
    });
  }

  // Shown only while it fades in and out after an empty submit; it never takes a touch.
  auto& error = ui::FadingPanel(world, &panel, "NicknameError", 0.f);
  error.SetBlocksRaycasts(false);
  ui::LocalizedLabel(world, &error.GetObject(), "Text", "registration.error.nickname");
  registration._nicknameErrorCanvasGroup = error;
}

// The engine's quality levels, one per QualityTypes value, with the values the quality manager
// applies.
void AuthorQualityLevels(engine::World& world) {
  struct Authored {
    const char* name;
    game::QualityTypes level;
  };
  const Authored authored[] = {
      {"Low", game::QualityTypes::Low}, {"Medium", game::QualityTypes::Middle}, {"High", game::QualityTypes::High}};
  const auto pipelineName = [](const Authored& level) { return std::string("Quality-") + level.name; };

  engine::render::QualitySettings& quality = engine::render::QualitySettings::Of(world);
  // This scene may load again; the levels in force (and the current one) stay as they are.
  bool alreadyAuthored = quality.Count() == std::ssize(authored);
  for (int index = 0; alreadyAuthored && index < quality.Count(); ++index) {
    const auto pipeline = quality.GetRenderPipelineAssetAt(index);
    alreadyAuthored = pipeline != nullptr && pipeline->Name() == pipelineName(authored[index]);
  }
  if (alreadyAuthored) return;

  std::vector<engine::render::QualityLevel> levels;
  for (const Authored& level : authored) {
    const game::QualityManager::LevelSettings& settings = game::QualityManager::SettingsFor(level.level);
    auto pipeline = std::make_shared<engine::render::RenderPipelineAsset>(pipelineName(level));
    pipeline->SetRenderScale(settings.renderScale);
    pipeline->SetSupportsHDR(settings.hdr);
    levels.push_back({level.name, std::move(pipeline), settings.values});
  }
  const int current = std::clamp(quality.GetQualityLevel(), 0, static_cast<int>(levels.size()) - 1);
  quality.SetLevels(std::move(levels), current);
}

void AddGrading(engine::render::VolumeProfile& profile, float contrast, float saturation) {
  profile.Add("Tonemapping").SetFloat("mode", 1);  // neutral
  auto& colour = profile.Add("ColorAdjustments");
  colour.SetFloat("contrast", contrast);
  colour.SetFloat("saturation", saturation);
}

// Post-processing per level: nothing at Low (the camera does not post-process there), light
// grading at Middle, grading with bloom and vignette at High.
std::array<game::QualitySystemSettings, game::kQualityTypesCount> PostProcessingProfiles(engine::World& world) {
  using engine::render::VolumeProfile;
  engine::render::AssetTable<VolumeProfile>& profiles = engine::render::RenderAssets::Of(world).Profiles();
  // Registered once, so the kept volume goes on pointing at the profiles in the table when this
  // scene loads again.
  const auto profile = [&profiles](const char* name, void (*author)(VolumeProfile&)) {
    if (auto found = profiles.Find(name)) return found;
    auto made = std::make_shared<VolumeProfile>(name);
    author(*made);
    return profiles.Add(std::move(made));
  };
  auto low = profile("PostProcess-Low", [](VolumeProfile&) {});
  auto middle = profile("PostProcess-Middle", [](VolumeProfile& p) { AddGrading(p, 8, 8); });
  auto high = profile("PostProcess-High", [](VolumeProfile& p) {
    AddGrading(p, 12, 12);
    auto& bloom = p.Add("Bloom");
    bloom.SetFloat("threshold", 1);
    bloom.SetFloat("intensity", 0.6f);
    p.Add("Vignette").SetFloat("intensity", 0.25f);
  });
  return {{{game::QualityTypes::Low, std::move(low)},
           {game::QualityTypes::Middle, std::move(middle)},
           {game::QualityTypes::High, std::move(high)}}};
}

// The render quality: the manager and the system live with the kept systems (the pause menu of
// every scene finds the manager, and the quality system hears its quality buttons), together with
// the global post-processing volume. The scene's own camera carries the post-process layer.
void BuildRenderQuality(engine::World& world, engine::Object& systems) {
  AuthorQualityLevels(world);

  engine::Object& quality = world.CreateObject("Quality", &systems);
  auto& volume = quality.AddComponent<engine::render::Volume>();
  volume.SetGlobal(true);
  quality.AddComponent<game::QualityManager>();
  auto& qualitySystem = quality.AddComponent<game::QualitySystem>();
  qualitySystem._ppv = engine::Ref<engine::render::Volume>(&volume);
  qualitySystem._settings = PostProcessingProfiles(world);

  engine::Object& camera = world.CreateObject("Main Camera");
  camera.SetTag(engine::render::Camera::kMainCameraTag);
  camera.AddComponent<engine::render::Camera>();
  camera.AddComponent<engine::render::CameraData>();
  camera.AddComponent<engine::render::PostProcessLayer>();
}

}  // namespace

void BuildStartScene(engine::World& world) {
  // Before the form, which sends a known player on at once.
  BuildLoadingCurtain(world);
  // First, so that the save file exists before any system reads or writes it.
  BuildRegistrationForm(world);
  // The systems that do not keep themselves share the object the initializer keeps. The
  // initializer comes first: in a second copy of this scene it destroys the whole object before
  // any copy of another system wakes.
  engine::Object& systems = world.CreateObject("Systems");
  systems.AddComponent<game::Initializer>();
  systems.AddComponent<game::Settings>();
  systems.AddComponent<game::SaveSystem>();
  systems.AddComponent<game::IAPSystem>()._moneyRVAmount = kMoneyRVAmount;
  auto& sound = systems.AddComponent<game::SoundSystem>();
  systems.AddComponent<game::VibrateSystem>()._minTimeBwVibration = kMinTimeBwVibration;
  systems.AddComponent<game::LocalCarsDataStorage>();
  // The interface sounds play on their own source, kept with the systems.
  auto& source = world.CreateObject("PlayerAudio", &systems).AddComponent<engine::AudioSource>();
  source.SetPlayOnAwake(false);
  sound._playerAudioSource = engine::Ref<engine::AudioSource>(&source);
  engine::AudioClips& clips = engine::AudioClips::Of(world);
  sound._click = clips.FindOrAdd(kClickClip, kClickLength);
  sound._buySound = clips.FindOrAdd(kBuyClip, kBuyLength);
  // Counts the whole run, from the start scene on.
  systems.AddComponent<game::AnalyticSystem>();
  // These two detach themselves and keep their own objects.
  engine::Object& adsObject = world.CreateObject("AdsSystem", &systems);
  auto& ads = adsObject.AddComponent<game::AdsSystem>();
  const AdValues adValues = AdValues::Load();
  ads._interstitialFrequency = adValues.interstitialFrequency;
  ads._settings = adValues.settings;
  ads._interCooldown = adValues.interCooldown;
  adsObject.AddComponent<game::AdsManager>();
  world.CreateObject("InternetConnectionSystem", &systems).AddComponent<game::InternetConnectionSystem>();
  // The store prompts live as long as the systems: a garage purchase and the online choice reach
  // them, and the update check runs once after start.
  engine::Object& store = world.CreateObject("AppStore", &systems);
  store.AddComponent<game::InAppReview>();
  store.AddComponent<game::InAppUpdate>();
  // After the initializer, so that a second copy of this scene drops these with the whole object.
  BuildRenderQuality(world, systems);
  BuildDeveloperTools(world);
}

}  // namespace scenes
