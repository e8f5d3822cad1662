#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "game/core/quality_types.h"
#include "game/core/singleton_behaviour.h"

namespace game {

// The player's settings: sound, haptics and quality. Loaded or created at creation; saved when
// disabled and when the app loses focus, so a killed process keeps the player's choices.
class Settings : public SingletonBehaviour<Settings> {
 public:
  struct SettingsData {
    bool Sound = true;
    bool Vibrate = true;
    QualityTypes Quality = QualityTypes::Low;

    bool operator==(const SettingsData&) const = default;
  };

  static constexpr std::string_view SettingsDataFilename = "Settings";

  // Written in place by the pause menu and the quality manager; stored by Save.
  SettingsData Data;

  [[nodiscard]] bool Sound() const { return Data.Sound; }
  [[nodiscard]] bool Vibrate() const { return Data.Vibrate; }

  void Save();

 protected:
  // Does not keep its object: the start scene places it beside a system that does.
  void AfterInit() override;
  void OnDisable() override;
  void OnFocusChanged(bool hasFocus) override;
};

void to_json(nlohmann::json& json, const Settings::SettingsData& data);
// A missing or null field keeps its default. Throws for a record that cannot be read: not an
// object, or a field of another type, a quality outside the three levels included.
void from_json(const nlohmann::json& json, Settings::SettingsData& data);

}  // namespace game
