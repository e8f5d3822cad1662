#pragma once

#include <deque>
#include <functional>
#include <map>
#include <utility>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event_handlers.h"
#include "engine/core/scene.h"

namespace engine {

class AsyncOperation;
class World;

// Scenes by name. A scene is built by its registered builder, the way an editor-made scene is
// deserialised: objects, components and wired fields first, then the lifecycle.
class SceneManager {
 public:
  using Builder = std::function<void(World&)>;
  static constexpr const char* kKeptSceneName = "KeepAcrossScenes";

  explicit SceneManager(World& world);
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;
  ~SceneManager();

  void Register(std::string name, Builder builder);
  [[nodiscard]] bool Has(const std::string& name) const { return builders_.contains(name); }
  [[nodiscard]] std::vector<std::string> Names() const;

  // Replaces the active scene at the start of the next frame. False (and an error) for an
  // unknown name.
  bool LoadScene(const std::string& name);
  // Loads over a few frames; progress holds at 0.9 while activation is not allowed. Null (and
  // an error) for an unknown name.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  [[nodiscard]] bool IsLoading() const { return immediate_.has_value() || !background_.empty(); }

  [[nodiscard]] Scene& ActiveScene() const { return *active_; }
  [[nodiscard]] const std::string& ActiveSceneName() const { return active_->Name(); }
  [[nodiscard]] Scene& KeptScene() { return kept_; }
  // Raised with the scene's name once it is built and its objects are awake.
  EventHandlers<const std::string&>& SceneLoaded() { return sceneLoaded_; }
  // Raised once per world, before its first scene is built: what must be ready before any scene.
  EventHandlers<>& BeforeFirstSceneLoad() { return beforeFirstScene_; }

  // How many frames a background load takes before it may activate.
  void SetBackgroundLoadFrames(int frames) { backgroundLoadFrames_ = frames < 1 ? 1 : frames; }

  // Frame loop: activates what is due. At most one activation per frame.
  void ProcessPending();

 private:
  struct Background {
    std::shared_ptr<AsyncOperation> operation;
    int framesLoaded = 0;
  };

  void Activate(const std::string& name);

  World& world_;
  std::map<std::string, Builder> builders_;
  std::unique_ptr<Scene> active_;
  Scene kept_{kKeptSceneName};
  std::optional<std::string> immediate_;
  std::deque<Background> background_;
  int backgroundLoadFrames_ = 3;
  EventHandlers<const std::string&> sceneLoaded_;
  EventHandlers<> beforeFirstScene_;
  bool sceneBuilt_ = false;
};

}  // namespace engine
