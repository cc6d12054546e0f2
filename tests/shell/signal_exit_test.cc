// A run cut short by INT, TERM or HUP while it waits for input, or by a signal in the middle of a
// computation: the program leaves through its exit
// hook (the case file keeps its whole lines and drops the one being built), the terminal is
// restored after that, and the process ends by the signal itself. Each case runs in a child
// process (a death test); the parent reads the case file the child left.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/headless_backend.h"
#include "console/screen.h"
#include "console/session.h"
#include "tests/support/temp_folder.h"
#include "viewer/display/case_file.h"

namespace {

namespace fs = std::filesystem;

void Say(const char* text) { (void)!::write(2, text, std::char_traits<char>::length(text)); }

// Says on standard error when the terminal is restored, so that the parent sees the order.
class SayingBackend : public console::HeadlessBackend {
 public:
  void Restore() override {
    HeadlessBackend::Restore();
    Say("terminal restored\n");
  }
};

void CloseFilesOnLeave() {
  AbandonCaseFile();
  Say("files closed, ");
}

[[noreturn]] void RunUntilSignal(int sig) {
  std::string error;
  if (!OpenCaseFile(&error)) std::_Exit(3);
  CaseFileWriteLine(" line one");
  CaseFileWriteLine(" line two");
  CaseFileWrite(" half a line");
  static SayingBackend screen;
  console::Attach(&screen);
  console::SetExitHook(CloseFilesOnLeave);
  console::InstallSignalHandlers();
  screen.Then([sig] { std::raise(sig); }).Key('x').Key('y');
  for (;;) (void)WaitInput();
}

void SayCleanup() { Say("cleanup, "); }

// The signal comes in the middle of a computation, not in a wait: the run ends at once from the
// handler, through the signal cleanup, and by the signal itself; the case file keeps the lines
// written whole.
[[noreturn]] void ComputeUntilSignal(int sig) {
  const rlimit no_core{0, 0};  // QUIT's own action would dump core
  ::setrlimit(RLIMIT_CORE, &no_core);
  std::string error;
  if (!OpenCaseFile(&error)) std::_Exit(3);
  CaseFileWriteLine(" line one");
  CaseFileWrite(" half a line");
  static SayingBackend screen;
  console::Attach(&screen);
  console::SetExitHook(CloseFilesOnLeave);
  console::SetSignalCleanup(SayCleanup);
  console::InstallSignalHandlers();
  volatile long work = 0;
  for (long i = 0;; ++i) {
    work = work + i;
    if (i == 1000) std::raise(sig);
  }
}

class SignalExitTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(dir_ / "OUTPUT"); }
  static std::string CaseFileText() {
    std::ifstream in(kCaseFilePath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  WorkingFolder folder_;
  fs::path dir_ = folder_.path();
};

TEST_F(SignalExitTest, TheCaseFileKeepsItsWholeLinesAndTheTerminalIsRestored) {
  const std::string whole_lines = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n" +
                                  " line one\r\n line two\r\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove(kCaseFilePath);
    EXPECT_EXIT(RunUntilSignal(sig), ::testing::KilledBySignal(sig), "files closed, terminal restored");
    EXPECT_EQ(CaseFileText(), whole_lines);
  }
}

TEST_F(SignalExitTest, ASignalInTheMiddleOfAComputationEndsTheRunAtOnce) {
  const std::string whole_lines = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n" +
                                  " line one\r\n";
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove(kCaseFilePath);
    EXPECT_EXIT(ComputeUntilSignal(sig), ::testing::KilledBySignal(sig), "^cleanup, $");
    EXPECT_EQ(CaseFileText(), whole_lines);
  }
}

}  // namespace
