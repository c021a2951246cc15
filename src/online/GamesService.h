#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orbwander {

// The games-service sign-in plug-in together with the engine's social interface: what the
// sign-in calls and what it relies on. Every callback runs once, on the main thread.
class GamesService {
 public:
  using Callback = std::function<void(bool success)>;

  virtual ~GamesService() = default;

  // Build a client configuration that requests the e-mail address, switch debug logging on,
  // initialise the plug-in with it and make it the social platform.
  virtual void Activate() = 0;
  // The plug-in's interactive sign-in.
  virtual void Authenticate(Callback callback) = 0;
  // The social interface's local user sign-in.
  virtual void AuthenticateLocalUser(Callback callback) = 0;
  // The local user's e-mail address; empty while nobody is signed in.
  virtual std::string localUserEmail() const = 0;
  // The plug-in's signed-in user's e-mail address; none when not available.
  virtual std::optional<std::string> userEmail() const = 0;
  // Runs the action later on the main thread.
  virtual void RunOnMainThread(std::function<void()> action) = 0;
};

}  // namespace orbwander
