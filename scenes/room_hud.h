#pragma once

namespace engine {
class Object;
class World;
}  // namespace engine

namespace scenes {

// The driving screen's online strip under `canvas`: the room label and join banner ("GameCanvas"),
// and with `chat` the room chat ("Chat"). Offline scenes pass online = false: the strip stays hidden.
void BuildRoomHud(engine::World& world, engine::Object& canvas, bool online, bool chat);

}  // namespace scenes
