#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/scene/AsyncOperation.h"

namespace orbwander {

// Scene switching with parameters that travel across the switch: the parameters belong to
// the class, not to a scene, and each load replaces them before it starts.
class Scenes {
 public:
  using Parameters = std::map<std::string, std::string>;

  static constexpr const char* kIntro = "intro";
  static constexpr const char* kGame = "game";
  static constexpr const char* kLevelParam = "level";

  // Class-wide; none until a load or setParam creates it.
  static inline std::optional<Parameters> parameters;

  static std::shared_ptr<engine::AsyncOperation> Load(const std::string& sceneName, std::optional<Parameters> params);
  static std::shared_ptr<engine::AsyncOperation> Load(const std::string& sceneName, const std::string& paramKey,
                                                      const std::string& paramValue);

  static const std::optional<Parameters>& getSceneParameters() { return parameters; }
  // Empty when there are no parameters; throws std::out_of_range for a key they lack.
  static std::string getParam(const std::string& paramKey);
  // Creates the parameters when there are none; throws std::invalid_argument for a key
  // already present.
  static void setParam(const std::string& paramKey, const std::string& paramValue);
};

}  // namespace orbwander
