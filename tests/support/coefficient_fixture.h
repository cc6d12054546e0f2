// A data folder for the coefficient screens: an index and the 42 coefficient files, with one
// record per nuclide at the nuclide's coefficient record number.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/data_folder_fixture.h"
#include "tests/support/index_fixture.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/data_path.h"
#include "viewer/display/case_file.h"

// The coefficient text of (pathway, age, organ) for a nuclide, 9 characters.
using CoefficientTexts = std::function<std::string(int pathway, int age, int organ)>;

// A text that says where it stands: "1.0pa kE-1" style, 9 characters, and reads as a positive
// number when `organ` is the effective row ("1.00E-14" plus the place).
inline std::string PlaceText(int pathway, int age, int organ) {
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d%02dE-14", pathway, age, organ);
  return std::string(text);
}

class CoefficientFixture : public DataFolderFixture {
 protected:
  // The nuclides' coefficient records are numbered from 1 in the order given; one whose
  // coefficient_record is 0 keeps 0 in the index (no coefficients), its place in the files taken
  // by a record nothing names.
  void InstallData(std::vector<FixtureNuclide> nuclides, const std::vector<CoefficientTexts>& texts) {
    for (std::size_t i = 0; i < nuclides.size(); ++i) {
      if (nuclides[i].coefficient_record != 0) nuclides[i].coefficient_record = static_cast<int>(i) + 1;
    }
    WriteFile("DATA/ExtDC.NDX", IndexFileText(nuclides));
    for (int p = 1; p <= kPathwayCount; ++p) {
      for (int a = 1; a <= kAgeGroupCount; ++a) {
        std::string path = PlatformPath(CoefficientFilePath(p, a));
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::string file;
        for (std::size_t i = 0; i < nuclides.size(); ++i) {
          file += Left(nuclides[i].name, 7) + " ";
          for (int k = 1; k <= kOrganCount; ++k) file += Left(texts[i](p, a, k), 9);
          file += "\r\n";
        }
        WriteFile(path, file);
      }
    }
  }

  // Writes the index in the byte order of the names and the 42 coefficient files. Daughter
  // record numbers are looked up by name: that nuclide's record, 9999 for "SF", 0 for a
  // daughter without a record (a stable one).
  void InstallNuclides(std::vector<FixtureNuclide> nuclides, CoefficientTexts texts = PlaceText) {
    InstallNuclides(std::move(nuclides), [texts](const std::string&) { return texts; });
  }
  // The same, with each nuclide's texts of its own.
  void InstallNuclides(std::vector<FixtureNuclide> nuclides,
                       const std::function<CoefficientTexts(const std::string& name)>& texts_of) {
    std::sort(nuclides.begin(), nuclides.end(), [](const FixtureNuclide& l, const FixtureNuclide& r) {
      return Left(l.name, 7) < Left(r.name, 7);
    });
    std::map<std::string, int> record;
    for (std::size_t k = 0; k < nuclides.size(); ++k) record[nuclides[k].name] = static_cast<int>(k + 2);
    for (FixtureNuclide& n : nuclides) {
      n.daughter_records.clear();
      for (const auto& [daughter, fraction] : n.daughters) {
        const auto found = record.find(daughter);
        n.daughter_records.push_back(daughter == "SF" ? 9999 : found == record.end() ? 0 : found->second);
      }
    }
    std::vector<CoefficientTexts> texts;
    for (const FixtureNuclide& n : nuclides) texts.push_back(texts_of(n.name));
    InstallData(nuclides, texts);
  }

  // The case file's lines; closes it first, as on Windows no other reader may open it meanwhile.
  std::vector<std::string> CaseFileLines() {
    CloseCaseFile();
    std::string text = ReadFile("OUTPUT/CaseFile.TXT");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
      if (end == std::string::npos) break;
      lines.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }
};
