#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 object layers. Layers only affect casts and picking; names come from the content.
struct Layers {
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUI = 5;
  // Every layer but "Ignore Raycast": what casts use when no mask is given.
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycast);
  static constexpr std::uint32_t kEverything = ~0u;

  // The index of a named layer, or -1.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static void SetName(int layer, std::string name);
  // The mask of the named layers OR'd together; unknown names add nothing.
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
