#pragma once

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/video/VideoDecoder.h"

namespace engine {

// The decoding thread of one video player and the few frames it keeps ready ahead of the
// picture on screen. Everything but the thread's own loop is called on the main thread.
// Where there are no threads (the browser's build) the stream decodes inline instead: it
// opens the clip as it is made, and tops its frames up whenever the player takes some.
struct VideoStream {
  static constexpr std::size_t kFramesAhead = 3;

  enum class Status { Opening, Ready, Failed };
  enum class Decoding { OnItsThread, Inline };
  // This build's way; tests may pick the other.
  static Decoding DefaultDecoding();
  static void SetDefaultDecodingForTesting(std::optional<Decoding> decoding);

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

  VideoStream(std::filesystem::path file, bool looping, Decoding decoding = DefaultDecoding());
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
  // Opens the clip and queues its first frame; false (Failed, with the reason) when it cannot.
  bool Open(VideoDecoder& decoder, const std::filesystem::path& file);
  void FillInline();
  // Tells the decoder that there is room or a rewind: the thread wakes, or inline work runs.
  void Wake();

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
  double frameDuration_ = 0;
  double lastTime_ = 0;
  std::unique_ptr<VideoDecoder> inlineDecoder_;  // inline decoding only
  std::thread thread_;
};

}  // namespace engine
