#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/physics/box_collider.h"
#include "game/online/modes/duel/finish_line_watch.h"
#include "support/world_fixture.h"

namespace {

using game::FinishLineWatch;

// A line 10 m across and 2 m deep, twice its size by scale, turned so the track runs along +x:
// its near edge at x = 98, its ends at z = ±10.
class FinishLineWatchTest : public testing_support::WorldTest {
 protected:
  engine::physics::BoxCollider& Line() {
    engine::Object& line = Make("FinishLine");
    line.GetTransform().SetPosition({100, 1.5F, 0});
    line.GetTransform().SetEulerAngles({0, 90, 0});
    line.GetTransform().SetLocalScale(glm::vec3(2.F));
    auto& box = line.AddComponent<engine::physics::BoxCollider>();
    box.SetSize({10, 3, 2});
    return box;
  }
};

TEST_F(FinishLineWatchTest, ACarIsAtTheLineWithinTwentyMetresShortOfItOrAnywherePastIt) {
  const engine::physics::BoxCollider& line = Line();
  struct Case {
    glm::vec3 car;
    bool atLine;
  };
  const Case cases[] = {
      {{78.5F, 0, 0}, true},     // 19.5 m short
      {{77.5F, 0, 0}, false},    // 20.5 m short
      {{600, 40, 9}, true},      // far past, and up in the air
      {{150, 0, 29}, true},      // past, 19 m beside the end
      {{150, 0, -31}, false},    // past, 21 m beside the other end
      {{86, 0, 19}, true},       // 12 m short and 9 m beside: 15 m away
      {{86, 0, 28}, false},      // 12 m short and 18 m beside: 21.6 m away
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FinishLineWatch::AtLine(line, c.car), c.atLine) << c.car.x << " " << c.car.z;
  }
}

}  // namespace
