/*
 * Composes a looping piece straight into samples. MakeMusic lays pads and bass bar by bar into one
 * signal and the melody into another, so that the echo touches the melody alone, then mixes them
 * and adds the shaker. The buffer runs on past the loop's end to catch releases and echoes, and
 * that tail is finally folded onto the start. All randomness comes from fixed seeds, so the
 * outcome depends only on the rate.
 */
#include "Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "Rng.h"

namespace orbwander::tools {
namespace {

constexpr int kBars = 16;
constexpr double kBar = kMusicSeconds / kBars;  // 96 beats a minute, four to the bar
constexpr double kEighth = kBar / 8.0;
// Room for what still sounds after the last bar. Echoes come every 0.94 seconds at 0.28 of the
// level before, so the third, at about 2 percent, still fits.
constexpr double kTail = 3.0;

struct Chord {
  std::array<int, 3> pad;  // voice-led around middle C
  int bass;
};

constexpr Chord kC{{60, 64, 67}, 36};
constexpr Chord kAm{{60, 64, 69}, 45};
constexpr Chord kF{{60, 65, 69}, 41};
constexpr Chord kG{{59, 62, 67}, 43};
constexpr Chord kEm{{59, 64, 67}, 40};
constexpr std::array<Chord, kBars> kProgression{kC, kAm, kF, kG, kC, kAm, kF, kG, kF, kG, kEm, kAm, kF, kG, kC, kG};
// The melody of a bar comes from its seed, so bars with the same seed repeat a figure (fitted
// to the bar's chord); each phrase of four bars restarts from the same note.
constexpr std::array<std::uint64_t, kBars> kBarSeeds{10, 11, 12, 13, 10, 11, 12, 17, 20, 21, 22, 23, 10, 11, 12, 27};

// The C major pentatonic scale over the melody's range.
constexpr std::array<int, 9> kScale{69, 72, 74, 76, 79, 81, 84, 86, 88};
// A 1 starts a note on that eighth. Every row starts with a 1, which AddMelodyBar needs to land on
// a chord tone at the bar line. The last row is kept for the final bar.
constexpr std::array<std::array<int, 8>, 5> kRhythms{{
    {1, 0, 1, 0, 1, 0, 0, 0},
    {1, 0, 0, 1, 0, 0, 1, 0},
    {1, 1, 1, 0, 1, 0, 0, 0},
    {1, 0, 1, 1, 1, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 0},
}};

// The partial at 1.004 drifts against the fundamental and makes the pad shimmer, about once a
// second at middle C.
const Voice kPad{{{1.0, 1.0}, {1.004, 0.6}, {2.0, 0.25}, {3.0, 0.08}}, 0.45, 0.0, 0.9};
const Voice kBass{{{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.1}}, 0.01, 0.5, 0.12};
const Voice kPluck{{{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.18}, {4.0, 0.06}}, 0.006, 0.35, 0.12};

bool IsChordTone(int note, const Chord& chord) {
  // A difference of whole octaves counts as the same tone, in either direction: 76 matches 64.
  return std::any_of(chord.pad.begin(), chord.pad.end(), [&](int c) { return (note - c) % 12 == 0; });
}

// The scale index nearest to `index` whose note belongs to the chord.
int NearestChordTone(int index, const Chord& chord) {
  // Searches outwards, lower side first, so a tie goes to the lower note. From index 3 (76) over
  // F, neither 74 nor 79 fits, and the search ends at index 1 (72).
  for (int d = 0; d < static_cast<int>(kScale.size()); ++d) {
    for (int candidate : {index - d, index + d}) {
      if (candidate >= 0 && candidate < static_cast<int>(kScale.size()) && IsChordTone(kScale[candidate], chord)) {
        return candidate;
      }
    }
  }
  return index;
}

// `index` carries the melody's position from bar to bar: it is read at the start and left on the
// last note played.
void AddMelodyBar(Signal& melody, int bar, int& index) {
  Rng rng(kBarSeeds[bar] * 7919);
  const Chord& chord = kProgression[bar];
  // The rhythm is the first draw from the bar's generator and the steps follow, so adding a draw
  // before them would change the tune. The final bar takes its rhythm without a draw.
  const auto& rhythm = kRhythms[bar == kBars - 1 ? 4 : rng.Next() % (kRhythms.size() - 1)];
  constexpr int kSteps[] = {-2, -1, -1, 0, 1, 1, 2};
  for (int slot = 0; slot < 8; ++slot) {
    if (!rhythm[slot]) continue;
    if (slot == 0) {
      index = NearestChordTone(index, chord);
    } else {
      // The walk keeps off the two outermost scale notes; only the chord tone at the start of a
      // bar may land there.
      index = std::clamp(index + kSteps[rng.Next() % 7], 1, static_cast<int>(kScale.size()) - 2);
    }
    // A note lasts until the next one starts, but at most four eighths, and sounds for 0.9 of
    // that. A note on slot 4 with nothing after it lasts 1.125 seconds.
    int held = 1;
    while (slot + held < 8 && !rhythm[slot + held]) ++held;
    const double start = bar * kBar + slot * kEighth;
    AddNote(melody, start, std::min(held, 4) * kEighth * 0.9, NoteFrequency(kScale[index]), 0.18, kPluck);
  }
}

// A quiet echo three eighths later, fed back a little.
void Echo(Signal& s) {
  const auto delay = static_cast<std::size_t>(std::lround(3 * kEighth * s.rate()));
  std::vector<double>& x = s.samples();
  // Going upwards in place reads samples that already hold an echo, which is what makes it repeat:
  // 0.28, then 0.078, and so on.
  for (std::size_t i = delay; i < x.size(); ++i) x[i] += 0.28 * x[i - delay];
}

void AddShaker(Signal& s) {
  Rng rng(401);
  Signal hit(s.rate(), 0.08);
  std::vector<double> noise = WhiteNoise(rng, hit.samples().size());
  HighPass(noise, 5000.0, s.rate());
  for (std::size_t i = 0; i < noise.size(); ++i) {
    // The hit has decayed to about 1 percent when its 0.08 seconds end, so the cut is not heard.
    hit.samples()[i] = noise[i] * std::exp(-static_cast<double>(i) / s.rate() / 0.018);
  }
  for (int bar = 0; bar < kBars; ++bar) {
    for (int slot = 1; slot < 8; slot += 2) s.Mix(hit, bar * kBar + slot * kEighth, slot == 5 ? 0.05 : 0.035);
  }
}

}  // namespace

Signal MakeMusic(int rate) {
  Signal mix(rate, kMusicSeconds + kTail);
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& chord = kProgression[bar];
    const double start = bar * kBar;
    for (int note : chord.pad) AddNote(mix, start, kBar, NoteFrequency(note), 0.07, kPad);
    AddNote(mix, start, kBar * 0.45, NoteFrequency(chord.bass), 0.2, kBass);
    // The second half of the bar plays the fifth, seven semitones above the root.
    AddNote(mix, start + kBar * 0.5, kBar * 0.45, NoteFrequency(chord.bass + 7), 0.15, kBass);
  }
  Signal melody(rate, kMusicSeconds + kTail);
  int index = 3;
  for (int bar = 0; bar < kBars; ++bar) {
    if (bar % 4 == 0) index = 3;
    AddMelodyBar(melody, bar, index);
  }
  Echo(melody);
  mix.Mix(melody, 0.0);
  AddShaker(mix);
  // Folding adds samples together and can raise the peak, so the level is set only afterwards.
  mix.WrapTail(kMusicSeconds);
  mix.Normalise(0.7);
  return mix;
}

}  // namespace orbwander::tools
