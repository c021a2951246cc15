#pragma once

#include <functional>
#include <string>

namespace engine {

// The page around the browser build.
class WebPage {
 public:
  // Called when the page becomes hidden (another tab, the phone's home screen, a tab being
  // closed): the last moment the game is sure to run. One handler; it runs on the main thread.
  static void OnHidden(std::function<void()> handler);

  // The configuration the page gives the game, in the configuration file's own format:
  //   Module.orbwanderConfig = '[server]\nurl = "https://example.org/api"';
  // set before the module starts. Empty when the page sets none.
  static std::string Config();
};

}  // namespace engine
