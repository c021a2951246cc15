#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/video/VideoDecoder.h"

namespace engine {

// The decoding thread of one video player and the few frames it keeps ready ahead of the
// picture on screen. Everything but the thread's own loop is called on the main thread.
struct VideoStream {
  static constexpr std::size_t kFramesAhead = 3;

  enum class Status { Opening, Ready, Failed };

  // One pass through the clip ends here; `continues` tells whether the thread went on from
  // the start (looping) or waits.
  struct End {
    double length = 0;
    bool continues = false;
  };
  struct Item {
    std::optional<VideoFrame> frame;
    End end;
  };

  explicit VideoStream(std::filesystem::path file, bool looping);
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  Status status();
  std::string error();
  int width();
  int height();
  void SetLooping(bool looping);
  // Drops the frames ready and starts again from the first.
  void Rewind();
  // The frame at the head of the queue, copied (the picture to show once prepared).
  std::optional<VideoFrame> PeekFrame();

  // For the player: the newest frame due at `clock`, taking pass ends in turn. `clock` is
  // wound back by a pass's length when the clip loops; `ended` is set at the end of a clip
  // that does not loop.
  std::optional<VideoFrame> TakeDue(double& clock, bool looping, bool& ended);

 private:
  void Run(std::filesystem::path file);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  Status status_ = Status::Opening;
  std::string error_;
  int width_ = 0;
  int height_ = 0;
  bool looping_;
  bool stop_ = false;
  bool rewind_ = false;
  bool atEnd_ = false;
  std::thread thread_;
};

}  // namespace engine
