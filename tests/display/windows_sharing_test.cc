// On Windows the viewer holds the nuclide index and the case file unshared: while it has one open,
// no other program (the checker among them) can open it, and once closed anyone can.
#include <filesystem>
#include <fstream>

#include "tests/support/data_folder_fixture.h"
#include "tests/support/index_fixture.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"

namespace {

using WindowsSharingTest = DataFolderFixture;

bool OthersCanRead(const char* path) { return std::ifstream(path, std::ios::binary).is_open(); }
bool OthersCanWrite(const char* path) {
  return std::ofstream(path, std::ios::binary | std::ios::app).is_open();
}

TEST_F(WindowsSharingTest, TheIndexAndTheCaseFileAreHeldUnshared) {
  struct Case {
    const char* what;
    const char* path;
    bool (*open)();
    void (*close)();
  };
  const Case cases[] = {
      {"the index", "DATA\\ExtDC.NDX",
       [] {
         std::string error;
         return OpenNuclideIndex(&error);
       },
       CloseNuclideIndex},
      {"the case file", "OUTPUT\\CaseFile.TXT",
       [] {
         std::string error;
         return OpenCaseFile(&error);
       },
       CloseCaseFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.open());
    EXPECT_FALSE(OthersCanRead(c.path));
    EXPECT_FALSE(OthersCanWrite(c.path));
    c.close();
    EXPECT_TRUE(OthersCanRead(c.path));
    EXPECT_TRUE(OthersCanWrite(c.path));
  }
}

}  // namespace
