// The settings upload against a server that refuses, hangs, trickles, fails, redirects or
// floods: the request ends, frames go on meanwhile, and nothing in the game changes.
#include <gtest/gtest.h>

#include "engine_net/ClosedPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/Settings.h"
#include "core/SettingsXml.h"
#include "engine/core/Log.h"
#include "hardening/HostileHttpServer.h"
#include "online/OnlineTestEnv.h"
#include "online/OrbwanderServer.h"

namespace orbwander {
namespace {

using Clock = std::chrono::steady_clock;
using test::CountOf;
using test::HostileHttpServer;
using Mode = HostileHttpServer::Mode;

// A frame that waited on the network would take about a whole time-out.
constexpr double kSlowFrameSeconds = 0.25;

int OpenFileHandles() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

std::string ClosedPortUrl() { return "http://127.0.0.1:" + std::to_string(orbwander::test::ClosedLoopbackPort()); }

class SettingsServerTest : public test::OnlineTest {
 protected:
  struct Run {
    bool done = false;
    int frames = 0;
    double longestFrame = 0;
    double seconds = 0;
  };

  // Points the game at `baseUrl` with uploads abandoned after `timeout` seconds.
  void Connect(const std::string& baseUrl, double timeout) {
    UseServer(baseUrl);
    OrbwanderServer::Instance()->timeoutSeconds = timeout;
  }

