// What `tarvik` adds to the console and the case file so that the viewer's screens can run with
// nobody at them: waits answered with a key, and the case-file lines sent to a descriptor.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "console/headless_backend.h"
#include "console/kits.h"
#include "console/screen.h"
#include "console/session.h"
#include "tests/cli/table_readers.h"
#include "viewer/display/case_file.h"

namespace tarvik {
namespace {

class AnswerEveryWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { console::Attach(&screen); }
  void TearDown() override { console::Attach(nullptr); }
  console::HeadlessBackend screen;
};

TEST_F(AnswerEveryWaitTest, TheScriptFirstThenTheKeyForEveryWait) {
  screen.Key('a').AnswerEveryWait(console::kKeyEnter);
  EXPECT_EQ(WaitInput(), "a");
  EXPECT_EQ(screen.answers(), 0);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WaitInput(), "\r");
    EXPECT_EQ(screen.answers(), i);
  }
  // A message box is closed by it too.
  EXPECT_EQ(ConsoleMessageBox("Shown to nobody", 0, "Tarvik", 0, 0), 1);
}

TEST_F(AnswerEveryWaitTest, ALookThatDoesNotWaitStillFindsNothing) {
  screen.AnswerEveryWait(' ');
  EXPECT_EQ(PollInput(), "");
  FlushInput();
  EXPECT_EQ(screen.answers(), 0);
  EXPECT_EQ(WaitInput(), " ");
}

TEST_F(AnswerEveryWaitTest, WithoutItAWaitPastTheScriptStillFails) {
  screen.Key('a');
  EXPECT_EQ(WaitInput(), "a");
  EXPECT_THROW(WaitInput(), console::ScriptExhausted);
}

class CaseFileOnTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = std::tmpfile(); }
  void TearDown() override {
    CloseCaseFile();
    std::fclose(file_);
  }
  std::string Written() { return ReadAll(file_); }
  std::FILE* file_ = nullptr;
};

TEST_F(CaseFileOnTest, TheLinesGoToTheDescriptorWhichStaysOpen) {
  const std::string header = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n";
  for (bool with_header : {true, false}) {
    SCOPED_TRACE(with_header);
    ASSERT_EQ(::ftruncate(fileno(file_), 0), 0);
    std::rewind(file_);
    std::string error;
    ASSERT_TRUE(OpenCaseFileOn(fileno(file_), "the output", with_header, &error)) << error;
    CaseFileWrite(" piece");
    CaseFileWriteLine(" and the rest");
    CaseFileWrite(" unfinished");
    CloseCaseFile();
    EXPECT_EQ(Written(), (with_header ? header : "") + " piece and the rest\r\n unfinished");
    EXPECT_NE(::fcntl(fileno(file_), F_GETFD), -1) << "not closed";
  }
}

TEST_F(CaseFileOnTest, AbandoningDropsTheHalfLineAndLeavesItOpen) {
  std::string error;
  ASSERT_TRUE(OpenCaseFileOn(fileno(file_), "the output", false, &error)) << error;
  CaseFileWriteLine("whole");
  CaseFileWrite("half");
  AbandonCaseFile();
  EXPECT_EQ(Written(), "whole\r\n");
  EXPECT_NE(::fcntl(fileno(file_), F_GETFD), -1);
}

TEST_F(CaseFileOnTest, WriteErrorsNameTheDescriptorsName) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  std::string error;
  ASSERT_TRUE(OpenCaseFileOn(full, "the output", false, &error)) << error;
  CaseFileWriteLine("lost");
  EXPECT_EQ(CaseFileError(), std::string("Can't write the output: ") + std::strerror(ENOSPC));
  CloseCaseFile();
  ::close(full);
  EXPECT_FALSE(OpenCaseFileOn(-1, "nothing", false, &error));
  EXPECT_EQ(error, "Can't write nothing: not an open file");
}

}  // namespace
}  // namespace tarvik
