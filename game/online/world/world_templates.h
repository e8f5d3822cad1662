#pragma once

namespace engine {
class World;
}

namespace game {

class KeyPickup;

inline constexpr const char* VehicleBodyLayerName = "VehicleBody";
inline constexpr const char* VehicleWheelLayerName = "VehicleWheel";
inline constexpr const char* MiniMapLayerName = "MiniMap";
inline constexpr int VehicleBodyLayer = 8;
inline constexpr int VehicleWheelLayer = 9;
inline constexpr int MiniMapLayer = 10;

// Names the game's layers, and registers the world's pooled pickups: "Pickups/SoftCurrency", a coin in a trigger 1.5 m across.
void RegisterWorldTemplates(engine::World& world);

// Gives a key placed in a scene its trigger, model and effects, on the key's own object.
void DressKey(KeyPickup& key);

}  // namespace game
