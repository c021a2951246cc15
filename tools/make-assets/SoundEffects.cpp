#include "SoundEffects.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "Music.h"
#include "Rng.h"
#include "Synth.h"
#include "Wave.h"

namespace orbwander::tools {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

const Voice kBell{{{1.0, 1.0}, {2.0, 0.35}, {2.76, 0.18}, {4.07, 0.06}}, 0.002, 0.22, 0.05};
const Voice kBlip{{{1.0, 1.0}, {2.0, 0.25}}, 0.003, 0.05, 0.02};
const Voice kSoft{{{1.0, 1.0}, {3.0, 0.11}, {5.0, 0.04}}, 0.004, 0.07, 0.03};

// A loop of rumble for the rolling marble: low noise that swells three times a second, with a
// little grit on top. The marble sets its pitch and volume from its speed.
Signal MakeRolling() {
  constexpr double kLength = 2.0;
  constexpr double kFade = 0.3;
  Rng rng(301);
  Signal s(kSampleRate, kLength + kFade);
  std::vector<double> low = WhiteNoise(rng, s.samples().size());
  LowPass(low, 220.0, kSampleRate);
  LowPass(low, 160.0, kSampleRate);
  std::vector<double> grit = WhiteNoise(rng, s.samples().size());
  HighPass(grit, 700.0, kSampleRate);
  LowPass(grit, 1800.0, kSampleRate);
  for (std::size_t i = 0; i < s.samples().size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double swell = 1.0 + 0.25 * std::sin(kTwoPi * 3.0 * t) + 0.1 * std::sin(kTwoPi * 7.5 * t);
    s.samples()[i] = (low[i] * 4.0 + grit[i] * 0.12) * swell + 0.08 * std::sin(kTwoPi * 55.0 * t);
  }
  s.CrossfadeLoop(kLength, kFade);
  s.Normalise(0.6);
  return s;
}

// A bright two-note chime with a sparkle above it.
Signal MakeCollection() {
  Signal s(kSampleRate, 1.0);
  AddNote(s, 0.0, 0.7, NoteFrequency(88), 0.5, kBell);    // E6
  AddNote(s, 0.08, 0.7, NoteFrequency(95), 0.45, kBell);  // B6
  AddNote(s, 0.16, 0.5, NoteFrequency(100), 0.2, {{{1.0, 1.0}}, 0.002, 0.08, 0.05});
  s.Normalise(0.7);
  return s;
}

// A tick on the beat and a lower tock half a second later; one second long so it loops.
Signal MakeClock() {
  Signal s(kSampleRate, 1.0);
  Rng rng(302);
  for (int half = 0; half < 2; ++half) {
    Signal click(kSampleRate, 0.06);
    std::vector<double> noise = WhiteNoise(rng, click.samples().size());
    HighPass(noise, 2500.0, kSampleRate);
    const double pitch = half == 0 ? 2400.0 : 1700.0;
    for (std::size_t i = 0; i < click.samples().size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      click.samples()[i] = noise[i] * std::exp(-t / 0.003) * 0.6 + std::sin(kTwoPi * pitch * t) * std::exp(-t / 0.01);
    }
    s.Mix(click, half * 0.5, half == 0 ? 1.0 : 0.75);
  }
  s.Normalise(0.7);
  return s;
}

// A quick rising pair of blips.
Signal MakeAccept() {
  Signal s(kSampleRate, 0.22);
  AddNote(s, 0.0, 0.06, NoteFrequency(76), 0.5, kBlip);
  AddNote(s, 0.06, 0.1, NoteFrequency(83), 0.5, kBlip);
  s.Normalise(0.6);
  return s;
}

// A low falling pair: not harsh, just clearly "no".
Signal MakeRefusal() {
  Signal s(kSampleRate, 0.34);
  AddNote(s, 0.0, 0.1, NoteFrequency(57), 0.5, kSoft);
  AddNote(s, 0.13, 0.16, NoteFrequency(53), 0.5, kSoft, NoteFrequency(51));
  s.Normalise(0.6);
  return s;
}

// Water: a burst of noise whose brightness falls away, and a few rising bubbles.
Signal MakeSplash() {
  constexpr double kLength = 1.0;
  Rng rng(303);
  Signal s(kSampleRate, kLength);
  std::vector<double> noise = WhiteNoise(rng, s.samples().size());
  double low = 0.0;
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double cutoff = 600.0 + 4200.0 * std::exp(-t / 0.12);
    low += (1.0 - std::exp(-kTwoPi * cutoff / kSampleRate)) * (noise[i] - low);
    const double env = std::min(1.0, t / 0.008) * std::exp(-t / 0.22);
    s.samples()[i] = low * env;
  }
  const Voice bubble{{{1.0, 1.0}}, 0.004, 0.025, 0.01};
  for (int i = 0; i < 7; ++i) {
    const double start = rng.Range(0.08, 0.6);
    const double f = rng.Range(450.0, 1100.0);
    AddNote(s, start, 0.05, f, 0.12, bubble, f * 1.8);
  }
  s.Normalise(0.7);
  return s;
}

