/*
 * Shows a clip by moving decoded frames from a VideoStream into one texture. Prepare finds the
 * file and starts the stream. Play may come before the clip is ready, since it only sets a flag
 * that Update reads. Update, called once a frame, first waits for the stream, then moves the clock
 * on and shows the frame now due.
 */
#include "engine/video/VideoPlayer.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/video/VideoStream.h"
#include "engine/video/VideoSystem.h"

namespace engine {
namespace {

std::shared_ptr<Texture> Black(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  return std::make_shared<Texture>(width, height, std::move(pixels));
}

void SetUpForVideo(Texture& texture) {
  texture.SetName("video");
  texture.wrap = TextureWrap::Clamp;
  texture.mipmaps = false;
}

std::optional<std::filesystem::path> Resolve(const std::string& url) {
  if (url.empty()) return std::nullopt;
  std::error_code ec;
  // The error_code overload reports a bad path as false instead of throwing, so the name goes on
  // to the resource lookup.
  if (std::filesystem::is_regular_file(url, ec)) return std::filesystem::path(url);
  return Resources::FindFile(url, {".mp4", ".webm", ".ogv", ".mkv", ".avi", ""});
}

}  // namespace

VideoPlayer::VideoPlayer() : texture_(Black(1, 1)) { SetUpForVideo(*texture_); }

VideoPlayer::~VideoPlayer() {
  if (registered_) {
    if (auto* videos = gameObject().world().FindSubsystem<VideoSystem>()) videos->Unregister(*this);
  }
}

void VideoPlayer::OnCreate() {
  gameObject().world().GetSubsystem<VideoSystem>().Register(*this);
  registered_ = true;
  if (playOnAwake) Play();
}

int VideoPlayer::width() const { return prepared_ ? texture_->width() : 0; }
int VideoPlayer::height() const { return prepared_ ? texture_->height() : 0; }

void VideoPlayer::Prepare() {
  // A failure is final: with error_ set, later calls open nothing and log nothing, even if url has
  // changed.
  if (stream_ || !error_.empty()) return;
  const auto file = Resolve(url);
  if (!file) {
    error_ = "not found";
    Log::Error("video \"" + url + "\" not found");
    return;
  }
  stream_ = std::make_unique<VideoStream>(*file, isLooping);
}

void VideoPlayer::Play() {
  Prepare();
  if (!error_.empty()) return;
  playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  playing_ = false;
  clock_ = 0;
  if (stream_ && prepared_) stream_->Rewind();
}

void VideoPlayer::Update(double realSeconds) {
  if (!stream_) return;
  if (!prepared_) {
    switch (stream_->status()) {
      case VideoStream::Status::Opening: return;
      case VideoStream::Status::Failed:
        error_ = stream_->error();
        Log::Error("video \"" + url + "\" " + error_);
        stream_.reset();
        playing_ = false;
        return;
      case VideoStream::Status::Ready: break;
    }
    prepared_ = true;
    *texture_ = *Black(stream_->width(), stream_->height());
    // The assignment above went into the same Texture object, so whoever holds texture() sees the
    // clip. It also brought in a fresh texture's settings, hence the second setup.
    SetUpForVideo(*texture_);
    if (auto first = stream_->PeekFrame()) texture_->MutablePixels() = std::move(first->rgba);
    // Playback starts with the next frame's time.
    return;
  }
  if (!playing_ || !isActiveAndEnabled()) return;
  stream_->SetLooping(isLooping);
  clock_ += realSeconds;
  bool ended = false;
  auto frame = stream_->TakeDue(clock_, isLooping, ended);
  // The pixel buffer must fit the texture's size, so a frame of another size is dropped and the
  // last picture stays.
  if (frame && frame->width == texture_->width() && frame->height == texture_->height()) {
    texture_->MutablePixels() = std::move(frame->rgba);
  }
  if (ended) {
    // State is settled before the listeners run, so one that calls Play starts the clip again and
    // is not undone here.
    playing_ = false;
    clock_ = 0;
    loopPointReached.Invoke();
  }
}

}  // namespace engine
