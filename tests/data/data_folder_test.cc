// Which data set the programs read: the one rule of all three, and the data set held for a run.
#include "viewer/data/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"
#include "viewer/data/data_path.h"
#include "viewer/data/record_file.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder as the working directory, with TARVIK_DATA unset for the test and put back
// after.
class DataFolderRuleTest : public ::testing::Test {
 public:
  void SetUp() override {
    const char* variable = std::getenv(kDataFolderVariable);
    had_variable_ = variable != nullptr;
    if (had_variable_) saved_variable_ = variable;
    ::unsetenv(kDataFolderVariable);
  }
  void TearDown() override {
    ClearDataHolder();
    if (had_variable_) {
      ::setenv(kDataFolderVariable, saved_variable_.c_str(), 1);
    } else {
      ::unsetenv(kDataFolderVariable);
    }
  }
  // A data folder at `relative` holding an index that says `marker`.
  void MakeSet(const std::string& relative, const std::string& marker = "index") {
    here_.Write(relative + "/ExtDC.NDX", marker);
  }
  std::string Real(const std::string& relative) const { return fs::canonical(here_ / relative).string(); }

  WorkingFolder here_;
  bool had_variable_ = false;
  std::string saved_variable_;
};

TEST_F(DataFolderRuleTest, EachPlaceInTurn) {
  struct Case {
    const char* what;
    void (*make)(DataFolderRuleTest&);
    const char* option;    // --data
    const char* variable;  // TARVIK_DATA, or null
    DataSetSource source;
    const char* holder;  // relative to the scratch folder; "." for the working directory
    const char* data;    // the same for the data folder
  };
  const Case cases[] = {
      {"--data names the folder that holds DATA", [](DataFolderRuleTest& t) { t.MakeSet("set/DATA"); }, "set",
       nullptr, DataSetSource::kOption, "set", "set/DATA"},
      {"--data names DATA itself, in any case", [](DataFolderRuleTest& t) { t.MakeSet("set/Data"); },
       "set/Data/", nullptr, DataSetSource::kOption, "set", "set/Data"},
      {"--data wins over TARVIK_DATA",
       [](DataFolderRuleTest& t) {
         t.MakeSet("one/DATA");
         t.MakeSet("two/DATA");
       },
       "one", "two", DataSetSource::kOption, "one", "one/DATA"},
      {"TARVIK_DATA wins over the working directory",
       [](DataFolderRuleTest& t) {
         t.MakeSet("DATA");
         t.MakeSet("two/DATA");
       },
       "", "two", DataSetSource::kVariable, "two", "two/DATA"},
      {"an empty TARVIK_DATA is none", [](DataFolderRuleTest& t) { t.MakeSet("DATA"); }, "", "",
       DataSetSource::kWorkingDirectory, ".", "DATA"},
      {"a folder called data inside a data folder is not taken for it",
       [](DataFolderRuleTest& t) {
         t.MakeSet("set/DATA");
         fs::create_directories(t.here_ / "set/DATA/data");
       },
       "set/DATA", nullptr, DataSetSource::kOption, "set", "set/DATA"},
      {"of a named folder that holds a data folder and is one, the one with the index",
       [](DataFolderRuleTest& t) {
         t.MakeSet("home/data");
         fs::create_directories(t.here_ / "home/data/DATA");
       },
       "home/data", nullptr, DataSetSource::kOption, "home", "home/data"},
      {"a named folder without an index is still the one read",
       [](DataFolderRuleTest& t) { fs::create_directories(t.here_ / "set/DATA"); }, "set", nullptr,
       DataSetSource::kOption, "set", "set/DATA"},
      {"the index may be anything by that name",
       [](DataFolderRuleTest& t) {
         fs::create_directories(t.here_ / "set/DATA/ExtDC.NDX");
         fs::create_directories(t.here_ / "set/DATA/DATA");
       },
       "set/DATA", nullptr, DataSetSource::kOption, "set", "set/DATA"},
      {"the working directory's DATA with its index", [](DataFolderRuleTest& t) { t.MakeSet("data"); }, "",
       nullptr, DataSetSource::kWorkingDirectory, ".", "data"},
      {"a folder called data without the index, and nothing installed",
       [](DataFolderRuleTest& t) { fs::create_directories(t.here_ / "data/photos"); }, "", nullptr,
       DataSetSource::kWorkingDirectory, ".", "data"},
      {"no data folder anywhere", [](DataFolderRuleTest&) {}, "", nullptr, DataSetSource::kNone, ".", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(here_.path())) fs::remove_all(entry.path());
    c.make(*this);
    if (c.variable != nullptr) {
      ::setenv(kDataFolderVariable, c.variable, 1);
    } else {
      ::unsetenv(kDataFolderVariable);
    }
    const DataSetChoice choice = ChooseDataSet(c.option);
    EXPECT_EQ(choice.error, "");
    EXPECT_EQ(static_cast<int>(choice.source), static_cast<int>(c.source));
    EXPECT_EQ(choice.holder, std::string(c.holder) == "." ? "." : Real(c.holder));
    EXPECT_EQ(choice.data, *c.data == '\0' ? Real(".") + "/DATA" : Real(c.data));
  }
}

TEST_F(DataFolderRuleTest, ANamedFolderThatCannotBeUsedIsSaid) {
  here_.Write("a file", "x");
  fs::create_directories(here_ / "empty");
  fs::create_directories(here_ / "both/DATA");
  fs::create_directories(here_ / "both/Data");
  struct Case {
    const char* option;
    const char* variable;
    std::string error;
  } cases[] = {
      {"nowhere", nullptr, "can't use the data folder nowhere: No such file or directory"},
      {"", "nowhere", "can't use the data folder nowhere: No such file or directory"},
      {"a file", nullptr, "can't use the data folder a file: not a folder"},
      {"empty", nullptr,
       "empty is no folder DATA and holds none; name the data folder itself or the one that holds it"},
      {"both/DATA", nullptr, "can't use the data folder both/DATA: DATA and Data differ only in case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    if (c.variable != nullptr) {
      ::setenv(kDataFolderVariable, c.variable, 1);
    } else {
      ::unsetenv(kDataFolderVariable);
    }
    EXPECT_EQ(ChooseDataSet(c.option).error, c.error);
  }
}

// Another program re-pointing or moving what the run was started on changes nothing of what it
// reads: the held folder is the one read.
TEST_F(DataFolderRuleTest, TheHeldDataSetIsReadWhateverBecomesOfItsName) {
  MakeSet("first/DATA", "first");
  MakeSet("second/DATA", "second");
  fs::create_directory_symlink("first", here_ / "current");
  std::string error;
  ASSERT_TRUE(SetDataHolder(ChooseDataSet("current").holder, &error)) << error;
  const auto read_index = [] {
    const DataFile file = OpenDataFile("DATA\\ExtDC.NDX", FileSharing::kShared);
    char text[16] = {};
    const std::size_t got = file.fd < 0 ? 0 : ReadRecordAt(file.fd, text, sizeof text, 0);
    CloseRecordFile(file.fd);
    return std::string(text, got);
  };
  EXPECT_EQ(read_index(), "first");
  fs::remove(here_ / "current");
  fs::create_directory_symlink("second", here_ / "current");
  EXPECT_EQ(read_index(), "first") << "a link re-pointed";
  fs::rename(here_ / "first", here_ / "moved");
  EXPECT_EQ(read_index(), "first") << "the folder renamed";
  ClearDataHolder();
  EXPECT_EQ(read_index(), "") << "back to the working directory, which holds none";
}

}  // namespace
