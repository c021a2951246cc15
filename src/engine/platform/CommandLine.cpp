/*
 * Keeps one process-wide copy of the arguments in a function-local static; both setters replace
 * the whole list, and args() hands out a reference to it.
 */
#include "engine/platform/CommandLine.h"

namespace engine {
namespace {

// Built on the first call, so other static initialisers can use it in any order.
std::vector<std::string>& Stored() {
  static std::vector<std::string> args;
  return args;
}

}  // namespace

void CommandLine::Set(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // A null entry becomes an empty string, because building a std::string from a null pointer is
  // undefined.
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
  Set(std::move(args));
}

void CommandLine::Set(std::vector<std::string> args) { Stored() = std::move(args); }

const std::vector<std::string>& CommandLine::args() { return Stored(); }

}  // namespace engine
