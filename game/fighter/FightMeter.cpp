#include "game/fighter/FightMeter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/RunSummary.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/fighter/BadLogic.h"
#include "game/fighter/HealthScript.h"
#include "game/fighter/Limb.h"

using namespace tb;

namespace {
// Registered during static initialisation, before a meter exists, so the lambda looks the meter up
// when it is called. Without one the entry is null.
[[maybe_unused]] const bool registered = RunSummary::add("fight", [] {
  const FightMeter* meter = FightMeter::current();
  return meter ? meter->summary() : nlohmann::json();
});

// Keeps three decimals: 0.12345 becomes 0.123.
double rounded(double v) { return std::round(v * 1000) / 1000; }
}  // namespace

FightMeter::FightMeter(Runtime& runtime) : runtime_(runtime) { current_ = this; }

FightMeter::~FightMeter() {
  // Leaves the pointer alone if a newer meter has taken it over.
  if (current_ == this) current_ = nullptr;
}

void FightMeter::sceneLoaded() {
  platforms_.clear();
  fighters_.clear();
  scans_.clear();
  // Minus one means "not yet"; the tests for a value below zero rely on it.
  fightStart_ = wonAt_ = lostAt_ = -1;
  for (BoxCollider* box : runtime_.findAllOfType<BoxCollider>())
    if (box->object().tag == "platform" && !box->isTrigger()) platforms_.emplace_back(box);
}

// Finds the fighter's record, or measures the fighter and adds one. The reference points into a
// vector that may move when it grows, so it must not be kept past the next call.
FightMeter::Fighter& FightMeter::fighter(HealthScript& health) {
  for (Fighter& f : fighters_)
    if (f.health.get() == &health) return f;
  // Fighters enter the scene upright, so the height of all their shapes is head to foot.
  float low = std::numeric_limits<float>::max(), high = -low;
  std::vector<Collider*> shapes;
  health.object().getComponentsInChildren<Collider>(shapes);
  for (Collider* c : shapes) {
    if (c->isTrigger()) continue;
    low = std::min(low, c->bounds().min.y);
    high = std::max(high, c->bounds().max.y);
  }
  Fighter& f = fighters_.emplace_back();
  f.health = &health;
  // Without a solid shape low and high keep their crossed starting values, and the height becomes
  // 0.
  f.height = high > low ? high - low : 0;
  f.player = health.object().tag == "Player";
  return f;
}

namespace {
// The offset from the box's nearest point to `at`, in the box's own frame.
Vec2 offsetFrom(Vec2 at, Vec2 centre, Vec2 right, Vec2 half) {
  const Vec2 d = at - centre;
  const float x = Vec2::dot(d, right), y = Vec2::dot(d, Vec2{-right.y, right.x});
  return {std::copysign(std::max(std::fabs(x) - half.x, 0.0f), x),
          std::copysign(std::max(std::fabs(y) - half.y, 0.0f), y)};
}
}  // namespace

bool FightMeter::covered(Vec2 point, const Platform& except) const {
  for (const Platform& p : platformBoxes_)
    if (&p != &except && offsetFrom(point, p.centre, p.right, p.half + Vec2{0.01f, 0.01f}) == Vec2{}) return true;
  return false;
}

FightMeter::Clearance FightMeter::clearance(Vec2 at) const {
  constexpr float far = std::numeric_limits<float>::max();
  Clearance best{far, far};
  for (const Platform& p : platformBoxes_) {
    const Vec2 local = offsetFrom(at, p.centre, p.right, p.half);
    const Vec2 up{-p.right.y, p.right.x};
    const Vec2 off = p.right * local.x + up * local.y;
    const float distance = off.length();
    best.all = std::min(best.all, distance);
    if (distance >= best.floors) continue;
    // A surface is a floor or ceiling to a chest that lies more above or below it than beside it.
    // A 45-degree face (the cut corners) counts as one: the arena's vertical pull can rest a
    // fighter on it, as it can on a floor and never on a wall. A chest inside a box is on it.
    if (std::fabs(off.y) < std::fabs(off.x) * 0.999f) continue;
    // Nearest to a corner where the box meets another (blocks in a row), the chest is beside
    // that other box's face, which decides; only a free corner, a ledge's end, decides itself.
    if (local.x != 0 && local.y != 0 && covered(at - off, p)) continue;
    best.floors = distance;
  }
  return best;
}

