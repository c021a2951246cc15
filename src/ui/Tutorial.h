#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ControlType.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/time/Sequence.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace orbwander {

class Editor;
class GameState;

// The walk-through of level 1: for the current step it replays, while the player is idle, a
// short hint of a hand or mouse pictogram tapping or dragging towards the thing to act on.
// Doing what the hint shows completes the step; the last one switches the tutorial off in the
// player's settings. Lives on "TutorialUI".
class Tutorial : public engine::Component {
 public:
  enum class Step : std::int32_t {
    VIEW = 0,
    NONE = 1,
    CRAFTUP = 2,
    CRAFTDOWN = 3,
    CRAFTSMOOTH = 4,
    MOVE = 5,
    PAUSE = 6,
    RESUME = 7,
    IDEA = 8,
  };

  static constexpr const char* kObjectName = "TutorialUI";
  // Level markers are named after their step followed by this.
  static constexpr std::string_view kMarkerSuffix = "Object";
  static constexpr const char* kPauseButtonName = "IStatus";
  static constexpr const char* kVideoGuideName = "IVidGuide";
  static constexpr const char* kRaiseButtonName = "LevelUP";
  static constexpr const char* kLowerButtonName = "LevelDOWN";
  static constexpr const char* kSmoothButtonName = "Smooth";

  static constexpr float kDefaultSpeed = 1000.0f;
  // Real seconds between two ticks.
  static constexpr double kTickInterval = 3.0;
  // A marker farther than this from the marble counts as "found"; the nearest one wins.
  static constexpr float kMarkerSearchStart = 10000.0f;
  static constexpr float kInitialLastDistance = 100000.0f;
  // MOVE is done once the marble is farther than this from its marker, or once it has rolled
  // onto the marker's ring (this near it, along the ground), where the hint leads.
  static constexpr float kMoveDistance = 10.0f;
  static constexpr float kMoveReached = 0.6f;
  // The player counts as idle while the marble is slower than this.
  static constexpr float kIdleSpeed = 2.0f;
  // A marker off the screen is pointed at this far inside the edge it is beyond (pixels); one
  // on the screen is pointed at where it shows.
  static constexpr float kScreenMargin = 100.0f;
  // The VIEW step: headings of the main camera (degrees) that flip the drag, and the window
  // (exclusive) that completes the step.
  static constexpr float kViewRightFrom = 60.0f;
  static constexpr float kViewLeftFrom = 230.0f;
  static constexpr float kViewDoneBelow = 300.0f;
  // A turn of the view this far (degrees) either way from where the step began completes it
  // too: the window may lie most of a turn away, and a quarter turn is what a player makes.
  static constexpr float kViewTurnDone = 80.0f;
  // An editing hint points at the editor's button once the selected tile is this near the
  // marker on screen (pixels), at the tile otherwise.
  static constexpr float kSelectionNear = 200.0f;
  // A drag is over when the pictogram is this near its goal; it moves every kDragWait seconds.
  static constexpr float kDragArrival = 1.0f;
  static constexpr double kDragWait = 0.02;
  // Offset from a marker's origin to the point the hint shows (world units): a marker stands
  // on its tile's centre, half a unit up, and its ring lies on the tile's top.
  static constexpr engine::Vector3 kMarkerOffset{0.0f, -0.5f, 0.0f};
  // How long a keyboard hint plays (real seconds): its markers show meanwhile, and the keys
  // to press stay written on the screen for the whole step.
  static constexpr double kKeyHintShown = 2.0;

  // Pictograms and markers, found by their own names at creation.
  engine::Ref<engine::GameObject> TouchRightUnselect;
  engine::Ref<engine::GameObject> TouchRightSelect;
  engine::Ref<engine::GameObject> TouchLeftUnselect;
  engine::Ref<engine::GameObject> TouchLeftSelect;
  engine::Ref<engine::GameObject> PrimaryTarget;
  engine::Ref<engine::GameObject> SecondaryTarget;
  engine::Ref<engine::GameObject> MouseUnclick;
  engine::Ref<engine::GameObject> MouseRightButton;
  engine::Ref<engine::GameObject> MouseLeftButton;

