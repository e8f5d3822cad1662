/*
 * Converts a car's prices and unlock flags to and from JSON, each member named exactly like its
 * field. The same sixteen names appear in the writer, in the list of accepted names and in the
 * reads, so a new field has to be added in all three places.
 */
#include "game/vehicle/car_tuning_so.h"

#include <nlohmann/json.hpp>

#include "game/vehicle/car_record_json.h"

namespace game {

using car_record_json::Read;
using nlohmann::json;

// Replaces whatever out held and writes every field, defaults included, so a saved record does not
// depend on the defaults of the struct.
void to_json(json& out, const CarTuningSO& tuning) {
  out = json{
      {"OpenPrice", tuning.OpenPrice},
      {"isPremium", tuning.isPremium},
      {"isNeedKey", tuning.isNeedKey},
      {"isQuest", tuning.isQuest},
      {"isXP", tuning.isXP},
      {"SetSuspensionPrice", tuning.SetSuspensionPrice},
      {"SetBodyColorPrice", tuning.SetBodyColorPrice},
      {"SetWindowColorPrice", tuning.SetWindowColorPrice},
      {"Antennas", tuning.Antennas},
      {"Spoiler", tuning.Spoiler},
      {"Flashlight", tuning.Flashlight},
      {"WheelForms", tuning.WheelForms},
      {"Honk", tuning.Honk},
      {"Sticker", tuning.Sticker},
      {"SetWheelColorPrice", tuning.SetWheelColorPrice},
      {"SetWheelSizePrice", tuning.SetWheelSizePrice},
  };
}

void from_json(const json& in, CarTuningSO& tuning) {
  car_record_json::RequireObject(in);
  // Runs before the first read, so a misspelt name is refused while the record is still untouched.
  // A name that to_json writes but this list lacks would make the record's own output unreadable.
  car_record_json::RejectUnknown(in, {"OpenPrice", "isPremium", "isNeedKey", "isQuest", "isXP", "SetSuspensionPrice",
                                      "SetBodyColorPrice", "SetWindowColorPrice", "Antennas", "Spoiler", "Flashlight",
                                      "WheelForms", "Honk", "Sticker", "SetWheelColorPrice", "SetWheelSizePrice"});
  // The reads go straight into tuning: if a later member throws, the earlier ones have already
  // been replaced.
  Read(in, "OpenPrice", tuning.OpenPrice);
  Read(in, "isPremium", tuning.isPremium);
  Read(in, "isNeedKey", tuning.isNeedKey);
  Read(in, "isQuest", tuning.isQuest);
  Read(in, "isXP", tuning.isXP);
  Read(in, "SetSuspensionPrice", tuning.SetSuspensionPrice);
  Read(in, "SetBodyColorPrice", tuning.SetBodyColorPrice);
  Read(in, "SetWindowColorPrice", tuning.SetWindowColorPrice);
  Read(in, "Antennas", tuning.Antennas);
  Read(in, "Spoiler", tuning.Spoiler);
  Read(in, "Flashlight", tuning.Flashlight);
  Read(in, "WheelForms", tuning.WheelForms);
  Read(in, "Honk", tuning.Honk);
  Read(in, "Sticker", tuning.Sticker);
  Read(in, "SetWheelColorPrice", tuning.SetWheelColorPrice);
  Read(in, "SetWheelSizePrice", tuning.SetWheelSizePrice);
}

}  // namespace game
