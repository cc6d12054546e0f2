// The program as a whole: exit statuses, where messages go, the data folder, and what it gives
// back to its caller.
#include "cli/tarvik.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "cli/table_output.h"
#include "tests/cli/cli_fixture.h"
#include "viewer/data/nuclide_index.h"

namespace tarvik {
namespace {

class TarvikTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    InstallNuclides({{"Cs-137", "30.08", "y ", "B-"}, {"Co-60", "5.2712", "y ", "B-"}});
  }
};

TEST_F(TarvikTest, ExitStatusesAndWhereTheWordsGo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;  // standard error, whole; output is empty whenever it is not
  } cases[] = {
      // Usage errors: the reason and where to find help.
      {{}, 2, "tarvik: no command given\nTry 'tarvik --help'.\n"},
      {{"chain"}, 2, "tarvik: chain: a nuclide (or --all) is needed\nTry 'tarvik chain --help'.\n"},
      {{"show", "Cs-137", "--format", "xml"},
       2,
       "tarvik: --format is text, csv or json (or for chain dot, svg, png or pdf; for report html or pdf), not 'xml'\nTry 'tarvik show --help'.\n"},
      {{"show", "Cs-137", "Cs137x"},
       2,
       "tarvik: 'Cs137x' is not a nuclide name (names look like Cs-137, cs137, Tc-99m)\n"
       "tarvik: refused 1 of the 2 nuclides given (Cs137x), so nothing was written\n"},
      // Not found: every name that is missing is said, and nothing is written.
      {{"show", "Cs-137", "Cs-134", "Xx-1"},
       1,
       "tarvik: Cs-134 is not in the data set; the nearest of Cesium: Cs-137\n"
       "tarvik: Xx-1: no element has the symbol Xx\n"
       "tarvik: refused 2 of the 3 nuclides given (Cs-134, Xx-1), so nothing was written\n"},
      {{"coefficients", "Co-61"}, 1, "tarvik: Co-61 is not in the data set; the nearest of Cobalt: Co-60\n"},
      {{"case", "Fe-55"}, 1, "tarvik: Fe-55 is not in the data set, which has no nuclides of Iron\n"},
      {{"list", "Xy"}, 1, "tarvik: 'Xy' is no element's symbol or name\n"},
      {{"list", "helium"}, 1, "tarvik: the data set has no nuclides of Helium\n"},
      // The data folder.
      {{"--data", "nowhere", "list", "Cs"},
       3,
       "tarvik: can't use the data folder nowhere: No such file or directory\n"},
      {{"--data", "OUTPUT", "list", "Cs"},
       3,
       "tarvik: OUTPUT is no folder DATA and holds none; name the data folder itself or the one that holds it\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(TarvikTest, HelpAndVersionGoToTheOutput) {
  struct Case {
    std::vector<std::string> args;
    const char* starts;
  } cases[] = {
      {{"--help"}, "Usage: tarvik COMMAND [OPTION]... ARGUMENT...\n"},
      {{"case", "--help"}, "Usage: tarvik case [--data DIR] NUCLIDE...\n"},
      {{"coefficients", "-h"}, "Usage: tarvik coefficients [OPTION]... NUCLIDE...\n"},
      {{"chain", "--help"}, "Usage: tarvik chain [OPTION]... NUCLIDE...\n"},
      {{"dose", "--help"},
       "Usage: tarvik dose NUCLIDE... --pathway P --concentration VALUE UNIT [OPTION]...\n"},
      {{"plot", "--help"}, "Usage: tarvik plot NUCLIDE --out FILE.svg|FILE.png [OPTION]...\n"},
      {{"list", "--help"}, "Usage: tarvik list [OPTION]... ELEMENT\n       tarvik list --all [OPTION]...\n"},
      {{"show", "--help", "--data", "nowhere"}, "Usage: tarvik show [--format text|csv|json] NUCLIDE...\n"},
      {{"--version"}, "tarvik 4.2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, std::string(c.starts).size()), c.starts);
    EXPECT_EQ(run.err, "");
    for (const std::string& l : SplitLines(run.out)) EXPECT_LE(l.size(), 100u) << l;
  }
}

TEST_F(TarvikTest, TheDataFolderByItselfOrByTheFolderThatHoldsIt) {
  // This test's folder holds DATA; run from elsewhere so that only --data can find it.
  std::filesystem::create_directories(dir_ / "elsewhere" / "data");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_ / "elsewhere");
  struct Case {
    std::string data;
    int status;
  } cases[] = {
      {dir_.string(), 0},                   // the folder that holds DATA
      {(dir_ / "DATA").string(), 0},        // DATA itself
      {(dir_ / "DATA").string() + "/", 0},  // with a slash after it
      {"../DATA", 0},                       // relative to the working directory
      {"..", 0},
      {"data", 3},  // named data, but it is empty and holds none
      {(dir_ / "DATA" / "Submersion").string(), 3},
      {"", 3},  // none here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    std::vector<std::string> args = {"list", "cs"};
    if (!c.data.empty()) args.push_back("--data=" + c.data);
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.status == 0 ? "Cs-137   30.08 y       B-\n" : "");
    EXPECT_EQ(std::filesystem::current_path(), dir_ / "elsewhere") << "the working directory is given back";
  }
  std::filesystem::current_path(here);
}

