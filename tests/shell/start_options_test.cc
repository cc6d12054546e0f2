// The viewer's command line and the folder it chooses to work in.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "viewer/data/data_path.h"
#include "viewer/data/record_file.h"
#include "viewer/shell/start_options.h"

namespace {

namespace fs = std::filesystem;

TEST(StartOptionsTest, ArgumentsAreReadOrRefused) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    bool version;
    std::string data;
    std::string error;
  } cases[] = {
      {{}, false, false, "", ""},
      {{"--help"}, true, false, "", ""},
      {{"-h"}, true, false, "", ""},
      {{"--version"}, false, true, "", ""},
      {{"--data", "/srv/tarvik"}, false, false, "/srv/tarvik", ""},
      {{"--data=../DATA"}, false, false, "../DATA", ""},
      {{"--data"}, false, false, "", "option '--data' needs a folder"},
      {{"--data="}, false, false, "", "option '--data' needs a folder"},
      {{"--colour"}, false, false, "", "unknown option '--colour'"},
      {{"DATA"}, false, false, "", "unexpected argument 'DATA'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    const ViewerStart start = ParseViewerArguments(c.args);
    EXPECT_EQ(start.help, c.help);
    EXPECT_EQ(start.version, c.version);
    EXPECT_EQ(start.data_folder, c.data);
    EXPECT_EQ(start.error, c.error);
  }
}

#ifndef _WIN32
// The per-user folder under a scratch XDG_DATA_HOME; the environment is put back after.
class WorkingFolderChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "set/DATA");
    std::ofstream(folder_ / "set/DATA/ExtDC.NDX") << "index";
    fs::create_directories(folder_ / "elsewhere");
    ::setenv("XDG_DATA_HOME", (folder_ / "xdg").c_str(), 1);
    ::unsetenv("TARVIK_DATA");
    fs::current_path(folder_ / "elsewhere");
  }
  void TearDown() override {
    ClearDataHolder();
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("TARVIK_DATA");
  }
  std::string user_folder() const { return folder_ / "xdg/tarvik"; }

  WorkingFolder folder_;
};

TEST_F(WorkingFolderChoiceTest, ANamedDataSetIsReadWhereItIsFromThePerUserFolder) {
  for (const bool by_variable : {false, true}) {
    SCOPED_TRACE(by_variable ? "TARVIK_DATA" : "--data");
    fs::current_path(folder_ / "elsewhere");
    if (by_variable) ::setenv("TARVIK_DATA", "../set", 1);
    ViewerFolders used;
    std::string error;
    ASSERT_TRUE(EnterWorkingFolder(by_variable ? "" : "../set/DATA", &used, &error)) << error;
    EXPECT_EQ(used.user_folder, user_folder());
    EXPECT_EQ(used.data_holder, fs::canonical(folder_ / "set").string());
    EXPECT_FALSE(used.in_working_directory);
    EXPECT_EQ(fs::current_path(), fs::path(user_folder()));
    EXPECT_TRUE(fs::is_directory("OUTPUT"));
    EXPECT_FALSE(fs::exists(fs::symlink_status("DATA"))) << "nothing links the per-user folder to a data set";
    EXPECT_EQ(ResolveDataPath("DATA\\ExtDC.NDX"), "DATA/ExtDC.NDX");
    const DataFile index = OpenDataFile("DATA\\ExtDC.NDX", FileSharing::kShared);
    EXPECT_GE(index.fd, 0) << "read from the named set: " << index.error;
    CloseRecordFile(index.fd);
  }
  EXPECT_TRUE(fs::is_empty(folder_ / "elsewhere")) << "nothing is written where it was started";
}

TEST_F(WorkingFolderChoiceTest, AFolderThatHoldsDataIsWorkedInAsAlways) {
  fs::current_path(folder_ / "set");
  ViewerFolders used;
  used.user_folder = "x";
  std::string error;
  ASSERT_TRUE(EnterWorkingFolder("", &used, &error)) << error;
  EXPECT_EQ(used.user_folder, "");
  EXPECT_EQ(used.help_file, "Tarvik_Hlp.txt");
  EXPECT_TRUE(used.in_working_directory);
  EXPECT_EQ(DataHolderDescriptor(), AT_FDCWD);
  EXPECT_EQ(fs::current_path(), fs::path(folder_ / "set"));
  EXPECT_FALSE(fs::exists(user_folder()));
}

TEST_F(WorkingFolderChoiceTest, WhatCannotBeUsedIsSaid) {
  ViewerFolders used;
  std::string error;
  EXPECT_FALSE(EnterWorkingFolder("../nowhere", &used, &error));
  EXPECT_EQ(error, "can't use the data folder ../nowhere: No such file or directory");
  // A per-user folder that is a file.
  fs::create_directories(folder_ / "xdg");
  std::ofstream(user_folder()) << "mine";
  EXPECT_FALSE(EnterWorkingFolder("../set", &used, &error));
  EXPECT_EQ(error, "can't use the folder " + user_folder() + ": not a folder");
}
#endif

}  // namespace
