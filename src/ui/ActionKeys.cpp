#include "ui/ActionKeys.h"

namespace orbwander {
namespace {

struct Binding {
  std::string_view action;
  engine::KeyCode key;
};

constexpr Binding kDefaults[] = {
    {ActionKeys::kShowFps, engine::KeyCode::F3},
};

}  // namespace

engine::KeyCode ActionKeys::KeyFor(std::string_view action) {
  for (const Binding& binding : kDefaults) {
    if (binding.action == action) return binding.key;
  }
  return engine::KeyCode::None;
}

}  // namespace orbwander
