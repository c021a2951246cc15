/*
 * Starts scene loads and keeps one class-wide set of parameters that the next scene reads with
 * getParam.
 */
#include "core/Scenes.h"

#include <stdexcept>

#include "engine/core/World.h"

namespace orbwander {

std::shared_ptr<engine::AsyncOperation> Scenes::Load(const std::string& sceneName, std::optional<Parameters> params) {
  // Stored before the load starts, so the new scene finds its own parameters. Passing none drops
  // the old ones, after which getParam returns an empty text for any key.
  parameters = std::move(params);
  return engine::World::Current().scenes().LoadSceneAsync(sceneName);
}

std::shared_ptr<engine::AsyncOperation> Scenes::Load(const std::string& sceneName, const std::string& paramKey,
                                                     const std::string& paramValue) {
  return Load(sceneName, Parameters{{paramKey, paramValue}});
}

std::string Scenes::getParam(const std::string& paramKey) {
  if (!parameters) return {};
  auto it = parameters->find(paramKey);
  if (it == parameters->end()) throw std::out_of_range("no scene parameter \"" + paramKey + "\"");
  return it->second;
}

void Scenes::setParam(const std::string& paramKey, const std::string& paramValue) {
  if (!parameters) parameters.emplace();
  // emplace leaves an existing entry as it was, so the throw changes nothing.
  if (!parameters->emplace(paramKey, paramValue).second) {
    throw std::invalid_argument("scene parameter \"" + paramKey + "\" is already set");
  }
}

}  // namespace orbwander
