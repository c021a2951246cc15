/*
 * Runs the settings upload against a local HTTP or HTTPS test server and checks both ends: the
 * requests that arrive and the lines that are logged. A save starts an upload without waiting for
 * it, and the answer shows up as a "Status Code: " line only while the world runs frames. A test
 * therefore configures the URL, begins capturing the log, saves, and runs frames until that line
 * appears before it reads the server's requests. The client lives on a scene object called
 * "server", which a loop destroys between cases so that the new configuration is picked up.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine_net/TestCertificates.h"
#include "engine_net/TestHttpServer.h"
#include "online/OnlineTestEnv.h"
#include "engine_platform/TempFolder.h"
#include "online/OrbwanderServer.h"

namespace orbwander {
namespace {

using test::CountOf;
using test::OnlineTest;
using test::TestHttpServer;

// The order counts: the list is compared element by element with the keys as they were sent.
const std::vector<std::string> kMembers = {"gameid", "tutorial", "music",  "maxlevel", "currentlevel",
                                           "tilt",   "identity", "digest", "version",  "platform"};

// Needs ordered_json, which keeps the keys in the order parsed; plain nlohmann::json would sort
// them and hide a wrong order.
std::vector<std::string> MemberNames(const nlohmann::ordered_json& body) {
  std::vector<std::string> names;
  for (const auto& item : body.items()) names.push_back(item.key());
  return names;
}

class OrbwanderServerTest : public OnlineTest {
 protected:
  // Counts from the start of the capture, so `count` is a total, not a number of further lines. A
  // failed request logs a status too and ends the wait as well; false means the time ran out.
  bool LoggedStatus(engine::LogCapture& log, std::size_t count) {
    return RunUntil([&] { return CountOf(log.text(), "Status Code: ") >= count; });
  }
};

TEST_F(OrbwanderServerTest, TheBodyIsCompactJsonWithTheTenMembersInOrder) {
  Settings s;
  s.gameid = "g-1";
  s.tutorial = false;
  s.music = true;
  s.maxlevel = 12;
  s.currentlevel = 3;
  // A quote and a backslash must come out escaped, while the two UTF-8 bytes of the accented
  // letter pass through as they are.
  s.identity = "a\"b\\c\xc3\xa9";
  // An absent digest is written as null, whereas the empty platform below stays an empty string.
  s.digest.reset();
  s.version = "1.0.1(meadow)";
  s.platform = "";
  EXPECT_EQ(OrbwanderServer::ToJson(s),
            "{\"gameid\":\"g-1\",\"tutorial\":false,\"music\":true,\"maxlevel\":12,\"currentlevel\":3,\"tilt\":false,"
            "\"identity\":\"a\\\"b\\\\c\xc3\xa9\",\"digest\":null,\"version\":\"1.0.1(meadow)\",\"platform\":\"\"}");
}

TEST_F(OrbwanderServerTest, EverySaveOfTheGameStatePutsTheFreshRecord) {
  TestHttpServer server;
  UseServer(server.baseUrl());
  engine::LogCapture log;
  GameState* gs = GameState::Instance();  // start-up: one save now, one before the first frame
  // The digest goes into the upload only; the stored settings must not contain it.
  EXPECT_EQ(SettingsBytes().find("<digest>"), std::string::npos);
  ASSERT_TRUE(LoggedStatus(log, 2)) << log.text();

  const auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  for (const auto& r : received) {
    EXPECT_EQ(r.method, "PUT");
    EXPECT_EQ(r.path, "/api/settings/" + *gs->settings.gameid);
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    const auto body = nlohmann::ordered_json::parse(r.body);
    EXPECT_EQ(MemberNames(body), kMembers);
    EXPECT_EQ(body["gameid"], *gs->settings.gameid);
    EXPECT_EQ(body["digest"], gs->settings.ComputeDigest());  // computed before sending
    EXPECT_EQ(body["version"],
              std::string(EXPECTED_VERSION_NAME) + "." + std::to_string(EXPECTED_VERSION_CODE) + "(meadow)");
  }
  EXPECT_EQ(CountOf(log.text(), "Status Code: 200"), 2u);
}

TEST_F(OrbwanderServerTest, TwoSavesInOneFrameSendEachRecordAsItWas) {
  TestHttpServer server;
  UseServer(server.baseUrl());
  engine::LogCapture log;
  // One object is changed between two saves with no frame in between. If the record were read only
  // when sent, both bodies would say 3.
  Settings s;
  s.maxlevel = 2;
  s.Save();
  s.maxlevel = 3;
  s.Save();
  ASSERT_TRUE(LoggedStatus(log, 2)) << log.text();
  // The two requests may arrive in either order, so the levels are compared unordered; a multiset
  // still tells {3, 3} from a single 3.
  std::multiset<int> levels;
  for (const auto& r : server.requests()) {
    EXPECT_EQ(r.path, "/api/settings/" + *s.gameid);
    levels.insert(nlohmann::ordered_json::parse(r.body)["maxlevel"].get<int>());
  }
  EXPECT_EQ(levels, (std::multiset<int>{2, 3}));
}

TEST_F(OrbwanderServerTest, AnEditedInstallationIdStaysOnePathSegment) {
  TestHttpServer server;
  UseServer(server.baseUrl());
  engine::LogCapture log;
  Settings s;
  // Slashes, dots, the question mark and the hash would each change what the URL means, so all are
  // percent-encoded: "/" becomes %2F, "." becomes %2E, and the accented letter becomes one escape
  // per byte, %C3%A9. The hyphens of an ordinary id stay unescaped.
  s.gameid = "a/../../admin?x=1#y \xc3\xa9";
  s.Save();
  ASSERT_TRUE(LoggedStatus(log, 1));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].path, "/api/settings/a%2F%2E%2E%2F%2E%2E%2Fadmin%3Fx%3D1%23y%20%C3%A9");
  EXPECT_EQ(OrbwanderServer::PathSegment("5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13"),
            "5b3f0c1e-8a2d-4c6f-9e71-0d4a2b8c9f13");
}

TEST_F(OrbwanderServerTest, FailuresOnlyLogTheirStatus) {
  struct Case {
    const char* name;
    int status;  // 0: nobody listening
  };
  for (const Case c : {Case{"server down", 0}, Case{"server error", 500}, Case{"not found", 404}}) {
    std::unique_ptr<TestHttpServer> server;
    std::string url;
    if (c.status) {
      server = std::make_unique<TestHttpServer>(c.status, "boom");
      url = server->baseUrl();
    } else {
      // This server closes at the end of the block, which leaves a URL with a port that was in use
      // a moment ago and now has no listener.
      TestHttpServer gone;
      url = gone.baseUrl();
    }
    UseServer(url);
    Settings s;
    // Fixes the file and digest compared below. It starts an upload of its own, so the status line
    // awaited later may belong to either request; both go to the same URL.
    s.Save();
    const Settings before = s;
    const std::string file = SettingsBytes();
    engine::LogCapture log;
    OrbwanderServer::Instance()->saveSettings(s);
    ASSERT_TRUE(LoggedStatus(log, 1)) << c.name;
    EXPECT_TRUE(log.Contains("Status Code: " + std::to_string(c.status))) << c.name << ": " << log.text();
    EXPECT_EQ(SettingsBytes(), file) << c.name;
    EXPECT_EQ(s.digest, before.digest) << c.name;
    EXPECT_EQ(s.maxlevel, before.maxlevel) << c.name;
    engine::DestroyImmediate(engine::GameObject::Find("server"));  // the next case configures a new one
  }
}

// A player's terminal hears once a run that nothing is uploaded; later saves only in the trace.
TEST_F(OrbwanderServerTest, NoBaseUrlMeansNoRequestAndOneLineARun) {
  // The notice is remembered for the whole process, so an earlier test may already have used it
  // up.
  OrbwanderServer::ForgetNoUrlNoticeForTesting();
  TestHttpServer server;  // running, but nobody is told where
  engine::LogCapture log;
  Settings s;
  s.Save();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(CountOf(log.text(), "no server URL"), 1u) << log.text();
  s.Save();
  s.Save();
  // After three saves the info line still stands at one; the second and third save account for the
  // two debug lines.
  EXPECT_EQ(CountOf(log.text(), "[info] Settings upload skipped: no server URL"), 1u) << log.text();
  EXPECT_EQ(CountOf(log.text(), "[debug] Settings upload skipped: no server URL"), 2u) << log.text();
  EXPECT_FALSE(log.Contains("Status Code"));
  EXPECT_TRUE(server.requests().empty());
}

// A certificate file that would never finish loading (a pipe) or is no file at all: no upload.
TEST_F(OrbwanderServerTest, ACertificateFileThatIsNoFileStopsTheUpload) {
  TestHttpServer server;
  engine::test::TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "ca.pem").c_str(), 0600), 0);
  // The pipe and the folder do exist, so a check for existence alone would let them through.
  // Opening a pipe to read blocks until something opens it for writing.
  for (const std::filesystem::path& ca : {folder / "ca.pem", folder.path(), folder / "absent.pem"}) {
    UseServer(server.baseUrl(), ca.string());
    engine::LogCapture log;
    Settings s;
    s.Save();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_TRUE(log.Contains("[warning] Settings upload skipped: server.ca_file '" + ca.string() + "' is not a file"))
        << log.text();
    EXPECT_FALSE(log.Contains("Status Code"));
    engine::DestroyImmediate(engine::GameObject::Find("server"));  // the next case configures a new one
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(OrbwanderServerTest, ASceneChangeAbandonsARequestInFlightSilently) {
  world.scenes().RegisterScene("next", [] {});
  TestHttpServer server;
  server.SetSilent(true);
  UseServer(server.baseUrl());
  engine::LogCapture log;
  Settings s;
  s.Save();
  Frame();
  ASSERT_NE(engine::GameObject::Find("server"), nullptr);
  ASSERT_TRUE(world.scenes().LoadScene("next"));
  // Checked before another frame runs: the client must be gone as soon as the scene is loaded.
  EXPECT_EQ(engine::GameObject::Find("server"), nullptr);
  // Gives a late answer the chance to be logged, which would fail the next check.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FALSE(log.Contains("Status Code"));
  // The next save makes a new client in the new scene.
  s.Save();
  EXPECT_NE(engine::GameObject::Find("server"), nullptr);
}

class HttpsUploadTest : public OrbwanderServerTest {
 protected:
  // The certificates are a member and so exist before this body runs. The process id keeps test
  // runs side by side from sharing a file, and the temporary stream is closed at the end of its
  // statement, before a test reads the path.
  HttpsUploadTest() {
    caFile_ =
        (std::filesystem::temp_directory_path() / ("orbwander-ca-" + std::to_string(::getpid()) + ".pem")).string();
    std::ofstream(caFile_) << certs_.caCertPem;
  }
  ~HttpsUploadTest() override { std::filesystem::remove(caFile_); }
  TestHttpServer::Tls Tls() const { return {certs_.serverCertPem, certs_.serverKeyPem}; }

  test::TestCertificates certs_ = test::TestCertificates::Make();
  std::string caFile_;
};

TEST_F(HttpsUploadTest, AcceptedWhenTheGameTrustsTheAuthority) {
  TestHttpServer server(200, "ok", Tls());
  UseServer(server.baseUrl(), caFile_);
  engine::LogCapture log;
  Settings s;
  s.Save();
  ASSERT_TRUE(LoggedStatus(log, 1));
  EXPECT_TRUE(log.Contains("Status Code: 200")) << log.text();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(nlohmann::ordered_json::parse(server.requests()[0].body)["gameid"], *s.gameid);
}

TEST_F(HttpsUploadTest, RefusedWhenTheAuthorityIsNotTrusted) {
  TestHttpServer server(200, "ok", Tls());
  UseServer(server.baseUrl());  // the system's authorities only
  engine::LogCapture log;
  Settings s;
  s.Save();
  ASSERT_TRUE(LoggedStatus(log, 1));
  // A failed handshake gives no HTTP status, so it is logged as 0, just like a server that is
  // down.
  EXPECT_TRUE(log.Contains("Status Code: 0")) << log.text();
  EXPECT_TRUE(server.requests().empty());
  // Shows that the client did connect and the handshake failed, which the status 0 alone would not
  // prove.
  EXPECT_GE(server.refusedHandshakes(), 1);
}

}  // namespace
}  // namespace orbwander
