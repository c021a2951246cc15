#include "content/TutorialMarkers.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <string>
#include <utility>

#include "camera/CameraDriver.h"
#include "content/Primitives.h"
#include "core/GameState.h"
#include "editor/Editor.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "ui/ActionKeys.h"
#include "ui/KeyWords.h"
#include "ui/Tutorial.h"

namespace orbwander::content {

using Step = Tutorial::Step;

namespace {
constexpr float kKeyHintSideMargin = 10;  // canvas units kept free at either side
}  // namespace

namespace {

using K = ActionKeys;

// The editing step's action and what it does.
std::pair<std::string_view, const char*> Edit(Step step) {
  switch (step) {
    case Step::CRAFTDOWN: return {K::kLower, "lower it"};
    case Step::CRAFTUP: return {K::kRaise, "raise it"};
    default: return {K::kSmooth, "smooth it"};
  }
}

std::string EditKey(Step step, bool pad) {
  const std::string_view action = Edit(step).first;
  return pad ? PadHintWord(action) : FirstKeyWord(action);
}

}  // namespace

std::string TutorialMarkers::KeysOf(Step step, bool pad) {
  switch (step) {
    case Step::MOVE:
      return (pad ? std::string("Left stick or d-pad")
                  : DirectionKeysWord(K::kRollForward, K::kRollLeft, K::kRollBack, K::kRollRight)) +
             ":  roll the marble onto the ring";
    case Step::VIEW:
      if (pad) return "Right stick:  turn the view round the marble";
      return "Hold " + FirstKeyWord(K::kCameraLeft) + " or " + FirstKeyWord(K::kCameraRight) +
             " for a second:  the view turns a quarter turn round the marble";
    case Step::PAUSE:
      return (pad ? PadHintWord(K::kPause) + " or " + PadHintWord(K::kBack)
                  : FirstKeyWord(K::kPause) + " or " + FirstKeyWord(K::kBack)) +
             ":  pause the game";
    case Step::CRAFTDOWN:
    case Step::CRAFTUP:
    case Step::CRAFTSMOOTH: {
      const std::string moves =
          pad ? std::string("D-pad")
              : DirectionKeysWord(K::kSelectForward, K::kSelectLeft, K::kSelectBack, K::kSelectRight);
      return moves + ":  move the highlighted tile onto the ring,  then  " + EditKey(step, pad) + ":  " +
             Edit(step).second;
    }
    case Step::RESUME:
      if (pad) return PadHintWord(K::kPause) + ", or " + PadHintWord(K::kConfirm) + " on Resume:  back to the game";
      return FirstKeyWord(K::kPause) + " or " + FirstKeyWord(K::kConfirm) + ":  back to the game";
    case Step::IDEA: {
      const std::string key = pad ? PadHintWord(K::kGuide) : FirstKeyWord(K::kGuide);
      return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(key.front())))) + key.substr(1) +
             ":  watch the video guide";
    }
    case Step::NONE: break;
  }
  return "";
}

std::string TutorialMarkers::KeysToFindTheRing(bool pad) {
  if (pad) return "The ring is out of view:  turn the view with the right stick to find it";
  return "The ring is out of view:  hold " + FirstKeyWord(K::kCameraLeft) + " or " + FirstKeyWord(K::kCameraRight) +
         " to turn the view and find it";
}

std::string TutorialMarkers::KeysOnTheRing(Step step, bool pad) {
  switch (step) {
    case Step::CRAFTDOWN:
    case Step::CRAFTUP:
    case Step::CRAFTSMOOTH:
      return "The highlighted tile is on the ring:  " + EditKey(step, pad) + ":  " + Edit(step).second;
    default: return KeysOf(step, pad);
  }
}

std::optional<engine::Vector3> TutorialMarkers::TileToEdit(const Tutorial& walkThrough) {
  const engine::GameObject* marker = walkThrough.gameobject.get();
  if (!marker || marker->name() != std::string(Tutorial::StepName(walkThrough.step)) + "Object") return std::nullopt;
  return marker->transform().position() + Tutorial::kMarkerOffset;
}

