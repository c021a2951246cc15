/*
 * Stores an identity twice over: the device identifier at once, so there is one before any sign-in
 * answers, and then the address that a sign-in hands to the callback built by TakeFor. Both times
 * the component keeps the plain text while the settings get the encrypted one and are saved.
 */
#include "online/RegisterRemoteServices.h"

#include "core/CryptUtils.h"
#include "core/GameState.h"
#include "online/PlayServiceSignIn.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DeviceInfo.h"

namespace orbwander {
namespace {
PlayServiceSignIn::TakeIdentity TakeFor(RegisterRemoteServices& component) {
  // The callback can outlive this call, so it holds a Ref instead of a bare pointer and does
  // nothing when the Ref gives no component.
  engine::Ref<RegisterRemoteServices> target(&component);
  return [target](const std::string& email) {
    if (RegisterRemoteServices* self = target.get()) {
      self->identity = email;
      GameState* gs = GameState::Instance();
      gs->settings.identity = CryptUtils::EncryptData(self->identity);
      gs->settings.Save();
    }
  };
}
}  // namespace

void RegisterRemoteServices::OnFirstFrame() {
  for (const std::string& arg : engine::CommandLine::args()) cmdInfo += arg + "\n ";
  GameState::println("args:" + cmdInfo);
  identity = engine::DeviceInfo::deviceUniqueIdentifier();
  GameState::println("GooglePlayServices starting");
  GameState* gs = GameState::Instance();
  gs->settings.identity = CryptUtils::EncryptData(identity);
  gs->settings.Save();
  PlayServiceSignIn::Start(TakeFor(*this));
}

void RegisterRemoteServices::SignInCallback(bool success) { PlayServiceSignIn::OnSignIn(success, TakeFor(*this)); }

}  // namespace orbwander
