// Earlier case files are kept at each start: the latest as OUTPUT/CaseFile.1.TXT, five deep.
#include <gtest/gtest.h>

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

TEST(CaseFileGenerationsTest, WhatStandsInAGenerationsPlaceIsLeftAlone) {
  WorkingFolder folder;
  fs::create_directories("OUTPUT/CaseFile.1.TXT");  // a folder: CaseFile.TXT cannot move there
  std::ofstream("OUTPUT/CaseFile.1.TXT/mine") << "kept";
  RunWriting("run 1");
  RunWriting("run 2");
  EXPECT_EQ(Read("OUTPUT/CaseFile.TXT"), kHeader + "run 2\r\n");
  EXPECT_EQ(Read("OUTPUT/CaseFile.1.TXT/mine"), "kept");
}

}  // namespace
