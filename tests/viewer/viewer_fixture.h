// A viewer run on the in-memory screen, in a working directory of its own with the folders the
// viewer expects.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/headless_backend.h"
#include "tests/viewer/index_fixture.h"
#include "console/session.h"
#include "viewer/shell/element_tables.h"
#include "viewer/shell/viewer.h"

class ViewerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("tarvik_viewer_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "DATA");
    std::filesystem::create_directories(dir_ / "OUTPUT");
    // One nuclide that no session picks: an index the viewer takes without a word at start.
    WriteFile("DATA/ExtDC.NDX", IndexFileText({{"H-3"}}));
    std::filesystem::current_path(dir_);
    console::Attach(&screen);
  }

  void TearDown() override {
    console::Attach(nullptr);
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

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

  // The console cell in the middle of an element's cells on the chart.
  static std::pair<int, int> CellOf(int atomic_number) {
    int count = 0;
    long column_sum = 0, row_sum = 0;
    for (int r = 0; r < 32; ++r) {
      for (int c = 0; c < 99; ++c) {
        int x = (2 * c + 1) * 512 / 99, y = (2 * r + 1) * 8;
        if (AtomicNumberAt(ChartPositionAt(x, y)) == atomic_number) {
          ++count;
          column_sum += c + 2;
          row_sum += r + 2;
        }
      }
    }
    return {static_cast<int>(column_sum / count), static_cast<int>(row_sum / count)};
  }

  console::HeadlessBackend& MoveOver(int atomic_number) {
    auto [column, row] = CellOf(atomic_number);
    return screen.MoveTo(column, row);
  }

  console::HeadlessBackend& ClickOn(int atomic_number) {
    auto [column, row] = CellOf(atomic_number);
    return screen.Click(column, row);
  }

  std::string Hover() const { return screen.Text(35, 80, 21); }

  console::HeadlessBackend screen;
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
