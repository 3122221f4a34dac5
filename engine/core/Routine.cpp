#include "engine/core/Routine.h"

#include <new>

namespace tb::detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept for reuse
struct FreeFrame {
  FreeFrame* next;
};
// Per thread, though routines only run on the frame's thread.
thread_local FreeFrame* tFree[kClasses] = {};

std::size_t sizeClass(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }
}  // namespace

void* allocateRoutineFrame(std::size_t bytes) {
  const std::size_t c = sizeClass(bytes);
  if (c == 0 || c > kClasses) return ::operator new(bytes);
  if (FreeFrame* f = tFree[c - 1]) {
    tFree[c - 1] = f->next;
    return f;
  }
  return ::operator new(c * kGrain);
}

void freeRoutineFrame(void* frame, std::size_t bytes) noexcept {
  const std::size_t c = sizeClass(bytes);
  if (c == 0 || c > kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = tFree[c - 1];
  tFree[c - 1] = f;
}

}  // namespace tb::detail