TEST_F(TarvikTest, AFolderDataBesideAFolderDATAIsNotTakenForIt) {
  // The data paths name DATA; either of the two could be read for it.
  std::filesystem::create_directories(dir_ / "data");
  const TarvikRun run = Run({"list", "cs", "--data", (dir_ / "data").string()});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "tarvik: can't use the data folder " + (dir_ / "data").string() +
                         ": DATA and data differ only in case\n");
}

// An index or coefficient file that cannot be used is said as the viewer says it, and is no
// "not found": a pipe is refused at once rather than waited on.
TEST_F(TarvikTest, DataFilesThatCannotBeUsedAreExit3) {
  const std::filesystem::path index = dir_ / "DATA/ExtDC.NDX";
  const std::string file = IndexFileText({{"Cs-137"}, {"Co-60"}});
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"an empty index",
       [&] { WriteFile("DATA/ExtDC.NDX", ""); },
       {"list", "Fe"},
       "tarvik: Can't use the nuclide index DATA/ExtDC.NDX: too short to hold its header record\n"},
      {"a header that names no record",
       [&] { WriteFile("DATA/ExtDC.NDX", HeaderRecordText("4", "3") + file); },
       {"list", "Fe"},
       "tarvik: Can't use the nuclide index DATA/ExtDC.NDX: its header names no nuclide record it holds\n"},
      {"a folder for the index",
       [&] {
         std::filesystem::remove(index);
         std::filesystem::create_directory(index);
       },
       {"list", "Fe"},
       "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: Is a directory\n"},
      {"a pipe for the index",
       [&] {
         std::filesystem::remove(index);
         ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0);
       },
       {"show", "Cs-137"},
       "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: Not a regular file\n"},
      {"two data folders",
       [&] {
         std::filesystem::create_directories(dir_ / "Data");
         WriteFile("Data/ExtDC.NDX", file);
       },
       {"show", "Cs-137"},
       "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: DATA and Data differ only in case\n"},
      {"two index files",
       [&] { WriteFile("DATA/EXTDC.NDX", file); },
       {"show", "Cs-137"},
       "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: DATA/EXTDC.NDX and DATA/ExtDC.NDX differ only in case\n"},
      {"a pipe for a coefficient file",
       [&] {
         std::filesystem::remove(dir_ / "DATA/Submersion/Adult_Sub.DAT");
         ASSERT_EQ(::mkfifo((dir_ / "DATA/Submersion/Adult_Sub.DAT").c_str(), 0600), 0);
       },
       {"case", "Cs-137"},
       "tarvik: can't read DATA/Submersion/Adult_Sub.DAT: Not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "DATA");
    std::filesystem::remove_all(dir_ / "Data");
    std::filesystem::create_directory(dir_ / "DATA");
    InstallNuclides({{"Cs-137", "30.08", "y ", "B-"}, {"Co-60", "5.2712", "y ", "B-"}});
    c.make();
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(TarvikTest, AMissingIndexOrCoefficientFileIsSaid) {
  std::filesystem::remove(dir_ / "DATA/Submersion/Adult_Sub.DAT");
  TarvikRun run = Run({"case", "cs137"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "tarvik: can't read DATA/Submersion/Adult_Sub.DAT: No such file or directory\n");
  EXPECT_EQ(run.out, "") << "no hard copy with a hole in it";
  run = Run({"coefficients", "cs137", "--pathway", "2"});
  EXPECT_EQ(run.status, 3) << "every file is looked at, whichever are asked for";
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Run({"show", "cs137"}).status, 0) << "the decay data need only the index";

  std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
  run = Run({"show", "cs137"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "tarvik: Can't open the nuclide index DATA/ExtDC.NDX: No such file or directory\n");
}

// Bytes of the data that must not reach a terminal raw: what each output form lets through.
bool OnlySafeBytes(const std::string& text, bool text_form) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') continue;
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f)) return false;
    if (text_form && byte >= 0x80) return false;
  }
  return true;
}

