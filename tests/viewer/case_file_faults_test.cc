// The case file when OUTPUT/ is missing or not a folder, and when the disk is full (/dev/full
// stands in for it): a message naming the file and why, no crash, and writes that do nothing
// after the first failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>

#include "viewer/display/case_file.h"

namespace {

namespace fs = std::filesystem;

class CaseFileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("tarvik_case_file_faults_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    CloseCaseFile();
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  fs::path previous_;
  fs::path dir_;
};

TEST_F(CaseFileFaultsTest, OutputThatCannotHoldTheFileIsNamed) {
  struct Case {
    const char* what;
    void (*make)();
    const char* error;
  };
  const Case cases[] = {
      // No OUTPUT folder at all.
      {"missing", [] {}, "Can't create OUTPUT/CaseFile.TXT: No such file or directory"},
      // OUTPUT is a file, not a folder.
      {"a file", [] { std::ofstream("OUTPUT") << "x"; }, "Can't create OUTPUT/CaseFile.TXT: Not a directory"},
      // The case file's name is taken by a folder.
      {"a folder in its place", [] { fs::create_directories("OUTPUT/CaseFile.TXT"); },
       "Can't create OUTPUT/CaseFile.TXT: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("OUTPUT");
    c.make();
    std::string error;
    EXPECT_FALSE(OpenCaseFile(&error));
    EXPECT_EQ(error, c.error);
    CaseFileWriteLine("a line that goes nowhere");
    EXPECT_EQ(CaseFileError(), "");
    CloseCaseFile();
  }
}

TEST_F(CaseFileFaultsTest, AFullDiskIsSaidOnceAndWritesStop) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::create_directories("OUTPUT");
  fs::create_symlink("/dev/full", "OUTPUT/CaseFile.TXT");
  std::string error;
  // The file opens; its header line is the first write and fails.
  ASSERT_TRUE(OpenCaseFile(&error)) << error;
  EXPECT_EQ(CaseFileError(), "Can't write OUTPUT/CaseFile.TXT: No space left on device");
  CaseFileWrite("half");
  CaseFileWriteLine(" a line");
  EXPECT_EQ(CaseFileError(), "Can't write OUTPUT/CaseFile.TXT: No space left on device");
  CloseCaseFile();
  // A new run starts clean.
  fs::remove("OUTPUT/CaseFile.TXT");
  ASSERT_TRUE(OpenCaseFile(&error)) << error;
  EXPECT_EQ(CaseFileError(), "");
}

TEST_F(CaseFileFaultsTest, ALineTheSizeLimitCutsIsTakenBack) {
  fs::create_directories("OUTPUT");
  // In a child, so the size limit stays out of this test program.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (!OpenCaseFile(&error)) ::_exit(2);  // the header: 64 bytes
    CaseFileWriteLine(std::string(50, 'x'));  // would end at byte 116: cut at 100
    CaseFileWriteLine("after");
    ::_exit(CaseFileError() == "Can't write OUTPUT/CaseFile.TXT: File too large" ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in("OUTPUT/CaseFile.TXT", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n")
      << "only the whole header line stays";
}

}  // namespace
