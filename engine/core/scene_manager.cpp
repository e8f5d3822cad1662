/*
 * Switches between registered scenes. Load requests are only recorded; ProcessPending carries them
 * out, at most one activation per call, with an immediate load going before the background queue.
 * Activation unloads the old scene, builds the new one and then raises the loaded event.
 */
#include "engine/core/scene_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/time/async_operation.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world), active_(std::make_unique<Scene>("")) {}

SceneManager::~SceneManager() = default;

void SceneManager::Register(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

std::vector<std::string> SceneManager::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

bool SceneManager::LoadScene(const std::string& name) {
  if (!Has(name)) {
    LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
    return false;
  }
  // A later call before the next ProcessPending replaces this name.
  immediate_ = name;
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!Has(name)) {
    LogError("Scene '" + name + "' couldn't be loaded because it is not registered");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>(name);
  background_.push_back(Background{operation, 0});
  return operation;
}

void SceneManager::ProcessPending() {
  if (immediate_) {
    // Emptied before activating, so a load requested while the scene is being built stays for the
    // next call.
    const std::string name = *std::exchange(immediate_, std::nullopt);
    Activate(name);
    return;
  }
  if (background_.empty()) return;
  Background& front = background_.front();
  // With backgroundLoadFrames_ at 3, three calls report 0.3, 0.6 and 0.9, and the fourth may
  // activate. At 0 the division is never reached.
  if (front.framesLoaded < backgroundLoadFrames_) {
    ++front.framesLoaded;
    front.operation->SetProgress(0.9f * static_cast<float>(front.framesLoaded) /
                                 static_cast<float>(backgroundLoadFrames_));
    return;
  }
  // A held operation also holds back those queued behind it.
  if (!front.operation->AllowSceneActivation()) return;
  // Popping destroys the entry that front refers to, so the operation is copied out first.
  const auto operation = front.operation;
  background_.pop_front();
  Activate(operation->SceneName());
  operation->MarkDone();
}

void SceneManager::Activate(const std::string& name) {
  // Raised once, ahead of the first activation only.
  if (!std::exchange(sceneBuilt_, true)) beforeFirstScene_.Raise();
  world_.UnloadScene(*active_);
  active_ = std::make_unique<Scene>(name);
  {
    World::ConstructionBatch batch(world_);
    builders_.at(name)(world_);
  }
  sceneLoaded_.Raise(name);
}

}  // namespace engine
