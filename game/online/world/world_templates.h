#pragma once

namespace engine {
class World;
}

namespace game {

class KeyPickup;

// The world's pooled pickups: "Pickups/SoftCurrency", a coin in a trigger 1.5 m across.
void RegisterWorldTemplates(engine::World& world);

// Gives a key placed in a scene its trigger, model and effects, on the key's own object.
void DressKey(KeyPickup& key);

}  // namespace game
