// The "Check Data Files" button in whole chart sessions: the checker is started from beside this
// program and waited for. These tests put a stand-in checker there or take it away, so they run
// one at a time (tests/viewer/CMakeLists.txt).
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

#include "tests/viewer/viewer_fixture.h"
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
              "ls -l /proc/$PPID/fd | grep -c ExtDC.NDX >> FileCheck.TXT\n";
  }
  ::chmod(checker.c_str(), 0755);
#endif
  screen.MoveTo(6, 29).Then([&] { EXPECT_EQ(Hover().substr(0, 16), "Check Data Files"); });
  screen.Click(6, 29).Then([&] {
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
    EXPECT_NE(screen.Find("Can't start the checker " + CheckerPath() + ": No such file or directory").first, 0);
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

}  // namespace
