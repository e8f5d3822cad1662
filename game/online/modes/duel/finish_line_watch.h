#pragma once

#include <set>

#include <glm/glm.hpp>

namespace engine {
class Collider;
}
namespace services {
class RoomClient;
}

namespace game {

// Which players' cars this phone has seen at the duel's finish line: within `NearMetres` short of
// it or anywhere past it, the track running along the line's forward. A phone's word that it
// finished only holds once its car, as this phone sees it, got there; the copy of another phone's
// car trails its owner a little, hence the margin.
class FinishLineWatch {
 public:
  static constexpr float NearMetres = 20.F;

  void Reset() { seen_.clear(); }
  // Looks at every car of the room now; a car once seen there stays seen.
  void Look(const engine::Collider& line, const services::RoomClient& client);
  [[nodiscard]] bool Saw(int actor) const { return seen_.contains(actor); }

  [[nodiscard]] static bool AtLine(const engine::Collider& line, const glm::vec3& position);

 private:
  std::set<int> seen_;
};

}  // namespace game
