#include "engine/platform/BrowserPage.h"

#ifdef __EMSCRIPTEN__
#include <SDL.h>
#include <emscripten.h>

#include <utility>
#endif

namespace tb::BrowserPage {

#ifdef __EMSCRIPTEN__
namespace {
std::function<void(bool)>& listener() {
  static std::function<void(bool)> fn;
  return fn;
}

void visibilityChanged(int hidden) {
  if (listener()) listener()(hidden != 0);
}
}  // namespace

void runAnimationFrames(std::function<bool(double seconds)> frame) {
  struct Loop {
    std::function<bool(double)> frame;
    Uint64 last;
  };
  static Loop loop;
  loop = {std::move(frame), SDL_GetPerformanceCounter()};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        Loop& l = *static_cast<Loop*>(arg);
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds = static_cast<double>(now - l.last) / static_cast<double>(SDL_GetPerformanceFrequency());
        l.last = now;
        if (l.frame(seconds)) return;
        emscripten_cancel_main_loop();
        // A page cannot close its tab; it says the game has ended instead (app/web/shell.html).
        EM_ASM({
          if (Module.onGameEnded) Module.onGameEnded();
        });
      },
      &loop, 0, 1);
}

// A listener of the page's own: SDL drops every listener of emscripten's on the document each
// time it remakes its window.
void onVisibilityChange(std::function<void(bool hidden)> changed) {
  static bool registered = false;
  listener() = std::move(changed);
  if (registered) return;
  registered = true;
  EM_ASM(
      {
        document.addEventListener('visibilitychange', function() { dynCall('vi', $0, [document.hidden ? 1 : 0]); });
      },
      &visibilityChanged);
}

// Module.saveStorage comes from the page's start-up script (app/web/pre.js).
void saveStorage() {
  EM_ASM({
    if (Module.saveStorage) Module.saveStorage();
  });
}
#else
void runAnimationFrames(std::function<bool(double seconds)>) {}
void onVisibilityChange(std::function<void(bool hidden)>) {}
void saveStorage() {}
#endif

}  // namespace tb::BrowserPage
