// The case file when OUTPUT/ is missing or not a folder, when something other than a regular
// file stands in the file's place, and when the disk is full (/dev/full stands in for it): a
// message naming the file and why, no crash, nothing written where it must not be, and writes
// that do nothing after the first failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "viewer/display/case_file.h"

namespace {

namespace fs = std::filesystem;

class CaseFileFaultsTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseCaseFile(); }
  WorkingFolder folder_;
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
      // A link in its place would have its target emptied and overwritten.
      {"a link to a file elsewhere",
       [] {
         std::ofstream("elsewhere.txt") << "kept";
         fs::create_directories("OUTPUT");
         fs::create_symlink("../elsewhere.txt", "OUTPUT/CaseFile.TXT");
       },
       "Can't create OUTPUT/CaseFile.TXT: Is a symbolic link, not written through"},
      {"a link to nothing",
       [] {
         fs::create_directories("OUTPUT");
         fs::create_symlink("../created.txt", "OUTPUT/CaseFile.TXT");
       },
       "Can't create OUTPUT/CaseFile.TXT: Is a symbolic link, not written through"},
      // A pipe would hold the viewer at start until something read it.
      {"a pipe no one reads",
       [] {
         fs::create_directories("OUTPUT");
         ASSERT_EQ(::mkfifo("OUTPUT/CaseFile.TXT", 0600), 0);
       },
       "Can't create OUTPUT/CaseFile.TXT: Not a regular file"},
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
  std::ifstream kept("elsewhere.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept")
      << "the link's target is untouched";
  EXPECT_FALSE(fs::exists("created.txt")) << "nothing was made through the link";
}

TEST_F(CaseFileFaultsTest, APipeThatIsReadIsRefusedToo) {
  fs::create_directories("OUTPUT");
  ASSERT_EQ(::mkfifo("OUTPUT/CaseFile.TXT", 0600), 0);
  const int reader = ::open("OUTPUT/CaseFile.TXT", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_FALSE(OpenCaseFile(&error));
  EXPECT_EQ(error, "Can't create OUTPUT/CaseFile.TXT: Not a regular file");
  char byte;
  EXPECT_EQ(::read(reader, &byte, 1), 0) << "nothing was written into it";
  ::close(reader);
}

TEST_F(CaseFileFaultsTest, ALinkedOutputFolderIsWrittenThrough) {
  // An OUTPUT folder kept elsewhere is the administrator's choice; only the file itself must be
  // no link.
  fs::create_directories("elsewhere");
  fs::create_directory_symlink("elsewhere", "OUTPUT");
  std::ofstream("elsewhere/CaseFile.TXT") << std::string(500, 'x');
  std::string error;
  ASSERT_TRUE(OpenCaseFile(&error)) << error;
  CloseCaseFile();
  std::ifstream in("elsewhere/CaseFile.TXT", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n")
      << "a new file with the header, the earlier one kept beside it";
}

TEST_F(CaseFileFaultsTest, AFullDiskIsSaidOnceAndWritesStop) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  std::string error;
  // The file opens; its header line is the first write and fails.
  ASSERT_TRUE(OpenCaseFileOn(full, kCaseFilePath, true, &error)) << error;
  EXPECT_EQ(CaseFileError(), "Can't write OUTPUT/CaseFile.TXT: No space left on device");
  CaseFileWrite("half");
  CaseFileWriteLine(" a line");
  EXPECT_EQ(CaseFileError(), "Can't write OUTPUT/CaseFile.TXT: No space left on device");
  CloseCaseFile();
  ::close(full);
  // A new run starts clean.
  fs::create_directories("OUTPUT");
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
    if (!OpenCaseFile(&error)) ::_exit(2);    // the header: 64 bytes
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
