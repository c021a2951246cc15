/*
 * Plays sources through the mixer and judges the sound by numbers: loudness by Rms, pitch by zero
 * crossings, side by the energy of each channel, progress by time(). In the fixture the output is
 * manual, so playback advances by what Render asks for, and an expected position is the sum of the
 * lengths rendered since Play, times the pitch. Changes of gain need a Settle before a measurement
 * of silence or level, and that time counts too. The silent-output test has its own world and
 * advances it by frames instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace engine::test {
namespace {

// Render and Frequency both convert between seconds and frames with this rate, so their results
// hold only while the manual output mixes at it too.
constexpr int kRate = AudioSystem::kSilentSampleRate;
constexpr float kTone = 480.0f;  // 100 samples a period at 48 kHz

std::shared_ptr<AudioClip> Sine(float seconds, float hz = kTone, int rate = kRate) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double phase = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    // A peak of 16000 is about 0.49 of full scale, an RMS near 0.35, which leaves room above the
    // 0.1 that the tests take as sound.
    samples[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(phase)));
  }
  return AudioClip::FromSamples(std::move(samples), 1, rate, "sine");
}

float Rms(const std::vector<float>& stereo) {
  double sum = 0;
  for (float v : stereo) sum += static_cast<double>(v) * v;
  // Both channels count together. An empty buffer gives 0 rather than a division by zero.
  return stereo.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(stereo.size())));
}

// Upward zero crossings of the left channel per second: the tone's frequency.
float Frequency(const std::vector<float>& stereo) {
  int crossings = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) crossings += stereo[i - 2] < 0 && stereo[i] >= 0 ? 1 : 0;
  // Two floats make one frame. Over 0.1 s a single crossing is worth 10 Hz, so the tests'
  // tolerance of 15 allows for one lost at the edge of the buffer.
  return static_cast<float>(crossings) / (static_cast<float>(stereo.size() / 2) / kRate);
}

// On a scale where full volume is 1, this is 80 dB down.
constexpr float kSilence = 1e-4f;

// Sources on OpenAL's loopback device: every sample the mixer makes is in the test's hands.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto system = std::make_unique<AudioSystem>(world, AudioOutput::Manual);
    // Taken before the move, since the world owns the system from then on and the test only
    // borrows it.
    audio = system.get();
    world.AddSubsystem(std::move(system));
    object = GameObject::Create("Player");
    source = object->AddComponent<AudioSource>();
    source->clip = Sine(1.0f);
  }
  // Gives interleaved left and right values, so the result has two floats for each frame asked
  // for.
  std::vector<float> Render(float seconds) { return audio->RenderSamples(static_cast<int>(seconds * kRate)); }
  // The mixer ramps a change of gain over a few milliseconds (no clicks): let it pass.
  void Settle() { Render(kSettle); }
  // Playback goes on during this time, so tests that settle add it to the position they expect.
  static constexpr float kSettle = 0.01f;

  World world;
  AudioSystem* audio = nullptr;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, RunsOnTheLoopbackDevice) {
  ASSERT_TRUE(audio->available());
  EXPECT_EQ(audio->output(), AudioOutput::Manual);
}

TEST_F(AudioSourceTest, PlayGivesSoundPauseSilenceAndPlayRestarts) {
  EXPECT_FALSE(source->isPlaying());
  EXPECT_LT(Rms(Render(0.05f)), kSilence);

  source->Play();
  EXPECT_TRUE(source->isPlaying());
  const auto playing = Render(0.1f);
  EXPECT_GT(Rms(playing), 0.1f);
  EXPECT_NEAR(Frequency(playing), kTone, 15);
  EXPECT_NEAR(source->time(), 0.1f, 0.01f);

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  EXPECT_LT(Rms(Render(0.1f)), kSilence);
  // Still 0.1 although another 0.1 s was rendered: a paused source keeps its place.
  EXPECT_NEAR(source->time(), 0.1f, 0.01f);

  source->UnPause();
  EXPECT_GT(Rms(Render(0.1f)), 0.1f);
  EXPECT_NEAR(source->time(), 0.2f, 0.01f);

  // Play again, from the start, whether paused or playing.
  source->Pause();
  // If Play only resumed, the position after the next 50 ms would be about 0.25 instead of 0.05.
  source->Play();
  Render(0.05f);
  EXPECT_NEAR(source->time(), 0.05f, 0.01f);
  source->Play();
  // Read without rendering in between: the restart shows in time() at once.
  EXPECT_LT(source->time(), 0.01f);

  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_LT(Rms(Render(0.05f)), kSilence);
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, PitchChangesTheRate) {
  struct Case {
    float pitch;
  };
  for (const Case c : {Case{0.8f}, Case{1.0f}, Case{2.0f}}) {
    SCOPED_TRACE(c.pitch);
    source->pitch = c.pitch;
    source->Play();
    const auto samples = Render(0.2f);
    EXPECT_NEAR(Frequency(samples), kTone * c.pitch, 15);
    // The position counts seconds of the clip, not of output: at pitch 2, 0.2 s of output uses up
    // 0.4 s. The clip lasts one second, so no case reaches its end.
    EXPECT_NEAR(source->time(), 0.2f * c.pitch, 0.01f);
  }
  // A change while playing applies from the next mix on.
  source->pitch = 1;
  source->Play();
  Render(0.1f);
  // Set without another Play, to show that a playing source picks it up.
  source->pitch = 2;
  EXPECT_NEAR(Frequency(Render(0.1f)), kTone * 2, 15);
}

TEST_F(AudioSourceTest, MuteIsSilentWhileThePositionGoesOn) {
  source->Play();
  Render(0.1f);
  source->mute = true;
  Settle();
  EXPECT_LT(Rms(Render(0.2f)), kSilence);
  EXPECT_TRUE(source->isPlaying());
  // 0.1 before the mute, the settling time and 0.2 muted.
  EXPECT_NEAR(source->time(), 0.3f + kSettle, 0.01f);
  source->mute = false;
  // No Settle is needed here: a ramp of a few milliseconds hardly lowers the RMS of 100 ms.
  EXPECT_GT(Rms(Render(0.1f)), 0.1f);
  EXPECT_NEAR(source->time(), 0.4f + kSettle, 0.01f);
}

TEST_F(AudioSourceTest, VolumeScalesTheSignalWithinZeroToOne) {
  source->Play();
  Settle();
  // The later levels are divided by this one, so the mixer's own gain cancels out. All the
  // rendering in this test adds up to 0.66 s, within the one-second clip, so silence cannot come
  // from its end.
  const float full = Rms(Render(0.1f));
  struct Case {
    float volume, share;
  };
  // 3 must act as 1 and -1 as 0: the volume is clamped, neither amplified nor inverted.
  for (const Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0, 0}, Case{3.0f, 1.0f}, Case{-1, 0}}) {
    SCOPED_TRACE(c.volume);
    source->volume = c.volume;
    Settle();
    EXPECT_NEAR(Rms(Render(0.1f)) / full, c.share, 0.03f);
  }
}

TEST_F(AudioSourceTest, LoopWrapsAndAClipWithoutLoopEnds) {
  source->clip = Sine(0.1f);
  source->loop = true;
  source->Play();
  // Two whole passes of the 0.1 s clip and half of a third, hence a position of 0.05.
  const auto looped = Render(0.25f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.05f, 0.01f);
  // Sound all the way through: the last 50 ms are the third pass.
  EXPECT_GT(Rms(std::vector<float>(looped.end() - 2 * kRate / 20, looped.end())), 0.1f);

  source->loop = false;
  source->Play();
  const auto once = Render(0.25f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_GT(Rms(std::vector<float>(once.begin(), once.begin() + 2 * kRate / 20)), 0.1f);
  // The last 100 ms start at 0.15 s, well after the clip's end at 0.1 s.
  EXPECT_LT(Rms(std::vector<float>(once.end() - 2 * kRate / 10, once.end())), kSilence);
}

TEST_F(AudioSourceTest, StereoClipsAndSwitchingClipsPlayTheNewOne) {
  std::vector<std::int16_t> leftOnly(static_cast<std::size_t>(kRate / 10) * 2, 0);
  // A square wave with a period of 100 frames on the even places, which are the left channel; the
  // right stays zero.
  for (std::size_t i = 0; i < leftOnly.size(); i += 2) leftOnly[i] = (i / 2) % 100 < 50 ? 12000 : -12000;
  source->clip = AudioClip::FromSamples(std::move(leftOnly), 2, kRate, "left");
  ASSERT_TRUE(source->clip);
  source->Play();
  const auto stereo = Render(0.05f);
  double left = 0, right = 0;
  for (std::size_t i = 0; i < stereo.size(); i += 2) {
    left += std::abs(stereo[i]);
    right += std::abs(stereo[i + 1]);
  }
  // A sum over 2400 frames at about 0.37 each, near 880 at full gain, so 100 is a low bar that
  // silence cannot pass.
  EXPECT_GT(left, 100);
  EXPECT_LT(right, left * 0.01);

  source->clip = Sine(1.0f, 960);
  source->Play();
  EXPECT_NEAR(Frequency(Render(0.1f)), 960, 15);
}

TEST_F(AudioSourceTest, ASourceDiesWithItsObjectAndNeedsAClip) {
  source->Play();
  EXPECT_GT(Rms(Render(0.05f)), 0.1f);
  // Takes the source with it, so neither object nor source may be used after this; the rest of the
  // test makes its own.
  DestroyImmediate(object);
  EXPECT_LT(Rms(Render(0.05f)), kSilence);

  auto* empty = GameObject::Create("Quiet")->AddComponent<AudioSource>();
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_LT(Rms(Render(0.05f)), kSilence);
}

// Without a sound device the silent output still moves sources on by real time, also while the
// game's time stands still.
TEST(SilentAudio, KeepsPlayPositionByRealTimeAtTimeScaleZero) {
  World world;
  world.AddSubsystem(std::make_unique<AudioSystem>(world, AudioOutput::Silent));
  auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
  source->clip = Sine(2.0f);
  source->Play();
  Time::SetTimeScale(0);
  // Six frames of 0.05 s make the 0.3 s expected below; the four muted ones later bring it to 0.5.
  for (int i = 0; i < 6; ++i) world.RunFrame(0.05);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.3f, 0.02f);
  source->mute = true;
  for (int i = 0; i < 4; ++i) world.RunFrame(0.05);
  EXPECT_NEAR(source->time(), 0.5f, 0.02f);
}

}  // namespace
}  // namespace engine::test

#include "engine/audio/AudioListener.h"

namespace engine::test {
namespace {

// Energy of the left and right channels.
std::pair<double, double> Sides(const std::vector<float>& stereo) {
  double left = 0, right = 0;
  for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
    left += static_cast<double>(stereo[i]) * stereo[i];
    right += static_cast<double>(stereo[i + 1]) * stereo[i + 1];
  }
  return {left, right};
}

TEST_F(AudioSourceTest, PositionalSoundsComeFromTheirSideOfTheListener) {
  GameObject* camera = GameObject::Create("MainCamera");
  camera->AddComponent<AudioListener>();
  // OpenAL places only mono sounds in space, and the fixture's sine is mono.
  source->spatialBlend = 1;
  struct Case {
    const char* what;
    Vector3 position;
    Vector3 listenerEuler;
    bool louderRight;
  };
  for (const Case& c :
       {Case{"to the right", {3, 0, 2}, {0, 0, 0}, true}, Case{"to the left", {-3, 0, 2}, {0, 0, 0}, false},
        // Turned to face -x, the listener has +z on its right.
        Case{"right of the turned listener", {0, 0, 3}, {0, 270, 0}, true},
        Case{"left of the turned listener", {0, 0, -3}, {0, 270, 0}, false}}) {
    SCOPED_TRACE(c.what);
    object->transform().SetPosition(c.position);
    camera->transform().SetEulerAngles(c.listenerEuler);
    source->Play();
    Settle();
    const auto [left, right] = Sides(Render(0.1f));
    // Louder means more than twice the energy. With the next check, each case needs one side
    // clearly ahead, so equal channels fail both ways.
    EXPECT_EQ(right > left * 2, c.louderRight) << left << " / " << right;
    EXPECT_EQ(left > right * 2, !c.louderRight) << left << " / " << right;
  }
  // Not positional: both sides alike wherever the object is.
  source->spatialBlend = 0;
  source->Play();
  Settle();
  const auto [left, right] = Sides(Render(0.1f));
  // The object still stands to the left of the turned listener from the last case, so a position
  // that still counted would upset this ratio.
  EXPECT_NEAR(left / right, 1.0, 0.01);
}

}  // namespace
}  // namespace engine::test
