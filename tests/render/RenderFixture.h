/*
 * Gives render tests a world with an offscreen renderer and helpers to read and compare its
 * pixels. The runtime owns the render system, and the fixture keeps a plain pointer to it for the
 * tests.
 */
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

namespace tb::test {

// A test world whose frames are drawn by the offscreen software renderer.
class RenderFixture : public ::testing::Test {
 protected:
  // Call it once per test, from SetUp. A failed ASSERT here returns from this method and leaves
  // render null.
  void makeRenderer(int w = 640, int h = 360) {
    auto r = Renderer2D::offscreen(w, h);
    ASSERT_NE(r, nullptr);
    render = world.runtime().addSystem(std::make_unique<RenderSystem>(world.runtime(), std::move(r)));
  }
  void SetUp() override { makeRenderer(); }

  // Needs a main camera in the world and a point inside its view.
  std::array<uint8_t, 4> pixelAtWorld(Vec2 p) {
    Camera* cam = Camera::main(world.runtime());
    Vec3 s = cam->worldToScreen(Vec3(p), Screen::size());
    return render->renderer().pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  TestWorld world;
  RenderSystem* render = nullptr;
};

// rgb is 0xRRGGBB. Channels are compared one by one within the tolerance and alpha is ignored; the
// subtraction is done in int, so it cannot wrap.
inline bool near(std::array<uint8_t, 4> px, uint32_t rgb, int tolerance = 6) {
  int c[3] = {static_cast<int>(rgb >> 16 & 255), static_cast<int>(rgb >> 8 & 255), static_cast<int>(rgb & 255)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(px[static_cast<size_t>(i)] - c[i]) > tolerance) return false;
  return true;
}

inline std::string hex(std::array<uint8_t, 4> px) {
  char b[16];
  std::snprintf(b, sizeof b, "#%02x%02x%02x", px[0], px[1], px[2]);
  return b;
}

}  // namespace tb::test
