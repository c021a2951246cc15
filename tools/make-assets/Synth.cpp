/*
 * Provides the sample buffer and the sound building blocks: notes, noise, filters and loop
 * helpers. Sounds are added on top of what a signal already holds, so levels may exceed 1 until
 * Normalise scales them. WrapTail and CrossfadeLoop each turn a signal with extra material at its
 * end into a loop of the given length, and cut that extra off.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orbwander::tools {

Signal::Signal(int rate, double seconds)
    : rate_(rate), samples_(static_cast<std::size_t>(std::lround(seconds * rate)), 0.0) {}

void Signal::Mix(const Signal& other, double start, double gain) {
  const auto offset = static_cast<std::size_t>(std::lround(start * rate_));
  // Whatever would run past the end is dropped; the signal does not grow. Samples are copied one
  // for one, so both signals should share a rate, and `start` must not be negative.
  for (std::size_t i = 0; i < other.samples_.size() && offset + i < samples_.size(); ++i) {
    samples_[offset + i] += gain * other.samples_[i];
  }
}

void Signal::Normalise(double peak) {
  double loudest = 0.0;
  for (double s : samples_) loudest = std::max(loudest, std::abs(s));
  // Silence has no peak to scale by and would divide by zero.
  if (loudest <= 0.0) return;
  for (double& s : samples_) s *= peak / loudest;
}

void Signal::WrapTail(double seconds) {
  const auto length = static_cast<std::size_t>(std::lround(seconds * rate_));
  // The remainder lets a tail longer than the loop go round more than once. For a loop of 40
  // seconds, the sample at 41 is added to the one at 1.
  for (std::size_t i = length; i < samples_.size(); ++i) samples_[i % length] += samples_[i];
  samples_.resize(length);
}

void Signal::CrossfadeLoop(double seconds, double fade) {
  const auto length = static_cast<std::size_t>(std::lround(seconds * rate_));
  const auto overlap = static_cast<std::size_t>(std::lround(fade * rate_));
  // The loop's first sample becomes the one that followed its end, so the jump back continues the
  // sound, then fades into the original start. Sine and cosine keep the power even for unrelated
  // signals such as noise. The signal needs `fade` seconds beyond `seconds`.
  for (std::size_t i = 0; i < overlap && length + i < samples_.size(); ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(overlap);
    const double in = std::sin(0.5 * std::numbers::pi * t);
    const double out = std::cos(0.5 * std::numbers::pi * t);
    samples_[i] = samples_[i] * in + samples_[length + i] * out;
  }
  samples_.resize(length);
}

void AddNote(Signal& s, double start, double length, double frequency, double amplitude, const Voice& voice,
             double glideTo) {
  const int rate = s.rate();
  const double total = length + voice.release;
  const auto first = static_cast<std::size_t>(std::lround(start * rate));
  const auto count = static_cast<std::size_t>(std::lround(total * rate));
  std::vector<double>& out = s.samples();
  std::vector<double> phase(voice.partials.size(), 0.0);
  // The glide is exponential, so the pitch moves by equal intervals in equal times: from 150 to 70
  // it passes about 102 halfway. It spans the release too.
  const double glide = glideTo > 0.0 ? std::log(glideTo / frequency) / total : 0.0;
  constexpr double kTwoPi = 2.0 * std::numbers::pi;
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double env = voice.attack > 0.0 ? std::min(1.0, t / voice.attack) : 1.0;
    // A decay of zero holds the level until the release.
    if (voice.decay > 0.0 && t > voice.attack) env *= std::exp(-(t - voice.attack) / voice.decay);
    if (t > length) env *= std::max(0.0, 1.0 - (t - length) / voice.release);
    const double f = glide != 0.0 ? frequency * std::exp(glide * t) : frequency;
    double v = 0.0;
    for (std::size_t p = 0; p < voice.partials.size(); ++p) {
      const double pf = f * voice.partials[p].ratio;
      // Partials near half the sample rate would fold back as false tones, so they are muted.
      // Their phase still advances, so a falling glide can bring them in.
      if (pf < rate * 0.45) v += voice.partials[p].amplitude * std::sin(phase[p]);
      // Phase is accumulated step by step because the frequency may change; computing it from `t`
      // and the current frequency would bend a glide's pitch.
      phase[p] = std::fmod(phase[p] + kTwoPi * pf / rate, kTwoPi);
    }
    out[first + i] += amplitude * env * v;
  }
}

// Note 69 is 440 Hz and twelve steps double it, so 60 gives about 261.6.
double NoteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

std::vector<double> WhiteNoise(Rng& rng, std::size_t count) {
  std::vector<double> x(count);
  for (double& v : x) v = rng.Range(-1.0, 1.0);
  return x;
}

void LowPass(std::vector<double>& x, double cutoff, int rate) {
  const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
  double y = 0.0;
  for (double& v : x) {
    // Moves a fraction of the way towards each input, so fast changes are smoothed out. The state
    // starts at zero on each call, so a sound must be filtered in one piece.
    y += a * (v - y);
    v = y;
  }
}

void HighPass(std::vector<double>& x, double cutoff, int rate) {
  const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate);
  double low = 0.0;
  for (double& v : x) {
    low += a * (v - low);
    // Subtracting the smoothed signal leaves the fast part.
    v -= low;
  }
}

}  // namespace orbwander::tools
