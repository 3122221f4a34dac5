#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace tb {

using RoutineId = uint64_t;

namespace detail {
// Coroutine frames of routines come from size-class free lists, so starting a short routine
// in a steady frame reuses a frame instead of reaching the heap.
void* allocateRoutineFrame(std::size_t bytes);
void freeRoutineFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame };

struct RoutineWait {
  WaitKind kind = WaitKind::None;
  double until = 0;          // clock value to reach, for the two timed waits
  uint64_t sinceFrame = 0;   // the frame in which the wait began
  uint64_t sincePass = 0;    // the resume pass during which it began (end-of-frame waits)
};

// A timed routine: a C++20 coroutine that a component starts and the runtime resumes.
// Write it as a member returning Routine and `co_await` one of the waits below.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    static void* operator new(std::size_t bytes) { return detail::allocateRoutineFrame(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { detail::freeRoutineFrame(frame, bytes); }
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_{};
};

namespace detail {
double scaledClock();
double realClock();
uint64_t frameNumber();
uint64_t resumePass();

struct Wait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = h.promise().wait;
    w.kind = kind;
    w.sinceFrame = frameNumber();
    w.sincePass = resumePass();
    w.until = kind == WaitKind::ScaledSeconds ? scaledClock() + seconds
              : kind == WaitKind::RealSeconds ? realClock() + seconds
                                              : 0.0;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled seconds: does not advance while Time::scale is 0. Resumes in a later frame.
inline detail::Wait waitSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
// Real seconds: notes the real clock and checks it once per frame until `seconds` have passed.
inline detail::Wait waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes in the next frame, after update().
inline detail::Wait nextFrame() { return {WaitKind::NextFrame, 0}; }
// Resumes after this frame has been rendered.
inline detail::Wait endOfFrame() { return {WaitKind::EndOfFrame, 0}; }

}  // namespace tb
