// The whole way a player goes: the title screen, Play, a level won with the keys, the next
// level. The keys are those of level 1's solve run, pressed from the frame the level starts.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/input/RawInput.h"
#include "engine/resources/Resources.h"

namespace orbwander::test {
namespace {

struct KeyEvent {
  int frame;
  engine::KeyCode key;
  bool down;
};

// The "f<frame> key down|up <Key>" lines of a solve script.
std::vector<KeyEvent> ReadKeys(const std::string& path) {
  std::vector<KeyEvent> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string when, what, how, name;
    if (!(words >> when >> what >> how >> name) || when[0] != 'f' || what != "key") continue;
    const std::optional<engine::KeyCode> key = engine::KeyFromName(name);
    if (key) events.push_back({std::stoi(when.substr(1)), *key, how == "down"});
  }
  return events;
}

// Plays the events counting frames from when `start` is set.
class KeysFromStart : public engine::InputBackend {
 public:
  explicit KeysFromStart(std::vector<KeyEvent> events) : events_(std::move(events)) {}
  bool started = false;

  void Poll(engine::RawInput& raw, int, double) override {
    raw.ClearFrameEvents();
    if (!started) return;
    ++frame_;
    for (const KeyEvent& e : events_) {
      if (e.frame != frame_) continue;
      if (e.down)
        raw.keys.insert(e.key);
      else
        raw.keys.erase(e.key);
    }
  }

 private:
  std::vector<KeyEvent> events_;
  int frame_ = 0;
};

TEST_F(ScreensTest, FromTheTitleThroughAWonLevelToTheNext) {
  engine::Resources::SetRoot(ORBWANDER_ASSETS);
  Title(1);
  GameState::Instance()->settings.tutorial = false;
  auto keys =
      std::make_unique<KeysFromStart>(ReadKeys(std::string(ORBWANDER_TEST_DATA) + "/../levels/solve-level1.txt"));
  KeysFromStart* player = keys.get();
  world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(keys));

  Press("Play");
  ASSERT_TRUE(FramesUntil([&] { return Named("IStatus") != nullptr; }, 100));
  player->started = true;
  ASSERT_TRUE(FramesUntil([&] { return gs().state == State::ENDLEVEL; }, 1200))
      << "targets " << gs().currenttarget << " of " << gs().maxtarget;
  Frames(1);
  Press("NextLevel");
  ASSERT_TRUE(UntilLevelRuns(2));
  EXPECT_EQ(gs().settings.maxlevel, 2);
}

}  // namespace
}  // namespace orbwander::test