TEST_F(TarvikTest, TheDatasControlBytesAreShownNotSent) {
  // A name that clears the screen, a decay mode that sets the window title, a daughter with a C1
  // control and a Latin-1 letter.
  InstallNuclides({{"Cs-1\x1b[m", "1.0", "d ", "B-"},
                   {.name = "Cs-137",
                    .half_life = "30.08",
                    .unit = "y ",
                    .mode = "B\x1b]0;x\x07",
                    .daughters = {{"Ba-1\x9b\xe9", "1.0"}}},
                   {"Ba-1\x9b\xe9", "2.55", "m ", "IT"}});
  struct Case {
    std::vector<std::string> args;
    const char* shown;  // in the output, where the control byte was
  } cases[] = {
      {{"list", "Cs"}, "Cs-1\\x1b[m"},
      {{"list", "Cs", "--format", "csv"}, "Cs-1\\x1b[m"},
      {{"show", "Cs-137"}, "Decay Mode: B\\x1b]0;x\\x07"},
      {{"show", "Cs-137", "--format", "csv"}, "B\\x1b]0;x\\x07"},
      {{"show", "Cs-137", "--format", "json"}, "B\\u001b]0;x\\u0007"},
      {{"chain", "Cs-137"}, "Ba-1\\x9b\\xe9"},
      {{"chain", "Cs-137", "--format", "csv"}, "Ba-1\\x9b\xe9"},
      {{"chain", "Cs-137", "--format", "json"}, "Ba-1\\u009b\\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
    EXPECT_TRUE(OnlySafeBytes(run.out, c.args.size() == 2)) << run.out;
    EXPECT_TRUE(OnlySafeBytes(run.err, true)) << run.err;
  }
  // What is said on standard error too.
  const TarvikRun run = Run({"show", "Cs\x1b[2J"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "tarvik: 'Cs\\x1b[2J' is not a nuclide name (names look like Cs-137, cs137, Tc-99m)\n");
}

// `tarvik case` on a terminal: the hard copy's control bytes are shown, not obeyed; into a file
// or a pipe it stays the viewer's case file byte for byte.
TEST_F(TarvikTest, TheCaseLinesOnATerminalShowTheirControlBytes) {
  InstallNuclides({{"Co-60", "5.2712", "y ", "B-"}}, [](int p, int a, int organ) {
    return organ == 1 ? std::string("1\x1b[2J\x9b\xe9") : PlaceText(p, a, organ);
  });
  const TarvikRun to_file = Run({"case", "Co-60"});
  ASSERT_EQ(to_file.status, 0) << to_file.err;
  ASSERT_NE(to_file.out.find("1\x1b[2J\x9b\xe9"), std::string::npos) << "a file gets the bytes as stored";

  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(terminal, 0);
  termios raw;
  ASSERT_EQ(::tcgetattr(terminal, &raw), 0);
  ::cfmakeraw(&raw);  // the bytes as written, no line-end translation
  ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &raw), 0);
  // The terminal holds only a few KiB: read it while the command writes.
  std::string shown;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);) {
      if (n > 0) shown.append(buffer, static_cast<std::size_t>(n));
    }
  });
  std::FILE* err = std::tmpfile();
  const int status = RunTarvik(std::vector<std::string>{"case", "Co-60"}, terminal, fileno(err));
  ::close(terminal);  // the reader then meets the end
  reader.join();
  ::close(master);
  std::fclose(err);
  EXPECT_EQ(status, 0);
  std::string expected;
  for (const std::string& line : SplitLines(to_file.out, "\r\n")) expected += WithoutControls(line) + "\r\n";
  EXPECT_EQ(shown, expected);
  EXPECT_NE(shown.find("1\\x1b[2J\\x9b\xe9"), std::string::npos);
}

