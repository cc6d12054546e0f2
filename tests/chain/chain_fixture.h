// A chain analysis on the in-memory screen, in a working directory of its own with a small
// nuclide index built for the test and, when asked, the case file; faults are shown on the
// screen as the viewer shows them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/headless_backend.h"
#include "console/screen.h"
#include "console/session.h"
#include "tests/support/index_fixture.h"
#include "tests/support/temp_folder.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"
#include "viewer/display/screen_faults.h"

class ChainFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "DATA");
    std::filesystem::create_directories(dir_ / "OUTPUT");
    console::Attach(&screen);
  }

  void TearDown() override {
    CloseNuclideIndex();
    CloseCaseFile();
    console::Attach(nullptr);
  }

  // Writes the index with the nuclides in its byte order of names and opens it. Daughter record
  // numbers a nuclide does not give are looked up by name: the record of that name, 9999 for
  // "SF", 0 for a name without a record (a stable daughter).
  void InstallIndex(std::vector<FixtureNuclide> nuclides) {
    std::sort(nuclides.begin(), nuclides.end(), [](const FixtureNuclide& l, const FixtureNuclide& r) {
      return Left(l.name, 7) < Left(r.name, 7);
    });
    std::map<std::string, int> record;
    for (std::size_t k = 0; k < nuclides.size(); ++k) record[nuclides[k].name] = static_cast<int>(k + 2);
    for (FixtureNuclide& n : nuclides) {
      for (std::size_t slot = n.daughter_records.size(); slot < n.daughters.size(); ++slot) {
        const std::string& daughter = n.daughters[slot].first;
        const auto found = record.find(daughter);
        n.daughter_records.push_back(daughter == "SF" ? 9999 : found == record.end() ? 0 : found->second);
      }
    }
    InstallIndexText(IndexFileText(nuclides));
  }

  void InstallIndexText(const std::string& text) {
    CloseNuclideIndex();
    {
      std::ofstream out(dir_ / "DATA" / "ExtDC.NDX", std::ios::binary);
      out << text;
    }
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  }

  void OpenCase() {
    std::string error;
    ASSERT_TRUE(OpenCaseFile(&error)) << error;
  }

  // The case file's lines after its header line, without their CR LF ends; closes it first.
  std::vector<std::string> CaseFileLines() {
    CloseCaseFile();
    std::ifstream in(dir_ / "OUTPUT" / "CaseFile.TXT", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        lines.push_back(text.substr(start) + "<no line end>");
        break;
      }
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }

  // The member names, trimmed, in member order.
  static std::vector<std::string> Members() {
    std::vector<std::string> names;
    for (int i = 1; i <= DecayChain.MemberCount; ++i) names.push_back(TrimmedName(DecayChain.MemberName[i]));
    return names;
  }

  // The analysis steps of a chain report before its tables, then the predecessor lists.
  static void Analyse(const std::string& parent) {
    ClearBranchFractions();
    AssembleChain(parent);
    LoadMemberData();
    if (DecayChain.Branched) order();
    SetDecayConstants();
    FindPredecessors();
  }

  static int Member(const std::string& name) { return invect(Left(name, 7)); }

  // Shows what was drawn so far, as the next input wait would.
  static void Show() { PollInput(); }

  WorkingFolder folder_;
  console::HeadlessBackend screen;
  std::filesystem::path dir_ = folder_.path();
  // The analysis tells its faults on the screen, as in the viewer.
  const FaultsOnScreen faults_;
};
