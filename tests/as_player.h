#pragma once
// Runs part of a test as a player without root's rights, for the cases that need a file or
// folder refused: root may read and write any of them, and CI runs the tests as root.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace plontrik::testing {

// Runs `fn` and returns what it returned. As root, `fn` runs in a child that has become
// "nobody", its groups dropped, so the test needs no such user in the system's lists; a child
// that cannot become it fails the test.
inline std::string AsPlayer(const std::function<std::string()>& fn) {
  if (::geteuid() != 0) return fn();
  constexpr uid_t kNobody = 65534;
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ADD_FAILURE() << "fork failed";
    return {};
  }
  if (child == 0) {
    ::close(pipe_fds[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(3);
    }
    const std::string out = fn();
    const bool ok = ::write(pipe_fds[1], out.data(), out.size()) == ssize_t(out.size());
    ::_exit(ok ? 0 : 4);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char piece[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], piece, sizeof piece)) > 0;) out.append(piece, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << (WIFEXITED(status) && WEXITSTATUS(status) == 3 ? "could not become nobody"
                                                        : "the player's part failed")
      << " (status " << status << ")";
  return out;
}

}  // namespace plontrik::testing
