#pragma once

#include <functional>
#include <string>

namespace orbwander {

class GameState;

// The games-service sign-in shared by the game state and RegisterRemoteServices. A sign-in
// that fails, is refused or gives no e-mail address leaves the stored identity as it was:
// storing the encryption of the empty text would give every player who is not signed in
// the same identity on the server.
class PlayServiceSignIn {
 public:
  // Takes a signed-in player's e-mail address as the identity (encrypts and saves).
  using TakeIdentity = std::function<void(const std::string& email)>;

  static bool IsAppInstalled(const std::string& bundleID);
  static void InitPlayService(GameState& gameState);
  static void SignInCallback(GameState& gameState, bool success);

  // Activates the service and starts both sign-ins: the local user's (taking its address)
  // and the interactive one (whose outcome goes to OnSignIn).
  static void Start(const TakeIdentity& take);
  static void OnSignIn(bool success, const TakeIdentity& take);

  // The game state's way of taking an identity; does nothing once the game state is gone.
  static TakeIdentity ForGameState(GameState& gameState);
};

}  // namespace orbwander
