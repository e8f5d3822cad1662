#pragma once

#include <array>
#include <string>
#include <string_view>

namespace game {

// The car catalogue and the keys built from it. A car's catalogue name is its identity
// everywhere: tuning record key, per-car preference prefix, owned-cars entry, template name.
struct GlobalGameConstants {
  static constexpr std::string_view SelectedCarKey = "selectedCar";
  static constexpr std::string_view CobaltName = "Cobalt";
  static constexpr std::string_view IAPName = "iap";

  // The order is the order of every walk over the catalogue.
  static constexpr std::array<std::string_view, 51> CarNames = {
      "Cobalt",   "Spark",        "Nexia1",   "Nexia3",        "Nexia2",         "Damas",      "Gentra",
      "VAZ2107",  "Priora",       "Malibu 9", "Malibu 8",      "Onix",           "GAZ24",      "Captiva",
      "K5",       "Chaser",       "C63",      "Tahoe",         "G65",            "X5M",        "BMWM4",
      "M5",       "GTR",          "Hummer",   "Cybertruck",    "Sheriff",        "Huracan",    "McLaren",
      "R8",       "TRX",          "GTR Nismo", "Corvette",     "Aventador LB",   "Buggy",      "BMWM3GTR",
      "Supra",    "BMWM8",        "Tracker",  "AMG GT",        "911",            "L9",         "CLS 63",
      "Chiron",   "Challenger SRT", "Escalade", "BYD Song",    "Gallardo",       "Equinox",    "VAZ2106",
      "488 Pista", "Sprinter Tow"};

  // Per-car look keys: the catalogue name followed directly by one of these. The antenna lives
  // under "_spoilerIndex" and the spoiler under "_realSpoilerIndex"; stored data relies on it.
  static constexpr std::string_view BodyColor = "_carColor";
  static constexpr std::string_view Smoothness = "_carSmoothness";
  static constexpr std::string_view Metallic = "_carMetallic";
  static constexpr std::string_view CarWheelNumber = "_car_wheel_mesh_number";
  static constexpr std::string_view CarWheelSize = "_car_wheel_blendshape";
  static constexpr std::string_view CarWheelColor = "_car_wheel_color";
  static constexpr std::string_view AntennaIndex = "_spoilerIndex";
  static constexpr std::string_view HonkIndex = "_honkIndex";
  static constexpr std::string_view SpoilerIndex = "_realSpoilerIndex";
  static constexpr std::string_view FlashlightIndex = "_flashlightIndex";
  static constexpr std::string_view WindowColor = "_windowsColor";
  static constexpr std::string_view WindowSmoothness = "_windowsSmoothness";
  static constexpr std::string_view WindowMetallic = "_windowsMetallic";
  static constexpr std::string_view StickerIndex = "_stickerIndex";
  // The plate, under the same per-car prefix.
  static constexpr std::string_view CarNumber = "_car_nm_number";
  static constexpr std::string_view CarRegion = "_car_nm_region";

  // "Supra" + "_carColor" -> "Supra_carColor"
  static std::string CarKey(std::string_view carName, std::string_view suffix);
  static bool IsCatalogueCar(std::string_view carName);
};

}  // namespace game
