// A new player on level 1: the walk-through advances as the player does what each hint shows,
// through the game screen's own buttons, and ends switched off in the stored settings.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/ScreensEnv.h"
#include "core/GameState.h"
#include "core/Settings.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RawInput.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"
#include "engine/ui/Graphic.h"
#include "ui/Tutorial.h"

namespace orbwander::test {
namespace {

// Input decided frame by frame by the test.
class LiveInput : public engine::InputBackend {
 public:
  std::function<void(engine::RawInput&)> poll;
  void Poll(engine::RawInput& raw, int, double) override {
    raw.ClearFrameEvents();
    if (poll) poll(raw);
  }
};

class WalkThroughTest : public ScreensTest {
 protected:
  void SetUp() override {
    engine::Resources::SetRoot(ORBWANDER_ASSETS);  // the packaged level 1 and its markers
    Level(1, "", true);
    auto backend = std::make_unique<LiveInput>();
    input_ = backend.get();
    world.GetSubsystem<engine::InputSystem>().SetBackend(std::move(backend));
  }

  Tutorial& tutorial() const { return *Tutorial::Instance(); }
  bool StepBecomes(Tutorial::Step step, int limit = 500) {
    return FramesUntil([&] { return tutorial().step == step; }, limit);
  }
  float Heading() const {
    engine::Camera* camera = engine::Camera::main();
    return camera ? engine::math::ToEuler(camera->transform().rotation()).y : -1.0f;
  }
  bool MarkerShown(const std::string& name) const {
    const engine::GameObject* marker = Named(name);
    const auto* look = marker ? marker->GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
    return look && look->enabled;
  }

  LiveInput* input_ = nullptr;
};

TEST_F(WalkThroughTest, TheHintsLeadThroughEveryStepAndTheEndIsStored) {
  ASSERT_NE(Tutorial::Instance(), nullptr);
  ASSERT_NE(Named("MOVEObject"), nullptr) << "level 1 places the move marker";
  EXPECT_EQ(tutorial().step, Tutorial::Step::MOVE);
  Frames(2);
  EXPECT_TRUE(MarkerShown("MOVEObject"));
  EXPECT_FALSE(MarkerShown("VIEWObject"));

  // A mouse click makes this a mouse player: hints show the mouse pictograms.
  input_->poll = [](engine::RawInput& raw) { raw.mouseButtons[0] = !raw.mouseButtons[0]; };
  Frames(2);
  input_->poll = nullptr;
  EXPECT_EQ(gs().currentControlType, ControlType::MOUSE);

  // Roll well away from the marker (here: carried there) and the next tick moves on.
  engine::GameObject* marker = Named("MOVEObject");
  marble().transform().SetPosition(marker->transform().position() + engine::Vector3(11, 0.5f, 0));
  ASSERT_TRUE(StepBecomes(Tutorial::Step::VIEW));
  EXPECT_FALSE(MarkerShown("MOVEObject"));

  // Turn the camera with the right button until it looks the way the hint drags.
  input_->poll = [this](engine::RawInput& raw) {
    raw.mouseButtons[1] = true;
    raw.mouseDelta = {-8, 0};
    raw.mousePosition += raw.mouseDelta;
    if (raw.mousePosition.x < 100) raw.mousePosition.x = 1100;
  };
  ASSERT_TRUE(FramesUntil([&] { return Heading() > 240 && Heading() < 290; }, 2000)) << Heading();
  input_->poll = [](engine::RawInput& raw) { raw.mouseButtons[1] = false; };
  ASSERT_TRUE(StepBecomes(Tutorial::Step::PAUSE)) << Heading();
  input_->poll = nullptr;

  Press("IStatus");
  ASSERT_TRUE(StepBecomes(Tutorial::Step::CRAFTDOWN));
  // Each editor button completes one editing step, whichever it is.
  Press("LevelDOWN");
  EXPECT_EQ(tutorial().step, Tutorial::Step::CRAFTUP);
  Press("LevelUP");
  EXPECT_EQ(tutorial().step, Tutorial::Step::CRAFTSMOOTH);
  Press("Smooth");
  EXPECT_EQ(tutorial().step, Tutorial::Step::RESUME);

  Press("IStatus");
  ASSERT_TRUE(StepBecomes(Tutorial::Step::IDEA));
  EXPECT_EQ(gs().state, State::RUNNING);
  Press("IVidGuide");
  EXPECT_EQ(tutorial().step, Tutorial::Step::NONE);
  EXPECT_EQ(gs().state, State::VIDEO);
  Press("CloseGuide");
  Frames(2);
  EXPECT_EQ(gs().state, State::RUNNING);

  EXPECT_FALSE(Settings::Load().tutorial);
  for (const char* name : {"MOVEObject", "VIEWObject", "CRAFTDOWNObject"}) EXPECT_FALSE(MarkerShown(name)) << name;
  EXPECT_FALSE(Named("PrimaryTarget")->GetComponent<engine::Graphic>()->enabled);
}

}  // namespace
}  // namespace orbwander::test