// A raised block between the camera and the ring turns see-through, as one hiding the marble does.
void TutorialMarkers::KeepTileToEditInSight(const std::optional<engine::Vector3>& tile) {
  engine::Camera* camera = engine::Camera::main();
  CameraDriver* driver = camera ? camera->gameObject().GetComponent<CameraDriver>() : nullptr;
  if (driver && driver->alsoInSight != tile) driver->alsoInSight = tile;
}

bool TutorialMarkers::SelectionOnTileToEdit(const Tutorial& walkThrough) {
  const engine::GameObject* marker = walkThrough.gameobject.get();
  const Editor* editor = walkThrough.editor.get();
  if (!marker || !editor || marker->name() != std::string(Tutorial::StepName(walkThrough.step)) + "Object")
    return false;
  const engine::Vector3 at = marker->transform().position() + Tutorial::kMarkerOffset;
  const TileKey tile{static_cast<std::int64_t>(std::lround(at.x)), static_cast<std::int64_t>(std::lround(at.z))};
  return editor->currentSelection == tile;
}

// Where the tile to edit shows on the screen now, the camera turned or not since the hint was
// placed; none while it is off the screen (a reticle there would stand in the sky) or once the
// editor's selection is on it (the reticle would hide the highlighted tile).
std::optional<engine::Vector3> TutorialMarkers::TileToEditShown(const Tutorial& walkThrough) {
  const engine::GameObject* marker = walkThrough.gameobject.get();
  const engine::Camera* camera = engine::Camera::main();
  if (!marker || !camera) return std::nullopt;
  if (SelectionOnTileToEdit(walkThrough)) return std::nullopt;
  const engine::Vector3 at = marker->transform().position() + Tutorial::kMarkerOffset;
  const engine::Vector3 p = camera->WorldToScreenPoint(at);
  const auto w = static_cast<float>(engine::Screen::width());
  const auto h = static_cast<float>(engine::Screen::height());
  if (p.z <= 0 || p.x < 0 || p.x > w || p.y < 0 || p.y > h) return std::nullopt;
  return engine::Vector3(p.x, p.y, 0);
}

// The reticle is drawn round the ring, not over it: big enough that the ring shows inside
// its inner circle, however near or far the camera is.
void TutorialMarkers::FrameTheRing(const Tutorial& walkThrough, engine::Image& reticle) {
  const engine::GameObject* marker = walkThrough.gameobject.get();
  const engine::Camera* camera = engine::Camera::main();
  if (!marker || !camera) return;
  const engine::Vector3 at = marker->transform().position() + Tutorial::kMarkerOffset;
  const engine::Vector3 centre = camera->WorldToScreenPoint(at);
  const engine::Vector3 edge = camera->WorldToScreenPoint(at + camera->transform().right() * kRingOuterRadius);
  const float ringAcross = 2 * glm::distance(engine::Vector2(centre), engine::Vector2(edge));
  engine::RectTransform& rect = engine::RectTransform::Of(reticle.gameObject());
  const float shownWidth = rect.screenRect().width;
  const float units = rect.sizeDelta().x;
  if (shownWidth <= 0 || units <= 0) return;
  const float pixelsPerUnit = shownWidth / units;
  // Kept inside the screen, as all of the overlay is.
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float room = 2 * std::min({centre.x, w - centre.x, centre.y, h - centre.y});
  const float wanted = std::max(reticleSmallest, std::min(ringAcross / kReticleClearShare, room) / pixelsPerUnit);
  if (std::abs(wanted - units) > 0.5f) {
    rect.SetSizeDelta(engine::Vector2(wanted, wanted));
    rect.Sync();
  }
}

