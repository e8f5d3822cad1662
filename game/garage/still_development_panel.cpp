/*
 * Connects the notice's two buttons while the component is enabled. Both hide the panel, and the
 * follow button then also opens the channel's address. Nothing here shows the panel again.
 */
#include "game/garage/still_development_panel.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/device/address_opener.h"
#include "engine/ui/button.h"

namespace game {

void StillDevelopmentPanel::OnEnable() {
  if (_followButton) _followButton->onClick.AddListener(this, &StillDevelopmentPanel::OnFollowButtonClick);
  if (_closeButton) _closeButton->onClick.AddListener(this, &StillDevelopmentPanel::OnCloseButtonClick);
}

// Mirrors OnEnable pair by pair; a listener left out here would be added a second time at the next
// enabling.
void StillDevelopmentPanel::OnDisable() {
  if (_followButton) _followButton->onClick.RemoveListener(this, &StillDevelopmentPanel::OnFollowButtonClick);
  if (_closeButton) _closeButton->onClick.RemoveListener(this, &StillDevelopmentPanel::OnCloseButtonClick);
}

void StillDevelopmentPanel::OnFollowButtonClick() {
  if (_panel) _panel->SetActive(false);
  engine::AddressOpener::Of(GetWorld()).Open(_channelUrl);
}

void StillDevelopmentPanel::OnCloseButtonClick() {
  if (_panel) _panel->SetActive(false);
}

}  // namespace game
