/*
 * Sets up the menu or the game screen and then, every frame, copies the shared GameState into
 * whatever widgets the scene provides. Creation handles the menu and the first frame the game
 * screen; demo records the outcome and makes OnFrame stop early on the menu. Data flows mostly one
 * way, from state to pictures, bars and figures, while NoteDevice writes the control type back. It
 * runs before the drawing, so a new device shows its icon and hint in the same frame.
 */
#include "ui/ControlGUIScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/GameState.h"
#include "core/NameManager.h"
#include "core/Settings.h"
#include "editor/Editor.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/RawInput.h"
#include "ui/ActionKeys.h"
#include "ui/KeyWords.h"
#include "engine/platform/PlatformTraits.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace orbwander {
namespace {

// Finds a scene object by name even while the scene keeps it hidden.
engine::GameObject* FindIncludingInactive(std::string_view name) {
  // The active object is preferred, so a hidden one of the same name is used only when nothing
  // visible answers to it.
  if (engine::GameObject* active = engine::GameObject::Find(name)) return active;
  const auto all = engine::GameObject::FindAll(name);
  return all.empty() ? nullptr : all.front();
}

template <class T>
T* ComponentOn(std::string_view objectName, const char* what) {
  engine::GameObject* object = FindIncludingInactive(objectName);
  T* found = object ? object->GetComponent<T>() : nullptr;
  // A missing object and a missing component end in the same warning and a null result, which the
  // code using these references checks for.
  if (!found) {
    engine::Log::Warning("ControlGUIScript: no " + std::string(what) + " on an object named \"" +
                         std::string(objectName) + "\"");
  }
  return found;
}

}  // namespace

void ControlGUIScript::SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// The instance is looked up only while gs is empty. Callers such as OnCreate and OnFrame
// dereference the result unchecked, so a GameState has to exist before this component is created.
GameState* ControlGUIScript::SharedState() {
  if (!gs) gs = GameState::Instance();
  return gs.get();
}

void ControlGUIScript::OnCreate() {
  GameState& state = *SharedState();
  // OnFirstFrame can still set demo but never clears it, so a game screen needs the state to have
  // left START by the time it is created.
  demo = state.state == State::START;
  if (!demo) return;

  // ShowBars sets the time scale to 0 when a level ends, so the menu has to set it running again.
  engine::Time::SetTimeScale(1);
  state.gameObject().MarkDontDestroyOnLoad();
  state.settings = Settings::Load();
  // A stored 0 would otherwise become the current level two lines down, while the chooser's lowest
  // level is 1.
  if (state.settings.maxlevel == 0) state.settings.maxlevel = 1;
  // The menu always offers the highest level reached.
  state.settings.currentlevel = state.settings.maxlevel;
  ShowLevel(state.settings.currentlevel);
  // The scene may keep the chooser hidden, so hidden objects are searched as well. With a maxlevel
  // of 1 there is nothing to choose and it is switched off.
  if (engine::GameObject* chooser = FindIncludingInactive(kSelectLevelName)) {
    chooser->SetActive(state.settings.maxlevel > 1);
  } else {
    engine::Log::Warning("ControlGUIScript: the menu has no object named \"" + std::string(kSelectLevelName) + "\"");
  }
}

void ControlGUIScript::OnFirstFrame() {
  if (!AllTargetUI) {
    demo = true;
    return;
  }
  GameState& state = *SharedState();
  state.gameObject().MarkDontDestroyOnLoad();
  clockaudio = GetComponent<engine::AudioSource>();
  if (!clockaudio) {
    engine::Log::Warning("ControlGUIScript: no audio source for the clock on \"" + gameObject().name() + "\"");
  }

  // The panels start hidden whatever the scene file says. ShowBars brings up the first two when a
  // level ends; ChangeStatus and Ask show the other three.
  SetShown(AllTargetUI, false);
  SetShown(outTimeUI, false);
  SetShown(pauseGameUI, false);
  SetShown(stopGameUI, false);
  SetShown(restartGameUI, false);

  controltexture = pictures_.Get(kNonePicture).texture;

  editor = ComponentOn<Editor>(NameManager::mainGUI, "terrain editor");
  tmusic = ComponentOn<engine::Toggle>(kMusicToggleName, "toggle");
  tvidguide = ComponentOn<engine::Toggle>(kVideoGuideToggleName, "toggle");

  if (engine::Toggle* tilt = ttilt.get()) tilt->SetIsOn(state.settings.tilt);
  if (engine::Toggle* music = tmusic.get()) music->SetIsOn(state.settings.music);
}

