#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world_local.h"
#include "engine/device/device_profile.h"
#include "engine/time/clock.h"
#include "engine/time/dispatcher.h"
#include "engine/time/invoker.h"
#include "engine/time/routine.h"

namespace engine {

struct WorldOptions {
  std::string name = "player1";
  std::filesystem::path dataDir;
  DeviceProfile device;
  std::uint64_t seed = 1;
};

// Where engine systems join the frame (see Step for the whole order).
enum class FramePhase {
  FixedStep,       // inside each fixed step, after OnFixedUpdate: physics and its notices
  ServiceNotices,  // realtime, HTTP and ad notices
  Tweens,
  Render,
};

// One device running the game: its scenes, clocks, objects, world-local values and log.
class World {
 public:
  explicit World(WorldOptions options = {});
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  // Like a killed process: no hook runs and nothing unflushed is written.
  ~World();

  // The world whose code is running. Throws when none is.
  static World& Current();
  static World* CurrentOrNull();

  // Makes a world current for a stretch of code; restores the previous one.
  class Scope {
   public:
    explicit Scope(World& world);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();

   private:
    World* previous_;
  };

  // While one lives, new components wait to wake until the batch ends, so a builder can wire
  // fields first. Scene builds and template instantiation run in one.
  class ConstructionBatch {
   public:
    explicit ConstructionBatch(World& world);
    ConstructionBatch(const ConstructionBatch&) = delete;
    ConstructionBatch& operator=(const ConstructionBatch&) = delete;
    ~ConstructionBatch();

   private:
    World& world_;
  };

  // One frame: pending scene activation; OnStart of new components; fixed steps (OnFixedUpdate,
  // physics, notices, routines waiting for a step); service notices and the dispatcher; OnUpdate;
  // delayed calls; routines; tweens; OnLateUpdate; render; end-of-frame routines; destruction.
  void Step(double unscaledDelta = kDefaultFrame);
  void StepFrames(int count, double delta = kDefaultFrame);
  void StepSeconds(double seconds, double delta = kDefaultFrame);
  static constexpr double kDefaultFrame = 1.0 / 60.0;

