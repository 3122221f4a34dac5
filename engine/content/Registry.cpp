/*
 * Keeps the process-wide table of component types and holds the number and colour readers their
 * fields share. Registration leaves a type's field and method tables empty; the first call that
 * asks for them fills them in. Lookups by name or C++ type return pointers into types the registry
 * owns, or null. The value readers leave their output untouched when they fail.
 */
#include "engine/content/Registry.h"

#include <cmath>
#include <limits>

namespace tb {

ComponentRegistry& ComponentRegistry::instance() {
  // Never torn down: the process ends without walking every type's tables at exit.
  static ComponentRegistry& registry = *new ComponentRegistry;
  return registry;
}

ComponentType& ComponentRegistry::add(std::string name, std::type_index cppType) {
  auto& slot = byName_[name];
  if (!slot) {
    slot = std::make_unique<ComponentType>();
    slot->name = std::move(name);
    // The key views the name inside the heap-held type, not the argument, so it stays valid as the
    // maps grow; that name must not change afterwards.
    byView_.emplace(slot->name, slot.get());
  }
  slot->cppType = cppType;
  byType_[cppType] = slot.get();
  return *slot;
}

const ComponentType& ComponentType::described() const {
  if (auto describe = describe_) {
    // Cleared before the call, so a describer that asks for this type's fields does not start
    // itself again.
    describe_ = nullptr;
    describe(const_cast<ComponentType&>(*this));
  }
  return *this;
}

const ComponentType::Reader* ComponentType::field(std::string_view key) const {
  const auto& all = fields();
  // Equal sizes mean the index is current: replacing a reader under an existing name keeps its map
  // node, so stored pointers still hold.
  if (fieldIndex_.size() != all.size()) {
    fieldIndex_.clear();
    for (auto& [k, r] : all) fieldIndex_.emplace(k, &r);
  }
  auto it = fieldIndex_.find(key);
  return it == fieldIndex_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byView_.find(name);
  return it == byView_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index cppType) const {
  auto it = byType_.find(cppType);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, t] : byName_) out.push_back(n);
  return out;
}

std::string readColor(const Json& j, Color& c) {
  if (j.is_string()) {
    const std::string_view s = j.str();
    auto digit = [](char ch) {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      return ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
    };
    unsigned v[4] = {0, 0, 0, 255};
    bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
    // The odd length checked above keeps s[i + 1] in range. "#ff8000" fills v with 255, 128, 0 and
    // leaves alpha at 255.
    for (size_t i = 1; ok && i < s.size(); i += 2) {
      const int hi = digit(s[i]), lo = digit(s[i + 1]);
      ok = hi >= 0 && lo >= 0;
      v[i / 2] = static_cast<unsigned>(hi * 16 + lo);
    }
    if (!ok) return "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    c = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
    return "";
  }
  Color r{0, 0, 0, 1};
  if (!j.is_array() || j.size() < 3 || j.size() > 4 || !readFloat(j[0], r.r) || !readFloat(j[1], r.g) ||
      !readFloat(j[2], r.b) || (j.size() == 4 && !readFloat(j[3], r.a)))
    return "expected a colour \"#rrggbb\" or [r, g, b(, a)] in 0..1";
  c = r;
  return "";
}

bool readFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused too.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

bool readWhole(const Json& j, int64_t lo, int64_t hi, int64_t& out) {
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    // The INT64_MAX test comes first, as a larger value would turn negative in the casts and could
    // pass as in range.
    if (u > static_cast<uint64_t>(INT64_MAX) || static_cast<int64_t>(u) < lo || static_cast<int64_t>(u) > hi) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  const int64_t v = j.get<int64_t>();
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string wholeRangeText(int64_t lo, int64_t hi) {
  return "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace tb
