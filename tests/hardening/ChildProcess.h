#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace orbwander::test {

// A forked copy of the test process running one function. The function's text comes back
// through a pipe; an exception in it ends the child with status 101.
class ChildProcess {
 public:
  explicit ChildProcess(const std::function<std::string()>& body);
  ~ChildProcess();  // kills a child still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // In the child: tells the parent that the function is under way, so that what the parent
  // times from WaitStarted leaves out the start of the process.
  static void TellStarted();
  // Returns once the child has told so, or has ended.
  void WaitStarted();
  void Kill(int signal);
  // Waits for the end; the raw wait status, and the text the function returned.
  int Wait();
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
  int startedFd_ = -1;
  int status_ = 0;
  bool waited_ = false;
  std::string output_;
};

}  // namespace orbwander::test
