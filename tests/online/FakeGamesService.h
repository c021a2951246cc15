#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "online/GamesService.h"
#include "online/HostPackages.h"

namespace orbwander::test {

// A games service whose player signs in with `email` when the interactive sign-in succeeds.
// The local user is signed in only once the plug-in is. Callbacks wait until Deliver, as
// they would wait for the main thread.
class FakeGamesService : public GamesService {
 public:
  std::string email = "player@example.com";
  bool accept = true;        // the player accepts the interactive sign-in
  bool reportsEmail = true;  // the plug-in offers the address after sign-in
  int activations = 0;

  void Activate() override { ++activations; }
  void Authenticate(Callback callback) override {
    pending_.push_back([this, callback] {
      signedIn_ = accept;
      callback(accept);
    });
  }
  void AuthenticateLocalUser(Callback callback) override {
    pending_.push_back([this, callback] { callback(signedIn_); });
  }
  std::string localUserEmail() const override { return signedIn_ ? email : std::string(); }
  std::optional<std::string> userEmail() const override {
    return signedIn_ && reportsEmail ? std::optional<std::string>(email) : std::nullopt;
  }
  void RunOnMainThread(std::function<void()> action) override { pending_.push_back(std::move(action)); }

  // Runs what is waiting, and what that adds, in order.
  void Deliver() {
    while (!pending_.empty()) {
      auto batch = std::move(pending_);
      pending_.clear();
      for (auto& f : batch) f();
    }
  }
  void SignOut() { signedIn_ = false; }

 private:
  bool signedIn_ = false;
  std::vector<std::function<void()>> pending_;
};

class FakeHostPackages : public HostPackages {
 public:
  std::set<std::string> installed;
  bool bridgeFails = false;
  bool HasLaunchIntent(const std::string& bundleID) override {
    if (bridgeFails) throw std::runtime_error("bridge down");
    return installed.count(bundleID) > 0;
  }
};

}  // namespace orbwander::test
