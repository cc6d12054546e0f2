// `tarvik` run in-process in a working directory of its own: a small data folder built for the
// test (or the bundled data set), the command line in, status, output and messages out.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/tarvik.h"
#include "tests/support/coefficient_fixture.h"
#include "viewer/data/nuclide_index.h"

struct TarvikRun {
  int status = -1;
  std::string out;
  std::string err;
};

// The lines of `text`, split at `end` ("\n", or "\r\n" for the case file); a last piece without
// an end is kept with "<no line end>" after it.
inline std::vector<std::string> SplitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t at = text.find(end, start);
    if (at == std::string::npos) {
      lines.push_back(text.substr(start) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  return lines;
}

inline std::string WithoutTrailingBlanks(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// A line of eleven members, Am-101 to Am-111, of half-lives 2 to 12 days: a chain longer than
// any of the fixtures', and each member the parent of a shorter one.
inline std::vector<FixtureNuclide> LineOfElevenMembers() {
  std::vector<FixtureNuclide> line;
  for (int k = 101; k <= 111; ++k) {
    FixtureNuclide member{
        .name = "Am-" + std::to_string(k), .half_life = std::to_string(k - 99), .unit = "d "};
    if (k < 111) member.daughters = {{"Am-" + std::to_string(k + 1), "1.0"}};
    line.push_back(member);
  }
  return line;
}

class CliFixture : public CoefficientFixture {
 protected:
  // Makes DATA the bundled data set; false (and the test skipped) when the build has none.
  bool UseBundledData() {
#ifdef TARVIK_CLI_DATA_DIR
    const std::filesystem::path bundled = TARVIK_CLI_DATA_DIR;
    std::error_code error;
    if (std::filesystem::file_size(bundled / "ExtDC.NDX", error) > 2 * kIndexRecordLength) {
      std::filesystem::remove_all(dir_ / "DATA");
      std::filesystem::create_directory_symlink(bundled, dir_ / "DATA");
      return true;
    }
#endif
    return false;
  }

  TarvikRun Run(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    TarvikRun run;
    run.status = tarvik::RunTarvik(args, fileno(out), fileno(err));
    run.out = Contents(out);
    run.err = Contents(err);
    std::fclose(out);
    std::fclose(err);
    return run;
  }

 private:
  static std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
  }
};