// A dull knock: a falling low thump, a short click and a wooden ring.
Signal MakeCollision() {
  Rng rng(304);
  Signal s(kSampleRate, 0.4);
  AddNote(s, 0.0, 0.3, 150.0, 0.8, {{{1.0, 1.0}}, 0.001, 0.08, 0.05}, 70.0);
  AddNote(s, 0.0, 0.1, 430.0, 0.25, {{{1.0, 1.0}, {2.3, 0.4}}, 0.001, 0.03, 0.02});
  std::vector<double> noise = WhiteNoise(rng, s.samples().size());
  LowPass(noise, 2500.0, kSampleRate);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    s.samples()[i] += noise[i] * std::exp(-t / 0.008) * 0.8;
  }
  s.Normalise(0.75);
  return s;
}

// A follower reaching its home: a soft rising arpeggio.
Signal MakeHome() {
  Signal s(kSampleRate, 0.9);
  const int notes[] = {84, 88, 91};  // C6 E6 G6
  for (int i = 0; i < 3; ++i) AddNote(s, i * 0.09, 0.5, NoteFrequency(notes[i]), 0.4, kBell);
  s.Normalise(0.6);
  return s;
}

// The level is done: an arpeggio up to a held major chord.
Signal MakeWin() {
  Signal s(kSampleRate, 2.0);
  const int notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) AddNote(s, i * 0.12, 1.2 - i * 0.1, NoteFrequency(notes[i]), 0.35, kBell);
  const Voice pad{{{1.0, 1.0}, {2.0, 0.2}}, 0.08, 0.0, 0.6};
  for (int n : {60, 64, 67}) AddNote(s, 0.48, 0.7, NoteFrequency(n), 0.12, pad);
  s.Normalise(0.7);
  return s;
}

// Time ran out: a slow falling minor line.
Signal MakeLose() {
  Signal s(kSampleRate, 1.8);
  const int notes[] = {67, 63, 60};  // G4 Eb4 C4
  const Voice soft{{{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.08}}, 0.02, 0.5, 0.3};
  for (int i = 0; i < 3; ++i) AddNote(s, i * 0.32, i == 2 ? 0.9 : 0.3, NoteFrequency(notes[i]), 0.4, soft);
  s.Normalise(0.6);
  return s;
}

struct Sound {
  const char* name;
  std::function<Signal()> make;
};

}  // namespace

void WriteSoundEffects(const std::filesystem::path& root, AssetList& written) {
  const std::filesystem::path folder = MakeFolder(root, "sounds");
  const Sound sounds[] = {
      {"rolling", MakeRolling},
      {"collection", MakeCollection},
      {"clock", MakeClock},
      {"accept", MakeAccept},
      {"refusal", MakeRefusal},
      {"splash", MakeSplash},
      {"collision", MakeCollision},
      {"home", MakeHome},
      {"win", MakeWin},
      {"lose", MakeLose},
      {"music", [] { return MakeMusic(kSampleRate); }},
  };
  for (const Sound& sound : sounds) {
    const std::string file = std::string(sound.name) + ".wav";
    WriteWave(folder / file, sound.make().samples(), kSampleRate);
    written.push_back("sounds/" + file);
  }
}

}  // namespace orbwander::tools
