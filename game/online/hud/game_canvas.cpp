/*
 * Shows the room's name and fill, and announces arriving players in a fading banner. A routine
 * rewrites the room line until the room is left; nickname notices from CarManager feed
 * ShowJoinBanner, which also starts that routine again if it has ended. Names gather in
 * _bannerNames while a banner is up. _bannerGeneration ties the delayed steps to the banner that
 * began them, so a newer banner cancels the older one's fade-out.
 */
#include "game/online/hud/game_canvas.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/tween/value_tweens.h"
#include "engine/ui/localization.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "game/online/net/room_text.h"
#include "game/vehicle/car_manager.h"
#include "services/realtime/room_client.h"

namespace game {

namespace {
constexpr double kBannerFadeSeconds = 0.3;
constexpr double kBannerHoldSeconds = 3.0;

bool InRoom(engine::World& world) {
  return services::RoomClient::IsInstalled(world) && services::RoomClient::Of(world).InRoom();
}
}  // namespace

void GameCanvas::OnEnable() {
  RoomCallbacks::OnEnable();
  // These events belong to the class, not to one car, so the canvas has to take itself off again
  // in OnDisable.
  CarManager::OnLoadNickname.Add(this, &GameCanvas::OnLoadNickname);
  CarManager::OnLoadNicknameDetailed.Add(this, &GameCanvas::OnLoadNicknameDetailed);
}

void GameCanvas::OnDisable() {
  RoomCallbacks::OnDisable();
  CarManager::OnLoadNickname.Remove(this, &GameCanvas::OnLoadNickname);
  CarManager::OnLoadNicknameDetailed.Remove(this, &GameCanvas::OnLoadNicknameDetailed);
  if (_serverInfoRoutine.IsRunning()) StopRoutine(_serverInfoRoutine);
}

void GameCanvas::OnStart() {
  if (_onlineModeElements) _onlineModeElements->SetActive(_isOnlineMode);
  if (_changePlayerInfoCanvasGroup) {
    // Active but fully transparent: nothing is seen until ShowJoinBanner fades it in.
    _changePlayerInfoCanvasGroup->GetObject().SetActive(true);
    _changePlayerInfoCanvasGroup->SetAlpha(0.f);
  }
  if (_isOnlineMode) StartServerInfo();
}

void GameCanvas::StartServerInfo() {
  if (!_serverInfoRoutine.IsRunning()) _serverInfoRoutine = StartRoutine(UpdateServerInfo());
}

engine::Routine GameCanvas::UpdateServerInfo() {
  while (InRoom(GetWorld())) {
    // Looked up anew after each wait, once InRoom has confirmed that a client is installed.
    const services::RoomClient& client = services::RoomClient::Of(GetWorld());
    if (_serverInfoText) {
      _serverInfoText->SetText(fmt::format("{0} ({1}/{2})", RoomTextForLabel(client.RoomName()), client.PlayerCount(),
                                           client.MaxPlayers()));
    }
    co_await engine::WaitSeconds(_updateDelay);
  }
}

void GameCanvas::ShowJoinBanner(const std::string& joinedName) {
  // The routine ends by itself outside a room, so one started too early is gone by now; an
  // arriving name is the chance to start it again.
  if (_isOnlineMode) StartServerInfo();
  // The two notices of one car, or a name arriving while the banner shows, join one banner.
  if (!joinedName.empty() && std::find(_bannerNames.begin(), _bannerNames.end(), joinedName) == _bannerNames.end()) {
    _bannerNames.push_back(joinedName);
  }
  std::string names;
  const int shown = std::min(static_cast<int>(_bannerNames.size()), kMostBannerNames);
  for (int index = 0; index < shown; ++index) {
    if (index > 0) names += ", ";
    names += _bannerNames[static_cast<std::size_t>(index)];
  }
  // Five names with a limit of 3 show the first three and then +2.
  if (static_cast<int>(_bannerNames.size()) > kMostBannerNames) {
    names += fmt::format(" +{}", static_cast<int>(_bannerNames.size()) - kMostBannerNames);
  }
  std::string text = engine::ui::Localization::Of(GetWorld()).GetText("multiplayer.joinplayer");
  if (!names.empty()) text += " " + names;
  if (_changePlayerInfoText) _changePlayerInfoText->SetText(text);
  if (!_changePlayerInfoCanvasGroup) return;
  engine::ui::PanelGroup& group = *_changePlayerInfoCanvasGroup;
  group.GetObject().SetActive(true);
  group.SetAlpha(0.f);
  engine::tween::Tweens::Current().Kill(group);
  // Kill covers the fade on the group, whereas an earlier hold may still be waiting; the new
  // number makes that one return without fading.
  const int generation = ++_bannerGeneration;
  const engine::Ref<engine::ui::PanelGroup> held(group);
  const engine::Ref<GameCanvas> self(*this);
  engine::tween::FadeTo(group, 1.f, kBannerFadeSeconds).OnComplete([held, self, generation] {
    engine::tween::DelayedCall(kBannerHoldSeconds, [held, self, generation] {
      // A later banner restarted the hold; this one has nothing left to do.
      if (!held || !self || self->_bannerGeneration != generation) return;
      // Names are dropped only after the fade-out, so one arriving during it still joins the old
      // ones.
      engine::tween::FadeTo(*held, 0.f, kBannerFadeSeconds).OnComplete([self, generation] {
        if (self && self->_bannerGeneration == generation) self->_bannerNames.clear();
      });
    }, true);
  });
}

// Passes the name through RoomTextForLabel just as the detailed notice does, so that both give
// equal text and the banner lists it once.
void GameCanvas::OnLoadNickname(const std::string& name) {
  if (_isOnlineMode && !name.empty()) ShowJoinBanner(RoomTextForLabel(name));
}

void GameCanvas::OnLoadNicknameDetailed(const std::string& name, int /*actorNumber*/, bool isLocal) {
  if (_isOnlineMode && !isLocal && !name.empty()) ShowJoinBanner(RoomTextForLabel(name));
}

void GameCanvas::OnJoinedRoom() {
  const services::RoomClient& client = services::RoomClient::Of(GetWorld());
  engine::LogInfo("[GameCanvas] OnJoinedRoom: " + client.RoomName());
  engine::LogInfo("[GameCanvas] Local Nick: " + client.NickName());
}

// The banner waits for the nickname notice, so entering is only logged.
void GameCanvas::OnPlayerEnteredRoom(const services::RoomPlayer& /*player*/) {
  engine::LogInfo("[GameCanvas] OnPlayerEnteredRoom callback");
}

// The lower count shows at the next refresh of the room line.
void GameCanvas::OnPlayerLeftRoom(const services::RoomPlayer& /*player*/) {}

void GameCanvas::OnPlayerPropertiesUpdate(const services::RoomPlayer& /*target*/, const services::RoomTable& /*changed*/,
                                          int /*writer*/) {}

}  // namespace game
