/*
 * Runs a scene: advances the clocks, steps physics, calls component hooks in creation order,
 * resumes routines, makes delayed calls, and at the end of the frame frees what was destroyed and
 * swaps scenes. Objects are built detached, join through attach, and are owned by objects_ until
 * releaseObject drops them. Hooks may create, disable or destroy nearly anything while a loop is
 * running, so loops go by index, flags change before hooks run, and removals are marked first and
 * swept later. The hook lists stay sorted by each component's order_, which both insertion and
 * removal search by.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <span>

#include "engine/content/ContentLoader.h"
#include "engine/content/Registry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace tb {
namespace {
// The runtime made last. Each one remembers its predecessor and puts it back when destroyed, so
// nested runtimes must end in reverse order of creation.
Runtime* gCurrent = nullptr;
// Physics catches up at most this many steps in one frame; the rest of the backlog is dropped.
constexpr int kMaxStepsPerFrame = 10;
}  // namespace

namespace detail {
double scaledClock() { return Time::time; }
double realClock() { return Time::realtime; }
uint64_t frameNumber() { return Time::frameCount; }
uint64_t resumePass() { return gCurrent ? gCurrent->resumePass() : 0; }
}  // namespace detail

Runtime::Runtime() : previous_(gCurrent) {
  gCurrent = this;
  for (auto* l : {&fixedUpdates_, &updates_, &lateUpdates_}) l->reserve(2048);
  listedLater_.reserve(256);
  scratchObjects_.reserve(256);
  snapshot_.reserve(256);
  startQueue_.reserve(256);
  routines_.reserve(1024);
  runningRoutines_.reserve(16);
  invokes_.reserve(64);
}

Runtime::~Runtime() {
  // Objects go first (with their hooks) so components can still reach the systems.
  std::vector<SceneObject*> roots = roots_;
  // Walks a copy, because releasing a root erases it from roots_.
  for (SceneObject* r : roots) destroyNow(r);
  for (auto& e : routines_)
    if (!e.dead) e.handle.destroy();
  routines_.clear();
  objects_.clear();
  // The last added goes first, each out of the list before it is destroyed: a system's
  // destructor may still look up the ones added before it.
  while (!systems_.empty()) {
    std::unique_ptr<System> last = std::move(systems_.back());
    systems_.pop_back();
    systemLookups_.clear();
  }
  gCurrent = previous_;
}

Runtime* Runtime::current() { return gCurrent; }

void Runtime::advance(double realSeconds) {
  if (pacer_) pacer_->advance(realSeconds);
  else frame(realSeconds);
}

void Runtime::frame(double realSeconds) {
  frameSeconds_ = realSeconds;
  Time::unscaledDelta = static_cast<float>(realSeconds);
  Time::realtime += realSeconds;
  // The cap comes before the scale and leaves realtime alone: with maximumDelta 0.1 and scale 2, a
  // frame of 0.5 s adds 0.2 to Time::time and 0.5 to Time::realtime.
  const double scaled = std::min(realSeconds, static_cast<double>(Time::maximumDelta)) * Time::scale;
  Time::delta = static_cast<float>(scaled);
  Time::time += scaled;
  // Raised before any hook runs, so a wait or invoke begun in this frame carries this number and
  // is not due until a later one.
  ++Time::frameCount;

  // Systems by index: a handler may add one during the frame.
  // 1. input and platform events
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->pollInput();

  // 2. physics, stepped by fixedDelta from an accumulator of scaled time
  if (Time::fixedDelta > 1e-6f) {
    // What is left over carries to the next frame: with fixedDelta 0.02, 0.05 of scaled time gives
    // two steps and leaves 0.01.
    accumulator_ += scaled;
    int steps = 0;
    const float frameDelta = Time::delta;
    while (accumulator_ >= Time::fixedDelta && steps < kMaxStepsPerFrame) {
      // Copied, so a hook that changes Time::fixedDelta affects the next step and not the one
      // under way.
      const float step = Time::fixedDelta;
      accumulator_ -= step;
      ++steps;
      flushStarts();
      Time::inFixedStep = true;
      // Hooks read the step length from Time::delta during the step; the frame's own value is put
      // back before update.
      Time::delta = step;
      runPass<&Component::fixedUpdate>(fixedUpdates_);
      for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->fixedStep(step);
      Time::delta = frameDelta;
      Time::inFixedStep = false;
    }
    // At most one step's worth stays. With fixedDelta 0.02 and a backlog of 0.5, ten steps use 0.2
    // and the remaining 0.3 is cut to 0.02.
    if (steps == kMaxStepsPerFrame) accumulator_ = std::min<double>(accumulator_, Time::fixedDelta);
  }

  // 3. start, then update
  flushStarts();
  // Starts were flushed just before, so a component gets its start ahead of its first update.
  runPass<&Component::update>(updates_);

  // 4. routines whose wait is over, and calls by name that are due
  resumeRoutines(false);
  runInvokes();

  // 5. late update
  runPass<&Component::lateUpdate>(lateUpdates_);

  // 6. render
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();

  // 7. end of frame
  resumeRoutines(true);

  // 8. destruction and a pending scene load
  processDestruction();
  // Last in the frame, when no hook pass or system loop is still walking what the load frees.
  if (hasPendingScene_) performSceneLoad();
}

template <void (Component::*Hook)()>
void Runtime::runPass(std::vector<Listed>& list) {
  // While this is set, list() defers insertions, unlist() only flags and forget() only nulls, so
  // entries keep their positions and the count taken below stays good.
  inPass_ = true;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i].component;
    // Null if the component was freed during this pass, not listed_ if it was disabled; neither
    // may be called.
    if (c && c->listed_) (c->*Hook)();
  }
  inPass_ = false;
  settleLists();
}

// ---- hook lists -----------------------------------------------------------------------------

namespace {
// Gives the first entry whose order is not below the one asked for, which may belong to another
// component or be the end; callers compare the order before using it.
auto findListed(auto& list, uint64_t order) {
  return std::lower_bound(list.begin(), list.end(), order, [](const auto& x, uint64_t o) { return x.order < o; });
}
}  // namespace

void Runtime::list(Component& c) {
  if (c.listed_) return;
  // Set even for a component without frame hooks, as it means live and started; such a component
  // enters no list.
  c.listed_ = true;
  if (!(c.hooks_ & hook::Frame)) return;
  if (inPass_)
    listedLater_.push_back(&c);
  else
    insertListed(c);
}

void Runtime::unlist(Component& c) {
  if (!c.listed_) return;
  c.listed_ = false;
  // The entry stays where it is until settleLists; until then the passes skip it by its listed_
  // flag.
  if (c.hooks_ & hook::Frame) listsDirty_ = true;
}

void Runtime::insertListed(Component& c) {
  for (auto [bit, l] : {std::pair{hook::FixedUpdate, &fixedUpdates_}, {hook::Update, &updates_}, {hook::LateUpdate, &lateUpdates_}}) {
    if (!(c.hooks_ & bit)) continue;
    // Mostly an append: components are listed in about the order they were made.
    auto at = l->empty() || l->back().order < c.order_ ? l->end() : findListed(*l, c.order_);
    // Reusing the entry keeps one per component, so a component disabled and enabled again is not
    // called twice in a pass. Otherwise the order decides the place: 7 goes into 3, 5, 9 before
    // the 9.
    if (at != l->end() && at->order == c.order_)
      at->component = &c;  // unlisted earlier, not yet swept
    else
      l->insert(at, {c.order_, &c});
  }
}

// Before its memory goes: out of every list, even in the middle of a pass.
void Runtime::forget(Component& c) {
  c.listed_ = false;
  // Order 0 means the component never joined the scene, so no list can hold it.
  if (!(c.hooks_ & hook::Frame) || !c.order_) return;
  for (auto* l : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    auto at = findListed(*l, c.order_);
    if (at != l->end() && at->order == c.order_) {
      // Nulled and not erased, as erasing would shift the entries under a running pass and skip
      // one.
      at->component = nullptr;
      listsDirty_ = true;
    }
  }
  if (!listedLater_.empty()) std::erase(listedLater_, &c);
}

void Runtime::settleLists() {
  if (listsDirty_) {
    listsDirty_ = false;
    for (auto* l : {&fixedUpdates_, &updates_, &lateUpdates_})
      std::erase_if(*l, [](const Listed& x) { return !x.component || !x.component->listed_; });
  }
  // A component disabled and enabled again during the pass is listed, so its old entry survived
  // the sweep and insertListed finds it by order. For the same reason a component queued here
  // twice still ends up with one entry.
  for (size_t i = 0; i < listedLater_.size(); ++i)
    if (listedLater_[i]->listed_) insertListed(*listedLater_[i]);
  listedLater_.clear();
}

size_t Runtime::hookListSize(uint16_t frameHook) const {
  // A hook other than FixedUpdate or Update reads the lateUpdate list. Entries awaiting the sweep
  // are not counted.
  const auto& l = frameHook == hook::FixedUpdate ? fixedUpdates_ : frameHook == hook::Update ? updates_ : lateUpdates_;
  return static_cast<size_t>(std::count_if(l.begin(), l.end(), [](const Listed& x) { return x.component && x.component->listed_; }));
}

// ---- objects -------------------------------------------------------------------------------

SceneObject* Runtime::createDetached(std::string name) {
  // The object is in no roots list and runs no hooks until attach. objects_ owns it, so the
  // returned pointer must not be deleted by the caller.
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this));
  obj->name = std::move(name);
  componentsChanged(*obj);
  obj->treeStamp_ = obj->componentsStamp_;
  SceneObject* raw = obj.get();
  // Remembers its own index, so releaseObject finds it without a search.
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(obj));
  return raw;
}

SceneObject* Runtime::createObject(std::string name, SceneObject* parent) {
  SceneObject* o = createDetached(std::move(name));
  attach(o, parent);
  return o;
}

void Runtime::setInScene(SceneObject* o, bool inScene) {
  o->inScene_ = inScene;
  // Components were not numbered while detached. Parents come before children here, so the hook
  // order follows the tree.
  if (inScene)
    for (auto& c : o->components_) componentAdded(*c);
  for (Transform* t : o->transform().children()) setInScene(&t->object(), inScene);
}

void Runtime::attach(SceneObject* root, SceneObject* parent) { attach(std::span<SceneObject* const>(&root, 1), parent); }

void Runtime::attach(std::span<SceneObject* const> roots, SceneObject* parent) {
  // Every object joins the scene and reads as active before the first awake, so a lookup
  // made in awake sees the whole load whatever the order of its roots.
  for (SceneObject* root : roots) {
    if (parent) root->transform().setParent(&parent->transform(), false);
    setInScene(root, true);
    // A root given a parent, here or before the call, is reached through that parent and must stay
    // out of roots_.
    if (!root->parent()) roots_.push_back(root);
    treeChanged(*root);
    // markActive passes over objects that already read as active, so the flag is cleared for it to
    // find this root.
    root->activeInHierarchy_ = false;
  }
  std::vector<SceneObject*> list;
  for (SceneObject* root : roots) markActive(root, list);
  // Awake runs over the whole load before the first onEnable. Size and active flag are read again
  // each time round, since an awake may add components or deactivate its object.
  for (SceneObject* o : list)
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
      Component& c = *o->components_[i];
      if (!c.awoken_ && !c.destroyed_) {
        // Set before the call, so enabling the component from inside its own awake does not run
        // awake twice.
        c.awoken_ = true;
        c.awake();
      }
    }
  enableActivated(list, 0, list.size());
}

void Runtime::discardDetached(SceneObject* root) {
  // For trees that were built but never attached: they go without onDisable or onDestroy, and an
  // object already in the scene is left alone.
  if (root->inScene_) return;
  freeObject(root);
}

void Runtime::componentAdded(Component& c) {
  // setInScene makes this call again for each component once the object joins.
  if (!c.object_->inScene_) return;
  c.order_ = nextOrder_++;
  if (c.object_->activeInHierarchy_) enableComponent(c);
}

void Runtime::enableComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Checked after awake, which may have destroyed or disabled the component or deactivated its
  // object.
  if (c.destroyed_ || c.live_ || !c.isEnabled() || !c.object_->activeInHierarchy_) return;
  // Set before onEnable, so a component that disables itself in there still gets its onDisable.
  c.live_ = true;
  c.onEnable();
  // A component that has started goes straight back to the lists. Others queue for start, once,
  // and flushStarts passes over those no longer live by then.
  if (c.started_ && c.live_) list(c);
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startQueue_.push_back(&c);
  }
}

void Runtime::disableComponent(Component& c) {
  if (!c.live_) return;
  // Cleared first, so a nested disable returns at once and each onEnable is answered by one
  // onDisable.
  c.live_ = false;
  unlist(c);
  c.onDisable();
}

void Runtime::behaviourEnabledChanged(Component& c) {
  // On an inactive object the change is only remembered in the component; activation asks
  // isEnabled later.
  if (!c.object_->inScene_ || !c.object_->activeInHierarchy_) return;
  if (c.isEnabled())
    enableComponent(c);
  else
    disableComponent(c);
}

void Runtime::collectTree(SceneObject* o, std::vector<SceneObject*>& out) {
  out.push_back(o);
  for (Transform* t : o->transform().children()) collectTree(&t->object(), out);
}

void Runtime::objectActiveChanged(SceneObject& o) {
  if (!o.inScene_) return;
  bool parentActive = !o.parent() || o.parent()->activeInHierarchy_;
  bool now = o.activeSelf_ && parentActive && !o.freed_;
  // Nothing runs if the effective state is the same, as when an object is switched on under an
  // inactive parent.
  if (now == o.activeInHierarchy_) return;
  if (now)
    activateTree(&o);
  else
    deactivateTree(&o);
}

void Runtime::treeChanged(SceneObject& o) {
  const uint64_t stamp = newStamp();
  // Ancestors get the same stamp, so comparing one object's stamp reveals a change anywhere below
  // it.
  for (SceneObject* p = &o; p; p = p->parent()) p->treeStamp_ = stamp;
}

void Runtime::hierarchyChanged(SceneObject& o) {
  ++hierarchyChanges_;
  treeChanged(o);
  if (!o.inScene_) return;
  auto it = std::find(roots_.begin(), roots_.end(), &o);
  // roots_ must hold exactly the scene objects without a parent; releaseObject asserts on it.
  if (o.parent() && it != roots_.end()) roots_.erase(it);
  if (!o.parent() && it == roots_.end()) roots_.push_back(&o);
  // The new parent may be active where the old one was not, or the reverse.
  objectActiveChanged(o);
}

// The scratch list is used as a stack: hooks that activate, deactivate or destroy more
// trees work above the part of the caller, which reads its own part by index.
void Runtime::activateTree(SceneObject* root) {
  // Flags first for the whole subtree, then hooks in tree order, as hooks may look around.
  treeChanged(*root);
  const size_t base = scratchObjects_.size();
  markActive(root, scratchObjects_);
  enableActivated(scratchObjects_, base, scratchObjects_.size());
  // Drops this call's part and leaves the caller's below it untouched.
  scratchObjects_.resize(base);
}

void Runtime::markActive(SceneObject* o, std::vector<SceneObject*>& list) {
  bool parentActive = !o->parent() || o->parent()->activeInHierarchy_;
  // Stops at an object switched off itself, leaving its whole branch inactive.
  if (!o->activeSelf_ || !parentActive || o->activeInHierarchy_ || o->freed_) return;
  o->activeInHierarchy_ = true;
  o->treeStamp_ = newStamp();
  list.push_back(o);
  for (Transform* t : o->transform().children()) markActive(&t->object(), list);
}

void Runtime::enableActivated(const std::vector<SceneObject*>& list, size_t from, size_t to) {
  for (size_t k = from; k < to; ++k) {
    // Copied out of the list, which may be the scratch list: a hook that pushes onto it can move
    // its storage.
    SceneObject* o = list[k];
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // An earlier hook may have deactivated this object, and its remaining components must then
      // stay off.
      if (!o->activeInHierarchy_) break;
      enableComponent(*o->components_[i]);
    }
  }
}

void Runtime::markInactive(SceneObject* o) {
  if (o->activeInHierarchy_) {
    o->activeInHierarchy_ = false;
    o->treeStamp_ = newStamp();
    scratchObjects_.push_back(o);
  }
  for (Transform* t : o->transform().children()) markInactive(&t->object());
}

void Runtime::deactivateTree(SceneObject* root) {
  treeChanged(*root);
  const size_t base = scratchObjects_.size();
  // The whole subtree reads as inactive before the first onDisable runs.
  markInactive(root);
  for (size_t k = base, end = scratchObjects_.size(); k < end; ++k) {
    SceneObject* o = scratchObjects_[k];
    for (size_t i = 0; i < o->components_.size(); ++i) disableComponent(*o->components_[i]);
    stopRoutinesOfObject(*o);
  }
  scratchObjects_.resize(base);
}

void Runtime::flushStarts() {
  // Starts may create objects whose starts must also run before their first update.
  while (!startQueue_.empty()) {
    // Hooks queue into the emptied member while the snapshot is walked; the outer loop picks those
    // up in the next round.
    snapshot_.swap(startQueue_);
    for (Component* c : snapshot_) {
      c->startQueued_ = false;
      if (!c->destroyed_ && c->live_ && !c->started_) {
        // Set before start, so a component that disables and enables itself in there is listed by
        // enableComponent and not queued for a second start.
        c->started_ = true;
        c->start();
        if (c->live_) list(*c);
      }
    }
    snapshot_.clear();
  }
}

void Runtime::destroy(SceneObject* object, float delaySeconds) {
  if (!object || object->destroyed_) return;
  if (delaySeconds > 0) {
    // Counted in scaled time: a delay of 2 asked for at time 10 falls due in the first frame that
    // reaches 12. The Ref drops the request if the object is freed sooner.
    delayedDestroys_.push_back({Ref<SceneObject>(object), Time::time + delaySeconds});
    return;
  }
  // Only flagged and queued here. Hooks go on running for the object until processDestruction, but
  // tag lookups already leave it out and a second destroy does nothing.
  object->destroyed_ = true;
  treeChanged(*object);
  destroyQueue_.push_back(object);
}

void Runtime::destroy(Component* component) {
  if (!component || component->destroyed_) return;
  component->destroyed_ = true;
  treeChanged(*component->object_);
  componentDestroyQueue_.push_back(component);
}

void Runtime::processDestruction() {
  if (!delayedDestroys_.empty()) {
    size_t n = delayedDestroys_.size();
    for (size_t i = 0; i < n; ++i) {
      auto& d = delayedDestroys_[i];
      if (d.object && Time::time >= d.until) destroy(d.object.get());
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object || d.object->destroyed_; });
  }
  // Hooks run here may destroy more; keep going until both queues are empty.
  while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
    // By index, as hooks run by a removal may add to this queue.
    for (size_t i = 0; i < componentDestroyQueue_.size(); ++i) {
      Component* c = componentDestroyQueue_[i];
      destroyComponentNow(*c);
    }
    componentDestroyQueue_.clear();
    // Taken out of the member while hooks run, so a nested pass gets a list of its own.
    std::vector<Ref<SceneObject>> objs;
    objs.swap(destroying_);
    // Refs, because freeing one tree may free another queued object, such as a parent and child
    // both destroyed in one frame; the child's Ref then reads null.
    for (SceneObject* o : destroyQueue_) objs.emplace_back(o);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (r) destroyNow(r.get());
    objs.clear();
    destroying_.swap(objs);
  }
}

void Runtime::destroyComponentNow(Component& c) {
  // Kept aside, since c is gone once its entry is erased from the list below.
  SceneObject* o = c.object_;
  c.destroyed_ = true;
  disableComponent(c);
  // A component that never awoke hears no onDestroy.
  if (c.awoken_) c.onDestroy();
  stopRoutines(c);
  // A component added after the frame's last start pass still waits in the queue.
  if (c.startQueued_) std::erase(startQueue_, &c);
  forget(c);
  auto& list = o->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
  componentsChanged(*o);
  treeChanged(*o);
}

void Runtime::destroyNow(SceneObject* o) {
  // Tests freed_ and not destroyed_, because an object coming from the queue is already marked
  // destroyed.
  if (o->freed_) return;
  o->destroyed_ = true;
  const size_t base = scratchObjects_.size();
  // Collected before hooks run and including inactive objects, whose awoken components must hear
  // onDestroy too.
  collectTree(o, scratchObjects_);
  const size_t end = scratchObjects_.size();
  // Detach first so the subtree reads as inactive in the hooks, like any other deactivation.
  o->activeSelf_ = false;
  // Runs onDisable and stops routines through the usual deactivation; a tree already inactive
  // passes straight on to onDestroy.
  objectActiveChanged(*o);
  for (size_t k = base; k < end; ++k) {
    SceneObject* x = scratchObjects_[k];
    x->destroyed_ = true;
    x->treeStamp_ = newStamp();
    for (size_t i = 0; i < x->components_.size(); ++i) {
      Component& c = *x->components_[i];
      // One still waiting in the removal queue has not heard onDestroy either.
      bool pending = !c.destroyed_ || std::find(componentDestroyQueue_.begin(), componentDestroyQueue_.end(), &c) !=
                                          componentDestroyQueue_.end();
      c.destroyed_ = true;
      if (c.awoken_ && pending) c.onDestroy();
    }
    stopRoutinesOfObject(*x);
  }
  scratchObjects_.resize(base);
  treeChanged(*o);
  freeObject(o);
}

void Runtime::freeObject(SceneObject* o) {
  // One pass over the start queue for the whole tree, not one per object.
  if (markFreed(*o)) std::erase_if(startQueue_, [](const Component* c) { return c->object_->freed_; });
  if (o->parent()) treeChanged(*o->parent());  // once for the tree: the objects under it are going
  releaseObject(o);
}

bool Runtime::markFreed(SceneObject& o) {
  o.freed_ = true;
  bool queued = false;
  for (auto& c : o.components_) queued |= c->startQueued_;
  // The |= does not short-circuit, so the whole tree is marked even after a queued component has
  // been found.
  for (Transform* t : o.transform().children()) queued |= markFreed(t->object());
  return queued;
}

void Runtime::releaseObject(SceneObject* o) {
  while (!o->transform().children().empty()) releaseObject(&o->transform().children().back()->object());
  for (auto& c : o->components_) {
    // The lists and routines hold plain pointers to components, so these must go before the memory
    // does.
    forget(*c);
    stopRoutines(*c);
  }
  if (o->parent()) {
    auto& sib = const_cast<std::vector<Transform*>&>(o->parent()->transform().children());
    // Children go last first, so the one freed is usually at the back.
    if (!sib.empty() && sib.back() == &o->transform()) {
      sib.pop_back();
    } else {
      [[maybe_unused]] const size_t removed = std::erase(sib, &o->transform());
      assert(removed == 1 && "a child missing from its parent's list");
    }
  } else {
    // A root built for the scene but never attached is in no list.
    [[maybe_unused]] const size_t removed = std::erase(roots_, o);
    assert(removed == (o->inScene_ ? 1u : 0u) && "a root missing from the scene's list, or in it twice");
  }
  // Neither queue may keep a pointer to what is freed below.
  std::erase(destroyQueue_, o);
  std::erase_if(componentDestroyQueue_, [o](const Component* c) { return c->object_ == o; });
  if (o->slot_ < objects_.size() && objects_[o->slot_].get() == o) {
    // The last object fills the gap: freeing slot 2 of 5 moves the one from slot 4 into 2 and
    // corrects its slot_. The pop then frees the object, so nothing may use it afterwards.
    std::swap(objects_[o->slot_], objects_.back());
    objects_[o->slot_]->slot_ = o->slot_;
    objects_.pop_back();
  }
}

// ---- finding --------------------------------------------------------------------------------

namespace {
template <class F>
bool walkActive(SceneObject* o, F& f) {
  // An inactive object hides its whole branch. A true from f ends the walk at every level.
  if (!o->activeInHierarchy()) return false;
  if (f(o)) return true;
  for (Transform* t : o->transform().children())
    if (walkActive(&t->object(), f)) return true;
  return false;
}
}  // namespace

SceneObject* Runtime::findWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  auto f = [&](SceneObject* o) {
    // The first match in tree order wins; null if there is none.
    if (o->tag == tag && !o->destroyed()) found = o;
    return found != nullptr;
  };
  for (SceneObject* r : roots_)
    if (walkActive(r, f)) break;
  return found;
}

std::vector<SceneObject*> Runtime::findAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  auto f = [&](SceneObject* o) {
    if (o->tag == tag && !o->destroyed()) out.push_back(o);
    // Never stops the walk, so each active match is gathered.
    return false;
  };
  for (SceneObject* r : roots_) walkActive(r, f);
  return out;
}

SceneObject* Runtime::find(std::string_view path) const {
  if (path.empty()) return nullptr;
  bool fromRoot = path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  // "Arena/Door" splits into "Arena" and "Door". Without a leading slash any active object named
  // Arena is tried, and the walk goes on if it has no active Door; "/Arena/Door" tries roots only.
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  SceneObject* found = nullptr;
  auto f = [&](SceneObject* o) {
    if (o->name != first) return false;
    SceneObject* t = rest.empty() ? o : o->findChild(rest);
    if (t && t->activeInHierarchy()) found = t;
    return found != nullptr;
  };
  for (SceneObject* r : roots_) {
    if (fromRoot) {
      if (r->activeInHierarchy() && f(r)) break;
    } else if (walkActive(r, f)) {
      break;
    }
  }
  return found;
}

// ---- scenes ---------------------------------------------------------------------------------

void Runtime::loadScene(std::string_view name) {
  // Only noted here; the load happens at the end of the frame, and a later request in the same
  // frame replaces this one.
  pendingScene_ = std::string(name);
  hasPendingScene_ = true;
}

void Runtime::loadScene(int buildIndex) {
  if (!content_ || buildIndex < 0 || buildIndex >= static_cast<int>(content_->buildScenes().size())) {
    Log::error("no scene at build index " + std::to_string(buildIndex) + " in content/build.json");
    return;
  }
  loadScene(content_->buildScenes()[static_cast<size_t>(buildIndex)]);
}

void Runtime::performSceneLoad() {
  // A copy: a hook run by the load may ask for another scene, which then loads next.
  std::string name = std::move(pendingScene_);
  hasPendingScene_ = false;
  loadSceneNow(name);
}

bool Runtime::loadSceneNow(std::string_view requested) {
  // Hooks of the old scene run below and may overwrite whatever `requested` views.
  const std::string name(requested);
  if (!content_) {
    Log::error("cannot load scene \"" + name + "\": no content folder");
    return false;
  }
  std::vector<ContentError> errors;
  std::vector<SceneObject*> built;
  // Built before the old scene is touched, so a failed build costs nothing that is running.
  if (!content_->buildScene(name, *this, built, errors)) {
    for (auto& e : errors) Log::error(e.text());
    Log::error("scene \"" + name + "\" was not loaded; the current scene stays");
    return false;
  }
  std::vector<SceneObject*> old;
  // Gathered first, as destroyNow changes roots_. The flag is read on roots only, so a child goes
  // or stays with its root.
  for (SceneObject* r : roots_)
    if (!r->surviveLoads) old.push_back(r);
  for (SceneObject* r : old) destroyNow(r);
  // Clears what the old scene's hooks queued, before the new scene's objects join.
  processDestruction();
  sceneName_ = name;
  sceneIndex_ = content_->buildIndexOf(name);
  ++scenesLoaded_;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneUnloaded();
  // Time left over from the old scene must not give the new one extra physics steps.
  accumulator_ = 0;
  // Awake and onEnable run in here; start waits for the next flushStarts.
  attach(built, nullptr);
  // Room for every object to stand at the root, so pooled objects let go of in a fight don't grow the list.
  roots_.reserve(objects_.size());
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
  return true;
}

SceneObject* Runtime::instantiate(std::string_view templateName, SceneObject* parent) {
  // An absent position or rotation leaves the template's own.
  return copyTemplate(templateName, std::nullopt, std::nullopt, parent);
}

SceneObject* Runtime::instantiate(std::string_view templateName, Vec3 position, std::optional<float> rotation,
                                  SceneObject* parent) {
  return copyTemplate(templateName, position, rotation, parent);
}

SceneObject* Runtime::copyTemplate(std::string_view templateName, std::optional<Vec3> position,
                                   std::optional<float> rotation, SceneObject* parent) {
  if (!content_) {
    Log::error("cannot instantiate \"" + std::string(templateName) + "\": no content folder");
    return nullptr;
  }
  std::vector<ContentError> errors;
  SceneObject* root = content_->buildTemplate(templateName, *this, errors);
  if (!root) {
    for (auto& e : errors) Log::error(e.text());
    return nullptr;
  }
  // Parented and placed before attach, so awake already sees the copy where it belongs. That is
  // why attach gets no parent: it finds the one set here.
  if (parent) root->transform().setParent(&parent->transform(), false);
  if (position) root->transform().setPosition(*position);
  if (rotation) root->transform().setRotation(*rotation);
  attach(root, nullptr);
  return root;
}

// ---- routines and calls by name -------------------------------------------------------------

RoutineId Runtime::startRoutine(Component& owner, Routine routine) {
  // The runtime owns the coroutine frame from here on and must destroy it on every path. An id of
  // 0 means nothing was started.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (!owner.object_->activeInHierarchy_ || owner.destroyed_) {
    Log::warning("routine not started: \"" + owner.object_->name + "\" is inactive");
    h.destroy();
    return 0;
  }
  RoutineId id = nextRoutineId_++;
  // An index and not a reference, because the routine may start others while it runs and the
  // vector may move.
  size_t index = routines_.size();
  routines_.push_back({h, &owner, id, false});
  // Marks the routine as running, so stopRoutine does not destroy the frame being executed.
  runningRoutines_.push_back(id);
  h.resume();
  runningRoutines_.pop_back();
  RoutineEntry& e = routines_[index];
  // A routine that finished without waiting is cleaned up at once; its id is still returned, and
  // stopping it does nothing.
  if (!e.dead && e.handle.done()) e.dead = true;
  if (e.dead) {
    e.handle.destroy();
    e.handle = {};
  }
  return id;
}

void Runtime::stopRoutine(RoutineId id) {
  for (auto& e : routines_)
    if (e.id == id && !e.dead) {
      e.dead = true;
      // A running routine that is stopped is only marked dead. Whoever resumed it destroys the
      // frame once control comes back at its next wait or end.
      if (std::find(runningRoutines_.begin(), runningRoutines_.end(), id) == runningRoutines_.end()) {
        e.handle.destroy();
        e.handle = {};
      }
    }
}

void Runtime::stopRoutines(const Component& owner) {
  for (auto& e : routines_)
    if (e.owner == &owner && !e.dead) stopRoutine(e.id);
}

void Runtime::stopRoutinesOfObject(const SceneObject& o) {
  // The owner pointer of a live entry is good because a component's routines are stopped before it
  // is freed.
  for (auto& e : routines_)
    if (!e.dead && e.owner->object_ == &o) stopRoutine(e.id);
}

size_t Runtime::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.dead; }));
}

void Runtime::resumeRoutines(bool endOfFramePass) {
  const uint64_t pass = ++resumePass_;
  const uint64_t frame = Time::frameCount;
  // Routines started during the pass are left out; they have already run to their first wait.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    if (routines_[i].dead) continue;
    const RoutineWait& w = routines_[i].handle.promise().wait;
    bool ready = false;
    if (endOfFramePass) {
      // Each frame makes two passes. In end-of-frame pass 8, a wait noted in pass 7 is ready,
      // while a routine that waits again during pass 8 notes 8 and resumes in pass 10, so a loop
      // on endOfFrame() runs once a frame.
      ready = w.kind == WaitKind::EndOfFrame && w.sincePass < pass;
    } else if (w.sinceFrame < frame) {
      // The frame test above makes even a wait of 0 seconds last until the next frame.
      ready = w.kind == WaitKind::NextFrame || (w.kind == WaitKind::ScaledSeconds && Time::time >= w.until) ||
              (w.kind == WaitKind::RealSeconds && Time::realtime >= w.until);
    }
    if (!ready) continue;
    RoutineId id = routines_[i].id;
    Routine::Handle h = routines_[i].handle;
    runningRoutines_.push_back(id);
    h.resume();
    runningRoutines_.pop_back();
    // Looked up again, as the resumed routine may have grown the vector.
    RoutineEntry& e = routines_[i];
    if (!e.dead && h.done()) e.dead = true;
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  // If this pass was reached from inside a routine, whoever resumed that routine still holds an
  // index into the vector, so nothing may shift.
  if (runningRoutines_.empty()) std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead; });
}

void Runtime::invoke(Component& target, std::string method, float seconds) {
  invokes_.push_back({Ref<Component>(&target), std::move(method), Time::time + seconds, Time::frameCount});
}

void Runtime::cancelInvoke(const Component& target, std::string_view method) {
  // An empty method cancels every call to the target. Entries are only blanked here and erased by
  // runInvokes, which may be in the middle of its loop.
  for (auto& e : invokes_)
    if (e.target.get() == &target && (method.empty() || e.method == method)) e.target.reset();
}

bool Runtime::isInvoking(const Component& target, std::string_view method) const {
  for (auto& e : invokes_)
    if (e.target.get() == &target && e.method == method) return true;
  return false;
}

void Runtime::runInvokes() {
  size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    // A call asked for in this frame waits for the next, even with 0 seconds, so a method that
    // invokes itself cannot loop within a frame.
    if (!invokes_[i].target || invokes_[i].sinceFrame >= Time::frameCount || Time::time < invokes_[i].until) continue;
    // Target and method are taken out and the entry blanked before the call, because the method
    // may invoke again and move the vector, and a finished call must not read as pending.
    Ref<Component> target = invokes_[i].target;
    std::string method = std::move(invokes_[i].method);
    invokes_[i].target.reset();
    if (target->destroyed()) continue;
    // A wrong argument kind is not reported here, as call() has logged it already.
    if (target->call(method) == CallResult::NoSuchMethod)
      Log::warning("invoke: " + target->object().name + " has no method \"" + method + "\" callable by name");
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
}

}  // namespace tb
