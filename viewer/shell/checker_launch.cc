#include "viewer/shell/checker_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "console/session.h"

extern char** environ;

std::string CheckerPath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string("./") + kCheckerProgram;
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + kCheckerProgram;
}

bool RunChecker(std::string* error) {
  // Found in the viewer's folder by name only: never through PATH, never through a shell.
  std::string path = CheckerPath();
  if (::access(path.c_str(), X_OK) != 0) {
    *error = "Can't start the checker " + path + ": " + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The checker prints its report when its output is a terminal; here the viewer shows it.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(kCheckerProgram), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    *error = "Can't start the checker " + path + ": " + std::strerror(rc);
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal for the viewer: stop waiting; the next input wait ends the run.
    if (errno != EINTR || console::PendingSignal() != 0) break;
  }
  return true;
}
