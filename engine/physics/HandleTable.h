#pragma once
#include <cstdint>
#include <vector>

namespace tb {

// Generation-checked handles for Box2D user data: a stale handle reads as null, so a
// Box2D object never holds a pointer that can dangle.
template <class T>
class HandleTable {
 public:
  uint64_t add(T* item) {
    uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    slots_[i].item = item;
    return (static_cast<uint64_t>(slots_[i].generation) << 32) | (i + 1);
  }
  void remove(uint64_t handle) {
    if (!get(handle)) return;
    Slot& s = slots_[index(handle)];
    s.item = nullptr;
    ++s.generation;
    free_.push_back(index(handle));
  }
  T* get(uint64_t handle) const {
    if (handle == 0) return nullptr;
    uint32_t i = index(handle);
    if (i >= slots_.size()) return nullptr;
    const Slot& s = slots_[i];
    return s.generation == static_cast<uint32_t>(handle >> 32) ? s.item : nullptr;
  }
  template <class F>
  void forEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.item) f(s.item);
  }

 private:
  struct Slot {
    T* item = nullptr;
    uint32_t generation = 1;
  };
  static uint32_t index(uint64_t handle) { return static_cast<uint32_t>(handle & 0xffffffffu) - 1; }
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace tb
