/*
 * Opens the game's SDL window, keeps Screen informed of its pixel size and drives the runtime
 * frame by frame. run() measures real time and hands it to step(), which advances the runtime and
 * then pumps events if nothing did so during the frame. Events reach handleEvent() either way; a
 * close only sets a flag, which run() tests between frames. createRenderer() comes after open(),
 * as it needs the SDL window.
 */
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/BrowserPage.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Screen.h"

namespace tb {
namespace {
// Does not own the window: open() sets it and the destructor clears it.
Window* gCurrent = nullptr;
}

std::unique_ptr<Window> Window::open(const Options& o, std::string& error) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // We make pointers of mouse drags ourselves; SDL's mouse-made touches would double them.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Keeps a fullscreen window on screen when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(320, o.width), std::max(180, o.height), flags);
  if (!w->window_) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(w->window_, 320, 180);
  w->vsync_ = o.vsync;
  w->fullscreen_ = o.fullscreen;
  // A window opened in fullscreen has no earlier place to return to, so the first toggle centres
  // it at the requested size.
  w->windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(320, o.width), std::max(180, o.height)};
  gCurrent = w.get();
  return w;
}

Window::~Window() {
  // Left alone when a later window has already taken over as the current one.
  if (gCurrent == this) gCurrent = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

Window* Window::current() { return gCurrent; }

std::unique_ptr<Renderer2D> Window::createRenderer() {
  auto r = Renderer2D::forWindow(window_, vsync_);
  // Comes after the renderer is made, because its output size is preferred over the window's own
  // pixel size.
  updateScreenSize();
  return r;
}

void Window::updateScreenSize() {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  if (SDL_Renderer* r = SDL_GetRenderer(window_)) SDL_GetRendererOutputSize(r, &pw, &ph);
  else SDL_GetWindowSizeInPixels(window_, &pw, &ph);
  // Keeps the last good size when SDL reports none, so Screen never receives a zero from here.
  if (pw <= 0 || ph <= 0) return;
  // Pixels per window point: 2560 pixels across 1280 points gives 2.
  Screen::setSize(pw, ph, ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f);
}

// A borderless window over the whole display rather than the platform's fullscreen state: it
// needs no window manager to honour it, so the size SDL reports is the size on screen.
void Window::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  // Only a window opened in fullscreen carries SDL's own fullscreen state. It has to be left
  // first, or the size and position set below would not take hold.
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) SDL_SetWindowFullscreen(window_, 0);
  if (fullscreen_) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display{};
    // SDL gives -1 when it cannot tell the display, and the first one is used then. If the bounds
    // cannot be read, the flag is put back and the window stays as it was.
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) {
      fullscreen_ = false;
      return;
    }
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    // Size goes before position, because SDL centres a window by the size it has at that moment.
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  updateScreenSize();
}

void Window::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        updateScreenSize();
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closeRequested_ = true;
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, so holding F11 toggles once.
      if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) toggleFullscreen();
      break;
    default:
      break;
  }
}

void Window::step(Runtime& runtime, double dt) {
  // Cleared before the frame so that notePumped() speaks for this frame alone. If it stays false,
  // the queue is drained here; otherwise a close would never be noticed.
  pumped_ = false;
  runtime.advance(dt);
  if (!pumped_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e);
  }
}

#ifdef __EMSCRIPTEN__
// The browser paces frames and runs none while the tab is hidden; the cap keeps the frame after
// a hidden spell from being one long jump.
void Window::run(Runtime& runtime) {
  // The callback holds this window and the runtime by reference, so both must live as long as the
  // frames run.
  BrowserPage::runAnimationFrames([this, &runtime](double seconds) {
    step(runtime, std::min(seconds, 0.1));
    return !closeRequested_ && !Input::quitRequested();
  });
}
#else
void Window::run(Runtime& runtime) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const double target = 1.0 / 60.0;
  Uint64 last = SDL_GetPerformanceCounter();
  double dt = target;
  double reportAt = 5.0, sinceReport = 0;
  int framesSinceReport = 0;
  while (!closeRequested_ && !Input::quitRequested()) {
    step(runtime, dt);
    Uint64 now = SDL_GetPerformanceCounter();
    double spent = static_cast<double>(now - last) / static_cast<double>(freq);
    // Sleeps only when more than a millisecond is left, so a frame already paced by vsync passes
    // straight through. After 10 ms of work, 6.67 ms remain and the delay is cut to 6. The time is
    // then measured again, since a sleep can run long.
    if (spent < target - 0.001) {
      SDL_Delay(static_cast<Uint32>((target - spent) * 1000.0));
      now = SDL_GetPerformanceCounter();
      spent = static_cast<double>(now - last) / static_cast<double>(freq);
    }
    // The next frame is measured from here, so work and sleep both count and no time is lost
    // between frames.
    last = now;
    dt = std::min(spent, 0.1);
    // Adds the uncapped time, so stalls lower the reported rate: 300 frames in 5 seconds give 60.
    sinceReport += spent;
    if (++framesSinceReport, sinceReport >= reportAt) {
      Log::debug("window: " + std::to_string(static_cast<int>(framesSinceReport / sinceReport + 0.5)) +
                 " frames per second");
      sinceReport = 0;
      framesSinceReport = 0;
    }
  }
}
#endif

}  // namespace tb
