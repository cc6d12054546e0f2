#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

#include "cli/serve/checker_run.h"

extern char** environ;

namespace tarvik::serve {
namespace {

// Closes both ends of a pipe that are still open when it goes.
struct Pipe {
  int ends[2] = {-1, -1};
  ~Pipe() {
    for (const int fd : ends) {
      if (fd >= 0) ::close(fd);
    }
  }
};

}  // namespace

CheckerRun RunChecker(const std::string& checker, const std::string& data_holder, const std::string& scratch,
                      int seconds) {
  CheckerRun run;
  Pipe out, err;
  if (::pipe2(out.ends, O_CLOEXEC) != 0 || ::pipe2(err.ends, O_CLOEXEC) != 0) {
    run.err = std::string("can't start the checker: ") + std::strerror(errno);
    return run;
  }
  // Its environment is the server's, with the per-user folder in the server's own folder.
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "XDG_DATA_HOME=", 14) != 0) environment.emplace_back(*e);
  }
  environment.push_back("XDG_DATA_HOME=" + scratch);
  std::vector<char*> env;
  for (std::string& e : environment) env.push_back(e.data());
  env.push_back(nullptr);
  std::string name = "Fidelix", option = "--data";
  std::string holder = data_holder;
  char* argv[] = {name.data(), option.data(), holder.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.ends[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, scratch.c_str());
  // The server takes INT and TERM itself (sigwait); the checker gets the usual dispositions.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, checker.c_str(), &actions, &attributes, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) {
    run.err = "can't start the checker " + checker + ": " + std::strerror(spawned);
    return run;
  }
  ::close(out.ends[1]);
  ::close(err.ends[1]);
  out.ends[1] = err.ends[1] = -1;

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool open[2] = {true, true};
  bool late = false;
  while (open[0] || open[1]) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                            std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    pollfd fds[2] = {{open[0] ? out.ends[0] : -1, POLLIN, 0}, {open[1] ? err.ends[0] : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        open[i] = false;
      }
    }
  }
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (late) {
    run.err = "the checker did not end within " + std::to_string(seconds) + " s";
    return run;
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::string report = scratch + "/tarvik/FileCheck.TXT";
  std::ifstream in(report, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  ::unlink(report.c_str());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    run.report.push_back(std::move(line));
    start = end + 1;
  }
  return run;
}

}  // namespace tarvik::serve
