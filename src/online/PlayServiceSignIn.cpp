/*
 * Fills the settings' identity, first from the device id and then from the e-mail address a
 * sign-in yields, encrypted in both cases. InitPlayService saves the device id and calls Start,
 * which begins two sign-ins; OnSignIn handles the plug-in's result and SignInCallback's. A
 * TakeIdentity function carries the address back to the game state.
 */
#include "online/PlayServiceSignIn.h"

#include <exception>

#include "core/CryptUtils.h"
#include "core/GameState.h"
#include "online/GamesService.h"
#include "online/HostPackages.h"
#include "online/OnlineServices.h"
#include "online/PrivacyText.h"
#include "engine/platform/DeviceInfo.h"

namespace orbwander {

bool PlayServiceSignIn::IsAppInstalled(const std::string& bundleID) {
  GameState::println(" ********LaunchOtherApp ");
  try {
    return OnlineServices::hostPackages().HasLaunchIntent(bundleID);
  } catch (const std::exception& e) {
    // A failed query counts as not installed, so no sign-in is started.
    GameState::println(std::string("exception") + e.what());
    return false;
  }
}

PlayServiceSignIn::TakeIdentity PlayServiceSignIn::ForGameState(GameState& gameState) {
  // The sign-in may answer after the game state is gone; the reference then yields null and
  // nothing is saved.
  engine::Ref<GameState> target(&gameState);
  return [target](const std::string& email) {
    if (GameState* gs = target.get()) {
      gs->settings.identity = CryptUtils::EncryptData(email);
      gs->settings.Save();
    }
  };
}

void PlayServiceSignIn::InitPlayService(GameState& gameState) {
  if (!gameState.IsAppInstalled(GameState::kPlayGamesPackage)) return;
  GameState::println("GooglePlayServices starting");
  // Saved before the sign-in, so an identity is there even if that fails.
  gameState.settings.identity = CryptUtils::EncryptData(engine::DeviceInfo::deviceUniqueIdentifier());
  gameState.settings.Save();
  Start(ForGameState(gameState));
}

void PlayServiceSignIn::SignInCallback(GameState& gameState, bool success) {
  OnSignIn(success, ForGameState(gameState));
}

// Both sign-ins can deliver an address; each delivery overwrites the identity and saves again.
void PlayServiceSignIn::Start(const TakeIdentity& take) {
  GamesService& service = OnlineServices::gamesService();
  service.Activate();
  service.AuthenticateLocalUser([take](bool success) {
    const std::string email = OnlineServices::gamesService().localUserEmail();
    if (success && !email.empty()) take(email);
  });
  service.Authenticate([take](bool success) { OnSignIn(success, take); });
}

void PlayServiceSignIn::OnSignIn(bool success, const TakeIdentity& take) {
  if (!success) {
    GameState::println("(orbwander) Sign-in failed...");
    return;
  }
  GamesService& service = OnlineServices::gamesService();
  GameState::println("(orbwander) Signed in!" + PrivacyText::MaskEmail(service.localUserEmail()));
  // This address only decides whether to go on; the one stored is the local user's, read later.
  if (!service.userEmail()) return;
  // The result is ignored: a non-empty address on the main thread is what counts.
  service.AuthenticateLocalUser([take](bool /*confirmed*/) {
    OnlineServices::gamesService().RunOnMainThread([take] {
      const std::string email = OnlineServices::gamesService().localUserEmail();
      if (!email.empty()) take(email);
    });
  });
}

}  // namespace orbwander
