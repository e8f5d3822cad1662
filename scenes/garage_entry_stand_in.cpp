/*
 * Raises the garage-entry event from a component's OnStart, so that it comes when the object
 * starts and not while the scene is still being built.
 */
#include "scenes/garage_entry_stand_in.h"

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "game/garage/car_selector_manager.h"

namespace scenes {

namespace {

class GarageEntryStandIn : public engine::Component {
 protected:
  void OnStart() override { game::CarSelectorManager::OnEnterMainScene.Raise(); }
};

}  // namespace

void AddGarageEntryStandIn(engine::World& world) {
  world.CreateObject("GarageEntryStandIn").AddComponent<GarageEntryStandIn>();
}

}  // namespace scenes
