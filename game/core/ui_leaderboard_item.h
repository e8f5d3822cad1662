#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Object;
namespace ui {
class Image;
class TextLabel;
}  // namespace ui
}  // namespace engine

namespace game {

// One row of the cup leaderboard.
class UILeaderboardItem : public engine::Component {
 public:
  static constexpr const char* FlagPrefix = "flags/";

  // Set with the scene.
  engine::Ref<engine::ui::Image> countryFlag;
  engine::Ref<engine::ui::TextLabel> txtRank;
  engine::Ref<engine::ui::TextLabel> txtName;
  engine::Ref<engine::ui::TextLabel> txtScore;
  engine::Ref<engine::ui::TextLabel> txtModel;
  // The highlight of the player's own row.
  engine::Ref<engine::Object> bgImage;

  // Shows the row; a rank of 0 or below leaves the rank text as it was.
  void AssignValues(const std::string& countryCode, int rank, const std::string& name, const std::string& score,
                    const std::string& model, bool isPlayer);
};

}  // namespace game
