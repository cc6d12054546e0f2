// The "Check Data Files" button in whole chart sessions: the checker is started from beside this
// program and waited for. These tests put a stand-in checker there or take it away, so they run
// one at a time (tests/shell/CMakeLists.txt).
#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "tests/support/viewer_fixture.h"
#include "viewer/shell/checker_launch.h"

namespace {

using CheckerLaunchTest = ViewerFixture;

TEST_F(CheckerLaunchTest, CheckDataFilesRunsTheCheckerAndShowsItsReport) {
  // A stand-in checker beside this test program: it writes a report in the working directory and
  // tells whether the index was closed while it ran.
  std::string checker = CheckerPath();
#ifdef _WIN32
  std::filesystem::copy_file(CHECKER_STAND_IN, checker, std::filesystem::copy_options::overwrite_existing);
#else
  {
    std::ofstream script(checker);
    script << "#!/bin/sh\n"
              "if [ -t 1 ]; then echo terminal; fi\n"
              "echo 'Checked by the stand-in' > FileCheck.TXT\n"
              "ls -l /proc/$PPID/fd | grep -c ExtDC.NDX >> FileCheck.TXT\n"
              "exit 0\n";
  }
  ::chmod(checker.c_str(), 0755);
#endif
  screen.MoveTo(6, 29).Then([&] { EXPECT_EQ(Hover().substr(0, 16), "Check Data Files"); });
  // Time for the checker to run: the viewer looks at the input while it waits.
  screen.Click(6, 29).Wait(10000).Then([&] {
    EXPECT_EQ(screen.Text(2, 1, 23), "Checked by the stand-in");
    EXPECT_EQ(screen.Text(3, 1, 1), "0") << "the index is closed while the checker runs";
  });
  screen.Type("q").MoveTo(105, 20).Key(27);
  EXPECT_EQ(RunViewer(), 0);
  std::error_code ignored;  // cleaning up only
  std::filesystem::remove(checker, ignored);
}

TEST_F(CheckerLaunchTest, AMissingCheckerIsNamed) {
  std::filesystem::remove(CheckerPath());
  screen.Click(6, 29).Then([&] {
#ifdef _WIN32
    // The reason in the system's words ("The system cannot find the file specified").
    EXPECT_NE(screen.Find("Can't start the checker " + CheckerPath() + ": ").first, 0);
#else
    EXPECT_NE(screen.Find("Can't start the checker " + CheckerPath() + ": No such file or directory").first,
              0);
#endif
  });
  screen.Key(console::kKeyEnter).MoveTo(105, 20).Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(CheckerLaunchTest, EscapeOnTheCheckerButtonStartsTheChecker) {
  std::filesystem::remove(CheckerPath());
  screen.MoveTo(6, 29).Key(27).Then([&] { EXPECT_NE(screen.Find("Can't start the checker").first, 0); });
  screen.Key(console::kKeyEnter).MoveTo(105, 20).Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

#ifndef _WIN32
// A stand-in checker beside this test program, from the lines of a shell script.
void PutStandIn(const std::string& lines) {
  const std::string checker = CheckerPath();
  std::ofstream(checker) << "#!/bin/sh\n" << lines;
  ::chmod(checker.c_str(), 0755);
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The screen's rows, each trimmed and joined by one blank: a message however its box breaks it.
std::string ScreenText(const console::HeadlessBackend& screen) {
  std::string all;
  for (int r = 1; r <= console::kRows; ++r) {
    std::string row = screen.Row(r);
    std::size_t first = row.find_first_not_of(" #"), last = row.find_last_not_of(" #");
    if (first == std::string::npos) continue;
    all += row.substr(first, last - first + 1) + " ";
  }
  return all;
}

TEST_F(CheckerLaunchTest, EscapeEndsAHangingCheckerAndTheChartGoesOn) {
  PutStandIn("echo $$ > checker.pid\nexec sleep 60\n");
  // The chart's key hint goes while the check runs: Escape cancels the check then.
  const std::string hint = "Esc quits  ? help  type a nuclide's name  arrows and Enter point";
  screen.Then([&] { EXPECT_EQ(screen.Text(41, 2, 64), hint); });
  screen.MoveTo(6, 29).Key('c').Wait(300).Then([&] {
    EXPECT_EQ(screen.Text(39, 2, 50), "Checking the data files... press Escape to cancel.");
    EXPECT_EQ(screen.Row(41), std::string(114, ' '));
  });
  screen.Key(27).Then([&] {
    EXPECT_NE(screen.Find("The data file check was cancelled").first, 0);
    EXPECT_EQ(screen.Find("Checking the data files").first, 0);
    // Ended and reaped: the process is gone, not left behind as a zombie.
    const pid_t pid = std::stoi(FileText("checker.pid"));
    EXPECT_NE(::kill(pid, 0), 0);
  });
  // The chart goes on, its hint with it.
  screen.Key(console::kKeyEnter).MoveTo(105, 20).Then([&] { EXPECT_EQ(screen.Text(41, 2, 64), hint); });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
  std::filesystem::remove(CheckerPath());
}

// A report from an earlier run is never shown as this run's: whatever the checker did, the
// viewer says what went wrong.
TEST_F(CheckerLaunchTest, OnlyAReportThisRunWroteIsShown) {
  struct Case {
    const char* checker;
    const char* said;  // the message, its lines as the message box breaks them joined by blanks
  };
  const Case cases[] = {
      // It could not write the report, and said so.
      {"echo 'Fidelix: Cannot create FileCheck.TXT: Permission denied' >&2\nexit 3\n",
       "The checker could not write its report FileCheck.TXT (Fidelix: Cannot create FileCheck.TXT: "
       "Permission denied); no earlier report is shown."},
      // It ended well but never touched the report.
      {"exit 0\n", "The checker could not write its report FileCheck.TXT; no earlier report is shown."},
      // It found an altered file, by its status, but never touched the report.
      {"exit 1\n", "The checker could not write its report FileCheck.TXT; no earlier report is shown."},
      // It wrote part of it and was killed.
      {"echo partial >> FileCheck.TXT\nkill -9 $$\n",
       "The checker ended by signal 9 before its report was finished; no report is shown."},
  };
  for (const Case& c : cases) {
    std::ofstream("FileCheck.TXT") << "An earlier report: Valid\n";
    PutStandIn(c.checker);
    screen.MoveTo(6, 29).Key('c').Wait(10000).Then([&] {
      EXPECT_NE(ScreenText(screen).find(c.said), std::string::npos) << c.checker << ScreenText(screen);
      EXPECT_EQ(screen.Find("An earlier report").first, 0) << c.checker;
    });
    screen.Key(console::kKeyEnter).MoveTo(105, 20).Key(27);
    EXPECT_EQ(RunViewer(), 0);
  }
  std::filesystem::remove(CheckerPath());
}

TEST_F(CheckerLaunchTest, KeysTypedWhileTheCheckerRunsAreDropped) {
  // Status 1 (a file altered or missing) comes with a report like 0: it is shown.
  PutStandIn("sleep 0.5\necho 'Checked by the stand-in' > FileCheck.TXT\nexit 1\n");
  // A "q" and an Escape while it runs: neither closes the report, nor ends the chart later.
  screen.MoveTo(6, 29).Key('c').Type("q").Wait(10000).Then(
      [&] { EXPECT_EQ(screen.Text(2, 1, 23), "Checked by the stand-in"); });
  screen.Type("q").MoveTo(105, 20).Key(27);
  EXPECT_EQ(RunViewer(), 0);
  std::filesystem::remove(CheckerPath());
}
#endif

}  // namespace
