/*
 * Connects the core's hooks to the online code and holds the two replaceable platform services.
 * Install fills the hook tables with functions that later reach the services through the accessors
 * here, so a service swapped in after Install is still the one used.
 */
#include "online/OnlineServices.h"

#include "core/GameState.h"
#include "core/GameStateHooks.h"
#include "core/SettingsHooks.h"
#include "engine/core/World.h"
#include "online/DesktopGamesService.h"
#include "online/DesktopHostPackages.h"
#include "online/OrbwanderServer.h"
#include "online/PlayServiceSignIn.h"
#include "online/VersionInfo.h"

namespace orbwander {
namespace {
// The desktop service is made on first use and stays until SetGamesService replaces it.
std::unique_ptr<GamesService>& GamesSlot() {
  static std::unique_ptr<GamesService> service = std::make_unique<DesktopGamesService>();
  return service;
}
std::unique_ptr<HostPackages>& PackagesSlot() {
  static std::unique_ptr<HostPackages> packages = std::make_unique<DesktopHostPackages>();
  return packages;
}
}  // namespace

void OnlineServices::Install() {
  SettingsHooks& settings = SettingsHooks::Current();
  settings.getVersion = &VersionInfo::GetVersion;
  settings.getDetailVersion = &VersionInfo::GetDetailVersion;
  settings.saveSettings = [](const Settings& record) {
    // Outside a running engine (a tool) there is no scene to carry the request.
    if (engine::World::CurrentOrNull()) OrbwanderServer::Instance()->saveSettings(record);
  };
  GameStateHooks& game = GameStateHooks::Current();
  game.isAppInstalled = &PlayServiceSignIn::IsAppInstalled;
  game.initPlayService = &PlayServiceSignIn::InitPlayService;
  game.signInCallback = &PlayServiceSignIn::SignInCallback;
}

// The settings hooks are reset as a whole, but of the game state's hooks only the three that
// Install sets are cleared.
void OnlineServices::Uninstall() {
  SettingsHooks::Current() = SettingsHooks{};
  GameStateHooks& game = GameStateHooks::Current();
  game.isAppInstalled = nullptr;
  game.initPlayService = nullptr;
  game.signInCallback = nullptr;
}

// The reference is good only until the next SetGamesService, which destroys the old service.
GamesService& OnlineServices::gamesService() { return *GamesSlot(); }

// Null brings the desktop service back, so the slot is never empty and gamesService can
// dereference it.
void OnlineServices::SetGamesService(std::unique_ptr<GamesService> service) {
  GamesSlot() = service ? std::move(service) : std::make_unique<DesktopGamesService>();
}

HostPackages& OnlineServices::hostPackages() { return *PackagesSlot(); }

void OnlineServices::SetHostPackages(std::unique_ptr<HostPackages> packages) {
  PackagesSlot() = packages ? std::move(packages) : std::make_unique<DesktopHostPackages>();
}

}  // namespace orbwander
