/*
 * Updates the registered players with the frame's unscaled time and tells ScreenSleep whether one
 * of them is playing.
 */
#include "engine/video/VideoSystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/video/ScreenSleep.h"
#include "engine/video/VideoPlayer.h"

namespace engine {

void VideoSystem::Register(VideoPlayer& player) { players_.push_back(&player); }

void VideoSystem::Unregister(VideoPlayer& player) {
  players_.erase(std::remove(players_.begin(), players_.end(), &player), players_.end());
}

void VideoSystem::LateFrame(World& world) {
  const double seconds = world.clock().unscaledDeltaTime();
  bool playing = false;
  // Copy: a player's end-of-clip listener may create or destroy players.
  const std::vector<VideoPlayer*> players = players_;
  for (VideoPlayer* player : players) {
    // A listener run earlier in this pass may have destroyed this player; its destructor took it
    // out of players_, so the copied pointer must not be followed.
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) continue;
    World::Guarded(*player, "video update", [&] { player->Update(seconds); });
    playing = playing || (player->isPlaying() && player->isPrepared() && player->isActiveAndEnabled());
  }
  ScreenSleep::Apply(playing);
}

}  // namespace engine