  // The app quits: OnQuit everywhere, every object torn down, then the quit hooks (stores flush).
  // Asked for while the world steps, it happens once the frame has ended.
  void Quit();
  [[nodiscard]] bool HasQuit() const { return quit_; }
  void SetFocus(bool hasFocus);
  [[nodiscard]] bool HasFocus() const { return focus_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  [[nodiscard]] int TargetFrameRate() const { return targetFrameRate_; }

  Object& CreateObject(std::string name, Object* parent = nullptr);
  // Takes effect at the end of the frame: components are disabled, then destroyed.
  void Destroy(Object& object);
  void Destroy(Component& component);
  // The object's root moves to the scene of kept objects and survives scene loads.
  void KeepAcrossScenes(Object& object);

  // Active objects only, by name or by path from a root ("Canvas/Panel/Button").
  [[nodiscard]] Object* Find(std::string_view path) const;
  [[nodiscard]] Object* FindByPath(std::string_view path, bool includeInactive) const;
  [[nodiscard]] Object* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<Object*> FindObjectsWithTag(std::string_view tag) const;
  // Roots of the active scene first, then the kept ones.
  [[nodiscard]] std::vector<Object*> RootObjects() const;

  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& [component, typed] : ComponentsOfType<T>()) {
      if (Findable(*component, includeInactive)) return static_cast<T*>(typed);
    }
    return nullptr;
  }
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (const auto& [component, typed] : ComponentsOfType<T>()) {
      if (Findable(*component, includeInactive)) found.push_back(static_cast<T*>(typed));
    }
    return found;
  }

  [[nodiscard]] const std::string& Name() const { return options_.name; }
  [[nodiscard]] const std::filesystem::path& DataDir() const { return options_.dataDir; }
  [[nodiscard]] DeviceProfile& Device() { return options_.device; }
  [[nodiscard]] Log& GetLog() { return log_; }
  [[nodiscard]] Clock& GetClock() { return clock_; }
  [[nodiscard]] Random& GetRandom() { return random_; }
  [[nodiscard]] SceneManager& Scenes() { return scenes_; }
  [[nodiscard]] Resources& GetResources() { return resources_; }
  [[nodiscard]] Invoker& Invokes() { return invoker_; }
  [[nodiscard]] RoutineScheduler& Routines() { return routines_; }
  [[nodiscard]] Dispatcher& GetDispatcher() { return dispatcher_; }
  [[nodiscard]] WorldLocals& Locals() { return locals_; }

  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);
  void AddQuitHook(std::function<void()> hook) { quitHooks_.push_back(std::move(hook)); }

 private:
  friend class Object;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  struct FrameHook {
    int id;
    FramePhase phase;
    std::function<void()> run;
  };

  void StepFrame(double unscaledDelta);
  void Register(Component& component);
  void Awaken(Component& component);
  void Activate(Component& component);
  void Deactivate(Component& component, bool objectDeactivated);
  void HierarchyActivityChanged(Object& object, bool active);
  void UnloadScene(Scene& scene);
  void ProcessDestruction();
  void TearDown(const std::vector<Ref<Object>>& objects, const std::vector<Ref<Component>>& components);
  void RunHooks(FramePhase phase);
  template <class Hook>
  void ForEachLive(Hook&& hook);
  void StartWaiting();
  struct HookList {
    std::uint8_t bit;
    std::vector<Component*> members;  // in creation order
    std::vector<Component*> joining;  // enabled since the last pass, in any order
  };
  template <class Hook>
  void RunFrameHook(HookList& list, Hook&& hook);
  void Enlist(Component& component);
  [[nodiscard]] static bool Findable(const Component& component, bool includeInactive);

  WorldOptions options_;
  template <class T>
  [[nodiscard]] const std::vector<std::pair<Component*, void*>>& ComponentsOfType() const {
    TypedComponents& list = typedComponents_[std::type_index(typeid(T))];
    if (list.version != componentsVersion_) {
      list.members.clear();
      for (Component* component : components_) {
        if (auto* typed = dynamic_cast<T*>(component)) list.members.emplace_back(component, typed);
      }
      list.version = componentsVersion_;
    }
    return list.members;
  }

  Log log_;
  Clock clock_;
  Random random_;
  WorldLocals locals_;
  Dispatcher dispatcher_;
  Invoker invoker_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> components_;  // in creation order: the order of every hook
  std::uint64_t transformChanges_ = 1;  // counts every transform's local changes and reparenting
  std::uint64_t componentsVersion_ = 1;  // counts components coming and going
  // Per type asked for, the components that are one (with the pointer as that type), in creation
  // order: worked out again only after components came or went, since looking is far more common.
  struct TypedComponents {
    std::uint64_t version = 0;
    std::vector<std::pair<Component*, void*>> members;
  };
  mutable std::unordered_map<std::type_index, TypedComponents> typedComponents_;
  std::uint64_t nextSequence_ = 0;
  // Enabled but not yet started, in any order.
  std::vector<Component*> waitingToStart_;
  // Per frame hook, the enabled components that may do something in it: most never do.
  HookList fixedUpdating_{Component::kIdleFixedUpdate, {}, {}};
  HookList updating_{Component::kIdleUpdate, {}, {}};
  HookList lateUpdating_{Component::kIdleLateUpdate, {}, {}};
  SceneManager scenes_{*this};
  Resources resources_{*this};
  std::vector<Ref<Object>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  int constructionDepth_ = 0;
  std::vector<Ref<Component>> waitingToWake_;
  std::vector<FrameHook> frameHooks_;
  int nextHookId_ = 1;
  std::vector<std::function<void()>> quitHooks_;
  int targetFrameRate_ = -1;
  bool focus_ = true;
  bool stepping_ = false;
  bool quitRequested_ = false;
  bool quitting_ = false;
  bool quit_ = false;
};

}  // namespace engine
