/*
 * Keeps one process-wide table of 32 layer names, which lookups scan and SetName changes, so masks
 * built by name follow later renames.
 */
#include "engine/scene/Layers.h"

#include <array>

namespace engine {
namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings; without this check an empty name would match the first one,
  // initially 3.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < 32; ++i) {
    // If two layers share a name, the lower index wins.
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer > 31) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer <= 31) Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  std::uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    // Skips -1, an invalid shift count; "Water" and "UI" give 16 | 32 = 48.
    if (layer >= 0) mask |= 1u << layer;
  }
  return mask;
}

}  // namespace engine