void ControlGUIScript::OnFrame() {
  GameState& state = *SharedState();
  // The video guide is offered on level 1 only, where videos play.
  if (state.settings.currentlevel != 1 || !engine::PlatformTraits::PlaysVideo()) {
    // An already hidden guide is not found by Find, so after the first time this is a lookup
    // without effect.
    if (engine::GameObject* guide = engine::GameObject::Find(kVideoGuideToggleName)) guide->SetActive(false);
  }
  // Tilt steers only where the device can be tilted; a sensor may be found later in the run,
  // or on a desktop the tilt keys tip the device: the first reading that is not a device lying
  // at rest shows there is tilt to steer with.
  if (!engine::PlatformTraits::HasTilt() && engine::Input::acceleration() != engine::RawInput::kRestingAcceleration) {
    engine::PlatformTraits::SetHasTilt(true);
  }
  if (engine::Toggle* tilt = ttilt.get()) {
    const bool offered = engine::PlatformTraits::HasTilt();
    if (tilt->gameObject().activeSelf() != offered) tilt->gameObject().SetActive(offered);
  }
  NoteDevice(state);
  // The menu stops here, after NoteDevice has had its chance to record a press on the title
  // screen.
  if (demo) return;

  ShowPictures(state);
  ShowBars(state);
  ShowFigures(state);
  // Rebuilt every frame, not just when the control type changes, so the hint also follows the key
  // words the ActionKeys helpers give at that moment.
  const std::string words = PauseHintFor(state.currentControlType);
  if (engine::Text* hint = pauseHint.get(); hint && hint->text != words) hint->text = words;
}

namespace {
void Write(const engine::Ref<engine::Text>& widget, const std::string& text) {
  // An unset widget is skipped, which is what makes each figure optional, and equal text is not
  // assigned again.
  if (engine::Text* t = widget.get(); t && t->text != text) t->text = text;
}
}  // namespace

void ControlGUIScript::ShowFigures(const GameState& state) {
  Write(energyValue, SecondsLeftText(state.fulltime, state.time));
  Write(targetValue, TargetsText(state.currenttarget, state.maxtarget));
  // Both end panels get the same line, because ShowBars decides which of them is visible. It has
  // already run in this frame, so a panel is filled in the frame it appears.
  if (state.state == State::ENDLEVEL || state.state == State::ENDGAME) {
    const std::string result = ResultText(state);
    Write(levelResult, result);
    Write(timeUpResult, result);
  }
}

std::string ControlGUIScript::SecondsLeftText(float fulltime, float time) {
  if (!std::isfinite(fulltime) || fulltime <= 0 || !std::isfinite(time)) return "--";
  // With fulltime 60, a time of 17.5 leaves 42.5 and reads "43 s"; a time of 61 leaves -1, which
  // is raised to 0 and reads "0 s".
  const double left = std::max(0.0, static_cast<double>(fulltime) - static_cast<double>(time));
  // Beyond any level's allowance; keeps the cast defined.
  constexpr double kLongest = 1e9;
  return std::to_string(static_cast<long long>(std::ceil(std::min(left, kLongest)))) + " s";
}

std::string ControlGUIScript::TargetsText(std::int32_t collected, std::int32_t all) {
  return std::to_string(collected) + " / " + std::to_string(all);
}

std::string ControlGUIScript::SecondsText(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  char text[32];
  // The cap bounds the text: the longest result is "1000000000.0 s", 14 characters, well within
  // the 32 of the buffer.
  std::snprintf(text, sizeof text, "%.1f s", std::min(static_cast<double>(seconds), 1e9));
  return text;
}

std::string ControlGUIScript::ResultText(const GameState& state) {
  float taken = state.time;
  // The last frame of play may step past the allowance; the level took all of it.
  if (state.state == State::ENDGAME && std::isfinite(state.fulltime) && state.fulltime > 0) {
    // With an allowance of 60, a time of 60.3 is reported as "60.0 s". An ENDLEVEL result keeps
    // the time as it was counted.
    taken = std::min(taken, state.fulltime);
  }
  return TargetsText(state.currenttarget, state.maxtarget) + " targets in " + SecondsText(taken);
}

// A press on the screens (the title's Play, a pause button) tells which hands the player
// uses before anything is steered, so the first hint of the level already speaks to them.
void ControlGUIScript::NoteDevice(GameState& state) {
  // A pad button or stick, once: the tilt, steering on its own, keeps its icon meanwhile.
  const bool pad = engine::Input::padUsedLast();
  // Only the change from another device to the pad counts. Testing pad alone would force GAMEPAD
  // back in every frame after a tilt or a touch had set another type.
  if (pad && !padWasLast_ && state.currentControlType != ControlType::GAMEPAD) {
    state.setCurrentControlType(ControlType::GAMEPAD);
  }
  padWasLast_ = pad;
  const int touches = engine::Input::touchCount();
  for (int i = 0; i < touches; ++i) {
    if (engine::Input::GetTouch(i).phase == engine::TouchPhase::Began) {
      if (state.currentControlType != ControlType::TOUCH) state.setCurrentControlType(ControlType::TOUCH);
      return;
    }
  }
  // Requiring that there are no touches keeps a mouse button reported along with a finger from
  // turning TOUCH into MOUSE.
  if (touches == 0 && engine::Input::GetMouseButtonDown(0) && state.currentControlType != ControlType::MOUSE) {
    state.setCurrentControlType(ControlType::MOUSE);
  }
}

