// Per-frame cost of the runtime: behaviour updates and routine resumptions.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace {
// Runs up over the whole program and is not reset, so a reader takes the difference of two loads.
// Atomic because the replaced operator new serves every thread.
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocator, to show what starting a routine costs.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  ++gAllocations;
  // malloc(0) may return null, which would be taken for exhausted memory here, so a request for
  // zero bytes asks for one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Trivial : public tb::Behaviour {
 public:
  int ticks = 0;
  void update() override { ++ticks; }
};

class Waiter : public tb::Behaviour {
 public:
  long resumes = 0;
  // The loop has no end: a started routine waits again after each resumption, so the same routines
  // keep supplying work frame after frame.
  tb::Routine loop() {
    for (;;) {
      co_await tb::nextFrame();
      ++resumes;
    }
  }
};

void BM_Update2000Behaviours(benchmark::State& state) {
  tb::Time::resetForTests();
  tb::Runtime rt;
  for (int i = 0; i < 2000; ++i) rt.createObject("o")->addComponent<Trivial>();
  // An untimed first frame keeps one-time work on the new objects out of the measurement.
  rt.frame(1.0 / 60);
  for (auto _ : state) rt.frame(1.0 / 60);
  // The rate is updates per second and kInvert turns it into seconds per update: a 100 µs frame
  // over 2000 updates shows as 50 ns.
  state.counters["ns_per_update"] =
      benchmark::Counter(2000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Update2000Behaviours)->Unit(benchmark::kMicrosecond);

void BM_Resume1000Routines(benchmark::State& state) {
  tb::Time::resetForTests();
  tb::Runtime rt;
  auto* w = rt.createObject("w")->addComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) w->startRoutine(w->loop());
  rt.frame(1.0 / 60);
  for (auto _ : state) rt.frame(1.0 / 60);
  state.counters["ns_per_resume"] =
      benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

void BM_StartRoutine(benchmark::State& state) {
  tb::Time::resetForTests();
  tb::Runtime rt;
  auto* w = rt.createObject("w")->addComponent<Waiter>();
  long allocations = 0, starts = 0;
  for (auto _ : state) {
    // The difference spans both creating the coroutine in loop() and handing it to startRoutine.
    long before = gAllocations.load();
    tb::RoutineId id = w->startRoutine(w->loop());
    allocations += gAllocations.load() - before;
    ++starts;
    // Stopping the routine and the occasional frame come after the count and with the clock
    // paused, so neither figure includes them.
    state.PauseTiming();
    w->stopRoutine(id);
    if (starts % 512 == 0) rt.frame(1.0 / 60);  // lets the runtime drop stopped entries
    state.ResumeTiming();
  }
  state.counters["allocations_per_start"] = static_cast<double>(allocations) / static_cast<double>(starts);
}
BENCHMARK(BM_StartRoutine);

}  // namespace

BENCHMARK_MAIN();
