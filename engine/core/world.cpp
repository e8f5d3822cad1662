/*
 * Drives the frame and the life of objects and components. A component is registered, created once
 * its object is active, made live while enabled, started before its first frame hook, and finally
 * disabled, destroyed and freed. Hooks may create, disable or destroy things at nearly any point,
 * so passes work on snapshots, fixed counts or queues, and destruction marks first and frees
 * later. Creation order, kept as a sequence number, decides the order of the frame hooks. Entry
 * points that run hooks make this world current first, so code inside them can reach it through
 * Current.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

namespace {
// The one piece of process-wide state: which world's code runs on this thread right now.
thread_local World* currentWorld = nullptr;
}  // namespace

WorldLocals& CurrentWorldLocals() { return World::Current().Locals(); }
WorldLocals& LocalsOf(World& world) { return world.Locals(); }

World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed) {}

World::~World() {
  // Destructors run below may ask for the current world.
  const Scope scope(*this);
  routines_.Clear();
  // Components first: their destructors may still read the objects they sit on. The world's list
  // goes before them, so a destructor looking for others finds none half torn down.
  components_.clear();
  // Makes the per-type lookups rebuild from the emptied list instead of handing out stale
  // pointers.
  ++componentsVersion_;
  for (auto& object : objects_) object->components_.clear();
  objects_.clear();
  // World-local values go after the components and objects, whose destructors may still use them.
  locals_.Clear();
}

World& World::Current() {
  if (currentWorld == nullptr) throw std::logic_error("no world is current on this thread");
  return *currentWorld;
}

World* World::CurrentOrNull() { return currentWorld; }

// Scopes nest: each remembers the world it replaced, so they must end in reverse order of
// creation.
World::Scope::Scope(World& world) : previous_(currentWorld) { currentWorld = &world; }
World::Scope::~Scope() { currentWorld = previous_; }

World::ConstructionBatch::ConstructionBatch(World& world) : world_(world) { ++world_.constructionDepth_; }

World::ConstructionBatch::~ConstructionBatch() {
  // Only the outermost batch wakes anything; an inner one just lowers the depth.
  if (--world_.constructionDepth_ > 0) return;
  const Scope scope(world_);
  // The list is taken out first because a waking component may open another batch and refill it.
  // The depth is already 0, so components it creates outside a batch wake at once.
  const auto waiting = std::exchange(world_.waitingToWake_, {});
  for (const Ref<Component>& component : waiting) {
    if (component) world_.Activate(*component);
  }
}

template <class Hook>
void World::ForEachLive(Hook&& hook) {
  // Components added during the pass wait for the next one; none is freed before the frame ends.
  const std::size_t count = components_.size();
  // Indexed rather than iterated, since a hook that creates components can make the vector
  // reallocate.
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components_[i];
    if (component->live_) hook(*component);
  }
}

// Merges newly enabled components into the ordered list, calls the hook on those live and started,
// then drops those with nothing left to do. Members 2, 5, 9 with 7, 3 joining become 2, 3, 5, 7,
// 9, and only the newcomers need a full sort.
template <class Hook>
void World::RunFrameHook(HookList& list, Hook&& hook) {
  std::vector<Component*>& members = list.members;
  if (!list.joining.empty()) {
    const auto bySequence = [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; };
    std::sort(list.joining.begin(), list.joining.end(), bySequence);
    const auto middle = members.insert(members.end(), list.joining.begin(), list.joining.end());
    std::inplace_merge(members.begin(), middle, members.end(), bySequence);
    list.joining.clear();
  }
  // As ForEachLive. Members found idle or off leave the list once the pass is over.
  const std::size_t count = members.size();
  bool leaving = false;
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = members[i];
    if (!component->live_ || !component->started_) {
      // A live component that has not started yet keeps its place; only one that is off asks for a
      // cleanup.
      leaving = leaving || !component->live_;
      continue;
    }
    hook(*component);
    // Read after the call, so an idle bit set during the hook takes effect in this same pass.
    leaving = leaving || (component->idleHooks_ & list.bit) != 0;
  }
  if (!leaving) return;
  // The state is checked again here: a component switched off and on during the pass was not
  // enlisted twice, because its listed bit was still set, so it has to stay. Clearing the bit on
  // those that leave lets Enlist add them again later.
  std::erase_if(members, [bit = list.bit](Component* component) {
    if (component->live_ && (component->idleHooks_ & bit) == 0) return false;
    component->listedFor_ &= static_cast<std::uint8_t>(~bit);
    return true;
  });
}

void World::Enlist(Component& component) {
  for (HookList* list : {&fixedUpdating_, &updating_, &lateUpdating_}) {
    // The listed bit keeps a component from entering a list twice when it is disabled and enabled
    // between passes; the idle bit keeps it out of hooks it has no use for.
    if ((component.listedFor_ & list->bit) != 0 || (component.idleHooks_ & list->bit) != 0) continue;
    component.listedFor_ |= list->bit;
    list->joining.push_back(&component);
  }
}

void World::StartWaiting() {
  // In creation order, as one pass over every component would: one enabled by an earlier start
  // in this pass starts in it too, one before the pass's place waits for the next frame.
  std::vector<Component*> later;
  bool any = false;
  std::uint64_t place = 0;
  while (!waitingToStart_.empty()) {
    // Taking the queue out lets starts enqueue more, which the outer loop picks up. If 3 is
    // waiting and its start enables 2 and 5, the next batch starts 5 and puts 2 off to the next
    // frame.
    auto batch = std::exchange(waitingToStart_, {});
    std::sort(batch.begin(), batch.end(),
              [](const Component* a, const Component* b) { return a->sequence_ < b->sequence_; });
    for (Component* component : batch) {
      // A component disabled and enabled again before its start is queued twice; the started flag
      // drops the second entry.
      if (component->started_ || !component->live_) continue;
      if (any && component->sequence_ <= place) {
        later.push_back(component);
        continue;
      }
      any = true;
      place = component->sequence_;
      // Set before the hook, so switching itself off and on inside OnStart does not queue it
      // again.
      component->started_ = true;
      ComponentHooks::Start(*component);
    }
  }
  waitingToStart_ = std::move(later);
}

void World::Step(double unscaledDelta) {
  if (quit_) return;
  const Scope scope(*this);
  // A quit asked for from a hook waits for the frame's end: the passes below still hold components.
  struct Stepping {
    World& world;
    // The earlier value is restored even if a hook throws. A nested Step restores true, which
    // leaves a requested quit to the outermost frame.
    bool outer = std::exchange(world.stepping_, true);
    ~Stepping() { world.stepping_ = outer; }
  };
  {
    const Stepping stepping{*this};
    StepFrame(unscaledDelta);
  }
  if (!stepping_ && quitRequested_) Quit();
}

void World::StepFrame(double unscaledDelta) {
  scenes_.ProcessPending();
  // A frame may hold no fixed step or several, depending on what the clock returns.
  const int fixedSteps = clock_.BeginFrame(unscaledDelta);

  // Starting comes before the fixed steps because the frame hooks pass over components that have
  // not started.
  StartWaiting();

  for (int step = 0; step < fixedSteps; ++step) {
    clock_.BeginFixedStep();
    RunFrameHook(fixedUpdating_, &ComponentHooks::FixedUpdate);
    RunHooks(FramePhase::FixedStep);
    routines_.ResumeFixedStep();
    clock_.EndFixedStep();
  }

  RunHooks(FramePhase::ServiceNotices);
  dispatcher_.Drain();
  RunFrameHook(updating_, &ComponentHooks::Update);
  invoker_.RunDue(clock_.Time());
  routines_.ResumeFrame(clock_);
  RunHooks(FramePhase::Tweens);
  RunFrameHook(lateUpdating_, &ComponentHooks::LateUpdate);
  RunHooks(FramePhase::Render);
  routines_.ResumeEndOfFrame();
  // What the hooks doomed is freed after the passes, so the raw pointers in their lists stay valid
  // while they run.
  ProcessDestruction();
}

void World::StepFrames(int count, double delta) {
  for (int i = 0; i < count && !quit_; ++i) Step(delta);
}

void World::StepSeconds(double seconds, double delta) {
  // The small slack absorbs rounding: if sixty frames of 1/60 add up to just under one second, no
  // extra frame runs.
  const double end = clock_.UnscaledTime() + seconds - 1e-9;
  while (clock_.UnscaledTime() < end && !quit_) Step(delta);
}

void World::Quit() {
  // The quitting flag stops a quit asked for by OnQuit or OnDestroy from starting over; HasQuit
  // turns true only after the last quit hook.
  if (quit_ || quitting_) return;
  if (stepping_) {
    quitRequested_ = true;
    return;
  }
  quitting_ = true;
  const Scope scope(*this);
  ForEachLive([](Component& component) { ComponentHooks::Quit(component); });
  // Roots are gathered after OnQuit, so objects made there are included. Destroying a root marks
  // everything below it.
  std::vector<Ref<Object>> everything;
  for (auto& object : objects_) {
    if (object->parent_ == nullptr) everything.emplace_back(*object);
  }
  for (const Ref<Object>& root : everything) {
    if (root) Destroy(*root);
  }
  ProcessDestruction();
  // Cleared after the teardown, so routines started by OnDestroy go too.
  routines_.Clear();
  for (auto& hook : quitHooks_) hook();
  quit_ = true;
}

void World::SetFocus(bool hasFocus) {
  if (focus_ == hasFocus) return;
  // Stored before the hooks run, so HasFocus agrees with what they are told.
  focus_ = hasFocus;
  const Scope scope(*this);
  ForEachLive([&](Component& component) { ComponentHooks::FocusChanged(component, hasFocus); });
}

Object& World::CreateObject(std::string name, Object* parent) {
  objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
  // The object sits on the heap behind its pointer, so this reference survives later growth of the
  // list.
  Object& object = *objects_.back();
  if (parent != nullptr) {
    object.SetParent(parent, false);
  } else {
    // The scene is set here for roots only; unloading and root lookups read it on objects without
    // a parent.
    object.scene_ = &scenes_.ActiveScene();
  }
  return object;
}

void World::Destroy(Object& object) {
  if (object.destroying_) return;
  // Only the top object is queued, since TearDown walks its descendants. A child destroyed earlier
  // in the frame is then reached twice, which the created flag there makes harmless.
  destroyObjects_.emplace_back(object);
  // Marked at once so GetComponent and finds skip what is on its way out.
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* current = stack.back();
    stack.pop_back();
    current->destroying_ = true;
    for (auto& component : current->components_) component->destroying_ = true;
    stack.insert(stack.end(), current->children_.begin(), current->children_.end());
  }
}

void World::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  destroyComponents_.emplace_back(component);
}

void World::KeepAcrossScenes(Object& object) { object.Root().scene_ = &scenes_.KeptScene(); }

Object* World::Find(std::string_view path) const { return FindByPath(path, false); }

Object* World::FindByPath(std::string_view path, bool includeInactive) const {
  const std::size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  // "Canvas/Panel/Button" looks for a root named Canvas, then asks it for "Panel/Button". Roots
  // sharing a name are tried in turn until one yields a match.
  for (Object* root : RootObjects()) {
    if (root->Name() != rootName) continue;
    Object* found = slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
    if (found != nullptr && (includeInactive || found->ActiveInHierarchy())) return found;
  }
  // A bare name matches any active object, like a lookup by name.
  if (slash == std::string_view::npos) {
    for (const auto& object : objects_) {
      if (object->destroying_ || object->Name() != path) continue;
      if (includeInactive || object->ActiveInHierarchy()) return object.get();
    }
  }
  return nullptr;
}

Object* World::FindWithTag(std::string_view tag) const {
  const auto found = FindObjectsWithTag(tag);
  return found.empty() ? nullptr : found.front();
}

std::vector<Object*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<Object*> found;
  for (const auto& object : objects_) {
    if (!object->destroying_ && object->CompareTag(tag) && object->ActiveInHierarchy()) found.push_back(object.get());
  }
  return found;
}

std::vector<Object*> World::RootObjects() const {
  std::vector<Object*> roots;
  // The cast is needed because KeptScene is not const; only the scene's address is compared.
  for (const Scene* scene : {&scenes_.ActiveScene(), &const_cast<SceneManager&>(scenes_).KeptScene()}) {
    for (const auto& object : objects_) {
      if (object->parent_ == nullptr && object->scene_ == scene && !object->destroying_) roots.push_back(object.get());
    }
  }
  return roots;
}

bool World::Findable(const Component& component, bool includeInactive) {
  // Inactive refers to the object: a disabled component on an active object is still found.
  return !component.destroying_ && (includeInactive || component.object_->ActiveInHierarchy());
}

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  frameHooks_.push_back(FrameHook{nextHookId_, phase, std::move(hook)});
  return nextHookId_++;
}

void World::RemoveFrameHook(int id) {
  std::erase_if(frameHooks_, [id](const FrameHook& hook) { return hook.id == id; });
}

void World::RunHooks(FramePhase phase) {
  // Runs over a copy, so hooks may add or remove hooks. One removed during the pass still gets its
  // turn, and one added waits for the next.
  for (const FrameHook& hook : std::vector(frameHooks_)) {
    if (hook.phase == phase) hook.run();
  }
}

void World::Register(Component& component) {
  component.sequence_ = nextSequence_++;
  components_.push_back(&component);
  // Raised before waking, so a lookup by type inside OnCreate already finds the new component.
  ++componentsVersion_;
  Awaken(component);
}

void World::Awaken(Component& component) {
  if (constructionDepth_ > 0) {
    waitingToWake_.emplace_back(component);
    return;
  }
  const Scope scope(*this);
  Activate(component);
}

void World::Activate(Component& component) {
  Object& object = *component.object_;
  // One on an inactive object stays uncreated until HierarchyActivityChanged brings it back here.
  if (component.destroying_ || !object.ActiveInHierarchy()) return;
  if (!component.created_) {
    // Set before the hook, so reaching this again from inside OnCreate does not create it twice. A
    // disabled component is still created, just not enabled.
    component.created_ = true;
    ComponentHooks::Create(component);
  }
  // OnCreate may have turned things off again.
  if (component.enabled_ && !component.live_ && !component.destroying_ && object.ActiveInHierarchy()) {
    // All the bookkeeping is done before OnEnable, so a component that disables itself there goes
    // through Deactivate as usual.
    component.live_ = true;
    if (!component.started_) waitingToStart_.push_back(&component);
    Enlist(component);
    ComponentHooks::Enable(component);
  }
}

void World::Deactivate(Component& component, bool objectDeactivated) {
  // Routines stop when the object goes inactive or the component is torn down; with false they are
  // left running.
  if (objectDeactivated) routines_.StopOwnedBy(component);
  if (!component.live_) return;
  // Cleared before the hook, so disabling again from inside OnDisable does nothing.
  component.live_ = false;
  const Scope scope(*this);
  ComponentHooks::Disable(component);
}

void World::HierarchyActivityChanged(Object& object, bool active) {
  // Snapshot first: OnEnable and OnDisable may add or move objects.
  std::vector<Ref<Component>> affected;
  std::vector<const Object*> stack{&object};
  while (!stack.empty()) {
    const Object* current = stack.back();
    stack.pop_back();
    for (const auto& component : current->components_) affected.emplace_back(component.get());
    // Pushed in reverse so that children come off the stack in sibling order, each parent before
    // its children. A child switched off itself is skipped with its subtree, as its activity does
    // not change.
    for (auto it = current->children_.rbegin(); it != current->children_.rend(); ++it) {
      if ((*it)->activeSelf_) stack.push_back(*it);
    }
  }
  for (const Ref<Component>& component : affected) {
    if (!component) continue;
    if (active) {
      Awaken(*component);
    } else {
      Deactivate(*component, true);
    }
  }
}

void World::UnloadScene(Scene& scene) {
  // OnDestroy may make objects in the scene on its way out; they go with it, never outlive it.
  for (bool found = true; found;) {
    found = false;
    for (const auto& object : objects_) {
      if (object->parent_ == nullptr && object->scene_ == &scene && !object->destroying_) {
        // Destroy only marks and queues, so the list being walked keeps its size; removal waits
        // for the call after the loop.
        Destroy(*object);
        found = true;
      }
    }
    ProcessDestruction();
  }
}

void World::TearDown(const std::vector<Ref<Object>>& objects, const std::vector<Ref<Component>>& components) {
  std::vector<Ref<Component>> doomed;
  for (const Ref<Object>& root : objects) {
    if (!root) continue;
    std::vector<const Object*> stack{root.Get()};
    while (!stack.empty()) {
      const Object* current = stack.back();
      stack.pop_back();
      for (const auto& component : current->components_) doomed.emplace_back(component.get());
      stack.insert(stack.end(), current->children_.rbegin(), current->children_.rend());
    }
  }
  doomed.insert(doomed.end(), components.begin(), components.end());
  // All are disabled before any is destroyed, so OnDestroy never meets a live sibling.
  for (const Ref<Component>& component : doomed) {
    if (!component) continue;
    Deactivate(*component, true);
    invoker_.CancelAll(*component);
  }
  for (const Ref<Component>& component : doomed) {
    // A component that was never created gets no OnDestroy, and clearing the flag gives one listed
    // twice a single call.
    if (!component || !component->created_) continue;
    component->created_ = false;
    ComponentHooks::Destroy(*component);
  }
}

void World::ProcessDestruction() {
  if (destroyObjects_.empty() && destroyComponents_.empty()) return;
  const Scope scope(*this);
  // OnDestroy may destroy more; keep going until nothing new is doomed.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    const auto objects = std::exchange(destroyObjects_, {});
    const auto components = std::exchange(destroyComponents_, {});
    TearDown(objects, components);
  }
  const auto doomed = [](const Component* component) { return component->destroying_; };
  // Every raw pointer to a doomed component leaves the world's lists before the components are
  // freed below.
  std::erase_if(components_, doomed);
  ++componentsVersion_;
  std::erase_if(waitingToStart_, doomed);
  for (HookList* list : {&fixedUpdating_, &updating_, &lateUpdating_}) {
    std::erase_if(list->members, doomed);
    std::erase_if(list->joining, doomed);
  }
  for (auto& object : objects_) {
    if (!object->destroying_) {
      std::erase_if(object->components_, [](const auto& component) { return component->destroying_; });
    } else if (object->parent_ != nullptr && !object->parent_->destroying_) {
      std::erase(object->parent_->children_, object.get());
    }
  }
  // Components of all doomed objects go before any of those objects, so their destructors can
  // still read the objects.
  for (auto& object : objects_) {
    if (object->destroying_) object->components_.clear();
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& object) { return object->destroying_; });
}

}  // namespace engine
