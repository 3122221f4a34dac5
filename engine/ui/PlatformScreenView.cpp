/*
 * Paints whichever platform screen is up and takes the presses meant for it. draw() asks
 * HouseVideo first and GameService second, and closeByKey() tests them in the same order, so the
 * screen that closes is the one on view. Nothing is remembered here between frames: the picture is
 * worked out anew from the video's clock or from the service's boards. Drawing and hit testing
 * both take the close button from closeButton(), which keeps them in step.
 */
#include "engine/ui/PlatformScreenView.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/platform/GameService.h"
#include "engine/platform/HouseVideo.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace tb {
namespace {

// One below the largest int, which leaves a single order free above these screens. All drawing
// here shares this order, so what overlaps depends on the sequence of the calls: backgrounds
// first, then panels, then their text.
const DrawOrder kTop = DrawOrder::screen(INT_MAX - 1, "UI");

struct Slide {
  const char* title;
  const char* line;
  // Used twice: at full strength for the gradient and at 45% brightness for the box painted under
  // it.
  Color sky;
};
// The house advert: our own modes, one slide each.
const std::array<Slide, 4> kSlides{{
    {"CLASSIC", "Fists, feet and heads. Knock them all out!", {0.16f, 0.35f, 0.78f, 1}},
    {"WEAPON", "Swords, axes and pistols lie about the arena", {0.62f, 0.2f, 0.22f, 1}},
    {"BOXER", "Gloves on: trade blows in the ring", {0.2f, 0.52f, 0.3f, 1}},
    {"ENDLESS", "How many can you knock out?", {0.42f, 0.24f, 0.62f, 1}},
}};

// Scale of the layout, 1 when the shorter side is 1080 pixels: 1920x1080 gives 1, 1280x720 gives
// 0.667. closeButton() repeats this formula, so change both together or the button no longer
// matches the rest.
float unitOf(const Painter& p) { return std::min(p.width(), p.height()) / 1080.f; }

TextStyle style(float pixels, Color color = Color::white(), FontFace face = FontFace::Bold) {
  TextStyle s;
  s.pixelSize = pixels;
  s.color = color;
  s.face = face;
  return s;
}

void drawCloseButton(Painter& p, const char* label) {
  ScreenRect r = PlatformScreenView::closeButton(static_cast<float>(p.width()), static_cast<float>(p.height()));
  p.panel(r, r.h / 2, {0, 0, 0, 0.55f}, kTop);
  p.text(label, r, style(r.h * 0.42f), kTop);
}

// A stick figure swinging its arms: `swing` is the phase, `facing` 1 or -1.
void stickFigure(Painter& p, Vec2 hip, float size, float swing, float facing, Color c) {
  const float w = size * 0.09f;
  Vec2 neck{hip.x, hip.y + size * 0.55f};
  p.line(hip, neck, w, c, kTop);
  p.quad(SpriteId::Circle, {neck.x, neck.y + size * 0.2f}, {size * 0.3f, size * 0.3f}, 0, c, kTop);
  for (float side : {-1.f, 1.f}) {
    // The arms are 2.8 radians apart in phase, so one rises while the other falls. The angle stays
    // within 0.9 radians of level, which keeps each hand between 0.28 and 0.45 of the size away
    // from the neck sideways.
    float a = 0.9f * std::sin(swing + side * 1.4f);
    Vec2 hand{neck.x + facing * size * 0.45f * std::cos(a) * side, neck.y - size * 0.05f + size * 0.4f * std::sin(a)};
    p.line(neck, hand, w, c, kTop);
    Vec2 foot{hip.x + side * size * 0.22f + 0.08f * size * std::sin(swing + side), hip.y - size * 0.55f};
    p.line(hip, foot, w, c, kTop);
  }
}

void drawVideo(Painter& p, const HouseVideo::State& video) {
  const float W = static_cast<float>(p.width()), H = static_cast<float>(p.height()), u = unitOf(p);
  const double t = HouseVideo::elapsed();
  // Returns before any slide or countdown is drawn, but still draws the close button so that the
  // player has a way out.
  if (video.failing) {
    p.rect(SpriteId::Box, {0, 0, W, H}, {0.05f, 0.05f, 0.07f, 1}, kTop);
    p.text("This video could not be played", {0, H * 0.45f, W, H * 0.1f}, style(54 * u), kTop);
    drawCloseButton(p, "X");
    return;
  }
  // Splits the running time evenly among the slides: in a 20 second video, t = 12 gives 12 / 20 *
  // 4 = 2.4, so slide 2 (BOXER). At t = 20 the result would be 4, one past the end, and min()
  // holds it at 3. The division needs a length above zero.
  const size_t index = std::min(kSlides.size() - 1, static_cast<size_t>(t / video.seconds * kSlides.size()));
  const Slide& slide = kSlides[index];
  p.rect(SpriteId::Box, {0, 0, W, H}, {slide.sky.r * 0.45f, slide.sky.g * 0.45f, slide.sky.b * 0.45f, 1}, kTop);
  p.rect(SpriteId::Gradient, {0, 0, W, H}, slide.sky, kTop);
  p.rect(SpriteId::Box, {0, 0, W, H * 0.18f}, {0.1f, 0.1f, 0.14f, 1}, kTop);
  // Two fighters trading blows in the middle of the picture.
  const float swing = static_cast<float>(t * 7.0);
  // The feet are 0.55 of the size below the hip, so a hip at 0.58 of the size above the ground
  // strip (0.18 of the height) leaves them just over its edge. The lean has opposite signs for the
  // two figures, so they close in and draw apart together.
  const float size = H * 0.32f, lean = size * 0.08f * std::sin(swing * 0.5f);
  stickFigure(p, {W * 0.4f + lean, H * 0.18f + size * 0.58f}, size, swing, 1, Color::white());
  stickFigure(p, {W * 0.6f - lean, H * 0.18f + size * 0.58f}, size, swing + 3.1f, -1, {1, 0.85f, 0.3f, 1});
  const float pop = 1.0f + 0.06f * std::sin(static_cast<float>(t * 4.0));
  // The point given is the centre of the title's rectangle (0.74 + 0.12 / 2 = 0.8 of the height),
  // so the title pulses in place between 94% and 106%. The transform must be popped before the
  // next text, or that would pulse too.
  p.pushTransform({W / 2, H * 0.8f}, 0, {pop, pop});
  p.text(slide.title, {0, H * 0.74f, W, H * 0.12f}, [&] {
    TextStyle s = style(110 * u);
    s.outlineColor = {0, 0, 0, 0.6f};
    s.outlinePixels = 4 * u;
    return s;
  }(), kTop);
  p.popTransform();
  p.text(slide.line, {0, H * 0.66f, W, H * 0.07f}, style(40 * u, Color::white(), FontFace::Regular), kTop);
  p.text("TUMBLE BRAWL  -  play every mode now", {0, H * 0.04f, W, H * 0.1f}, style(42 * u, {1, 0.9f, 0.4f, 1}), kTop);
  // The advert's label and countdown, as a rewarded video carries them.
  ScreenRect badge{30 * u, H - 100 * u, 300 * u, 70 * u};
  p.panel(badge, 35 * u, {0, 0, 0, 0.55f}, kTop);
  p.text("Ad - " + video.network, badge, style(28 * u, Color::white(), FontFace::Regular), kTop);
  // Rounded up, so 0.2 seconds left still reads 1, and 0 appears only once no time remains.
  const int left = static_cast<int>(std::ceil(HouseVideo::remaining()));
  ScreenRect count{badge.x + badge.w + 20 * u, badge.y, 70 * u, 70 * u};
  p.quad(SpriteId::Circle, count.center(), {count.w, count.h}, 0, {0, 0, 0, 0.55f}, kTop);
  p.text(std::to_string(left), count, style(36 * u), kTop);
  p.text("Reward in " + std::to_string(left) + " s", {count.x + count.w + 16 * u, count.y, 360 * u, count.h}, [&] {
    TextStyle s = style(30 * u, Color::white(), FontFace::Regular);
    s.align = TextAlign::Left;
    return s;
  }(), kTop);
  // The clamp keeps the bar within the screen's width if the clock runs past the video's length.
  const float done = static_cast<float>(std::clamp(t / video.seconds, 0.0, 1.0));
  p.rect(SpriteId::Box, {0, 0, W, 10 * u}, {0, 0, 0, 0.5f}, kTop);
  p.rect(SpriteId::Box, {0, 0, W * done, 10 * u}, {1, 0.85f, 0.25f, 1}, kTop);
  drawCloseButton(p, "X");
}

void drawLeaderboards(Painter& p) {
  const GameService& service = GameService::instance();
  const float W = static_cast<float>(p.width()), H = static_cast<float>(p.height()), u = unitOf(p);
  p.rect(SpriteId::Box, {0, 0, W, H}, {0.07f, 0.08f, 0.12f, 1}, kTop);
  p.text("LEADERBOARDS", {0, H * 0.84f, W, H * 0.1f}, style(80 * u, {1, 0.85f, 0.3f, 1}), kTop);
  p.text(service.signedIn() ? "Signed in as " + service.playerName() : "Not signed in: no network connection",
         {0, H * 0.77f, W, H * 0.06f}, style(34 * u, {0.8f, 0.85f, 0.95f, 1}, FontFace::Regular), kTop);
  const auto& boards = service.boards();
  if (boards.empty()) {
    p.text(service.signedIn() ? "No scores yet" : "Sign in to see your scores", {0, H * 0.45f, W, H * 0.1f},
           style(44 * u, Color::white(), FontFace::Regular), kTop);
  }
  // On a 1920x1080 screen this is min(806, 700) = 700. Two boards then take 2 * 700 + 40 = 1440
  // pixels and start at x = 240, which centres them. The 42% cap lets two columns still fit side
  // by side on a narrow screen.
  const float columnW = std::min(W * 0.42f, 700 * u);
  const float gap = 40 * u;
  // The size is unsigned, so without the test for an empty list, size() - 1 would wrap round to a
  // huge number.
  const float total = boards.size() * columnW + (boards.empty() ? 0 : (boards.size() - 1) * gap);
  float x = (W - total) / 2;
  for (const GameService::Board& board : boards) {
    ScreenRect card{x, H * 0.12f, columnW, H * 0.6f};
    p.panel(card, 24 * u, {1, 1, 1, 0.08f}, kTop);
    p.text(board.id, {card.x, card.y + card.h - 90 * u, card.w, 70 * u}, style(40 * u), kTop);
    // The first run is shown as the best one, which relies on the list being ordered best first.
    const std::string best = board.best.empty() ? "-" : std::to_string(board.best.front().score);
    p.text(best, {card.x, card.y + card.h - 210 * u, card.w, 110 * u}, style(96 * u, {1, 0.85f, 0.3f, 1}), kTop);
    p.text("Best runs", {card.x, card.y + card.h - 270 * u, card.w, 50 * u},
           style(28 * u, {0.75f, 0.8f, 0.9f, 1}, FontFace::Regular), kTop);
    // Rows go downwards from here, 52 units apart. At 1920x1080 the card is 648 high and the first
    // row lies 328 above its base, which leaves room for seven rows, the last at 16.
    float y = card.y + card.h - 320 * u;
    for (size_t i = 0; i < board.best.size(); ++i, y -= 52 * u) {
      const GameService::Run& run = board.best[i];
      char date[16];
      // A date such as 2024-01-31 needs 11 bytes with its terminator; a longer result would be cut
      // to the buffer's size.
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", run.date.year, run.date.month, run.date.day);
      std::string line = std::to_string(i + 1) + ".  " + std::to_string(run.score) + "     " + date;
      p.text(line, {card.x, y, card.w, 48 * u}, style(32 * u, Color::white(), FontFace::Regular), kTop);
    }
    x += columnW + gap;
  }
  drawCloseButton(p, "X");
}

}  // namespace

