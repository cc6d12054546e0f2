#include "viewer/shell/checker_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "viewer/data/working_folder.h"

extern char** environ;

namespace {

// The running checker's process (and process group), 0 when none runs.
volatile pid_t g_checker = 0;

// How long each look at the checker waits before the caller's own wait is called.
constexpr int kTickMs = 30;
// How long the checker has to end after it was asked to, before it is forced.
constexpr int kGraceMs = 2000;
// The most of the checker's standard error kept for the message.
constexpr std::size_t kMostErrorBytes = 4096;

// What the report file is, to tell whether the checker wrote it: any write changes its change
// time, and a new file has a new number.
struct ReportStamp {
  bool exists = false;
  bool regular = false;
  ino_t inode = 0;
  timespec changed{};
};

ReportStamp StampOf(const char* path) {
  ReportStamp stamp;
  struct stat info;
  if (::stat(path, &info) != 0) return stamp;
  stamp.exists = true;
  stamp.regular = S_ISREG(info.st_mode);
  stamp.inode = info.st_ino;
  stamp.changed = info.st_ctim;
  return stamp;
}

bool WrittenSince(const ReportStamp& before, const ReportStamp& after) {
  if (!after.exists || !after.regular) return false;
  if (!before.exists) return true;
  return after.inode != before.inode || after.changed.tv_sec != before.changed.tv_sec ||
         after.changed.tv_nsec != before.changed.tv_nsec;
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Reads what the checker wrote to its standard error so far, without waiting; false once it has
// closed it (it has ended, as a rule).
bool Collect(int fd, std::string& text) {
  char buffer[512];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return false;
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (text.size() < kMostErrorBytes) text.append(buffer, static_cast<std::size_t>(n));
  }
}

// Up to a tick: woken early by what the checker writes on its standard error or by its end.
void AwaitTick(int& fd, std::string& text) {
  if (fd < 0) {
    SleepMs(kTickMs);
    return;
  }
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, kTickMs) > 0 && !Collect(fd, text)) {
    ::close(fd);
    fd = -1;
  }
}

// The first line the checker wrote on its standard error, shown as plain text.
std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}

// Waits for the checker to end, up to `ms` (negative: without limit); true when it has been reaped.
bool Reap(pid_t pid, int ms, int* status) {
  for (int waited = 0;; waited += 10) {
    pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return true;
    if (ms >= 0 && waited >= ms) return false;
    SleepMs(10);
  }
}

void End(pid_t pid) {
  ::kill(-pid, SIGTERM);
  int status = 0;
  if (!Reap(pid, kGraceMs, &status)) {
    ::kill(-pid, SIGKILL);
    Reap(pid, -1, &status);
  }
}

}  // namespace

std::string CheckerPath(std::string* error) {
  std::string why;
  const std::string folder = working_folder::ProgramFolder(&why);
  if (folder.empty()) {
    if (error) *error = "the viewer's own folder is unknown (" + why + ")";
    return "";
  }
  return (folder == "/" ? "" : folder) + "/" + kCheckerProgram;
}

CheckerOutcome RunChecker(const std::string& data_folder, const CheckerWait& wait, std::string* message) {
  // Found in the viewer's folder by name only: never through PATH, never through a shell, never
  // in the working directory.
  std::string reason;
  const std::string path = CheckerPath(&reason);
  if (path.empty()) {
    *message = std::string("Can't find the checker ") + kCheckerProgram + ": " + reason;
    return CheckerOutcome::kNotStarted;
  }
  if (::access(path.c_str(), X_OK) != 0) {
    *message = "Can't start the checker " + path + ": " + std::strerror(errno);
    return CheckerOutcome::kNotStarted;
  }
  int error_pipe[2];
  if (::pipe2(error_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    *message = "Can't start the checker " + path + ": " + std::strerror(errno);
    return CheckerOutcome::kNotStarted;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The checker prints its report when its output is a terminal; here the viewer shows it.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, error_pipe[1], STDERR_FILENO);
  // A group of its own, so that it can be ended whole; the signals the viewer handles or ignores
  // take their usual actions there.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGXFSZ, SIGPIPE})
    sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  const ReportStamp before = StampOf(kCheckerReport);
  // The data set the viewer reads, named in full: the checker confirms the very files shown.
  char data_option[] = "--data";
  char* argv[] = {const_cast<char*>(kCheckerProgram), data_option, const_cast<char*>(data_folder.c_str()),
                  nullptr};
  if (data_folder.empty()) argv[1] = nullptr;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(error_pipe[1]);
  if (rc != 0) {
    ::close(error_pipe[0]);
    *message = "Can't start the checker " + path + ": " + std::strerror(rc);
    return CheckerOutcome::kNotStarted;
  }
  g_checker = pid;

  int error_fd = error_pipe[0];
  std::string errors;
  int status = 0;
  bool cancelled = false;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) {
      status = 0;
      break;
    }
    AwaitTick(error_fd, errors);
    if (wait()) {
      End(pid);
      cancelled = true;
      break;
    }
  }
  g_checker = 0;
  if (error_fd >= 0) {
    Collect(error_fd, errors);
    ::close(error_fd);
  }

  if (cancelled) {
    *message = "The data file check was cancelled; " + std::string(kCheckerReport) + " may be incomplete.";
    return CheckerOutcome::kCancelled;
  }
  const std::string said = FirstLine(errors);
  if (WIFSIGNALED(status)) {
    *message = std::string("The checker ended by signal ") + std::to_string(WTERMSIG(status)) +
               " before its report was finished; no report is shown.";
    return CheckerOutcome::kNoReport;
  }
  const bool written = WrittenSince(before, StampOf(kCheckerReport));
  if (!written || (WIFEXITED(status) && WEXITSTATUS(status) == kCheckerReportNotWritten)) {
    *message = std::string("The checker could not write its report ") + kCheckerReport +
               (said.empty() ? "" : " (" + said + ")") + "; no earlier report is shown.";
    return CheckerOutcome::kNoReport;
  }
  return CheckerOutcome::kReportWritten;
}

void EndCheckerFromSignal() {
  const pid_t pid = g_checker;
  if (pid > 0) ::kill(-pid, SIGTERM);
}

void EndChecker() {
  const pid_t pid = g_checker;
  if (pid <= 0) return;
  g_checker = 0;
  End(pid);
}
