#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace orbwander {

// Logs the command line and signs the player in to the games service before its first
// frame, taking the signed-in e-mail address as the game state's identity. Unlike the game
// state's own sign-in it does not ask whether the games service is installed.
class RegisterRemoteServices : public engine::Component {
 public:
  static constexpr const char* kNoName = "noname";

  // The plain identity last taken: the device identifier, later the e-mail address.
  std::string identity = kNoName;
  // Each command-line argument followed by a newline and a space.
  std::string cmdInfo;

  void OnFirstFrame() override;
  void SignInCallback(bool success);

 private:
  void TakeIdentity(const std::string& plain);
};

}  // namespace orbwander
