#pragma once
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace tb {

class Renderer2D;
class Runtime;

// The game's SDL window: resizable, landscape, high-DPI aware, F11 toggles fullscreen.
// Its renderer (made by createRenderer) draws at the window's pixel size, so the view's
// width follows the window's shape. One window at a time.
class Window {
 public:
  struct Options {
    std::string title = "Tumble Brawl";
    int width = 1280;   // window points
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
  };
  // Null with `error` set when SDL cannot open a window.
  static std::unique_ptr<Window> open(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  static Window* current();
  SDL_Window* sdl() const { return window_; }

  // A renderer for this window (vsync as opened); the window must outlive it.
  std::unique_ptr<Renderer2D> createRenderer();

  // Called for every pumped event (the InputSystem does it): resizes, F11, close.
  void handleEvent(const SDL_Event& event);
  void toggleFullscreen();
  bool isFullscreen() const { return fullscreen_; }
  bool closeRequested() const { return closeRequested_; }
  void requestClose() { closeRequested_ = true; }
  // Refreshes Screen's pixel size and pixels-per-point from the window.
  void updateScreenSize();

  // Runs frames of real (measured) time until the window is closed, at most 60 per second
  // (vsync paces it where the driver has it; otherwise the loop sleeps). Each frame's time
  // is capped at 0.1 s so a stall does not turn into a jump. Events are pumped by the
  // runtime's InputSystem; without one, this loop pumps them itself. A pacer of the runtime
  // (a replay) may run other frames than these. In a browser the page's animation frames
  // drive the frames and this call never returns.
  void run(Runtime& runtime);
  // Marks that this frame's events were pumped (by the InputSystem).
  void notePumped() { pumped_ = true; }

 private:
  Window() = default;
  // One frame of `dt` seconds, then the events nobody pumped.
  void step(Runtime& runtime, double dt);
  SDL_Window* window_ = nullptr;
  bool vsync_ = true;
  bool fullscreen_ = false;
  struct {
    int x = 0, y = 0, w = 0, h = 0;
  } windowed_;  // where the window was before it filled the display
  bool closeRequested_ = false;
  bool pumped_ = false;
};

}  // namespace tb
