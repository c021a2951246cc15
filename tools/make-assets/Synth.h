#pragma once

#include <vector>

#include "Rng.h"

namespace orbwander::tools {

// A mono sound being mixed, at a fixed sample rate.
class Signal {
 public:
  Signal(int rate, double seconds);

  int rate() const { return rate_; }
  std::vector<double>& samples() { return samples_; }
  const std::vector<double>& samples() const { return samples_; }
  double Seconds() const { return static_cast<double>(samples_.size()) / rate_; }
  // Adds `other` starting at `start` seconds; what runs past the end is dropped.
  void Mix(const Signal& other, double start, double gain = 1.0);
  // Scales so that the loudest sample is `peak`.
  void Normalise(double peak);
  // Cuts to `seconds` and adds what lay beyond onto the start, so a looping sound has no
  // click and the tails of its last notes ring on into the first bar.
  void WrapTail(double seconds);
  // Cuts to `seconds`, fading the last `fade` seconds across into the first ones (for
  // looped noise, whose tail would not match its start).
  void CrossfadeLoop(double seconds, double fade);

 private:
  int rate_;
  std::vector<double> samples_;
};

struct Partial {
  double ratio;
  double amplitude;
};

// An additive instrument: partials over the note's frequency, a linear attack, an
// exponential decay (time constant, 0 for none) and a linear release after the note's length.
struct Voice {
  std::vector<Partial> partials;
  double attack = 0.005;
  double decay = 0.0;
  double release = 0.05;
};

// Adds one note; the frequency glides exponentially to `glideTo` when it is positive.
void AddNote(Signal& s, double start, double length, double frequency, double amplitude, const Voice& voice,
             double glideTo = 0.0);
// Frequency of a MIDI note number (69 is 440 Hz).
double NoteFrequency(int midi);

// White noise in [-1, 1].
std::vector<double> WhiteNoise(Rng& rng, std::size_t count);
// One-pole low pass at `cutoff` Hz, in place.
void LowPass(std::vector<double>& x, double cutoff, int rate);
// One-pole high pass at `cutoff` Hz, in place.
void HighPass(std::vector<double>& x, double cutoff, int rate);

}  // namespace orbwander::tools
