#pragma once
#include <functional>

namespace tb::BrowserPage {

// The page a browser build runs in. Elsewhere these do nothing.

// Hands the frame loop to the browser: `frame(seconds)` runs at each animation frame with the
// real seconds since the last one, until it returns false (the page then says the game has
// ended). Never returns; the caller's stack (and main's) is left as it is, so what they hold
// lives on.
void runAnimationFrames(std::function<bool(double seconds)> frame);
// Calls `changed(hidden)` at once, between frames, each time the page is hidden or shown again
// (the browser runs no frames while it is hidden). One listener; a new one replaces the last.
void onVisibilityChange(std::function<void(bool hidden)> changed);
// Starts writing the saved folders (the preference folder) back to the browser's persistent
// storage; a write asked for while one is under way follows it, so the last state is kept.
void saveStorage();

}  // namespace tb::BrowserPage
