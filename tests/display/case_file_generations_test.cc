// Earlier case files are kept at each start: the latest as OUTPUT/CaseFile.1.TXT, five deep.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <vector>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"
#include "viewer/display/case_file.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name below OUTPUT as this system writes it.
std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

const std::string kHeader = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n";

// A run that writes `line` after the header.
void RunWriting(const std::string& line) {
  std::string error;
  ASSERT_TRUE(OpenCaseFile(&error)) << error;
  if (!line.empty()) CaseFileWriteLine(line);
  CloseCaseFile();
}

TEST(CaseFileGenerationsTest, EarlierCaseFilesMoveOnAndTheOldestIsDropped) {
  WorkingFolder folder;
  fs::create_directories("OUTPUT");
  for (int run = 1; run <= 7; ++run) RunWriting("run " + std::to_string(run));
  EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "run 7\r\n") << "the case file itself as always";
  for (int generation = 1; generation <= 5; ++generation) {
    EXPECT_EQ(Read("OUTPUT/CaseFile." + std::to_string(generation) + ".TXT"),
              kHeader + "run " + std::to_string(7 - generation) + "\r\n");
  }
  EXPECT_FALSE(fs::exists("OUTPUT/CaseFile.6.TXT"));

  // A run that showed nothing leaves only the header: it pushes no hard copy out.
  RunWriting("");
  RunWriting("run 9");
  EXPECT_EQ(Read("OUTPUT/CaseFile.1.TXT"), kHeader + "run 7\r\n");
  EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "run 9\r\n");
}

// Places held by something else are passed over: the hard copies go on to the next free place,
// and none is emptied or lost but the oldest of five.
TEST(CaseFileGenerationsTest, WhatStandsInAGenerationsPlaceIsPassedOver) {
  struct Case {
    const char* what;
    std::vector<int> blocked;  // generations taken by a folder (odd) or a link (even)
  } cases[] = {
      {"a folder in the first place", {1}},
      {"a folder in the third", {3}},
#ifndef _WIN32
      {"a folder and a link in the first two", {1, 2}},
#endif
      {"every other one", {1, 3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkingFolder folder;
    fs::create_directories("OUTPUT");
    for (int generation : c.blocked) {
      const std::string place = "OUTPUT/CaseFile." + std::to_string(generation) + ".TXT";
      if (generation % 2 == 1) {
        fs::create_directories(place);
        std::ofstream(place + "/mine") << "kept";
      } else {
        std::ofstream("elsewhere.txt") << "kept";
        fs::create_symlink("../elsewhere.txt", place);
      }
    }
    for (int run = 1; run <= 7; ++run) RunWriting("run " + std::to_string(run));
    EXPECT_EQ(CaseFileName(), Native("OUTPUT/CaseFile.TXT"));
    EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "run 7\r\n");
    int expected = 6;
    for (int generation = 1; generation <= 5; ++generation) {
      const std::string place = "OUTPUT/CaseFile." + std::to_string(generation) + ".TXT";
      if (std::find(c.blocked.begin(), c.blocked.end(), generation) != c.blocked.end()) {
        EXPECT_EQ(Read(generation % 2 == 1 ? place + "/mine" : "elsewhere.txt"), "kept");
        continue;
      }
      EXPECT_EQ(Read(place), kHeader + "run " + std::to_string(expected--) + "\r\n") << place;
    }
  }
}

TEST(CaseFileGenerationsTest, WithNoPlaceLeftThePreviousCaseFileStaysAndTheRunWritesAnother) {
  WorkingFolder folder;
  for (int generation = 1; generation <= 5; ++generation) {
    fs::create_directories("OUTPUT/CaseFile." + std::to_string(generation) + ".TXT");
  }
  RunWriting("run 1");
  RunWriting("run 2");
  EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "run 1\r\n") << "never emptied";
  EXPECT_EQ(CaseFileName(), Native("OUTPUT/CaseFile-2.TXT"));
  EXPECT_EQ(Read("OUTPUT/CaseFile-2.TXT"), kHeader + "run 2\r\n");
  EXPECT_EQ(CaseFileNote(), "the previous case file " + Native("OUTPUT/CaseFile.TXT") +
                                " is kept where it is: every name it could be kept under, " +
                                Native("OUTPUT/CaseFile.1.TXT") +
                                " to CaseFile.5.TXT, is taken by something that is not a case file");
}

#ifndef _WIN32
// Another run writing its case file (here: this test, holding the lock a run holds): whatever later
// runs do, its file is never emptied, moved or dropped, and they write under names of their own.
TEST(CaseFileGenerationsTest, ACaseFileAnotherRunWritesIsNeverTouched) {
  WorkingFolder folder;
  fs::create_directories("OUTPUT");
  const auto hold = [](const char* path) {
    std::ofstream(path) << kHeader << "another run's screens\r\n";
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  };
  const int first = hold("OUTPUT/CaseFile.TXT");
  for (int run = 1; run <= 7; ++run) {
    RunWriting("run " + std::to_string(run));
    EXPECT_EQ(CaseFileName(), Native("OUTPUT/CaseFile-2.TXT"));
    EXPECT_EQ(CaseFileNote(), "OUTPUT/CaseFile.TXT is being written by another run");
  }
  EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "another run's screens\r\n");
  EXPECT_EQ(Read("OUTPUT/CaseFile-2.TXT"), kHeader + "run 7\r\n");
  for (int generation = 1; generation <= 5; ++generation) {
    EXPECT_EQ(Read("OUTPUT/CaseFile." + std::to_string(generation) + ".TXT"),
              kHeader + "run " + std::to_string(7 - generation) + "\r\n");
  }
  // Two held: the next free name.
  const int second = hold("OUTPUT/CaseFile-2.TXT");
  RunWriting("run 8");
  EXPECT_EQ(CaseFileName(), "OUTPUT/CaseFile-3.TXT");
  EXPECT_EQ(CaseFileNote(), "OUTPUT/CaseFile.TXT, OUTPUT/CaseFile-2.TXT are being written by other runs");
  ::close(second);
  ::close(first);
  // Once they are closed, the names are free again and what they hold is kept.
  RunWriting("run 9");
  EXPECT_EQ(CaseFileName(), Native("OUTPUT/CaseFile.TXT"));
  EXPECT_EQ(CaseFileNote(), "");
  EXPECT_EQ(Read("OUTPUT/CaseFile.1.TXT"), kHeader + "another run's screens\r\n");
}
#endif

}  // namespace
