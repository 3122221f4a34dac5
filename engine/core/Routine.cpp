#include "engine/core/Routine.h"

#include <new>

namespace tb::detail {
namespace {
constexpr std::size_t kGrain = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are kept for reuse
constexpr std::size_t kFirstBatch = 64;  // a class's first frames; later batches double what it has
struct FreeFrame {
  FreeFrame* next;
};
// Per thread, though routines only run on the frame's thread.
thread_local FreeFrame* tFree[kClasses] = {};
thread_local FreeFrame* tBatches = nullptr;
thread_local std::size_t tMade[kClasses] = {};

std::size_t sizeClass(std::size_t bytes) { return (bytes + kGrain - 1) / kGrain; }
}  // namespace

void* allocateRoutineFrame(std::size_t bytes) {
  const std::size_t c = sizeClass(bytes);
  if (c == 0 || c > kClasses) return ::operator new(bytes);
  if (!tFree[c - 1]) {
    // One allocation makes a batch, and batches double, so a growing fight seldom reaches the
    // heap for a frame. Its first grain links the batches, which stay for the thread's life.
    const std::size_t batch = tMade[c - 1] ? tMade[c - 1] : kFirstBatch;
    tMade[c - 1] += batch;
    auto* block = static_cast<char*>(::operator new(kGrain + batch * c * kGrain));
    tBatches = new (block) FreeFrame{tBatches};
    for (std::size_t i = 0; i < batch; ++i) {
      auto* f = reinterpret_cast<FreeFrame*>(block + kGrain + i * c * kGrain);
      f->next = tFree[c - 1];
      tFree[c - 1] = f;
    }
  }
  FreeFrame* f = tFree[c - 1];
  tFree[c - 1] = f->next;
  return f;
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
