#include "scenes/start_scene.h"

#include "core/ads_system.h"
#include "core/iap_system.h"
#include "core/initializer.h"
#include "core/internet_connection_system.h"
#include "core/local_cars_data_storage.h"
#include "core/save_system.h"
#include "core/settings.h"
#include "core/sound_system.h"
#include "core/user_registration.h"
#include "core/vibrate_system.h"
#include "engine/core/world.h"
#include "engine/device/audio_clip.h"
#include "engine/device/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/panel_group.h"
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

std::shared_ptr<const engine::AudioClip> Clip(engine::World& world, const char* name, double length) {
  engine::AudioClips& clips = engine::AudioClips::Of(world);
  if (auto found = clips.Find(name)) return found;
  return clips.Add(name, length);
}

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

}  // namespace

void BuildStartScene(engine::World& world) {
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
  sound._click = Clip(world, kClickClip, kClickLength);
  sound._buySound = Clip(world, kBuyClip, kBuyLength);
  // These two detach themselves and keep their own objects.
  world.CreateObject("AdsSystem", &systems).AddComponent<game::AdsSystem>();
  world.CreateObject("InternetConnectionSystem", &systems).AddComponent<game::InternetConnectionSystem>();
}

}  // namespace scenes
