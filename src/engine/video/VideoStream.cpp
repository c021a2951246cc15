/*
 * Decodes a clip a few frames ahead of the player and hands over the frames that are due. Run on
 * its own thread, or FillInline on the caller's, fills queue_ with frames and puts an end marker
 * after each pass. TakeDue empties the queue by the player's clock and then wakes the decoder to
 * refill it. mutex_ guards the queue and the flags rewind_, atEnd_ and stop_, through which the
 * two sides steer each other.
 */
#include "engine/video/VideoStream.h"

namespace engine {

namespace {
std::optional<VideoStream::Decoding> decodingForTesting;
}  // namespace

VideoStream::Decoding VideoStream::DefaultDecoding() {
  if (decodingForTesting) return *decodingForTesting;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return Decoding::Inline;
#else
  return Decoding::OnItsThread;
#endif
}

void VideoStream::SetDefaultDecodingForTesting(std::optional<Decoding> decoding) { decodingForTesting = decoding; }

VideoStream::VideoStream(std::filesystem::path file, bool looping, Decoding decoding) : looping_(looping) {
  if (decoding == Decoding::OnItsThread) {
    thread_ = std::thread([this, f = std::move(file)]() mutable { Run(std::move(f)); });
    return;
  }
  inlineDecoder_ = std::make_unique<VideoDecoder>();
  if (!Open(*inlineDecoder_, file)) {
    inlineDecoder_.reset();
    return;
  }
  FillInline();
}

VideoStream::~VideoStream() {
  {
    // Set under the lock so the thread cannot check its wait condition, miss the flag and then
    // sleep through the notify; the join below would then never return.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void VideoStream::Wake() {
  if (inlineDecoder_) {
    FillInline();
  } else {
    wake_.notify_all();
  }
}

VideoStream::Status VideoStream::status() {
  std::lock_guard lock(mutex_);
  return status_;
}

std::string VideoStream::error() {
  std::lock_guard lock(mutex_);
  return error_;
}

int VideoStream::width() {
  std::lock_guard lock(mutex_);
  return width_;
}

int VideoStream::height() {
  std::lock_guard lock(mutex_);
  return height_;
}

void VideoStream::SetLooping(bool looping) {
  std::lock_guard lock(mutex_);
  looping_ = looping;
}

void VideoStream::Rewind() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    rewind_ = true;
    atEnd_ = false;
  }
  // Called after the lock is released: when decoding inline, Wake goes to FillInline, which takes
  // the same non-recursive mutex.
  Wake();
}

std::optional<VideoFrame> VideoStream::PeekFrame() {
  std::lock_guard lock(mutex_);
  for (const Item& item : queue_) {
    if (item.frame) return item.frame;
  }
  return std::nullopt;
}

std::optional<VideoFrame> VideoStream::TakeDue(double& clock, bool looping, bool& ended) {
  constexpr double kEpsilon = 1e-6;
  std::optional<VideoFrame> latest;
  bool restart = false;
  {
    std::lock_guard lock(mutex_);
    while (!queue_.empty()) {
      Item& item = queue_.front();
      if (item.frame) {
        // With frames at 0, 0.04 and 0.08 s and the clock at 0.05, the first two are taken, 0.04
        // is returned and 0.08 waits.
        if (item.frame->time > clock + kEpsilon) break;
        latest = std::move(item.frame);
        queue_.pop_front();
        continue;
      }
      if (clock + kEpsilon < item.end.length) break;
      const End end = item.end;
      queue_.pop_front();
      if (!looping) {
        ended = true;
        restart = true;  // ready for the next Play
        break;
      }
      // With a pass of 1.00 s, a clock of 1.01 becomes 0.01 and the loop goes on into the next
      // pass's frames. The tolerance lets the clock be slightly under the length, which must not
      // turn it negative.
      clock = clock > end.length ? clock - end.length : 0.0;
      if (!end.continues) {
        restart = true;  // looping was switched on after the thread reached the end
        break;
      }
    }
  }
  if (restart) {
    Rewind();
  } else {
    Wake();
  }
  return latest;
}

bool VideoStream::Open(VideoDecoder& decoder, const std::filesystem::path& file) {
  if (!decoder.Open(file)) {
    std::lock_guard lock(mutex_);
    status_ = Status::Failed;
    error_ = decoder.error();
    return false;
  }
  VideoFrame first;
  if (!decoder.Next(first)) {
    std::lock_guard lock(mutex_);
    status_ = Status::Failed;
    error_ = decoder.error().empty() ? "has no pictures" : decoder.error();
    return false;
  }
  // Size, first frame and Ready are published under one lock, so a caller that sees Ready can read
  // the others at once.
  std::lock_guard lock(mutex_);
  frameDuration_ = decoder.frameDuration();
  lastTime_ = first.time;
  width_ = first.width;
  height_ = first.height;
  queue_.push_back({std::move(first), {}});
  status_ = Status::Ready;
  return true;
}

// The thread's loop below, a round at a time, until the queue is full or the clip ended.
void VideoStream::FillInline() {
  VideoDecoder& decoder = *inlineDecoder_;
  std::lock_guard lock(mutex_);
  for (;;) {
    if (rewind_) {
      rewind_ = false;
      decoder.Rewind();
      lastTime_ = 0;
      continue;
    }
    if (atEnd_ || queue_.size() >= kFramesAhead) return;
    VideoFrame frame;
    if (decoder.Next(frame)) {
      lastTime_ = frame.time;
      queue_.push_back({std::move(frame), {}});
      continue;
    }
    // A pass lasts until its last frame has had its time: a last frame at 0.96 s plus 0.04 gives a
    // length of 1.00.
    const End end{lastTime_ + frameDuration_, looping_};
    queue_.push_back({std::nullopt, end});
    if (end.continues) {
      decoder.Rewind();
      lastTime_ = 0;
    } else {
      atEnd_ = true;
    }
  }
}

void VideoStream::Run(std::filesystem::path file) {
  VideoDecoder decoder;
  if (!Open(decoder, file)) return;
  std::unique_lock lock(mutex_);
  double lastTime = lastTime_;
  const double frameDuration = frameDuration_;

  for (;;) {
    wake_.wait(lock, [&] { return stop_ || rewind_ || (!atEnd_ && queue_.size() < kFramesAhead); });
    if (stop_) return;
    if (rewind_) {
      rewind_ = false;
      lock.unlock();
      decoder.Rewind();
      lock.lock();
      lastTime = 0;
      continue;
    }
    // Decoding runs unlocked, so the main thread can take frames meanwhile without waiting for it.
    lock.unlock();
    VideoFrame frame;
    const bool decoded = decoder.Next(frame);
    lock.lock();
    // A rewind that came during the decode has cleared the queue; this frame belongs to the old
    // position and is dropped.
    if (rewind_ || stop_) continue;
    if (decoded) {
      lastTime = frame.time;
      queue_.push_back({std::move(frame), {}});
      continue;
    }
    const End end{lastTime + frameDuration, looping_};
    queue_.push_back({std::nullopt, end});
    if (end.continues) {
      lock.unlock();
      decoder.Rewind();
      lock.lock();
      lastTime = 0;
    } else {
      atEnd_ = true;
    }
  }
}

}  // namespace engine
