// The viewer's code on the in-memory screen, in a working directory of its own with the folders
// the viewer expects, and faults shown on the screen as the viewer shows them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/headless_backend.h"
#include "console/session.h"
#include "tests/support/index_fixture.h"
#include "tests/support/temp_folder.h"
#include "viewer/display/screen_faults.h"

class DataFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "DATA");
    std::filesystem::create_directories(dir_ / "OUTPUT");
    // One nuclide that no session picks: an index the viewer takes without a word at start.
    WriteFile("DATA/ExtDC.NDX", IndexFileText({{"H-3"}}));
    console::Attach(&screen);
  }

  void TearDown() override { console::Attach(nullptr); }

  void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(dir_ / path, std::ios::binary);
    out << text;
  }

  std::string ReadFile(const std::string& path) {
    std::ifstream in(dir_ / path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
  }

 private:
  WorkingFolder folder_;

 protected:
  console::HeadlessBackend screen;
  std::filesystem::path dir_ = folder_.path();
  const FaultsOnScreen faults_;
};