void TutorialMarkers::OnFrame() {
  Tutorial* walkThrough = tutorial.get();
  const GameState* gs = GameState::Existing();
  const bool active =
      walkThrough && gs && walkThrough->step != Step::NONE && gs->settings.tutorial && gs->settings.currentlevel <= 1;
  // Only the markers of the hint playing now: a step just completed leaves its hint's markers
  // behind until the next step's hint starts.
  const bool showing = active && walkThrough->running && walkThrough->previusStep == walkThrough->step;
  const bool keys = active && Tutorial::ShowsKeys(gs->currentControlType);
  // The hints place the first marker in the move step and in the drag of the view step, and
  // the second on the tile to edit; the pause, resume and guide hints point at their buttons.
  const Step step = showing ? walkThrough->step : Step::NONE;
  if (engine::Image* image = primary.get()) {
    // Both steps are done while the game runs: a hint held still by a pause would stand over
    // the pause's panels.
    const bool paused = gs && gs->state == State::PAUSE;
    image->enabled = (step == Step::MOVE || (step == Step::VIEW && !keys)) && !paused &&
                     walkThrough->PrimaryTarget.get() == &image->gameObject();
    // In the move step it marks the ring to roll onto.
    if (image->enabled && step == Step::MOVE) FrameTheRing(*walkThrough, *image);
  }
  if (engine::Image* image = secondary.get()) {
    const bool editing = step == Step::CRAFTDOWN || step == Step::CRAFTUP || step == Step::CRAFTSMOOTH;
    const std::optional<engine::Vector3> onTile =
        editing && walkThrough->startPosition != engine::Vector3(0) ? TileToEditShown(*walkThrough) : std::nullopt;
    if (onTile) {
      image->gameObject().transform().SetPosition(*onTile);
      FrameTheRing(*walkThrough, *image);
    }
    image->enabled = onTile.has_value();
  }

  const bool playing = gs && (gs->state == State::RUNNING || gs->state == State::PAUSE);
  const bool onTheRing = keys && playing && SelectionOnTileToEdit(*walkThrough);
  const bool pad = gs && gs->currentControlType == ControlType::GAMEPAD;
  const Step now = walkThrough ? walkThrough->step : Step::NONE;
  const bool editingStep = now == Step::CRAFTDOWN || now == Step::CRAFTUP || now == Step::CRAFTSMOOTH;
  KeepTileToEditInSight(active && editingStep ? TileToEdit(*walkThrough) : std::nullopt);
  const bool ringOutOfView =
      keys && playing && editingStep && !onTheRing && gs->state == State::PAUSE && !TileToEditShown(*walkThrough);
  const std::string text = !(keys && playing) ? ""
                           : onTheRing        ? KeysOnTheRing(now, pad)
                           : ringOutOfView    ? KeysToFindTheRing(pad)
                                              : KeysOf(now, pad);
  if (engine::Image* icon = keyIcon.get()) {
    const std::string_view picture = pad ? "GUI/gamepad" : "GUI/keyboard";
    if (picture != iconShown_) {
      icon->sprite = engine::Sprite::Create(engine::Texture::Load(std::string(picture)));
      iconShown_ = picture;
    }
  }
  if (engine::Text* label = keyText.get(); label && label->text != text) label->text = text;
  engine::GameObject* panel = keyHint.get();
  if (!panel) return;
  if (panel->activeSelf() != !text.empty()) panel->SetActive(!text.empty());
  if (text.empty()) return;
  const bool paused = gs->state == State::PAUSE;
  const engine::Vector2 edge(0.5f, paused ? 0.0f : 1.0f);
  engine::RectTransform& rect = engine::RectTransform::Of(*panel);
  rect.SetAnchors(edge, edge);
  rect.SetPivot(edge);
  // Paused, the editor takes the right; running, the switches' column: kept clear on both
  // sides so the panel stays centred under the bars.
  const float reserved = paused ? keyHintPausedRight : 2 * keyHintRunningSides;
  const engine::Transform* parent = panel->transform().parent();
  const float across = parent ? engine::RectTransform::Of(parent->gameObject()).size().x : 0;
  const float width = std::max(0.0f, std::min(keyHintWidth, across - 2 * kKeyHintSideMargin - reserved));
  rect.SetSizeDelta(engine::Vector2(width, rect.sizeDelta().y));
  rect.SetAnchoredPosition(paused ? engine::Vector2(-reserved / 2, keyHintPausedBottom)
                                  : engine::Vector2(0, -keyHintTop));
  // The icon and the words follow the panel at once, not only when the interface is next laid out.
  for (engine::Transform* child : panel->transform().children()) engine::RectTransform::Of(child->gameObject()).Sync();
}

}  // namespace orbwander::content
