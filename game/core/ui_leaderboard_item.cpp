/*
 * Fills one leaderboard row from plain values: it switches the row on, then sets the flag, the
 * texts and the highlight in turn. A part found missing at its turn is logged and skipped, so the
 * parts after it still get their values.
 */
#include "game/core/ui_leaderboard_item.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"

namespace game {

namespace {

void SetText(const engine::Ref<engine::ui::TextLabel>& label, const char* name, const std::string& text) {
  if (!label) {
    engine::LogError(std::string(name) + " is null in UILeaderboardItem");
    return;
  }
  label->SetText(text);
}

}  // namespace

void UILeaderboardItem::AssignValues(const std::string& countryCode, int rank, const std::string& name,
                                     const std::string& score, const std::string& model, bool isPlayer) {
  GetObject().SetActive(true);
  if (countryFlag) {
    // The code is appended as it stands: "UZ" asks for the sprite "flags/UZ".
    countryFlag->SetSprite(FlagPrefix + countryCode);
  } else {
    engine::LogError("countryFlag is null in UILeaderboardItem");
  }
  if (rank > 0) SetText(txtRank, "txtRank", std::to_string(rank));
  SetText(txtName, "txtName", name);
  SetText(txtScore, "txtScore", score);
  SetText(txtModel, "txtModel", model);
  if (bgImage) {
    bgImage->SetActive(isPlayer);
  } else {
    engine::LogError("bgImage is null in UILeaderboardItem");
  }
}

}  // namespace game
