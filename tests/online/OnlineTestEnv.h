#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/CoreTestEnv.h"
#include "engine/core/World.h"
#include "engine/platform/CommandLine.h"
#include "online/OnlineServices.h"

namespace orbwander::test {

// A core test with the online layer installed and a world to run frames in.
class OnlineTest : public CoreTest {
 protected:
  OnlineTest() { OnlineServices::Install(); }
  ~OnlineTest() override {
    OnlineServices::Uninstall();
    OnlineServices::SetGamesService(nullptr);
    OnlineServices::SetHostPackages(nullptr);
    engine::CommandLine::Set(std::vector<std::string>{});
  }

  void UseServer(const std::string& baseUrl, const std::string& caFile = "") {
    std::string toml = "[server]\nurl = \"" + baseUrl + "/api\"\n";
    if (!caFile.empty()) toml += "ca_file = \"" + caFile + "\"\n";
    ASSERT_TRUE(engine::Config::Global().LoadFromString(toml, "test"));
  }

  void Frame() { world.RunFrame(1.0 / 60); }
  // Runs frames a millisecond apart until `done` holds (at most `seconds` of real time).
  bool RunUntil(const std::function<bool()>& done, double seconds = 8) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  engine::World world;
};

inline std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace orbwander::test
