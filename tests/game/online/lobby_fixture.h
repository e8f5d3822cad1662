#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_driver.h"
#include "game/garage/choose_game_mode_panel.h"
#include "game/online/lobby/mp_window_lobby.h"
#include "game/online/lobby/room_object_info.h"
#include "game/online/net/region_selector.h"
#include "services/realtime/room_client.h"
#include "support/players_fixture.h"

namespace lobby_testing {

inline constexpr const char* kNicknameField = "RegistrationCanvas/Panel/Nickname";
inline constexpr const char* kSubmit = "RegistrationCanvas/Panel/Submit";
inline constexpr const char* kPlay = "MenuCanvas/ActionButtons/PlayButton";
inline constexpr const char* kCity = "MenuCanvas/ChooseGameModePanel/Modes/OnlineButton";
inline constexpr const char* kKing = "MenuCanvas/ChooseGameModePanel/Modes/KingButton";
inline constexpr const char* kDuel = "MenuCanvas/ChooseGameModePanel/Modes/DuelButton";
inline constexpr const char* kOffline = "MenuCanvas/ChooseGameModePanel/Modes/OfflineButton";
inline constexpr const char* kRoomName = "LobbyCanvas/LobbyWindow/RoomNameInputField";
inline constexpr const char* kCreate = "LobbyCanvas/LobbyWindow/CreateRoomButton";
inline constexpr const char* kExit = "LobbyCanvas/LobbyWindow/ExitButton";
inline constexpr const char* kSearchPanel = "MenuCanvas/ChooseGameModePanel/SearchPanel";
inline constexpr const char* kCancelSearch = "MenuCanvas/ChooseGameModePanel/SearchPanel/CancelButton";

// Phones in the garage scene "Main", all on the same server, each with its lobby window.
class LobbyTest : public testing_support::PlayersTest {
 protected:
  // Player `nickname` with the stored car `car` (none: the default), in "Main".
  engine::World& AddPlayer(const std::string& nickname, const std::string& car = "") {
    engine::World& world = PlayersTest::AddPlayer(nickname);
    const int player = ++players_;
    // The shared fixture stores the nickname, but the form still wants country and language: the
    // player confirms it, as on a first start.
    if (SceneOf(player) == "Start" && Type(player, kNicknameField, nickname).ok) Click(player, kSubmit);
    // One server for everyone, or the random first pick could part them.
    Prefs(player).SetString(game::RegionSelector::ServerKeyPref, "server1");
    if (!car.empty()) Prefs(player).SetString("selectedCar", car);
    EXPECT_TRUE(Until([&] { return SceneOf(player) == "Main" && Lobby(player) != nullptr; })) << nickname;
    return world;
  }

  void RemovePlayers() {
    PlayersTest::RemovePlayers();
    players_ = 0;
  }

  game::MPWindowLobby* Lobby(int player) { return World(player).FindObjectOfType<game::MPWindowLobby>(); }
  std::string SceneOf(int player) { return World(player).Scenes().ActiveSceneName(); }

  engine::ui::UiResult Click(int player, const std::string& path) {
    const engine::World::Scope scope(World(player));
    return engine::ui::UiDriver(World(player)).Click(path);
  }
  engine::ui::UiResult Type(int player, const std::string& path, const std::string& text) {
    const engine::World::Scope scope(World(player));
    return engine::ui::UiDriver(World(player)).Type(path, text);
  }

  bool InLobby(int player, const std::string& lobby) {
    return Client(player).State() == services::ClientState::JoinedLobby && Client(player).CurrentLobby() == lobby;
  }
  // Play, then one of the chooser's mode buttons, as a person picks a mode.
  // The chooser fades in; the open city and King go on to the lobby window once the button's
  // punch is over.
  engine::ui::UiResult ChooseMode(int player, const char* mode) {
    const engine::ui::UiResult play = Click(player, kPlay);
    if (!play.ok) return play;
    Frames(2);
    const engine::ui::UiResult chosen = Click(player, mode);
    const engine::Ref<game::ChooseGameModePanel> chooser(World(player).FindObjectOfType<game::ChooseGameModePanel>());
    EXPECT_TRUE(Until([&] { return !chooser || !chooser->IsHandingOver(); })) << mode;
    return chosen;
  }
  // Opens a mode from the chooser and waits until its lobby is joined.
  void Open(int player, const char* mode, const std::string& lobby) {
    ASSERT_TRUE(ChooseMode(player, mode).ok);
    ASSERT_TRUE(Until([&] { return InLobby(player, lobby); })) << "player " << player << " in " << lobby;
  }
  // The duel list: nothing in the menus opens it, but the window still listens.
  void OpenDuelList(int player) {
    In(player, [] { game::ChooseGameModePanel::OnDuelModeClick.Raise(); });
    ASSERT_TRUE(Until([&] { return InLobby(player, "DUEL"); })) << "player " << player << " in DUEL";
  }
  // Types a name and presses Create once the button can be pressed.
  void CreateNamed(int player, const std::string& name) {
    ASSERT_TRUE(Type(player, kRoomName, name).ok);
    ASSERT_TRUE(Until([&] { return Click(player, kCreate).ok; }, 120)) << "create button of player " << player;
  }

  // The shown list as "name | car | players" per entry, in list order.
  std::vector<std::string> Shown(int player) {
    std::vector<std::string> shown;
    for (const auto& entry : Lobby(player)->allRooms) {
      if (!entry) continue;
      const bool hasCar = entry->carName && entry->carName->GetObject().ActiveSelf();
      shown.push_back(entry->roomName->Text() + " | " + (hasCar ? entry->carName->Text() : "-") + " | " +
                      entry->players->Text());
    }
    return shown;
  }
  bool Active(int player, const std::string& path) {
    const engine::Object* object = World(player).FindByPath(path, true);
    return object != nullptr && object->ActiveInHierarchy();
  }
  float PopupAlpha(int player) { return Lobby(player)->_errorNotification->Alpha(); }
  std::string PopupHeader(int player) { return Lobby(player)->_errorHeader->Text(); }

 private:
  int players_ = 0;
};

}  // namespace lobby_testing
