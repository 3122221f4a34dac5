/*
 * Replaces the global new and delete with counting versions, then records ten minutes of changing
 * input and expects the count not to move. The replacements apply to the whole program this is
 * linked into, not just to the test below. Each form of new ends in aligned_alloc and each form of
 * delete in free, so the two sides have to be changed together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/input/Input.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/TestWorld.h"

// Every allocation of this test program is counted, so a test can see whether code allocates.
// All forms of new and delete are replaced together, so each pair meets.
namespace {
// Constant-initialised, so it already works for allocations made while other globals are being
// constructed. It is atomic because any thread may allocate.
std::atomic<long> gAllocations{0};
void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  ++gAllocations;
  // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes at alignment 16
  // become (20 + 15) / 16 * 16 = 32. A size of zero stays zero here and is raised to one alignment
  // unit below, because new must not return null for it.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}
// The ordinary forms of new must throw on failure, while the nothrow forms call allocate directly
// and pass its null on.
void* allocateOrThrow(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  if (void* p = allocate(size, alignment)) return p;
  throw std::bad_alloc();
}
}  // namespace
void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace tb::test {
namespace {

// Ten minutes of frames at 60 per second, both recordings on, steering changing every frame.
TEST(RecordingAllocation, AFrameAllocatesNothing) {
  TestWorld world;
  EventSystem::install(world.runtime());
  auto* recorder = world.runtime().addSystem(std::make_unique<ReplayRecorder>(world.runtime(), "c", true));
  recorder->sceneUnloaded();  // both recordings start here
  constexpr int kFrames = 10 * 60 * 60;
  // Taken after the world, the recorder and its buffers exist, so only what the loop allocates is
  // counted.
  const long before = gAllocations;
  for (int i = 0; i < kFrames; ++i) {
    // Runs from -1 to 0.99 in steps of 0.01, so i = 150 gives 0.5. Neighbouring frames always
    // differ, which keeps the recorder from meeting unchanged steering.
    Input::setAxis("Horizontal", static_cast<float>(i % 200) / 100.0f - 1.0f);
    Input::setAxis("Vertical2", static_cast<float>(i % 7) / 7.0f);
    recorder->pollInput();
  }
  EXPECT_EQ(gAllocations - before, 0);
  EXPECT_EQ(recorder->run()->frameCount, static_cast<uint32_t>(kFrames));
  EXPECT_EQ(recorder->match().frameCount, static_cast<uint32_t>(kFrames));
  EXPECT_LE(recorder->match().frames.capacity(), ReplayRecorder::kReservedBytes) << "the buffer never grew";
}

}  // namespace
}  // namespace tb::test