std::string ControlGUIScript::PauseHintFor(ControlType type) {
  using K = ActionKeys;
  // KEYBOARD and NONE leave the switch, as would a value outside the enumeration, and get the
  // keyboard sentence below.
  switch (type) {
    case ControlType::MOUSE: return "Click a tile to select it, then raise, lower or smooth it.";
    case ControlType::GAMEPAD:
      return "The d-pad chooses a tile, then " + PadHintWord(K::kRaise) + " raises, " + PadHintWord(K::kLower) +
             " lowers or " + PadHintWord(K::kSmooth) + " smooths it.";
    case ControlType::TOUCH:
    case ControlType::ACCEL: return "Tap a tile to select it, then raise, lower or smooth it.";
    case ControlType::KEYBOARD:
    case ControlType::NONE: break;
  }
  // Every player has the keys; one who has pressed nothing yet is told them too.
  return DirectionKeysWord(K::kSelectForward, K::kSelectLeft, K::kSelectBack, K::kSelectRight) +
         " choose a tile, then " + FirstKeyWord(K::kRaise) + " raises, " + FirstKeyWord(K::kLower) + " lowers or " +
         FirstKeyWord(K::kSmooth) + " smooths it.";
}

const char* ControlGUIScript::ControlPicture(ControlType type) {
  switch (type) {
    case ControlType::KEYBOARD: return "GUI/keyboard";
    case ControlType::MOUSE: return "GUI/mouse";
    case ControlType::TOUCH: return "GUI/touch";
    case ControlType::ACCEL: return "GUI/accel";
    case ControlType::GAMEPAD: return "GUI/gamepad";
    case ControlType::NONE: break;
  }
  return kNonePicture;
}

void ControlGUIScript::ShowPictures(GameState& state) {
  // Each picture is used up before the next Get, so nothing here relies on an earlier reference
  // outliving a later lookup.
  const PictureCache::Picture& control = pictures_.Get(ControlPicture(state.currentControlType));
  controltexture = control.texture;
  if (engine::Image* image = controlimage.get()) image->sprite = control.sprite;

  // The icon shows what a press would do: pause while RUNNING, play in every other state, the end
  // states and VIDEO included.
  const PictureCache::Picture& pause = pictures_.Get(state.state == State::RUNNING ? kPausePicture : kPlayPicture);
  statetexture = pause.texture;
  if (engine::Image* image = stateimage.get()) image->sprite = pause.sprite;
}

void ControlGUIScript::ShowTargetBar(const GameState& state) {
  if (engine::Image* bar = target.get()) {
    // Both counts are cast first, so 2 of 5 fills 0.4 of the bar where an integer division would
    // give 0.
    bar->fillAmount = static_cast<float>(state.currenttarget) / static_cast<float>(state.maxtarget);
  }
}

// Called every frame, so the cases for the end states set the same panel, bar and time scale again
// for as long as the state lasts.
void ControlGUIScript::ShowBars(GameState& state) {
  engine::AudioSource* clock = clockaudio.get();
  switch (state.state) {
    case State::PAUSE:
      if (clock) clock->Pause();
      break;
    case State::RUNNING: {
      // The share of time left, falling from 1 to 0. At 0.1 the clock plays at volume 1 - 0.4 =
      // 0.6 and the energy bar is 0.9 full.
      const float left = state.getTimer();
      if (left < kClockShare && clock) {
        // Silent at a quarter of the time left, full at the end.
        clock->volume = 1 - 4 * left;
        // Play is called only on a silent source, since calling it every frame would keep
        // restarting the tick. The same test brings the clock back after PAUSE.
        if (!clock->isPlaying()) {
          clock->loop = true;
          clock->Play();
        }
      }
      ShowTargetBar(state);
      // At left 0.75 the bar is a quarter full with blue at 0.5; at left 0.25 it is three quarters
      // full with green at 0.5. A negative left changes no colour.
      if (engine::Image* bar = energy.get()) {
        bar->fillAmount = 1 - left;
        // Blue fades out over the first half of the time, green over the second.
        if (left >= 0 && left < 0.5f) {
          bar->color.g = 2 * left;
        } else if (left >= 0.5f) {
          bar->color.b = 2 * (left - 0.5f);
        }
      }
      break;
    }
    case State::ENDLEVEL:
      if (clock) clock->Stop();
      SetShown(AllTargetUI, true);
      ShowTargetBar(state);
      engine::Time::SetTimeScale(0);
      break;
    case State::ENDGAME:
      if (clock) clock->Stop();
      SetShown(outTimeUI, true);
      ShowTargetBar(state);
      engine::Time::SetTimeScale(0);
      break;
    case State::INIT:
    case State::START:
    case State::QUIT:
    case State::LOADING:
    case State::VIDEO: break;
  }
}

void ControlGUIScript::ShowLevel(std::int32_t level) {
  if (engine::Text* text = levelcurrent.get()) text->text = std::to_string(level);
}

void ControlGUIScript::Play(const engine::Ref<engine::AudioSource>& sound) {
  if (engine::AudioSource* source = sound.get()) source->Play();
}

}  // namespace orbwander