bool PlatformScreenView::covering() { return HouseVideo::showing() || GameService::instance().screenShown(); }

// y grows upwards, so subtracting from the height puts the button in the top right corner: at
// 1920x1080 it is a 96 pixel square at (1794, 954). Drawing passes the painter's size and press()
// the Screen's, so the two sizes must agree for a press to hit what is seen.
ScreenRect PlatformScreenView::closeButton(float width, float height) {
  const float u = std::min(width, height) / 1080.f, side = 96 * u;
  return {width - side - 30 * u, height - side - 30 * u, side, side};
}

void PlatformScreenView::draw(Painter& p) {
  if (auto video = HouseVideo::current()) drawVideo(p, *video);
  else if (GameService::instance().screenShown()) drawLeaderboards(p);
}

int PlatformScreenView::attach(RenderSystem& renderSystem) {
  return renderSystem.addDrawer(&PlatformScreenView::draw);
}

bool PlatformScreenView::press(Vec2 screen) {
  if (!covering()) return false;
  if (closeButton(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())).contains(screen))
    closeByKey();
  return true;
}

// One call closes at most one screen. If both are up, the video goes first and the leaderboard
// needs another call.
bool PlatformScreenView::closeByKey() {
  if (HouseVideo::showing()) HouseVideo::close();
  else if (GameService::instance().screenShown()) GameService::instance().closeScreen();
  else return false;
  return true;
}

}  // namespace tb
