#include "engine/platform/PlatformTraits.h"

#include <atomic>

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
constexpr bool kHasWindowIcon = false;
constexpr bool kQuitEndsProgram = false;
constexpr bool kHasTilt = false;  // until the page reports a motion sensor
#if defined(ORBWANDER_WEB_VIDEO)
constexpr bool kPlaysVideo = true;  // FFmpeg built for the page, decoding inline
#else
constexpr bool kPlaysVideo = false;
#endif
#else
constexpr bool kHasWindowIcon = true;
constexpr bool kQuitEndsProgram = true;
#if defined(__ANDROID__)
constexpr bool kHasTilt = true;  // phones and tablets have an accelerometer
#else
constexpr bool kHasTilt = false;  // until a reading arrives: a sensor's, or the tilt keys' (F7)
#endif
constexpr bool kPlaysVideo = true;
#endif

std::atomic<bool> quitEndsProgram{kQuitEndsProgram};
std::atomic<bool> hasTilt{kHasTilt};
std::atomic<bool> playsVideo{kPlaysVideo};

}  // namespace

bool PlatformTraits::QuitEndsProgram() { return quitEndsProgram.load(); }
bool PlatformTraits::HasTilt() { return hasTilt.load(); }
void PlatformTraits::SetHasTilt(bool value) { hasTilt.store(value); }
bool PlatformTraits::PlaysVideo() { return playsVideo.load(); }
bool PlatformTraits::HasWindowIcon() { return kHasWindowIcon; }
bool PlatformTraits::MayWaitForFrames() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return true;
#endif
}

void PlatformTraits::SetQuitEndsProgramForTesting(bool ends) { quitEndsProgram.store(ends); }
void PlatformTraits::SetPlaysVideoForTesting(bool plays) { playsVideo.store(plays); }

void PlatformTraits::ResetForTesting() {
  quitEndsProgram.store(kQuitEndsProgram);
  hasTilt.store(kHasTilt);
  playsVideo.store(kPlaysVideo);
}

}  // namespace engine