  engine::Ref<engine::GameObject> Player;
  engine::Ref<GameState> gamestate;
  engine::Ref<Editor> editor;
  engine::Vector3 startPosition{0, 0, 0};
  engine::Vector3 targetPosition{0, 0, 0};
  float speed = kDefaultSpeed;
  bool running = false;
  bool viewleft = true;
  // The camera's heading when the VIEW step was first watched; none until then, and again
  // once a step is done.
  std::optional<float> viewFrom;
  Step step = Step::MOVE;
  Step previusStep = Step::NONE;
  // How often the current step's hint has played to its end; a player who follows the hints
  // acts once it is at least 1. Back to 0 when the step changes.
  int hintsPlayed = 0;
  engine::Ref<engine::Rigidbody> rb;
  engine::Vector2 selectionTile{0, 0};
  double lasttime = 0;
  float lastDistance = kInitialLastDistance;
  engine::Vector2 screenPoint{0, 0};
  engine::Ref<engine::GameObject> gameobject;

  // The scene's tutorial, or none when the scene has no active "TutorialUI" with one.
  static Tutorial* Instance();
  // Fills the game state's control-type hook and the target piece's hook so that both reach
  // the scene's tutorial. Creating a Tutorial does it too; calling it again changes nothing.
  static void InstallHooks();

  static std::string_view StepName(Step s);
  // From heading `from` to `to` the short way round, -180 to 180 degrees.
  static float TurnBetween(float from, float to);

  void OnCreate() override;
  void OnFrame() override;

  // The walk-through shows itself: level 1 and the settings' tutorial flag still on.
  bool Active();
  // Whether the hints of this control name keys (or a gamepad's buttons) instead of showing a
  // hand or a mouse. A player who has not touched anything yet is shown the keys too: every
  // player has a keyboard.
  static bool ShowsKeys(ControlType control);

  void StartTutorial();
  void StopTutorial();
  void runningOff();
  // Hides the seven hand and mouse pictograms (never the two target markers).
  void disable();
  void nextStep();
  engine::Vector2 getScreenPointObject() const;
  // The centre of the object's rectangle on the overlay, in screen pixels (z 0).
  engine::Vector3 UIScreenPosition(const engine::GameObject* object) const;
  void touchHands(bool left, bool right);
  void touchLeftHand(bool left);
  void touchRightHand(bool right);
  void MouseButton(bool left, bool right);
  // The hint animation of one step.
  engine::Sequence ActionTutorial(Step tut);

 private:
  void Tick();
  // Whether a marker of the current step was found now.
  bool SearchMarker();
  void ByStep();
  void IdleTest();
  void StopMarble();
  void WatchView();
  void WatchMove();
  bool wasPaused_ = false;       // the pause state the last frame saw
  bool askedSelection_ = false;  // the editor is told to show the unchosen selection
  engine::Vector3 WorldToScreen(const engine::Vector3& world) const;
  GameState* State();

  // A pictogram that presses, as a hint shows it: its picture while pressed and between
  // presses, and what switches the two (a mouse button, one hand or both).
  struct Presser {
    engine::Ref<engine::GameObject> pressed;
    engine::Ref<engine::GameObject> released;
    std::function<void(bool pressed)> show;
    // A click lets go at the end of a tap; a hand stays on what it tapped until the hint ends.
    bool letsGoAfterTap;
  };
  Presser LeftMouse();
  Presser RightMouse();
  Presser LeftHand();
  Presser RightHand();
  // Both hands press and let go together; the right one moves.
  Presser BothHands();

  struct TapPlan {
    Presser presser;
    engine::Vector3 at;
  };
  // Where the view's swipe begins and ends (startPosition, targetPosition).
  void AimView(bool mouse);
  // What an editing hint taps: the marked tile, or the editor's button once the tile is
  // selected. None without a marker on the screen.
  std::optional<TapPlan> CraftTap(bool mouse);
  // Moves the presser to `at` and taps there once, in real time.
  engine::Sequence Tap(Presser presser, engine::Vector3 at);
  // The view's swipe from startPosition to targetPosition, pressed all the way; a hand's swipe
  // has the other hand hold still meanwhile.
  engine::Sequence Swipe(Presser presser, bool otherHandHolds);
  // The move step's drag: from startPosition to PrimaryTarget, where the presser lets go.
  engine::Sequence DragToTarget(Presser presser);
  engine::Sequence KeyHint();
  engine::Sequence Drag(engine::Ref<engine::GameObject> mover, engine::Ref<engine::GameObject> follower,
                        engine::Ref<engine::GameObject> goal);
  engine::Sequence Finish();

  // Where the pause step leads: the first editing step not yet done.
  Step afterPause_ = Step::CRAFTDOWN;
  // The marble has been on the move step's ring.
  bool moveReached_ = false;

  static inline engine::Ref<Tutorial> instance_;
};

}  // namespace orbwander
