#pragma once

#include <memory>

#include "online/GamesService.h"
#include "online/HostPackages.h"

namespace orbwander {

// Starts the online layer: connects the core's settings save to the server client and the
// game state's sign-in steps to the games service. The program calls Install once at
// start-up; tests may swap the services for fakes.
class OnlineServices {
 public:
  static void Install();
  // Empties the hooks again (tests).
  static void Uninstall();

  static GamesService& gamesService();
  static void SetGamesService(std::unique_ptr<GamesService> service);
  static HostPackages& hostPackages();
  static void SetHostPackages(std::unique_ptr<HostPackages> packages);
};

}  // namespace orbwander
