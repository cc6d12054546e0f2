// The Fidelix program as the viewer or a user starts it, in a folder of its own.
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checker/file_date.h"
#include "checker/platform.h"
#include "tests/support/temp_folder.h"

extern char** environ;

namespace checker {
namespace {

struct Finished {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

// Runs Fidelix in `folder` with standard output and error on a pseudo-terminal when `terminal`,
// otherwise on a pipe, with `args` after the program's name.
Finished RunFidelixIn(const std::string& folder, bool terminal, std::vector<std::string> args = {}) {
  Finished finished;
  int reader = -1;
  int writer = -1;
  if (terminal) {
    reader = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (reader < 0 || ::grantpt(reader) != 0 || ::unlockpt(reader) != 0) return finished;
    writer = ::open(::ptsname(reader), O_RDWR | O_NOCTTY);
  } else {
    int ends[2];
    if (::pipe(ends) != 0) return finished;
    reader = ends[0];
    writer = ends[1];
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_adddup2(&actions, writer, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, writer, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, reader);
  char program[] = FIDELIX_PROGRAM;
  std::vector<char*> argv = {program};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int error = ::posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(writer);
  if (error == 0) {
    char chunk[4096];
    ssize_t got;
    // A pseudo-terminal reports an error instead of the end once the program has closed it.
    while ((got = ::read(reader, chunk, sizeof chunk)) > 0)
      finished.output.append(chunk, static_cast<std::size_t>(got));
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status)) finished.exit_code = WEXITSTATUS(status);
  }
  ::close(reader);
  return finished;
}

// The line on standard output that names the data folder checked.
std::string Checked(const TempFolder& folder, const std::string& data) {
  return "Data folder checked: " + std::filesystem::canonical(folder.path()).string() + "/" + data + "\n";
}

TEST(FidelixProgramTest, WritesTheReportInItsWorkingFolder) {
  TempFolder folder;
  const Finished finished = RunFidelixIn(folder.path(), false);
  EXPECT_EQ(finished.exit_code, 1) << "no data files: every one is missing";
  EXPECT_EQ(finished.output, Checked(folder, "Data") +
                                 "Fidelix: 43 of 43 data files altered or missing; report FileCheck.TXT\n")
      << "only the folder and the summary when standard output is no terminal";
  const std::string report = folder.Read("FileCheck.TXT");
  // Today's local date on the first line (the test could straddle midnight, so either day will do).
  const std::time_t now = std::time(nullptr);
  const std::string today = RunDateText(LocalDate());
  EXPECT_TRUE(report.rfind(" CRC Check of Tarvik_Viewer Data Files    " + today + "\r\n", 0) == 0 ||
              std::time(nullptr) / 86400 != now / 86400)
      << report.substr(0, 60);
  EXPECT_NE(report.find("\r\n Operating System: " + OperatingSystemText() + "\r\n"), std::string::npos);
  EXPECT_NE(report.find("\r\n ExtDC.NDX may be corrupted; CRC was 00000000\r\n"), std::string::npos);
  EXPECT_TRUE(
      report.ends_with("\r\n Integrity issue with 43  file(s).\r\n Reinstall the software to "
                       "resolve this issue.\r\n"));
}

TEST(FidelixProgramTest, PrintsTheReportOnATerminal) {
  TempFolder folder;
  const Finished finished = RunFidelixIn(folder.path(), true);
  EXPECT_EQ(finished.exit_code, 1);
  EXPECT_NE(finished.output.find(" CRC Check of Tarvik_Viewer Data Files    "), std::string::npos);
  EXPECT_NE(finished.output.find(" Reinstall the software to resolve this issue."), std::string::npos);
}

TEST(FidelixProgramTest, SaysSoWhenTheReportCannotBeWritten) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "FileCheck.TXT");
  const Finished finished = RunFidelixIn(folder.path(), false);
  EXPECT_EQ(finished.exit_code, 3);
  EXPECT_EQ(finished.output,
            Checked(folder, "Data") + "Fidelix: cannot create FileCheck.TXT: Is a directory\n");
}

