#include "RoutePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/GameState.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace orbwander::tools {

namespace {

// A step is reached this close to its tile centre.
constexpr float kReach = 0.35f;
// The marble slows down towards a step: at most this speed per unit of distance left...
constexpr float kBrake = 2.0f;
// ...but never below this, so that it always gets there.
constexpr float kCrawl = 0.8f;
// A key is held while the velocity misses the wanted one by more than this along its axis.
constexpr float kDeadBand = 0.2f;

}  // namespace

RoutePlayer::RoutePlayer(std::vector<RouteStep> route, std::ostream& script, std::ostream& log)
    : route_(std::move(route)), script_(script), log_(log) {}

std::set<engine::KeyCode> RoutePlayer::Steer() {
  GameState* gs = GameState::Existing();
  engine::GameObject* marble = gs ? gs->getPlayer() : nullptr;
  engine::Rigidbody* body = marble ? marble->GetComponent<engine::Rigidbody>() : nullptr;
  if (!gs || !body || gs->state != State::RUNNING) return {};

  const engine::Vector3 at = marble->transform().position();
  const engine::Vector3 velocity = body->velocity();
  if (std::getenv("PLAN_TRACE") && frame_ % 10 == 0)
    log_ << "  f" << frame_ << " " << at.x << "," << at.y << "," << at.z << "\n";
  float wantX = 0;
  float wantZ = 0;
  while (step_ < route_.size()) {
    const RouteStep& next = route_[step_];
    if (next.waitFrames > 0) {
      if (waited_++ < next.waitFrames) break;
      waited_ = 0;
      ++step_;
      continue;
    }
    const float dx = next.x - at.x;
    const float dz = next.z - at.z;
    const float distance = std::hypot(dx, dz);
    if (distance < kReach) {
      log_ << "step " << step_ << " (" << next.x << ", " << next.z << ") reached at frame " << frame_ << "\n";
      ++step_;
      continue;
    }
    const float speed = std::min(next.speed, std::max(kCrawl, kBrake * distance));
    wantX = dx / distance * speed;
    wantZ = dz / distance * speed;
    break;
  }

  // The camera looks south (+z) with east (+x) on its right: Up pushes +z, Right pushes +x.
  std::set<engine::KeyCode> keys;
  const float missX = wantX - velocity.x;
  const float missZ = wantZ - velocity.z;
  if (missX > kDeadBand) keys.insert(engine::KeyCode::RightArrow);
  if (missX < -kDeadBand) keys.insert(engine::KeyCode::LeftArrow);
  if (missZ > kDeadBand) keys.insert(engine::KeyCode::UpArrow);
  if (missZ < -kDeadBand) keys.insert(engine::KeyCode::DownArrow);
  return keys;
}

void RoutePlayer::Hold(engine::RawInput& raw, const std::set<engine::KeyCode>& keys, int frame) {
  for (auto it = raw.keys.begin(); it != raw.keys.end();) {
    if (keys.count(*it)) {
      ++it;
      continue;
    }
    script_ << 'f' << frame << " key up " << engine::KeyName(*it) << '\n';
    it = raw.keys.erase(it);
  }
  for (engine::KeyCode key : keys) {
    if (raw.keys.insert(key).second) script_ << 'f' << frame << " key down " << engine::KeyName(key) << '\n';
  }
}

void RoutePlayer::Poll(engine::RawInput& raw, int frame, double /*time*/) {
  raw.ClearFrameEvents();
  frame_ = frame;
  GameState* gs = GameState::Existing();
  if (gs && gs->state == State::ENDLEVEL && !won()) wonFrame_ = frame;
  // Won or out of time: nothing more to play.
  if (gs && gs->isFinished()) raw.quitRequested = true;
  Hold(raw, Steer(), frame);
}

}  // namespace orbwander::tools
