// The coefficient files held open read the same records as the viewer's own reader.
#include "cli/commands.h"
#include "viewer/data/coefficient_files.h"

#include <unistd.h>

#include <cstdio>

#include "tests/cli/cli_fixture.h"

namespace tarvik {
namespace {

class CoefficientFileSetTest : public CliFixture {
 protected:
  std::string Messages(const std::function<bool(tarvik::Messages&)>& run, bool* result) {
    std::FILE* err = std::tmpfile();
    FdSink sink(fileno(err));
    tarvik::Messages messages(sink);
    *result = run(messages);
    std::string text;
    std::rewind(err);
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, err)) > 0) text.append(buffer, n);
    std::fclose(err);
    return text;
  }
};

TEST_F(CoefficientFileSetTest, EveryRecordAsTheViewerReadsIt) {
  InstallNuclides({{"Co-60"}, {"Cs-137"}, {"H-3"}});
  // One file cut inside its last record: that record is not there whole.
  const std::string cut = PlatformPath(CoefficientFilePath(5, 2));
  std::filesystem::resize_file(dir_ / cut, 2 * kCoefficientRecordLength + 100);
  CoefficientFileSet files;
  bool opened = false;
  EXPECT_EQ(Messages([&](tarvik::Messages& m) { return OpenCoefficientFiles(files, m); }, &opened), "");
  ASSERT_TRUE(opened);
  for (int p = 1; p <= kPathwayCount; ++p) {
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(CoefficientFilePath(p, a) + " record " + std::to_string(n));
        const CoefficientDataRecord mine = files.Read(p, a, n);
        const CoefficientDataRecord viewers = ReadCoefficientRecord(p, a, n);
        EXPECT_EQ(mine.nuclide, viewers.nuclide);
        EXPECT_EQ(mine.coefficients, viewers.coefficients);
      }
    }
  }
  EXPECT_EQ(files.Read(5, 2, 3).nuclide, "       ") << "the cut record comes back blank";
  EXPECT_EQ(files.Read(1, 1, 3).coefficients[29], PlaceText(1, 1, 30)) << "the effective dose, last";
}

TEST_F(CoefficientFileSetTest, FilesThatCannotBeOpenedAreEachNamed) {
  InstallNuclides({{"Co-60"}});
  std::filesystem::remove(dir_ / PlatformPath(CoefficientFilePath(2, 6)));
  std::filesystem::remove(dir_ / PlatformPath(CoefficientFilePath(7, 1)));
  CoefficientFileSet files;
  bool opened = true;
  EXPECT_EQ(Messages([&](tarvik::Messages& m) { return OpenCoefficientFiles(files, m); }, &opened),
            "tarvik: can't read DATA/Immersion/Adult_Imm.DAT: No such file or directory\n"
            "tarvik: can't read DATA/GRD_Volume/Newborn_Soil_00.DAT: No such file or directory\n");
  EXPECT_FALSE(opened);
  EXPECT_EQ(files.Read(2, 6, 1).nuclide, "       ");
  EXPECT_EQ(files.Read(2, 5, 1).nuclide, "Co-60  ") << "the others are read";
}

}  // namespace
}  // namespace tarvik
