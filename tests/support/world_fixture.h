#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace testing_support {

// A temporary data folder removed after the test.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The warning and error lines of a log (or the errors alone), one a line: empty when a run went
// as it should.
inline std::string Complaints(const engine::Log& log, engine::LogLevel least = engine::LogLevel::Warning) {
  std::string lines;
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.level >= least) lines += std::string(engine::ToString(entry.level)) + ": " + entry.text + "\n";
  }
  return lines;
}

// A fresh world per test, current for the test's body, with an empty scene "Test" loaded.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest();

  engine::World& world() { return *world_; }
  engine::Object& Make(const std::string& name, engine::Object* parent = nullptr) {
    return world_->CreateObject(name, parent);
  }
  void Frames(int count = 1) { world_->StepFrames(count); }
  void Seconds(double seconds) { world_->StepSeconds(seconds); }
  [[nodiscard]] bool Logged(const std::string& text) { return world_->GetLog().Contains(text); }

  TempDir dataDir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::World::Scope> scope_;
};

}  // namespace testing_support