TEST(FidelixProgramTest, TheExitStatusTellsTheOutcome) {
  TempFolder folder;
  std::filesystem::copy(TARVIK_DATA_SOURCE, folder / "Data", std::filesystem::copy_options::recursive);
  Finished finished = RunFidelixIn(folder.path(), false);
  EXPECT_EQ(finished.exit_code, 0);
  EXPECT_EQ(finished.output,
            Checked(folder, "Data") + "Fidelix: all 43 data files confirmed; report FileCheck.TXT\n");
  std::filesystem::remove(folder / "Data/ExtDC.NDX");
  finished = RunFidelixIn(folder.path(), false);
  EXPECT_EQ(finished.exit_code, 1);
  EXPECT_EQ(finished.output, Checked(folder, "Data") +
                                 "Fidelix: 1 of 43 data files altered or missing; report FileCheck.TXT\n");
}

// --help and --version print and end without checking; anything else is refused. No report is
// written either way.
TEST(FidelixProgramTest, ArgumentsAreHelpVersionOrAUsageError) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string output_start;
  } cases[] = {
      {{"--help"}, 0, "Usage: Fidelix [--data DIR]\n"},
      {{"-h"}, 0, "Usage: Fidelix [--data DIR]\n"},
      {{"--version"}, 0, "Fidelix " TARVIK_VERSION "\n"},
      {{"--check"}, 2, "Fidelix: unknown option '--check'\nTry 'Fidelix --help'.\n"},
      {{"Data"}, 2, "Fidelix: unexpected argument 'Data'\n"},
      {{"--data"}, 2, "Fidelix: option '--data' needs a folder\n"},
      {{"--data=x", "--data=y"}, 2, "Fidelix: option '--data' is given more than once\n"},
      {{"--data", "nowhere"}, 2, "Fidelix: can't use the data folder nowhere: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    TempFolder folder;
    const Finished finished = RunFidelixIn(folder.path(), false, c.args);
    EXPECT_EQ(finished.exit_code, c.exit_code);
    EXPECT_TRUE(finished.output.starts_with(c.output_start)) << finished.output;
    EXPECT_FALSE(std::filesystem::exists(folder / "FileCheck.TXT"));
  }
}

// The data set named by --data or TARVIK_DATA is the one checked, wherever Fidelix is started, and
// the report then goes to the per-user folder; the working directory's data folder is read only
// when it holds the index.
TEST(FidelixProgramTest, TheDataSetIsChosenAsTheOtherProgramsChooseIt) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "set");
  std::filesystem::copy(TARVIK_DATA_SOURCE, folder / "set/DATA", std::filesystem::copy_options::recursive);
  {
    std::fstream altered(folder / "set/DATA/ExtDC.NDX", std::ios::in | std::ios::out | std::ios::binary);
    altered.seekp(10);
    altered.put('#');
  }
  std::filesystem::create_directories(folder / "elsewhere/data/photos");
  const std::string user = folder / "xdg/tarvik";
  const std::string report = " report " + user + "/FileCheck.TXT\n";
  ::setenv("XDG_DATA_HOME", (folder / "xdg").c_str(), 1);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* variable;
    int exit_code;
  } cases[] = {
      {"--data", {"--data", "../set"}, nullptr, 1},
      {"TARVIK_DATA", {}, "../set/DATA", 1},
      {"--data over TARVIK_DATA", {"--data=../set"}, "data", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.variable != nullptr) {
      ::setenv("TARVIK_DATA", c.variable, 1);
    } else {
      ::unsetenv("TARVIK_DATA");
    }
    std::filesystem::remove_all(user);
    const Finished finished = RunFidelixIn(folder / "elsewhere", false, c.args);
    EXPECT_EQ(finished.exit_code, c.exit_code);
    EXPECT_EQ(finished.output,
              Checked(folder, "set/DATA") + "Fidelix: 1 of 43 data files altered or missing;" + report);
    EXPECT_NE(folder.Read("xdg/tarvik/FileCheck.TXT").find(" ExtDC.NDX may be corrupted"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere/data/FileCheck.TXT"));
    EXPECT_FALSE(std::filesystem::exists(folder / "elsewhere/FileCheck.TXT"));
  }
  ::unsetenv("TARVIK_DATA");
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace checker
