/*
 * Keeps a process-wide list of Renderables and applies fades to object trees. Constructors append
 * and destructors blank their slot, so the list stays in creation order; fades walk an object's
 * components and then its children, and FadeTree remembers what that walk found.
 */
#include "engine/render/Renderable.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace tb {
namespace {
struct Registry {
  std::vector<Renderable*> list;
  size_t live = 0;
  uint64_t nextSerial = 1;
};
// Built on first use, so it exists even for a Renderable constructed during static initialisation.
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

Renderable::Renderable() {
  Registry& r = registry();
  // Compact when more than half the slots are empty; creation order is kept.
  if (r.list.size() > 64 && r.live * 2 < r.list.size()) {
    // Each moved entry needs its slot_ updated, or its destructor would blank another's slot. With
    // 100 slots and 40 live, the list shrinks to 40.
    size_t j = 0;
    for (Renderable* p : r.list)
      if (p) {
        p->slot_ = j;
        r.list[j++] = p;
      }
    r.list.resize(j);
  }
  slot_ = r.list.size();
  serial_ = r.nextSerial++;
  r.list.push_back(this);
  ++r.live;
}

Renderable::~Renderable() {
  Registry& r = registry();
  // Erasing instead would shift later entries and make their slot_ wrong.
  r.list[slot_] = nullptr;
  --r.live;
  if (r.live == 0) r.list.clear();
}

const std::vector<Renderable*>& Renderable::all() { return registry().list; }

static void collectFadables(const SceneObject& object, std::vector<Fadable*>& out) {
  for (auto& c : object.components())
    if (auto* f = componentCast<Fadable>(c.get()); f && !c->destroyed()) out.push_back(f);
  for (Transform* child : object.transform().children()) collectFadables(child->object(), out);
}

// The temporary FadeTree collects anew on every call; a fade that runs over many frames can keep
// its own to reuse the list.
void setFadeAlphaInTree(SceneObject& object, float alpha) { FadeTree().set(object, alpha); }

void FadeTree::set(SceneObject& object, float alpha) {
  // The cached pointers are reused only while both the object and its tree stamp match.
  if (object_ != &object || stamp_ != object.treeStamp()) {
    fadables_.clear();
    collectFadables(object, fadables_);
    object_ = &object;
    stamp_ = object.treeStamp();
  }
  for (Fadable* f : fadables_) f->setFadeAlpha(alpha);
}

static const Fadable* firstFadable(const SceneObject& object) {
  for (auto& c : object.components())
    if (auto* f = componentCast<const Fadable>(c.get()); f && !c->destroyed()) return f;
  for (Transform* child : object.transform().children())
    if (const Fadable* f = firstFadable(child->object())) return f;
  return nullptr;
}

// Reads just the first Fadable, parents before children, and gives 1 when there is none.
float fadeAlphaInTree(const SceneObject& object) {
  const Fadable* f = firstFadable(object);
  return f ? f->fadeAlpha() : 1.0f;
}

}  // namespace tb
