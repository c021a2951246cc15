#pragma once

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Texture;
struct VideoStream;

// Plays the picture of a video file into a texture (show it with a RawImage). Decoding runs on
// a thread of its own; the texture is updated on the main thread at the end of each frame.
// Playback follows real time, so it runs while the game's time stands still. A player whose
// object is inactive (or that is disabled) holds its picture and its place.
class VideoPlayer : public Component {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  // A file path, or a resource path ("Video/guide"; .mp4, .webm, .ogv, .mkv or .avi).
  std::string url;
  bool isLooping = false;
  bool playOnAwake = false;
  // Called once each time a clip that does not loop reaches its end.
  UiEvent<> loopPointReached;

  // Opens the clip and decodes its first frame in the background.
  void Prepare();
  // True from the frame after the first picture is ready.
  bool isPrepared() const { return prepared_; }
  // Starts, or resumes after Pause; prepares first when needed and starts once ready.
  void Play();
  void Pause();
  // Stops and goes back to the start; stays prepared.
  void Stop();
  // True from Play until Pause, Stop or the end of a clip that does not loop.
  bool isPlaying() const { return playing_; }
  // Seconds into the clip.
  double time() const { return clock_; }
  // The clip's picture size, once prepared.
  int width() const;
  int height() const;
  // Set when the clip cannot be played (logged once).
  const std::string& error() const { return error_; }

  // The output: a black pixel until prepared, then the current frame.
  const std::shared_ptr<Texture>& texture() const { return texture_; }

  void OnCreate() override;

  // Called by the video subsystem at the end of every frame.
  void Update(double realSeconds);

 private:
  void Present();
  void Release();

  std::shared_ptr<Texture> texture_;
  std::unique_ptr<VideoStream> stream_;
  std::string error_;
  bool prepared_ = false;
  bool playing_ = false;
  bool registered_ = false;
  double clock_ = 0;
};

}  // namespace engine
