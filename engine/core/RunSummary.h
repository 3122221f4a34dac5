#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tb {

// Fields of the one-line JSON summary that a headless run prints on exit. Modules add
// theirs from a static initialiser; keys keep the order in which they were added.
class RunSummary {
 public:
  using Field = std::function<nlohmann::json()>;
  static bool add(std::string key, Field field) {
    fields().emplace_back(std::move(key), std::move(field));
    return true;
  }
  static void fill(nlohmann::ordered_json& out) {
    for (auto& [k, f] : fields()) out[k] = f();
  }

 private:
  static std::vector<std::pair<std::string, Field>>& fields() {
    static std::vector<std::pair<std::string, Field>> list;
    return list;
  }
};

}  // namespace tb
