#pragma once

#include "online/GamesService.h"

namespace orbwander {

// Desktop stand-in: there is no games service, so every sign-in is refused at once.
class DesktopGamesService : public GamesService {
 public:
  void Activate() override {}
  void Authenticate(Callback callback) override;
  void AuthenticateLocalUser(Callback callback) override;
  std::string localUserEmail() const override { return {}; }
  std::optional<std::string> userEmail() const override { return std::nullopt; }
  void RunOnMainThread(std::function<void()> action) override;
};

}  // namespace orbwander
