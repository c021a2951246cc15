/*
 * Forwards each static call to the clock of the current world, which is looked up anew on every
 * call, so nothing here goes stale when the world changes. With no current world the getters
 * return neutral values: zero times, a time scale of 1 and the constant fixed step.
 */
#include "engine/time/Time.h"

#include "engine/core/World.h"

namespace engine {
namespace {
const Clock* CurrentClock() {
  World* w = World::CurrentOrNull();
  return w ? &w->clock() : nullptr;
}
}  // namespace

float Time::deltaTime() {
  auto* c = CurrentClock();
  return c ? c->deltaTime() : 0.0f;
}
float Time::unscaledDeltaTime() {
  auto* c = CurrentClock();
  return c ? c->unscaledDeltaTime() : 0.0f;
}
float Time::fixedDeltaTime() {
  auto* c = CurrentClock();
  return c ? c->fixedDeltaTime() : static_cast<float>(Clock::kFixedDeltaTime);
}
double Time::time() {
  auto* c = CurrentClock();
  return c ? c->time() : 0.0;
}
double Time::unscaledTime() {
  auto* c = CurrentClock();
  return c ? c->unscaledTime() : 0.0;
}
double Time::realtimeSinceStartup() {
  auto* c = CurrentClock();
  return c ? c->realtimeSinceStartup() : 0.0;
}
float Time::timeScale() {
  auto* c = CurrentClock();
  return c ? c->timeScale() : 1.0f;
}
void Time::SetTimeScale(float scale) {
  // Without a world the new scale is dropped, not kept for a later one.
  if (World* w = World::CurrentOrNull()) w->clock().SetTimeScale(scale);
}
std::uint64_t Time::frameCount() {
  auto* c = CurrentClock();
  return c ? c->frameCount() : 0;
}

}  // namespace engine
