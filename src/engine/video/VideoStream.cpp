#include "engine/video/VideoStream.h"

namespace engine {

VideoStream::VideoStream(std::filesystem::path file, bool looping)
    : looping_(looping), thread_([this, f = std::move(file)]() mutable { Run(std::move(f)); }) {}

VideoStream::~VideoStream() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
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
  wake_.notify_all();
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
    wake_.notify_all();
  }
  return latest;
}

void VideoStream::Run(std::filesystem::path file) {
  VideoDecoder decoder;
  if (!decoder.Open(file)) {
    std::lock_guard lock(mutex_);
    status_ = Status::Failed;
    error_ = decoder.error();
    return;
  }
  VideoFrame first;
  if (!decoder.Next(first)) {
    std::lock_guard lock(mutex_);
    status_ = Status::Failed;
    error_ = decoder.error().empty() ? "has no pictures" : decoder.error();
    return;
  }
  const double frameDuration = decoder.frameDuration();
  double lastTime = first.time;
  std::unique_lock lock(mutex_);
  width_ = first.width;
  height_ = first.height;
  queue_.push_back({std::move(first), {}});
  status_ = Status::Ready;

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
    lock.unlock();
    VideoFrame frame;
    const bool decoded = decoder.Next(frame);
    lock.lock();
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
