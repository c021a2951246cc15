/*
 * Gives the engine tests a component that turns its callbacks into text entries such as "a:frame",
 * and a function to count them. Tests compare the journal to check which callbacks ran and in what
 * order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace enginetest {

// Writes every callback it receives into a shared journal, prefixed by its label.
class Recorder : public engine::Component {
 public:
  // The journal is held by reference, so recorders sharing it keep their order relative to each
  // other. It has to stay alive as long as callbacks can arrive.
  Recorder(std::vector<std::string>& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void OnCreate() override { Note("create"); }
  void OnFirstFrame() override { Note("first"); }
  void OnFrame() override {
    Note("frame");
    ++frames;
  }
  void OnPhysicsStep() override {
    Note("step");
    ++steps;
  }
  void OnQuit() override { Note("quit"); }

  int frames = 0;
  int steps = 0;

 private:
  void Note(const char* what) { journal_.push_back(label_ + ":" + what); }
  std::vector<std::string>& journal_;
  std::string label_;
};

inline int Count(const std::vector<std::string>& journal, const std::string& entry) {
  int n = 0;
  for (const auto& e : journal) n += e == entry ? 1 : 0;
  return n;
}

}  // namespace enginetest
