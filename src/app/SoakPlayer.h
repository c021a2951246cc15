#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "engine/scene/Component.h"

namespace orbwander::app {

// The soak's hands on the screens: it presses the buttons a player would, by their object
// names, at random moments: pauses, edits the selected tile, resumes, restarts, leaves for
// the title screen and picks another level there, goes on after a win, tries again after a
// loss, and opens and closes the guide video. It counts what it did for the report.
class SoakPlayer : public engine::Component {
 public:
  explicit SoakPlayer(std::uint32_t seed) : random_(seed) {}

  struct Counts {
    int pauses = 0;
    int edits = 0;
    int restarts = 0;
    int wins = 0;
    int timeOuts = 0;
    int menus = 0;
    int videos = 0;
  };
  const Counts& counts() const { return counts_; }
  // The level last started from the title screen or by going on after a win.
  std::int32_t lastLevel = 0;

  void OnFrame() override;

 private:
  bool Press(const std::string& name);
  double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  bool Chance(double p) { return Uniform(0, 1) < p; }
  void OnTitle();
  void WhileRunning();
  void WhilePaused();

  std::mt19937 random_;
  Counts counts_;
  double nextAction_ = 1.0;
  int chooserSteps_ = -1;  // presses of the level chooser left before Play; -1: not chosen yet
  int editsLeft_ = 0;
  bool videoOpen_ = false;
  int lastState_ = -1;
};

}  // namespace orbwander::app
