/*
 * Gives each test a randomly named temporary folder and a world on it, already stepped once when
 * the test body starts.
 */
#include "support/world_fixture.h"

#include <random>

namespace testing_support {

TempDir::TempDir() {
  std::random_device device;
  path_ = std::filesystem::temp_directory_path() /
          ("kestrin-test-" + std::to_string(device()) + "-" + std::to_string(device()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

WorldTest::WorldTest() {
  engine::WorldOptions options;
  options.dataDir = dataDir_.Path();
  world_ = std::make_unique<engine::World>(options);
  scope_ = std::make_unique<engine::World::Scope>(*world_);
  world_->Scenes().Register("Test", [](engine::World&) {});
  world_->Scenes().LoadScene("Test");
  world_->Step();
}

}  // namespace testing_support
