/*
 * Drives WebRequest against a loopback server on its own thread and checks what a caller sees:
 * status, text and error. The usual path is to configure a request, call Send, poll it to its end
 * with PollUntilDone and only then read the result, after which the server's recorded requests
 * show what crossed the wire. A request that ends without an acceptable reply reports status 0,
 * which sets it apart from an HTTP error status. The HTTPS tests pass their authority as a file
 * path, once through a pipe so that the test decides when loading can finish.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/net/WebRequest.h"
#include "engine_net/ClosedPort.h"
#include "engine_net/PollUntilDone.h"
#include "engine_net/TestCertificates.h"
#include "engine_net/TestHttpServer.h"

namespace engine {
namespace {

using orbwander::test::PollUntilDone;
using orbwander::test::TestCertificates;
using orbwander::test::TestHttpServer;

int ClosedPort() { return orbwander::test::ClosedLoopbackPort(); }

// The process id in the name keeps test processes running side by side off each other's files. The
// unnamed stream closes at the end of its statement, so the text is on its way to the file before
// the path is returned. The caller removes the file.
std::string WriteTemp(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".pem");
  std::ofstream(path) << text;
  return path.string();
}

TEST(WebRequest, PutsTheRawBodyWithItsHeadersAndReadsTheReply) {
  TestHttpServer server(201, "stored");
  WebRequest request(server.baseUrl() + "/api/settings/abc", "PUT");
  request.SetBody(R"({"a":1,"b":"\u00e9"})");
  request.SetRequestHeader("Content-Type", "application/json");
  request.Send();
  // Checked before the first poll: Send only starts the request and must not finish it.
  EXPECT_FALSE(request.isDone());
  ASSERT_TRUE(PollUntilDone(request));

  EXPECT_EQ(request.responseCode(), 201);
  EXPECT_EQ(request.text(), "stored");
  EXPECT_TRUE(request.error().empty());
  const auto received = server.requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "PUT");
  EXPECT_EQ(received[0].path, "/api/settings/abc");
  EXPECT_EQ(received[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(received[0].body, R"({"a":1,"b":"\u00e9"})");
}

TEST(WebRequest, ReportsTheStatusOfErrorReplies) {
  // The server has one fixed status, so each round needs its own. An error status is still a
  // reply: code and body must both come through, not the 0 of a failed transfer.
  for (int status : {400, 404, 500, 503}) {
    TestHttpServer server(status, "no");
    WebRequest request(server.baseUrl() + "/x", "PUT");
    request.SetBody("{}");
    request.Send();
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request.responseCode(), status);
    EXPECT_EQ(request.text(), "no");
  }
}

TEST(WebRequest, EndsWithStatusZeroWhenNoResponseArrives) {
  {
    WebRequest request("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x", "PUT");
    request.Send();
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_FALSE(request.error().empty());
  }
  {
    // The connection succeeds here but no answer follows, so only the 0.3 s timeout can end the
    // request.
    TestHttpServer server;
    server.SetSilent(true);
    WebRequest request(server.baseUrl() + "/x", "PUT");
    request.SetTimeout(0.3);
    request.Send();
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_FALSE(request.error().empty());
  }
  {
    // A malformed URL must not fail in Send itself: the request still ends through polling, like
    // the other failures.
    WebRequest request("not a url at all", "PUT");
    request.Send();
    ASSERT_TRUE(PollUntilDone(request));
    EXPECT_EQ(request.responseCode(), 0);
  }
}

TEST(WebRequest, KeepsAReplyUpToTheLimitAndEndsOneBeyondIt) {
  struct Case {
    std::size_t bytes;
    bool kept;
  };
  // The limit itself is included: exactly kMaxResponseBytes is kept, one byte more is not. The
  // eightfold body shows that a reply far past the limit is not piled up either.
  for (const Case c : {Case{WebRequest::kMaxResponseBytes, true}, Case{WebRequest::kMaxResponseBytes + 1, false},
                       Case{8 * WebRequest::kMaxResponseBytes, false}}) {
    TestHttpServer server(200, std::string(c.bytes, 'x'));
    WebRequest request(server.baseUrl() + "/x", "GET");
    request.Send();
    ASSERT_TRUE(PollUntilDone(request)) << c.bytes;
    EXPECT_LE(request.text().size(), WebRequest::kMaxResponseBytes) << c.bytes;
    if (c.kept) {
      EXPECT_EQ(request.responseCode(), 200) << c.bytes;
      EXPECT_EQ(request.text().size(), c.bytes);
    } else {
      // The server did send 200, but a reply cut short reports 0 so that no caller takes part of a
      // body for the whole. The words "longer than" tie this check to the error's text.
      EXPECT_EQ(request.responseCode(), 0) << c.bytes;
      EXPECT_NE(request.error().find("longer than"), std::string::npos) << request.error();
    }
  }
}

TEST(WebRequest, CarriesSeveralRequestsAtOnce) {
  TestHttpServer server;
  // Held by pointer, so the requests already sent stay at their address while the vector grows.
  std::vector<std::unique_ptr<WebRequest>> inFlight;
  for (int i = 0; i < 3; ++i) {
    inFlight.push_back(std::make_unique<WebRequest>(server.baseUrl() + "/n/" + std::to_string(i), "PUT"));
    inFlight.back()->SetBody("body" + std::to_string(i));
    inFlight.back()->Send();
  }
  for (auto& r : inFlight) {
    ASSERT_TRUE(PollUntilDone(*r));
    EXPECT_EQ(r->responseCode(), 200);
  }
  auto received = server.requests();
  ASSERT_EQ(received.size(), 3u);
  // The server lists requests as they arrived, which need not be the order of sending. Sorting by
  // path restores it, as text order equals number order for single digits.
  std::sort(received.begin(), received.end(), [](auto& a, auto& b) { return a.path < b.path; });
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(received[static_cast<std::size_t>(i)].path, "/n/" + std::to_string(i));
    EXPECT_EQ(received[static_cast<std::size_t>(i)].body, "body" + std::to_string(i));
  }
}

TEST(WebRequest, AbandoningARequestInFlightIsSafe) {
  TestHttpServer server;
  // Silence keeps the request unfinished, so the poll below must return false and the reset really
  // meets a transfer in flight.
  server.SetSilent(true);
  auto request = std::make_unique<WebRequest>(server.baseUrl() + "/x", "PUT");
  request->SetBody("{}");
  request->Send();
  EXPECT_FALSE(request->Poll());
  // Dropped in flight: the sanitizer build reports any leak or late write into freed memory.
  request.reset();
  EXPECT_TRUE(server.requests().empty());
}

TEST(WebRequest, VerifiesHttpsCertificatesAgainstTheConfiguredAuthority) {
  const TestCertificates certs = TestCertificates::Make();
  const std::string trusted = WriteTemp("orbwander-test-ca", certs.caCertPem);
  const std::string other = WriteTemp("orbwander-other-ca", TestCertificates::OtherCaPem());

  // The server's certificate is the same in all cases; only the authority the client checks it
  // against changes.
  struct Case {
    const char* name;
    std::string caFile;  // empty: the system's authorities
    bool accepted;
  };
  const Case cases[] = {
      {"test authority", trusted, true}, {"other authority", other, false}, {"system authorities", "", false}};
  for (const Case& c : cases) {
    TestHttpServer server(200, "ok", TestHttpServer::Tls{certs.serverCertPem, certs.serverKeyPem});
    WebRequest request(server.baseUrl() + "/api/settings/g", "PUT");
    request.SetBody("{\"secret\":1}");
    if (!c.caFile.empty()) request.SetCaFile(c.caFile);
    request.Send();
    ASSERT_TRUE(PollUntilDone(request)) << c.name;
    if (c.accepted) {
      EXPECT_EQ(request.responseCode(), 200) << c.name << ": " << request.error();
      ASSERT_EQ(server.requests().size(), 1u) << c.name;
      EXPECT_EQ(server.requests()[0].body, "{\"secret\":1}");
    } else {
      EXPECT_EQ(request.responseCode(), 0) << c.name;
      // A refusal must come before the request is sent: the body holds a secret, and the server
      // must not have received any of it.
      EXPECT_TRUE(server.requests().empty()) << c.name;
      EXPECT_GE(server.refusedHandshakes(), 1) << c.name;
    }
  }
  std::filesystem::remove(trusted);
  std::filesystem::remove(other);
}

// Loading a certificate store takes the system's tens of milliseconds, or for ever for one that
// is a pipe nobody writes: it must hold up the network thread only, never a frame. Here the
// store is a pipe that is fed only once the frames have polled on while it loaded.
TEST(WebRequest, LoadingTheCertificateStoreNeverHoldsAFrame) {
  const TestCertificates certs = TestCertificates::Make();
  const auto store = std::filesystem::temp_directory_path() / ("orbwander-ca-pipe-" + std::to_string(::getpid()));
  // mkfifo fails if the path exists, as it would after an aborted run with the same process id.
  std::filesystem::remove(store);
  ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
  TestHttpServer server(200, "ok", TestHttpServer::Tls{certs.serverCertPem, certs.serverKeyPem});

  std::atomic<bool> framesDone{false};
  std::atomic<bool> neededTheWatchdog{false};
  // The thread uses the locals by reference and must be joined before they go. Keep ASSERT macros
  // out of the lines up to the join: their early return would destroy a joinable thread, which
  // ends the whole program.
  std::thread feeder([&] {
    // Feeds the store once the frames are done, or after 5 s to free a poll stuck in it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!framesDone && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Time ran out with the frames unfinished, so a poll is stuck. Feeding the pipe anyway frees
    // it, and the test fails instead of hanging.
    if (!framesDone) neededTheWatchdog = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int fd = -1;
    // A non-blocking open for writing fails until the pipe has a reader. A blocking one could wait
    // for ever if the store were never opened, and the join with it.
    while ((fd = ::open(store.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));  // nobody reads it yet
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    const std::string& pem = certs.caCertPem;
    // With the non-blocking flag cleared, write waits while the pipe is full, but it may still
    // take only part, so the loop goes on from what was taken. Closing afterwards gives the reader
    // its end of file.
    for (std::size_t at = 0; at < pem.size();) {
      const ssize_t wrote = ::write(fd, pem.data() + at, pem.size() - at);
      if (wrote <= 0) break;
      at += static_cast<std::size_t>(wrote);
    }
    ::close(fd);
  });

  WebRequest request(server.baseUrl() + "/api/settings/g", "PUT");
  request.SetBody("{}");
  request.SetCaFile(store.string());
  request.Send();
  // At least 200 ms of frames, far below the feeder's 5 s. The request cannot finish meanwhile, as
  // the feeder writes nothing before framesDone.
  for (int frame = 0; frame < 200; ++frame) {
    EXPECT_FALSE(request.Poll()) << "frame " << frame;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Must come before the join: otherwise the feeder would sit out its 5 s and report a stuck poll.
  framesDone = true;
  feeder.join();
  EXPECT_FALSE(neededTheWatchdog) << "a poll waited for the certificate store";
  ASSERT_TRUE(PollUntilDone(request));
  EXPECT_EQ(request.responseCode(), 200) << request.error();
  std::filesystem::remove(store);
}

}  // namespace
}  // namespace engine
