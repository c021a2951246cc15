#include "online/DesktopGamesService.h"

namespace orbwander {

void DesktopGamesService::Authenticate(Callback callback) {
  if (callback) callback(false);
}

void DesktopGamesService::AuthenticateLocalUser(Callback callback) {
  if (callback) callback(false);
}

// The caller is on the main thread already.
void DesktopGamesService::RunOnMainThread(std::function<void()> action) {
  if (action) action();
}

}  // namespace orbwander
