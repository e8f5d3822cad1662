#include "scenes/start_scene.h"

#include "core/ads_system.h"
#include "core/iap_system.h"
#include "core/initializer.h"
#include "core/internet_connection_system.h"
#include "core/local_cars_data_storage.h"
#include "core/save_system.h"
#include "core/settings.h"
#include "core/sound_system.h"
#include "core/vibrate_system.h"
#include "engine/core/world.h"

namespace scenes {

void BuildStartScene(engine::World& world) {
  // The systems that do not keep themselves share the object the initializer keeps. The
  // initializer comes first: in a second copy of this scene it destroys the whole object before
  // any copy of another system wakes.
  engine::Object& systems = world.CreateObject("Systems");
  systems.AddComponent<game::Initializer>();
  systems.AddComponent<game::Settings>();
  systems.AddComponent<game::SaveSystem>();
  systems.AddComponent<game::IAPSystem>();
  systems.AddComponent<game::SoundSystem>();
  systems.AddComponent<game::VibrateSystem>();
  systems.AddComponent<game::LocalCarsDataStorage>();
  // These two detach themselves and keep their own objects.
  world.CreateObject("AdsSystem", &systems).AddComponent<game::AdsSystem>();
  world.CreateObject("InternetConnectionSystem", &systems).AddComponent<game::InternetConnectionSystem>();
}

}  // namespace scenes