TEST_F(TarvikTest, OutputThatCannotBeWrittenIsSaid) {
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  std::FILE* err = std::tmpfile();
  // The case-file lines go through the command's output as every other result does.
  const std::pair<const char*, const char*> cases[] = {{"show", "can't write the output"},
                                                       {"case", "can't write the output"}};
  for (const auto& [command, said] : cases) {
    SCOPED_TRACE(command);
    ASSERT_EQ(::ftruncate(fileno(err), 0), 0);
    std::rewind(err);
    const std::vector<std::string> args = {command, "Co-60"};
    EXPECT_EQ(RunTarvik(args, full, fileno(err)), 3);
    char buffer[256] = {};
    std::rewind(err);
    std::fread(buffer, 1, sizeof buffer - 1, err);
    EXPECT_EQ(std::string(buffer), std::string("tarvik: ") + said + ": " + std::strerror(ENOSPC) + "\n");
  }
  std::fclose(err);
  ::close(full);
}

// One process, command after command, each on a data set of its own, the results in strings: each
// gives its own set's numbers, whatever ran before it.
TEST_F(TarvikTest, CommandsOnTwoDataSetsInOneProcessEachGiveTheirOwn) {
  std::filesystem::create_directories(dir_ / "second");
  std::filesystem::copy(dir_ / "DATA", dir_ / "second/DATA", std::filesystem::copy_options::recursive);
  InstallNuclides({{"Cs-137", "30.17", "y ", "B-"}, {"Co-60", "5.2712", "y ", "B-"}});
  const std::string second = (dir_ / "second").string();
  for (int round = 0; round < 2; ++round) {
    for (const bool other : {false, true}) {
      SCOPED_TRACE(std::string(other ? "the second set" : "the working directory's") + ", round " +
                   std::to_string(round));
      std::vector<std::string> args = {"show", "--format", "csv", "Cs-137"};
      if (other) args.insert(args.end(), {"--data", second});
      StringSink out, err;
      EXPECT_EQ(RunTarvik(args, out, err), 0) << err.text();
      EXPECT_NE(out.text().find(other ? "Cs-137,30.08,y," : "Cs-137,30.17,y,"), std::string::npos)
          << out.text();
      EXPECT_FALSE(NuclideIndexIsOpen());
      EXPECT_EQ(std::filesystem::current_path(), dir_);
    }
  }
}

TEST_F(TarvikTest, TheCallersStateIsGivenBack) {
  // Run from a test whose own screen is attached: it is left attached and blank (nothing is
  // drawn), and nothing stays open.
  EXPECT_EQ(Run({"case", "Co-60"}).status, 0);
  EXPECT_EQ(console::AttachedBackend(), &screen);
  for (int row = 1; row <= 41; ++row) EXPECT_EQ(screen.Text(row, 1, 114), std::string(114, ' ')) << row;
  EXPECT_FALSE(NuclideIndexIsOpen());
  EXPECT_EQ(std::filesystem::current_path(), dir_);
}

}  // namespace
}  // namespace tarvik
