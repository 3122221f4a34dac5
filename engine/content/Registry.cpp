#include "engine/content/Registry.h"

#include <cstdio>

namespace tb {

ComponentRegistry& ComponentRegistry::instance() {
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::add(std::string name, std::type_index cppType) {
  auto& slot = byName_[name];
  if (!slot) slot = std::make_unique<ComponentType>();
  slot->name = std::move(name);
  slot->cppType = cppType;
  byType_[cppType] = slot.get();
  return *slot;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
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
    std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
              (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
    if (!ok) return "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)] in 0..1";
    c = {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    return "";
  }
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return "expected a colour \"#rrggbb\" or [r, g, b(, a)] in 0..1";
  for (auto& e : j)
    if (!e.is_number()) return "expected a colour \"#rrggbb\" or [r, g, b(, a)] in 0..1";
  c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f};
  return "";
}

}  // namespace tb
