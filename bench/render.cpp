// One rendered frame of a busy fight, drawn offscreen at 1280 x 720 by the software renderer:
// 40 ragdolls of 15 sprites (600 sprites) and 300 particles. Reports CPU time per frame and the
// number of draw submissions, against a baseline that hands the same quads to SDL in one
// prebuilt call (the rasteriser's own cost), and the same frame with 40 real fighter templates.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/content/ContentLoader.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace tb;

constexpr int kWidth = 1280, kHeight = 720;

void addSprite(SceneObject* o, const char* sprite, Color c, int order) {
  auto* s = o->addComponent<SpriteRenderer>();
  s->sprite = sprite;
  s->color = c;
  s->sortingLayer = "Fighters";
  s->orderInLayer = order;
}

SceneObject* limb(Runtime& rt, SceneObject* parent, Vec2 pos, float rot, Vec2 scale, const char* sprite, Color c,
                  int order) {
  SceneObject* o = rt.createObject("Limb", parent);
  o->transform().setLocalPosition(pos);
  o->transform().setLocalRotation(rot);
  o->transform().setLocalScale({scale.x, scale.y, 1});
  addSprite(o, sprite, c, order);
  return o;
}

// A stick figure of 15 sprites in a hierarchy three deep, like a fighter's limbs.
void ragdoll(Runtime& rt, Vec2 at, float tilt, Color c) {
  SceneObject* root = rt.createObject("Ragdoll");
  root->transform().setLocalPosition(at);
  root->transform().setLocalRotation(tilt);
  SceneObject* body = limb(rt, root, {0, 0}, 0, {1.5f, 2.6f}, "roundedBar", c, 0);
  limb(rt, body, {0, 0.72f}, 0, {0.75f, 0.45f}, "circle", c, 1);                   // head
  limb(rt, body, {0.12f, 0.76f}, 0, {0.12f, 0.06f}, "circle", Color::white(), 2);  // eye
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    SceneObject* upperArm = limb(rt, body, {0.45f * s, 0.2f}, 30 * s, {0.3f, 0.5f}, "roundedBar", c, -1);
    SceneObject* lowerArm = limb(rt, upperArm, {0, -0.9f}, -20 * s, {1, 1}, "roundedBar", c, -1);
    limb(rt, lowerArm, {0, -0.6f}, 0, {1.3f, 0.5f}, "circle", c, 0);  // hand
    SceneObject* upperLeg = limb(rt, body, {0.25f * s, -0.55f}, 10 * s, {0.3f, 0.5f}, "roundedBar", c, -1);
    SceneObject* lowerLeg = limb(rt, upperLeg, {0, -0.9f}, -5 * s, {1, 1}, "roundedBar", c, -1);
    limb(rt, lowerLeg, {0.3f * s, -0.55f}, 0, {1.6f, 0.35f}, "roundedBar", c, 0);  // foot
  }
  limb(rt, root, {0, -3.6f}, 0, {3, 0.3f}, "softDot", {0, 0, 0, 0.4f}, -5);  // shadow
}

struct Scene {
  Runtime runtime;
  RenderSystem* render = nullptr;
  std::unique_ptr<ContentLoader> content;

  explicit Scene(bool realFighters) {
    Time::resetForTests();
    auto r = Renderer2D::offscreen(kWidth, kHeight);
    render = runtime.addSystem(std::make_unique<RenderSystem>(runtime, std::move(r)));
    SceneObject* cam = runtime.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setLocalPosition({0, 0, -10});
    cam->addComponent<Camera>()->orthographicSize = 30;
    if (realFighters) {
      content = std::make_unique<ContentLoader>(std::filesystem::path(TB_SOURCE_DIR) / "content");
      std::vector<ContentError> errors;
      content->init(errors);
      runtime.setContent(content.get());
      runtime.addSystem(std::make_unique<PhysicsSystem>(runtime));
    }
    for (int i = 0; i < 40; ++i) {
      Vec2 at{-46.0f + static_cast<float>(i % 8) * 13.0f, -22.0f + static_cast<float>(i / 8) * 11.0f};
      if (realFighters)
        runtime.instantiate(i % 2 ? "fighters/Enemy" : "fighters/Player", Vec3(at));
      else
        ragdoll(runtime, at, static_cast<float>(i * 37 % 90) - 45, {0.3f + 0.015f * static_cast<float>(i), 0.5f, 0.9f, 1});
    }
    for (int i = 0; i < 10; ++i) {
      SceneObject* fx = runtime.createObject("Sparks");
      fx->transform().setLocalPosition({-40.0f + 9.0f * static_cast<float>(i), 5.0f * static_cast<float>(i % 3)});
      auto* p = fx->addComponent<ParticleSystem>();
      p->playOnEnable = false;
      p->lifetime = {100, 100};
      p->startSize = {0.4f, 1.2f};
      p->speed = {1, 6};
      p->endColor = {1, 0.5f, 0.1f, 0.6f};
      p->emit(30);
      p->simulate(0.3f);
    }
  }
};

// Draws frames of the scene and reports what the last one submitted.
void drawFrames(benchmark::State& state, bool fighterTemplates) {
  Scene scene(fighterTemplates);
  scene.render->drawFrame();
  for (auto _ : state) scene.render->drawFrame();
  const RenderStats& s = scene.render->stats();
  state.counters["submissions"] = s.submissions;
  state.counters["quads"] = s.quads;
  state.counters["items"] = s.items;
}

void BM_Frame40RagdollsAnd300Particles(benchmark::State& state) { drawFrames(state, false); }
BENCHMARK(BM_Frame40RagdollsAnd300Particles)->Unit(benchmark::kMillisecond);

// The same quads given to SDL as one prebuilt geometry call: what the software rasteriser
// alone costs for this picture, without our collecting, transforming, sorting and batching.
void BM_BaselineRawGeometrySameQuads(benchmark::State& state) {
  Scene scene(false);
  Renderer2D& r = scene.render->renderer();
  Painter painter(r, Camera::main(scene.runtime));
  for (Renderable* d : Renderable::all())
    if (d && &d->object().runtime() == &scene.runtime && d->isActiveAndEnabled()) d->draw(painter);
  std::vector<int> indices;
  for (auto& it : painter.items())
    for (uint32_t q = 0; q < it.vertexCount; q += 4) {
      int b = static_cast<int>(it.firstVertex + q);
      indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
  SDL_Texture* atlas = r.atlasTexture(0);
  const auto* verts = reinterpret_cast<const SDL_Vertex*>(painter.vertices().data());
  for (auto _ : state) {
    r.beginFrame(Color::black());
    SDL_RenderGeometry(r.sdl(), atlas, verts, static_cast<int>(painter.vertices().size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderFlush(r.sdl());
  }
  state.counters["quads"] = static_cast<double>(indices.size() / 6);
}
BENCHMARK(BM_BaselineRawGeometrySameQuads)->Unit(benchmark::kMillisecond);

// 40 of the game's own fighter templates (34 sprites each) with the same particles.
void BM_Frame40FighterTemplates(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_Frame40FighterTemplates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
