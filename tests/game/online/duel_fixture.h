#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text_label.h"
#include "engine/vehicle/car_controller.h"
#include "game/core/iap_system.h"
#include "game/online/modes/duel/duel_finish_manager.h"
#include "game/online/modes/duel/duel_race_manager.h"
#include "owr_scene_fixture.h"
#include "services/realtime/room_client.h"

namespace duel_testing {

// Two phones in one duel room, each in "DuelMode" with its car, as the lobby sends them.
class DuelTest : public online_testing::OnlineSceneTest {
 protected:
  using OnlineSceneTest::OnlineSceneTest;

  // Ann (the master, player 1; in `annCar` when given) and Bob in the duel, counting down.
  void EnterDuel(const std::string& annCar = "") {
    AddPlayer("Ann");
    AddPlayer("Bob");
    // Stored before she enters, so the choice is in place when her scene loads.
    if (!annCar.empty()) Prefs(1).SetString("selectedCar", annCar);
    // Ann has to enter first: being first in the room is what makes her the master.
    Enter(1, kDuel, "Duel1");
    Enter(2, kDuel, "Duel1");
    ASSERT_TRUE(Client(1).IsMasterClient());
  }
  // ... and racing.
  void StartDuel(const std::string& annCar = "") {
    EnterDuel(annCar);
    // 900 frames are 15 s at 60 a second, ample for a count from five.
    ASSERT_TRUE(Until([&] { return Race(1).ControlsEnabled() && Race(2).ControlsEnabled(); }, 900));
  }

  game::DuelRaceManager& Race(int player) { return *World(player).FindObjectOfType<game::DuelRaceManager>(true); }
  game::DuelFinishManager& Finish(int player) {
    return *World(player).FindObjectOfType<game::DuelFinishManager>(true);
  }
  // Reads hidden labels too, so pair it with Shown where visibility matters. A missing label
  // yields its path, which then appears in the failed comparison.
  std::string Text(int player, const std::string& path) {
    const engine::Object* object = World(player).FindByPath(path, true);
    const auto* label = object != nullptr ? object->GetComponent<engine::ui::TextLabel>() : nullptr;
    return label != nullptr ? label->Text() : "<no label " + path + ">";
  }
  bool Shown(int player, const std::string& path) {
    const engine::Object* object = World(player).FindByPath(path, true);
    return object != nullptr && object->ActiveInHierarchy();
  }
  // The panel on screen: "win", "lose" or "none".
  std::string Panel(int player) {
    // Two panels at once give "both", which matches no proper result.
    if (Shown(player, "DuelCanvas/finishPanelWin")) return Shown(player, "DuelCanvas/finishPanelLose") ? "both" : "win";
    return Shown(player, "DuelCanvas/finishPanelLose") ? "lose" : "none";
  }

  // The player's own car put just past the start of the finish line; it crosses at the next step.
  void Cross(int player) { PutAtLine(player, 0); }
  // The player's own car put `metres` past the middle of the finish line (short of it below 0).
  void PutAtLine(int player, float metres) {
    engine::vehicle::CarController* car = Car(player);
    ASSERT_NE(car, nullptr);
    auto* body = car->GetObject().GetComponent<engine::physics::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const glm::vec3 at = car->GetTransform().Position();
    const glm::vec3 line = Finish(player).GetObject().GetTransform().Position();
    In(player, [&] { body->SetPosition({at.x, at.y, line.z + metres}); });
  }

  // -1 means there is no IAPSystem, which keeps that case apart from an empty purse.
  int Money(int player) {
    return In(player, [] { return game::IAPSystem::Instance() != nullptr ? game::IAPSystem::Instance()->Money() : -1; });
  }
  int Pref(int player, const std::string& key) { return Prefs(player).GetInt(key, 0); }
  // Values come back in ToString form: a string keeps its quotes, a bool reads true.
  std::string RoomProperty(int player, const std::string& key) {
    const auto& properties = Client(player).RoomProperties();
    const auto found = properties.find(key);
    return found != properties.end() ? found->second.ToString() : "<none>";
  }
  int Actor(int player) { return Client(player).LocalActorNumber(); }

  // The sender is among the receivers, so its own world handles the event as well.
  void Raise(int player, int code, const services::RoomValue& content) {
    In(player, [&] {
      return Client(player).RaiseEvent(code, content,
                                       {services::ReceiverGroup::All, services::EventCaching::DoNotCache});
    });
  }
  // Starts from default conditions, so any others set earlier for this client are replaced.
  void SetLatency(int player, int milliseconds) {
    services::NetworkConditions conditions;
    conditions.latencyMs = milliseconds;
    Service().SetConditions(Client(player), conditions);
  }
};

}  // namespace duel_testing
