#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"

namespace tb {

class ContentLoader;

// The world of scene objects and the frame driver. One runtime is current at a time
// (the app's, or a test fixture's); game code reaches it through the static helpers
// of SceneManager or through any object's runtime().
class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* current();

  // One frame; realSeconds is the real time since the last frame (a fixed step when headless).
  void frame(double realSeconds);
  // The real seconds the last frame() was given.
  double frameSeconds() const { return frameSeconds_; }

  // Frame loops call advance() once a pass. It runs one frame of realSeconds, unless a pacer
  // took over the clock: a replay then runs its recorded frames at its own pace.
  class Pacer {
   public:
    virtual ~Pacer() = default;
    virtual void advance(double realSeconds) = 0;
  };
  void advance(double realSeconds);
  void setPacer(Pacer* pacer) { pacer_ = pacer; }
  Pacer* pacer() const { return pacer_; }

  // Objects. A new object is active and at the root; its awake/onEnable run at once.
  SceneObject* createObject(std::string name, SceneObject* parent = nullptr);
  // Destruction happens at the end of the frame, or after delaySeconds of scaled time.
  void destroy(SceneObject* object, float delaySeconds = 0);
  void destroy(Component* component);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }

  // Finds among active objects.
  SceneObject* findWithTag(std::string_view tag) const;
  std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
  // "Name", "Parent/Child" or "/Root/Child"; active objects only.
  SceneObject* find(std::string_view path) const;
  template <class T>
  std::vector<T*> findAllOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (SceneObject* r : roots_) r->getComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* findOfType() const {
    for (SceneObject* r : roots_)
      if (T* t = r->getComponentInChildren<T>()) return t;
    return nullptr;
  }

  // Systems take part in every frame, in the order added.
  template <class T>
  T* addSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    systems_.push_back(std::move(system));
    systemLookups_.clear();
    return raw;
  }
  // Remembered per type until the systems change: widgets and scripts ask every frame.
  template <class T>
  T* system() const {
    const std::type_info* type = &typeid(T);
    for (const SystemLookup& l : systemLookups_)
      if (l.type == type) return static_cast<T*>(l.found);
    T* found = nullptr;
    for (auto& s : systems_)
      if ((found = dynamic_cast<T*>(s.get()))) break;
    systemLookups_.push_back({type, found});
    return found;
  }

  // Scenes. A load replaces the scene at the end of the frame.
  void setContent(ContentLoader* loader) { content_ = loader; }
  ContentLoader* content() const { return content_; }
  void loadScene(std::string_view name);
  void loadScene(int buildIndex);
  // Loads right now, outside a frame (start-up and tests). False, with errors logged, if it
  // failed; the old scene is then kept.
  bool loadSceneNow(std::string_view name);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneIndex_; }
  uint64_t scenesLoaded() const { return scenesLoaded_; }
  // Copies a template from content/resources/ into the scene; null (and a log line) if it is missing or broken.
  // Position and rotation are world values; one not given keeps the template root's own (local to parent).
  SceneObject* instantiate(std::string_view templateName, SceneObject* parent = nullptr);
  SceneObject* instantiate(std::string_view templateName, Vec3 position, std::optional<float> rotation = std::nullopt,
                           SceneObject* parent = nullptr);

  // Used by the content loader: objects built outside the scene, then attached in one go.
  SceneObject* createDetached(std::string name);
  void attach(SceneObject* root, SceneObject* parent);
  // Attaches several roots as one load: all of them exist before the first awake, then every
  // awake runs, then every onEnable.
  void attach(std::span<SceneObject* const> roots, SceneObject* parent);
  void discardDetached(SceneObject* root);

  // Routines (Component::startRoutine is the usual entry).
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutines(const Component& owner);
  size_t routineCount() const;

  void invoke(Component& target, std::string method, float seconds);
  void cancelInvoke(const Component& target, std::string_view method);
  bool isInvoking(const Component& target, std::string_view method) const;

  // Internal to the core: lifecycle transitions.
  void componentAdded(Component& c);
  void behaviourEnabledChanged(Component& c);
  void objectActiveChanged(SceneObject& o);
  void hierarchyChanged(SceneObject& o);
  // A new tree stamp for the object and each ancestor (SceneObject::treeStamp).
  void treeChanged(SceneObject& o);
  uint64_t resumePass() const { return resumePass_; }
  void layerChanged() { ++layerChanges_; }
  // Counts of layer changes and re-parentings, so per-step checks of either can be skipped.
  uint64_t layerChanges() const { return layerChanges_; }
  uint64_t hierarchyChanges() const { return hierarchyChanges_; }
  // A number never handed out before by this runtime.
  uint64_t newStamp() { return nextOrder_++; }
  // A new components stamp for the object (SceneObject::componentsStamp).
  void componentsChanged(SceneObject& o) {
    o.componentsStamp_ = newStamp();
    ++componentChanges_;
  }
  // Moves whenever any object's component list or a component's muted contact hooks change, so
  // a cache taken when it had some value knows neither changed while it still has it.
  uint64_t componentChanges() const { return componentChanges_; }
  // Live, started components overriding the hook (hook::FixedUpdate, Update or LateUpdate).
  size_t hookListSize(uint16_t frameHook) const;

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Component* owner;
    RoutineId id;
    bool dead;
  };
  struct InvokeEntry {
    Ref<Component> target;
    std::string method;
    double until;
    uint64_t sinceFrame;
  };
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double until;
  };

  SceneObject* copyTemplate(std::string_view templateName, std::optional<Vec3> position, std::optional<float> rotation,
                            SceneObject* parent);
  void flushStarts();
  void resumeRoutines(bool endOfFramePass);
  void runInvokes();
  void processDestruction();
  void performSceneLoad();
  void collectTree(SceneObject* o, std::vector<SceneObject*>& out);
  void activateTree(SceneObject* o);
  void markActive(SceneObject* root, std::vector<SceneObject*>& list);
  void enableActivated(const std::vector<SceneObject*>& list, size_t from, size_t to);
  void markInactive(SceneObject* root);
  void deactivateTree(SceneObject* o);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void destroyNow(SceneObject* o);
  void setInScene(SceneObject* o, bool inScene);
  void destroyComponentNow(Component& c);
  void stopRoutinesOfObject(const SceneObject& o);
  void freeObject(SceneObject* o);
  bool markFreed(SceneObject& o);  // the tree as freed; whether any of its components waits to start
  void releaseObject(SceneObject* o);
  void list(Component& c);
  void unlist(Component& c);
  void forget(Component& c);
  void insertListed(Component& c);
  void settleLists();
  struct Listed {
    uint64_t order;
    Component* component;  // null once forgotten, until the next sweep
  };
  template <void (Component::*Hook)()>
  void runPass(std::vector<Listed>& list);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  // The live, started components overriding each frame hook, in creation order. While a pass
  // runs they only lose entries (null or unlisted); additions wait in listedLater_.
  std::vector<Listed> fixedUpdates_, updates_, lateUpdates_;
  std::vector<Component*> listedLater_;
  bool inPass_ = false;
  bool listsDirty_ = false;
  uint64_t nextOrder_ = 1;
  uint64_t layerChanges_ = 0;
  uint64_t componentChanges_ = 0;
  uint64_t hierarchyChanges_ = 0;
  std::vector<SceneObject*> scratchObjects_;
  std::vector<Ref<SceneObject>> destroying_;  // tree walks of activation and destruction, used as a stack
  std::vector<Component*> startQueue_;
  std::vector<Component*> snapshot_;
  std::vector<std::unique_ptr<System>> systems_;
  struct SystemLookup {
    const std::type_info* type;
    void* found;
  };
  mutable std::vector<SystemLookup> systemLookups_;
  std::vector<RoutineEntry> routines_;
  std::vector<InvokeEntry> invokes_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  ContentLoader* content_ = nullptr;
  std::string sceneName_;
  int sceneIndex_ = -1;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  uint64_t scenesLoaded_ = 0;
  uint64_t nextRoutineId_ = 1;
  double accumulator_ = 0;
  double frameSeconds_ = 0;
  Pacer* pacer_ = nullptr;
  Runtime* previous_ = nullptr;
  std::vector<RoutineId> runningRoutines_;
  uint64_t resumePass_ = 1;
};

// Static access to the current runtime's scenes, the way game code asks for them.
struct SceneManager {
  static void load(std::string_view name) { Runtime::current()->loadScene(name); }
  static void load(int buildIndex) { Runtime::current()->loadScene(buildIndex); }
  static const std::string& activeSceneName() { return Runtime::current()->sceneName(); }
  static int activeSceneIndex() { return Runtime::current()->sceneBuildIndex(); }
};

// Shorthands used everywhere in game code.
inline SceneObject* instantiate(std::string_view templateName, SceneObject* parent = nullptr) {
  return Runtime::current()->instantiate(templateName, parent);
}
inline SceneObject* instantiate(std::string_view templateName, Vec3 position, std::optional<float> rotation = std::nullopt,
                                SceneObject* parent = nullptr) {
  return Runtime::current()->instantiate(templateName, position, rotation, parent);
}
inline void destroy(SceneObject* o, float delaySeconds = 0) { Runtime::current()->destroy(o, delaySeconds); }

}  // namespace tb
