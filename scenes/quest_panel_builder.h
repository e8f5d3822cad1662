#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

namespace scenes {

// The three quests on the garage's quest screen: a mark, a text and a progress label each.
void BuildQuestPanel(engine::World& world, engine::Object& questScreen);

}  // namespace scenes
