/*
 * Refuses both sign-ins before the call returns, yet still queues actions for the main thread; an
 * empty callback or action is ignored.
 */
#include "online/DesktopGamesService.h"

#include "engine/tasks/MainThreadQueue.h"

namespace orbwander {

void DesktopGamesService::Authenticate(Callback callback) {
  if (callback) callback(false);
}

void DesktopGamesService::AuthenticateLocalUser(Callback callback) {
  if (callback) callback(false);
}

void DesktopGamesService::RunOnMainThread(std::function<void()> action) {
  if (action) engine::MainThreadQueue::Instance().Post(std::move(action));
}

}  // namespace orbwander
