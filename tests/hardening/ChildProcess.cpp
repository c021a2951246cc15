/*
 * Forks a child that runs a function and carries its text back to the parent through one pipe,
 * while a second pipe passes a single start byte. The parent may block in WaitStarted, then signal
 * the child; Wait collects text and status. The destructor kills and reaps a child nobody waited
 * for.
 */
#include "hardening/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace orbwander::test {

namespace {

// The child's end of the pipe that says it has started; one child per process.
int startedWriteFd = -1;

}  // namespace

ChildProcess::ChildProcess(const std::function<std::string()>& body) {
  int fds[2];
  int started[2];
  if (::pipe(fds) != 0) throw std::runtime_error("no pipe");
  if (::pipe(started) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw std::runtime_error("no pipe");
  }
  // Both pipes must exist before the fork, since the child inherits only descriptors already open.
  pid_ = ::fork();
  if (pid_ < 0) {
    for (const int fd : {fds[0], fds[1], started[0], started[1]}) ::close(fd);
    throw std::runtime_error("cannot fork");
  }
  if (pid_ == 0) {
    ::close(fds[0]);
    ::close(started[0]);
    startedWriteFd = started[1];
    int code = 0;
    std::string text;
    try {
      text = body();
    } catch (...) {
      code = 101;
    }
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(code);  // no destructors, no test framework, no leak report of the copy
  }
  ::close(fds[1]);
  ::close(started[1]);
  readFd_ = fds[0];
  startedFd_ = started[0];
}

void ChildProcess::TellStarted() {
  // On a second call the descriptor is already closed and nothing happens.
  if (startedWriteFd < 0) return;
  const char byte = 1;
  while (::write(startedWriteFd, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(startedWriteFd);
  startedWriteFd = -1;
}

void ChildProcess::WaitStarted() {
  if (startedFd_ < 0) return;
  char byte;
  // If the child ends without telling, its write end closes and read returns 0, which ends the
  // loop too.
  while (::read(startedFd_, &byte, 1) < 0 && errno == EINTR) {
  }
  ::close(startedFd_);
  startedFd_ = -1;
}

ChildProcess::~ChildProcess() {
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  if (readFd_ >= 0) ::close(readFd_);
  if (startedFd_ >= 0) ::close(startedFd_);
}

void ChildProcess::Kill(int signal) { ::kill(pid_, signal); }

int ChildProcess::Wait() {
  if (waited_) return status_;
  char buffer[4096];
  // Reading to end of file comes before waitpid: a child with more text than the pipe holds would
  // block in write and never exit.
  for (;;) {
    const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
    if (n > 0) {
      output_.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
  }
  waited_ = true;
  return status_;
}

}  // namespace orbwander::test
