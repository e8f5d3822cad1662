#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace game {

// A car model's prices and unlock flags; authored with the game, never written at run time.
// Prices are whole amounts of money. Option lists hold one price per option object of the car,
// option 0 being its standard part (owned from the start).
struct CarTuningSO {
  int OpenPrice = 0;
  // Always available: counts as owned.
  bool isPremium = false;
  // The three locked kinds: not sold, unlocked by the car key (a found key, a quest, an experience
  // milestone).
  bool isNeedKey = false;
  bool isQuest = false;
  bool isXP = false;
  int SetSuspensionPrice = 0;
  int SetBodyColorPrice = 0;
  int SetWindowColorPrice = 0;
  std::vector<int> Antennas;
  std::vector<int> Spoiler;
  std::vector<int> Flashlight;
  std::vector<int> WheelForms;
  std::vector<int> Honk;
  std::vector<int> Sticker;
  int SetWheelColorPrice = 0;
  int SetWheelSizePrice = 0;

  bool operator==(const CarTuningSO&) const = default;
};

void to_json(nlohmann::json& out, const CarTuningSO& tuning);
// As the tech record: missing members keep their new-record value; a member of the wrong type or
// of another name throws std::invalid_argument naming it.
void from_json(const nlohmann::json& in, CarTuningSO& tuning);

}  // namespace game