  // Runs frames a millisecond apart until `count` uploads have logged their status.
  Run FramesUntilStatuses(engine::LogCapture& log, std::size_t count, double limitSeconds = 15) {
    Run run;
    const auto start = Clock::now();
    while (!(run.done = CountOf(log.text(), "Status Code: ") >= count)) {
      if (Clock::now() - start > std::chrono::duration<double>(limitSeconds)) break;
      const auto before = Clock::now();
      Frame();
      run.longestFrame = std::max(run.longestFrame, std::chrono::duration<double>(Clock::now() - before).count());
      ++run.frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
  }

  // The process's handle count once the server holds no connection and the count has held
  // still: taken right after a status is logged it could still hold that transfer's socket.
  static int SettledHandles(const HostileHttpServer& server) {
    int last = -1;
    for (int i = 0; i < 300; ++i) {
      const int now = OpenFileHandles();
      if (server.openConnections() == 0 && now == last) return now;
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the first transfer's handles never settled";
    return last;
  }

  // Waits for the handles of ended transfers to close on both sides.
  static bool HandlesBackTo(int count, const HostileHttpServer& server) {
    for (int i = 0; i < 300; ++i) {
      if (OpenFileHandles() == count && server.openConnections() == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(SettingsServerTest, AFailingServerOnlyLogsAndFramesGoOn) {
  struct Case {
    const char* name;
    std::optional<Mode> mode;  // none: nobody listening
    HostileHttpServer::Reply reply;
    std::chrono::milliseconds byteDelay;
    double timeout;
    long status;         // the status logged
    const char* logged;  // and a text the log must hold
    bool endsByTimeout;
  };
  const HostileHttpServer::Reply ok{200, "", "ok"};
  const std::chrono::milliseconds quick{5};
  const Case cases[] = {
      {"refused", std::nullopt, ok, quick, 5, 0, "[warning] Settings upload failed", false},
      {"server error",
       Mode::Answer,
       {500, "", "boom"},
       quick,
       5,
       500,
       "[warning] Status Code: 500: the settings server did not take the upload",
       false},
      {"redirect, not followed",
       Mode::Answer,
       {302, "Location: /elsewhere\r\n", ""},
       quick,
       5,
       302,
       "[warning] Status Code: 302: the settings server did not take the upload",
       false},
      {"not found", Mode::Answer, {404, "", ""}, quick, 5, 404, "[warning] Status Code: 404", false},
      {"slow trickle within the time-out", Mode::Trickle, ok, quick, 5, 200, "[debug] Status Code: 200", false},
      {"no content", Mode::Answer, {204, "", ""}, quick, 5, 204, "[debug] Status Code: 204", false},
      {"trickle past the time-out", Mode::Trickle, ok, std::chrono::milliseconds(40), 0.6, 0, "Settings upload failed",
       true},
      {"never answers", Mode::Silent, ok, quick, 0.6, 0, "Settings upload failed", true},
      {"endless reply body", Mode::Endless, ok, quick, 10, 0, "longer than", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<HostileHttpServer> server;
    if (c.mode) {
      server = std::make_unique<HostileHttpServer>(*c.mode, c.reply);
      server->byteDelay = c.byteDelay;
    }
    Connect(server ? server->baseUrl() : ClosedPortUrl(), c.timeout);
    Settings s;
    s.maxlevel = 7;
    engine::LogCapture log;
    s.Save();
    const std::string file = SettingsBytes();
    const std::string record = SettingsXml::Write(s);

    const Run run = FramesUntilStatuses(log, 1);
    ASSERT_TRUE(run.done) << log.text();
    EXPECT_TRUE(log.Contains("Status Code: " + std::to_string(c.status))) << log.text();
    EXPECT_TRUE(log.Contains(c.logged)) << log.text();
    EXPECT_LT(run.longestFrame, kSlowFrameSeconds) << "a frame waited on the server";
    if (c.endsByTimeout) {
      EXPECT_GE(run.seconds, 0.9 * c.timeout) << "ended before its time-out";
      EXPECT_LT(run.seconds, c.timeout + 3) << "the time-out did not end it";
      EXPECT_GT(run.frames, 20) << "frames stopped while the request hung";
    }
    if (server) {
      EXPECT_EQ(server->paths().size(), 1u) << "one request, and no other followed";
      EXPECT_LT(server->bytesSent(), std::size_t{32} << 20) << "the reply was read far beyond the limit";
    }
    EXPECT_EQ(SettingsBytes(), file);
    EXPECT_EQ(SettingsXml::Write(s), record);
    engine::DestroyImmediate(engine::GameObject::Find(OrbwanderServer::kObjectName));  // the next case connects anew
  }
}

TEST_F(SettingsServerTest, ABurstOfSavesSendsOneRequestEachAndLeaksNoHandle) {
  constexpr int kSaves = 30;
  HostileHttpServer server(Mode::Answer);
  Connect(server.baseUrl(), 5);
  engine::LogCapture log;
  Settings s;
  s.Save();  // the first transfer sets the library up once
  ASSERT_TRUE(FramesUntilStatuses(log, 1).done);
  const int handles = SettledHandles(server);

  for (int i = 1; i <= kSaves; ++i) {
    s.maxlevel = i;
    s.Save();
  }
  const std::string file = SettingsBytes();
  const Run run = FramesUntilStatuses(log, kSaves + 1);
  ASSERT_TRUE(run.done) << log.text();
  EXPECT_EQ(CountOf(log.text(), "Status Code: 200"), std::size_t{kSaves + 1});
  EXPECT_LT(run.longestFrame, kSlowFrameSeconds);

  const auto bodies = server.bodies();
  ASSERT_EQ(bodies.size(), std::size_t{kSaves + 1});
  std::set<int> levels;
  for (std::size_t i = 1; i < bodies.size(); ++i)
    levels.insert(nlohmann::json::parse(bodies[i])["maxlevel"].get<int>());
  EXPECT_EQ(levels.size(), std::size_t{kSaves}) << "every save sent its own record";
  EXPECT_TRUE(HandlesBackTo(handles, server)) << OpenFileHandles() << " handles open, " << handles << " before";
  EXPECT_EQ(SettingsBytes(), file);
}

TEST_F(SettingsServerTest, AHangingServerHoldsNoMoreRequestsThanTheTimeOutAllows) {
  constexpr double kTimeout = 0.5;
  constexpr int kBurst = 10;
  constexpr int kSpread = 20;  // then one save every 100 ms
  HostileHttpServer server(Mode::Silent);
  Connect(server.baseUrl(), kTimeout);
  engine::LogCapture log;
  Settings s;
  s.Save();
  ASSERT_TRUE(FramesUntilStatuses(log, 1).done);
  const int handles = SettledHandles(server);

  for (int i = 0; i < kBurst; ++i) s.Save();
  const auto start = Clock::now();
  double longestFrame = 0;
  for (int saved = 0; saved < kSpread;) {
    if (Clock::now() - start >= std::chrono::milliseconds(100 * (saved + 1))) {
      s.Save();
      ++saved;
    }
    const auto before = Clock::now();
    Frame();
    longestFrame = std::max(longestFrame, std::chrono::duration<double>(Clock::now() - before).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const std::string file = SettingsBytes();
  const std::string record = SettingsXml::Write(s);
  const Run run = FramesUntilStatuses(log, 1 + kBurst + kSpread);
  ASSERT_TRUE(run.done) << log.text();
  EXPECT_EQ(CountOf(log.text(), "Status Code: 0"), std::size_t{1 + kBurst + kSpread});
  EXPECT_LT(std::max(longestFrame, run.longestFrame), kSlowFrameSeconds);
  // Each save opened its own connection; a request the time-out cut short may not have
  // reached the server whole, but none was sent twice.
  EXPECT_EQ(server.connections(), 1 + kBurst + kSpread);
  EXPECT_LE(server.paths().size(), std::size_t{1 + kBurst + kSpread});
  // The burst, the saves of one time-out's span, and a little slack for the server's polling.
  const int allowed = kBurst + static_cast<int>(kTimeout / 0.1) + 3;
  EXPECT_LE(server.mostOpenAtOnce(), allowed);
  EXPECT_TRUE(HandlesBackTo(handles, server)) << OpenFileHandles() << " handles open, " << handles << " before";
  EXPECT_EQ(SettingsBytes(), file);
  EXPECT_EQ(SettingsXml::Write(s), record);
}

}  // namespace
}  // namespace orbwander
