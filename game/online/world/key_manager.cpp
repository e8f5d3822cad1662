/*
 * Pairs six scene objects with fixed key names at start and deactivates those whose name
 * SecureCarKeysManager reports as held; an unset object is passed over.
 */
#include "game/online/world/key_manager.h"

#include <array>
#include <utility>

#include "engine/core/object.h"
#include "game/core/secure_car_keys_manager.h"

namespace game {

void KeyManager::OnStart() {
  const std::array<std::pair<engine::Object*, const char*>, 6> keys{{
      {key1.Get(), "fnf"}, {key2.Get(), "m8"}, {key3.Get(), "amg"}, {key4.Get(), "911"}, {key5.Get(), "CLS"}, {key6.Get(), "ch"},
  }};
  for (const auto& [key, name] : keys) {
    if (key != nullptr && SecureCarKeysManager::HasKey(name)) key->SetActive(false);
  }
}

}  // namespace game
