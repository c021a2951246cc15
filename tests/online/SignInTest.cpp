/*
 * Drives the start-up sign-in against fake services and checks which identity the game state holds
 * and stores. The fixture installs a fake games service and a fake package list before a test
 * first calls GameState::Instance(), and keeps raw pointers to both so that tests can steer them.
 * Starting a sign-in only raises the activation count; its outcome arrives when the test calls
 * Deliver(), and until then the identity stays the device's unique identifier. Identities are
 * compared decrypted, both in memory and as read back from the stored settings.
 */
#include <gtest/gtest.h>

#include "core/CryptUtils.h"
#include "core/GameState.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine_net/TestHttpServer.h"
#include "online/FakeGamesService.h"
#include "online/OnlineTestEnv.h"
#include "online/PrivacyText.h"
#include "online/RegisterRemoteServices.h"

#include <nlohmann/json.hpp>

namespace orbwander {
namespace {

using test::CountOf;
using test::FakeGamesService;
using test::FakeHostPackages;
using test::OnlineTest;

class SignInTest : public OnlineTest {
 protected:
  // Each raw pointer is taken before its unique_ptr is moved away, because the moved-from pointer
  // is null. The services own the fakes from then on, so games and host may be used only while the
  // fakes stay installed.
  SignInTest() {
    auto service = std::make_unique<FakeGamesService>();
    games = service.get();
    OnlineServices::SetGamesService(std::move(service));
    auto packages = std::make_unique<FakeHostPackages>();
    host = packages.get();
    OnlineServices::SetHostPackages(std::move(packages));
  }
  void InstallGamesApp() { host->installed.insert(GameState::kPlayGamesPackage); }
  static std::string Identity(const GameState& gs) { return CryptUtils::DecryptData(gs.settings.identity.value()); }
  // Parses the stored bytes afresh, so it sees what was saved and not what is in memory. The
  // stored settings must hold an identity, since the field is dereferenced unchecked.
  std::string StoredIdentity() const { return CryptUtils::DecryptData(*SettingsXml::Read(SettingsBytes()).identity); }

