/*
 * Both layers' rows are written for every change, which keeps the matrix symmetric. Parsing starts
 * with everything colliding and clears the listed pairs, reporting bad entries and moving on.
 */
#include "engine/physics/CollisionMatrix.h"

namespace tb {

void CollisionMatrix::set(int a, int b, bool collide) {
  // Also keeps the shifts below inside the 32-bit row, since a negative or larger shift is
  // undefined.
  if (!valid(a) || !valid(b)) return;
  auto ua = static_cast<size_t>(a), ub = static_cast<size_t>(b);
  if (collide) {
    rows_[ua] |= 1u << b;
    rows_[ub] |= 1u << a;
  } else {
    // For a = 1 and b = 3 this clears bit 3 of row 1, then bit 1 of row 3.
    rows_[ua] &= ~(1u << b);
    rows_[ub] &= ~(1u << a);
  }
}

CollisionMatrix CollisionMatrix::parse(const Json& file, const std::string& fileName, std::vector<ContentError>& errors) {
  CollisionMatrix m;
  if (!file.is_object() || !file.contains("ignore")) return m;
  const Json& list = file["ignore"];
  if (!list.is_array()) {
    errors.push_back({fileName, "/ignore", "expected a list of [layerA, layerB] pairs"});
    return m;
  }
  const Json* names = file.contains("layers") && file["layers"].is_array() ? &file["layers"] : nullptr;
  auto lookup = [&](const Json& n) -> int {
    if (!n.is_string()) return -1;
    const std::string_view s = n.str();
    // A name's position in the file's list is its layer number; the first duplicate wins, and
    // names not found there fall through to Layers::index.
    if (names)
      for (size_t i = 0; i < names->size() && i < static_cast<size_t>(Layers::kCount); ++i)
        if ((*names)[i].is_string() && (*names)[i].str() == s && !s.empty())
          return static_cast<int>(i);
    return Layers::index(s);
  };
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& pair = list[i];
    std::string path = "/ignore/" + std::to_string(i);
    if (!pair.is_array() || pair.size() != 2) {
      errors.push_back({fileName, path, "expected a pair [layerA, layerB] of layer names"});
      continue;
    }
    int a = lookup(pair[0]), b = lookup(pair[1]);
    bool ok = true;
    // Both sides are checked before giving up, so two bad names in entry 4 report /ignore/4/0 and
    // /ignore/4/1.
    for (int k = 0; k < 2; ++k)
      if ((k == 0 ? a : b) < 0) {
        ok = false;
        errors.push_back({fileName, path + "/" + std::to_string(k),
                          pair[static_cast<size_t>(k)].is_string()
                              ? "unknown layer \"" + pair[static_cast<size_t>(k)].get<std::string>() + "\" (not in \"layers\")"
                              : "expected a layer name"});
      }
    if (ok) m.set(a, b, false);
  }
  return m;
}

}  // namespace tb
