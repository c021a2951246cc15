#pragma once

#include "Synth.h"

namespace orbwander::tools {

constexpr double kMusicSeconds = 40.0;

// A calm looping piece: sixteen bars of pad chords, a soft bass, a plucked melody on the
// pentatonic scale and a quiet shaker; its last bar leads back into the first.
Signal MakeMusic(int rate);

}  // namespace orbwander::tools