  FakeGamesService* games = nullptr;
  FakeHostPackages* host = nullptr;
};

TEST_F(SignInTest, WithoutTheGamesAppNobodyIsSignedIn) {
  engine::LogCapture log;
  GameState* gs = GameState::Instance();
  // Instance() makes the first start-up run and this frame the second.
  Frame();
  games->Deliver();
  EXPECT_EQ(games->activations, 0);
  EXPECT_FALSE(log.Contains("GooglePlayServices starting"));
  EXPECT_EQ(CountOf(log.text(), " ********LaunchOtherApp "), 2u);  // once per start-up run
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, TheDesktopStandInsSignNobodyIn) {
  // Null takes the fakes out, so neither games nor host may be used in the rest of this test.
  OnlineServices::SetGamesService(nullptr);
  OnlineServices::SetHostPackages(nullptr);
  GameState* gs = GameState::Instance();
  EXPECT_FALSE(gs->IsAppInstalled(GameState::kPlayGamesPackage));
  gs->initPlayService();
  Frame();
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, ABridgeFailureIsLoggedAndCountsAsNotInstalled) {
  // Set before Instance(), because the package check already runs inside that call: the failure is
  // expected in the log without any frame.
  host->bridgeFails = true;
  engine::LogCapture log;
  GameState* gs = GameState::Instance();
  EXPECT_TRUE(log.Contains("exceptionbridge down")) << log.text();
  EXPECT_EQ(games->activations, 0);
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, TheSignedInAddressBecomesTheIdentityAfterTheConfirmation) {
  InstallGamesApp();
  test::TestHttpServer server;
  UseServer(server.baseUrl());
  engine::LogCapture log;
  GameState* gs = GameState::Instance();
  Frame();  // the second start-up run signs in again
  EXPECT_EQ(games->activations, 2);
  // Two attempts are under way but neither outcome has been delivered, so asking alone must not
  // change the identity.
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
  games->Deliver();
  EXPECT_EQ(Identity(*gs), "player@example.com");
  EXPECT_EQ(StoredIdentity(), "player@example.com");
  EXPECT_TRUE(log.Contains("GooglePlayServices starting"));
  EXPECT_TRUE(log.Contains("(orbwander) Signed in!p***@example.com")) << log.text();

  // The server gets it too, and the address never reaches the log in the clear.
  ASSERT_TRUE(RunUntil([&] {
    for (const auto& r : server.requests()) {
      // The comparison uses the raw settings value, so the server is expected to get the identity
      // encrypted. A body without the key yields null and does not match, while a body that is not
      // JSON makes parse throw.
      if (nlohmann::ordered_json::parse(r.body)["identity"] == gs->settings.identity.value()) return true;
    }
    return false;
  }));
  EXPECT_FALSE(log.Contains("player@example.com")) << log.text();
}

TEST_F(SignInTest, ARefusedSignInKeepsTheIdentity) {
  InstallGamesApp();
  games->accept = false;
  engine::LogCapture log;
  GameState* gs = GameState::Instance();
  // No frame is needed, as the attempt made inside Instance() is enough to be refused here.
  games->Deliver();
  EXPECT_TRUE(log.Contains("(orbwander) Sign-in failed...")) << log.text();
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
  EXPECT_EQ(StoredIdentity(), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, WithoutAnAddressFromThePlugInThereIsNoConfirmation) {
  InstallGamesApp();
  // The sign-in itself is still accepted; only the address is missing.
  games->reportsEmail = false;
  GameState* gs = GameState::Instance();
  games->Deliver();
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, ALaterFailedAttemptDoesNotOverwriteASignedInIdentity) {
  InstallGamesApp();
  GameState* gs = GameState::Instance();
  games->Deliver();
  ASSERT_EQ(Identity(*gs), "player@example.com");
  // Signed out and refused on the next attempt: the identity goes back to the device's,
  // never to the encryption of the empty text.
  games->SignOut();
  games->accept = false;
  // Starts the second attempt by hand. The identity goes from the device's to the player's and
  // back again.
  gs->initPlayService();
  games->Deliver();
  EXPECT_EQ(Identity(*gs), engine::DeviceInfo::deviceUniqueIdentifier());
  EXPECT_EQ(StoredIdentity(), engine::DeviceInfo::deviceUniqueIdentifier());
}

TEST_F(SignInTest, RegisterRemoteServicesLogsTheArgumentsAndSignsIn) {
  engine::CommandLine::Set(std::vector<std::string>{"a", "b"});
  engine::LogCapture log;
  auto* rrs = engine::GameObject::Create("services")->AddComponent<RegisterRemoteServices>();
  // Adding the component leaves the placeholder in place; the device's identifier is there once a
  // frame has run.
  EXPECT_EQ(rrs->identity, "noname");
  Frame();
  EXPECT_TRUE(log.Contains("args:a\n b\n ")) << log.text();
  // Each argument is followed by a newline and a space, the last one included.
  EXPECT_EQ(rrs->cmdInfo, "a\n b\n ");
  EXPECT_EQ(rrs->identity, engine::DeviceInfo::deviceUniqueIdentifier());
  GameState* gs = GameState::Existing();
  ASSERT_NE(gs, nullptr);
  EXPECT_EQ(games->activations, 1);  // no install check here; the game state's own sign-in made none
  games->Deliver();
  EXPECT_EQ(rrs->identity, "player@example.com");
  EXPECT_EQ(Identity(*gs), "player@example.com");
  EXPECT_EQ(StoredIdentity(), "player@example.com");
}

TEST(PrivacyText, MasksAddressesForTheLog) {
  // The first character and everything from the @ on are kept, with three stars between them
  // whatever the length, so "x@y" grows to "x***@y". With no @, or nothing before it, the whole
  // text becomes stars; an empty text stays empty.
  const std::pair<const char*, const char*> cases[] = {{"jane.doe@example.com", "j***@example.com"},
                                                       {"x@y", "x***@y"},
                                                       {"no-at-sign", "***"},
                                                       {"@host", "***"},
                                                       {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(PrivacyText::MaskEmail(in), out) << in;
}

}  // namespace
}  // namespace orbwander