void FightMeter::pollInput() {
  // This runs at the start of a frame and looks at the state the last frame left.
  if (BadLogic::win && wonAt_ < 0) wonAt_ = Time::realtime;
  if (BadLogic::lose && lostAt_ < 0) lostAt_ = Time::realtime;
  const bool fighting = Time::delta > 0 && !BadLogic::win && !BadLogic::lose;
  if (fighting && fightStart_ < 0) fightStart_ = Time::realtime - Time::unscaledDelta;
  const auto& roots = runtime_.roots();
  scans_.resize(roots.size());
  for (size_t i = 0; i < roots.size(); ++i) {
    RootScan& scan = scans_[i];
    if (scan.root == roots[i] && scan.stamp == roots[i]->treeStamp()) continue;
    scan.root = roots[i];
    scan.stamp = roots[i]->treeStamp();
    scan.healths.clear();
    roots[i]->getComponentsInChildren<HealthScript>(scan.healths);
  }
  // Platforms stand still while a frame is measured: their boxes once, not once per fighter,
  // each in its own frame, so a turned one counts as its shape and not as its bounds.
  platformBoxes_.clear();
  for (const Ref<BoxCollider>& ref : platforms_)
    if (const BoxCollider* box = ref.get(); box && box->simulated()) {
      const Transform& t = box->transform();
      const Vec3 scale = t.lossyScale();
      platformBoxes_.push_back({t.transformPoint(box->offset()), t.right(),
                                Vec2{box->size().x * std::fabs(scale.x), box->size().y * std::fabs(scale.y)} * 0.5f});
    }
  for (const RootScan& scan : scans_)
    for (HealthScript* health : scan.healths) {
      const SceneObject* chest = health->object().findChild(Limb::Chest);
      if (!chest) continue;
      Fighter& f = fighter(*health);
      f.dame = health->dame;
      if (!fighting || health->deathed) continue;
      ++f.samples;
      const Clearance c = clearance(chest->transform().position().xy());
      f.airborne += c.floors > f.height;
      f.clear += c.all > f.height;
    }
}

nlohmann::json FightMeter::summary() const {
  long samples = 0, airborne = 0, clear = 0, playerSamples = 0, playerAirborne = 0, playerClear = 0;
  int playerDame = 0, enemyDame = 0;
  for (const Fighter& f : fighters_) {
    samples += f.samples;
    airborne += f.airborne;
    clear += f.clear;
    if (f.player) {
      playerSamples += f.samples;
      playerAirborne += f.airborne;
      playerClear += f.clear;
      playerDame += f.dame;
    } else {
      enemyDame += f.dame;
    }
  }
  auto share = [](long part, long whole) { return whole ? rounded(double(part) / double(whole)) : 0.0; };
  nlohmann::json out = nlohmann::json::object();
  out["airShare"] = share(airborne, samples);
  out["playerAirShare"] = share(playerAirborne, playerSamples);
  out["airShareAllPlatforms"] = share(clear, samples);
  out["playerAirShareAllPlatforms"] = share(playerClear, playerSamples);
  // A match decided in the last frame has not been seen by a frame start yet.
  auto after = [this](double at, bool decided) {
    if (at < 0 && decided) at = Time::realtime;
    return at >= 0 && fightStart_ >= 0 ? nlohmann::json(rounded(at - fightStart_)) : nlohmann::json();
  };
  out["playerDame"] = playerDame;
  out["enemyDame"] = enemyDame;
  out["wonAfter"] = after(wonAt_, BadLogic::win);
  out["lostAfter"] = after(lostAt_, BadLogic::lose);
  return out;
}
