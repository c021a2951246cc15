#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A malformed or unreadable input script. what() names the line: "script line 7: ...".
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}

  int line() const { return line_; }  // 1-based; 0 when the file itself could not be read

 private:
  int line_;
};

}  // namespace engine
