/*
 * Checks building objects from registered templates, passing work to the main thread, and the
 * exact keeping of log texts. A template is a function that builds a tree in the given world.
 * Instantiate runs it, places the result, and only then lets the components wake.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/world_fixture.h"

namespace {

class ResourcesTest : public testing_support::WorldTest {};

TEST_F(ResourcesTest, ATemplateBuildsItsTreeAndWakesOnceComplete) {
  struct Wheel : engine::Component {
    engine::Ref<engine::Object> body;
    bool sawBody = false;
    void OnCreate() override { sawBody = static_cast<bool>(body); }
  };
  world().GetResources().Register("Cars/Cobalt", [](engine::World& w) -> engine::Object& {
    engine::Object& car = w.CreateObject("Cobalt");
    // The body is set after the component was added, so OnCreate sees it only because waking waits
    // until the whole tree is built.
    auto& wheel = w.CreateObject("Wheel", &car).AddComponent<Wheel>();
    wheel.body = w.CreateObject("Body", &car);
    return car;
  });
  engine::Object& parent = Make("Spawn");
  parent.GetTransform().SetPosition({5, 0, 0});
  // The parent stands at x = 5, so a pose taken as local would put the car at 6 instead of 1.
  engine::Object* car = world().GetResources().Instantiate("Cars/Cobalt", {1, 2, 3}, glm::quat(1, 0, 0, 0), &parent);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->Parent(), &parent);
  EXPECT_NEAR(car->GetTransform().Position().x, 1, 1e-5) << "the pose given is the world pose";
  EXPECT_TRUE(car->GetComponentInChildren<Wheel>()->sawBody);

  EXPECT_EQ(world().GetResources().Instantiate("Cars/Nowhere"), nullptr);
  EXPECT_TRUE(Logged("Resource 'Cars/Nowhere' not found"));
}

TEST_F(ResourcesTest, WorkFromAnotherThreadRunsOnTheMainThreadDuringTheNextFrame) {
  std::thread::id ranOn;
  std::thread worker([&] { world().GetDispatcher().Enqueue([&] { ranOn = std::this_thread::get_id(); }); });
  // The worker has finished before the check, so an id that is still empty, which stands for no
  // thread, proves that the work was queued and not run on the worker.
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  Frames();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ResourcesTest, TheLogKeepsTextsExactly) {
  engine::LogWarning("[SecureCarKeys] Машина Cobalt не найдена в маппинге ключей.");
  const engine::LogEntry& entry = world().GetLog().Entries().back();
  EXPECT_EQ(entry.level, engine::LogLevel::Warning);
  EXPECT_EQ(entry.text, "[SecureCarKeys] Машина Cobalt не найдена в маппинге ключей.");
}

}  // namespace
