#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AsyncOperation.h"

namespace engine {

class World;

// Scenes are built in code: a builder creates the scene's objects and components. Loading
// replaces every object except those marked to survive scene loads.
class SceneManager {
 public:
  using Builder = std::function<void()>;

  explicit SceneManager(World& world) : world_(world) {}

  void RegisterScene(const std::string& name, Builder builder);
  bool HasScene(const std::string& name) const;

  // Starts loading; the switch happens at the start of a later frame (at least one frame
  // later). Progress runs from 0 to 1. An unknown name logs an error and answers a failed
  // operation; the current scene stays.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Switches now (start-up, tests). False for an unknown name.
  bool LoadScene(const std::string& name);

  const std::string& activeSceneName() const { return active_; }
  // Increases with every switch; objects remember the generation they were made in.
  int activeSceneHandle() const { return handle_; }

  // Called by the world at the start of each frame.
  void Advance();

 private:
  struct Pending {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
    int framesWaited = 0;
  };
  void SwitchTo(const std::string& name);

  World& world_;
  std::map<std::string, Builder> builders_;
  std::vector<Pending> pending_;
  std::string active_;
  int handle_ = 0;
};

}  // namespace engine
