#include "engine/input/Input.h"

#include <algorithm>
#include <array>

#include "engine/core/ProcessRecords.h"

namespace tb {
namespace {
constexpr std::array<std::string_view, 4> kAxes = {"Horizontal", "Vertical", "Horizontal2", "Vertical2"};
std::array<float, 4> gValues{};

int indexOf(std::string_view name) {
  for (size_t i = 0; i < kAxes.size(); ++i)
    if (kAxes[i] == name) return static_cast<int>(i);
  return -1;
}
}  // namespace

float Input::axis(std::string_view name) {
  int i = indexOf(name);
  return i < 0 ? 0.0f : gValues[static_cast<size_t>(i)];
}

void Input::setAxis(std::string_view name, float value) {
  int i = indexOf(name);
  if (i >= 0) gValues[static_cast<size_t>(i)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::resetForTests() { gValues.fill(0.0f); }

TB_PROCESS_RECORD(Input);

}  // namespace tb
