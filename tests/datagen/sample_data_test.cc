// The generated sample data set as the viewer and the checker meet it. The files are read byte
// by byte here, by their record layouts, and nothing of the generator is used: a fault in the
// generator's idea of the layout shows up here rather than being repeated. The decay table the set
// is made from is read here too, to hold the index against it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kIndexLength = 164;
constexpr std::size_t kCoefficientLength = 280;
constexpr int kFission = 9999;

// Two characters per element, atomic numbers 1 to 103: a one-letter symbol followed by "-".
constexpr std::string_view kElementCells =
    "H-HeLiBeB-C-N-O-F-NeNaMgAlSiP-S-ClArK-CaScTiV-CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY-Zr"
    "NbMoTcRuRhPdAgCdInSnSbTeI-XeCsBaLaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW-ReOsIrPtAu"
    "HgTlPbBiPoAtRnFrRaAcThPaU-NpPuAmCmBkCfEsFmMdNoLr";
static_assert(kElementCells.size() == 2 * 103);
constexpr std::string_view kNoDataCells[] = {"He", "Li", "B-", "Md", "No", "Lr"};

// Half-life unit codes as they stand in their 2-character field.
constexpr std::string_view kUnitFields[] = {"ys", "zs", "as", "fs", "ps", "ns", "us", "ms", "s ", "m ", "h ",
                                            "d ", "y ", "ky", "my", "gy", "ty", "py", "ey", "zy", "yy"};

constexpr std::string_view kZeroCoefficientNuclides[] = {
    "Ar-37  ", "Ca-41  ", "V-49   ", "Mn-53  ", "Pr-142m", "Nd-144 ", "Sm-146 ", "Sm-147 ",
    "Sm-148 ", "Gd-148 ", "Gd-150 ", "Gd-152 ", "Dy-154 ", "Ho-163 ", "Hf-174 ", "Re-187 ",
    "Os-186 ", "Pt-190 ", "Po-212 ", "At-219 ", "Rn-215 ", "Rn-216 ", "Rn-217 ", "U-235m "};

constexpr std::string_view kAges[] = {"Newborn", "1-y-old", "5-y-old", "10-y-old", "15-y-old", "Adult"};
struct PathwayFile {
  std::string_view folder, suffix;
};
constexpr PathwayFile kPathways[] = {{"Submersion", "_Sub"},     {"Immersion", "_Imm"},
                                     {"GRD_Surface", "_GrdPl"},  {"GRD_Volume", "_Soil_01"},
                                     {"GRD_Volume", "_Soil_05"}, {"GRD_Volume", "_Soil_15"},
                                     {"GRD_Volume", "_Soil_00"}};

// Tissue weights of the organ rows 1 to 29 in the effective dose, sex-averaged: gonads the mean
// of testes and ovaries; the remainder the mean of 13 tissues per sex (prostate for men, uterus for
// women).
constexpr double kR = 0.12 / 13;
constexpr std::array<double, 29> kTissueWeight = {
    0.01, kR,   0.01, 0.04, kR,   0.12,   0.12,   kR,   0.12, kR,    // Brain .. SI-wall
    0.12, 0.04, kR,   0.04, kR,   kR,     kR,     kR,   kR,   0.01,  // Colon .. B-Surface
    0.12, kR,   kR,   0.04, 0.04, kR / 2, kR / 2, 0.04, 0.01};       // R-Marrow .. Skin

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// A decimal number with an optional sign, at least one digit before an optional point and an
// optional exponent; nothing else. The viewer reads more leniently; this is what we write.
bool ParseNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i > from;
  };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits();
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!digits()) return false;
  }
  if (i != text.size()) return false;
  value = std::strtod(std::string(text).c_str(), nullptr);
  return true;
}

// A right-justified number field: blanks, then the number up to the field's end.
bool RightNumber(std::string_view field, double& value) {
  const std::size_t first = field.find_first_not_of(' ');
  return first != std::string_view::npos && ParseNumber(field.substr(first), value);
}

// Half a unit in the last digit of a written number: how far it may lie from the exact value.
double HalfLastDigit(std::string_view text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string_view::npos ? 0 : std::atoi(std::string(text.substr(e + 1)).c_str());
  return 0.5 * std::pow(10.0, exponent - decimals);
}

int SignificantDigits(std::string_view text) {
  int count = 0;
  bool started = false;
  for (const char c : text.substr(0, text.find_first_of("eE"))) {
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    if (started) ++count;
  }
  return count;
}

// A coefficient text: "1.234E-14", four significant digits and a two-digit exponent.
bool IsCoefficientText(std::string_view t) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return t.size() == 9 && digit(t[0]) && t[1] == '.' && digit(t[2]) && digit(t[3]) && digit(t[4]) &&
         t[5] == 'E' && (t[6] == '-' || t[6] == '+') && digit(t[7]) && digit(t[8]);
}

struct TableRow {
  std::string name;
  std::map<std::string, std::string> field;  // by column name
};

class SampleDataTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = TARVIK_SAMPLE_DATA_DIR;
    index_ = new std::string(ReadWhole(folder + "/ExtDC.NDX"));
    files_ = new std::vector<std::string>;
    names_ = new std::vector<std::string>;
    for (const PathwayFile& p : kPathways) {
      for (const std::string_view age : kAges) {
        names_->push_back(std::string(p.folder) + "/" + std::string(age) + std::string(p.suffix) + ".DAT");
        files_->push_back(ReadWhole(folder + "/" + names_->back()));
      }
    }
    table_ = new std::vector<TableRow>;
    std::istringstream lines(ReadWhole(TARVIK_DECAY_TABLE));
    std::string line;
    std::vector<std::string> header;
    while (std::getline(lines, line)) {
      std::vector<std::string> fields;
      std::istringstream cells(line);
      std::string cell;
      while (std::getline(cells, cell, '\t')) fields.push_back(cell);
      if (line.empty()) continue;
      if (line.back() == '\t') fields.push_back("");
      if (header.empty()) {
        header = fields;
        continue;
      }
      TableRow row;
      for (std::size_t c = 0; c < header.size() && c < fields.size(); ++c) {
        row.field[header[c]] = fields[c];
      }
      row.name = row.field["name"];
      table_->push_back(row);
    }
  }
  static void TearDownTestSuite() {
    delete index_;
    delete files_;
    delete names_;
    delete table_;
  }

  static int RecordCount() { return static_cast<int>(index_->size() / kIndexLength); }
  static std::string_view Record(int r) {
    return std::string_view(*index_).substr(static_cast<std::size_t>(r - 1) * kIndexLength, kIndexLength);
  }
  // Columns from..from+width-1 of index record r, columns counted from 1.
  static std::string_view Field(int r, int from, int width) {
    return Record(r).substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(width));
  }
  static std::string_view Name(int r) { return Field(r, 1, 7); }
  static int RecordNumber(std::string_view field) {
    double value = 0;
    return RightNumber(field, value) ? static_cast<int>(std::lround(value)) : -1;
  }
  static int First() { return RecordNumber(Field(1, 1, 4)); }
  static int Last() { return RecordNumber(Field(1, 5, 4)); }
  // The record whose name is `name` (7 characters), or 0.
  static int Find(std::string_view name) {
    for (int r = First(); r <= Last(); ++r) {
      if (Name(r) == name) return r;
    }
    return 0;
  }
  static std::string Padded(std::string_view name) {
    std::string padded(name);
    padded.resize(7, ' ');
    return padded;
  }
  // Progeny slot k (0 to 3) of record r: name 8, record number 6, fraction 10.
  static std::string_view DaughterName(int r, int k) { return Field(r, 32 + 25 * k, 8); }
  static std::string_view DaughterRecord(int r, int k) { return Field(r, 40 + 25 * k, 6); }
  static std::string_view DaughterFraction(int r, int k) { return Field(r, 46 + 25 * k, 10); }
  // The 9-character coefficient text of organ row `organ` (1 to 30) in coefficient record n.
  static std::string_view Coefficient(const std::string& file, int n, int organ) {
    const std::size_t record = static_cast<std::size_t>(n - 1) * kCoefficientLength;
    return std::string_view(file).substr(record + 9 * static_cast<std::size_t>(organ) - 1, 9);
  }
  static double CoefficientValue(const std::string& file, int n, int organ) {
    double value = 0;
    ParseNumber(Coefficient(file, n, organ), value);
    return value;
  }
  static const TableRow* TableEntry(std::string_view name) {
    for (const TableRow& row : *table_) {
      if (row.name == Trim(name)) return &row;
    }
    return nullptr;
  }

  // The members of the decay chain of record `parent`, as the viewer's chain walk collects them:
  // first daughters down to the end of each line, then the other daughters, the one met last
  // first. Also the deepest the stack of waiting daughters gets.
  static std::vector<std::string> ChainOf(int parent, int& deepest_stack) {
    std::vector<std::string> members;
    auto add = [&](std::string_view name) {
      const std::string seven = Padded(name.substr(0, 7));
      if (std::find(members.begin(), members.end(), seven) == members.end()) {
        members.push_back(seven);
      }
    };
    std::vector<int> pending;
    deepest_stack = 0;
    int current = parent;
    for (int steps = 0; steps < 100000; ++steps) {
      while (current < kFission && current >= 1 && current <= RecordCount()) {
        add(Name(current));
        const int next = RecordNumber(DaughterRecord(current, 0));
        if (next <= 0) break;
        add(DaughterName(current, 0));
        for (int k = 1; k < 4 && RecordNumber(DaughterRecord(current, k)) > 0; ++k) {
          pending.push_back(RecordNumber(DaughterRecord(current, k)));
          deepest_stack = std::max(deepest_stack, static_cast<int>(pending.size()));
          add(DaughterName(current, k));
        }
        current = next;
      }
      if (pending.empty()) return members;
      current = pending.back();
      pending.pop_back();
    }
    ADD_FAILURE() << "the chain of " << Name(parent) << " does not end";
    return members;
  }

  static std::string* index_;
  static std::vector<std::string>* files_;
  static std::vector<std::string>* names_;
  static std::vector<TableRow>* table_;
};

std::string* SampleDataTest::index_ = nullptr;
std::vector<std::string>* SampleDataTest::files_ = nullptr;
std::vector<std::string>* SampleDataTest::names_ = nullptr;
std::vector<TableRow>* SampleDataTest::table_ = nullptr;

TEST_F(SampleDataTest, FilesHoldWholeRecordsThatEndInCrLf) {
  ASSERT_GT(index_->size(), kIndexLength);
  ASSERT_EQ(index_->size() % kIndexLength, 0u);
  for (int r = 1; r <= RecordCount(); ++r) {
    ASSERT_EQ(Field(r, 163, 2), "\r\n") << "index record " << r;
  }
  const std::size_t nuclides = static_cast<std::size_t>(RecordCount() - 1);
  for (std::size_t f = 0; f < files_->size(); ++f) {
    SCOPED_TRACE((*names_)[f]);
    const std::string& file = (*files_)[f];
    ASSERT_EQ(file.size(), nuclides * kCoefficientLength);
    for (std::size_t n = 0; n < nuclides; ++n) {
      ASSERT_EQ(file.substr(n * kCoefficientLength + 278, 2), "\r\n") << "record " << n + 1;
    }
  }
}

TEST_F(SampleDataTest, HeaderNamesTheFirstAndLastNuclideRecords) {
  EXPECT_EQ(First(), 2);
  EXPECT_EQ(Last(), RecordCount());
  EXPECT_LE(Last(), 9998);  // 9999 and above stand for "no record" in a progeny slot
  EXPECT_EQ(Field(1, 9, 154), std::string(154, ' '));
}

TEST_F(SampleDataTest, RecordsStandInStrictUnsignedByteOrder) {
  for (int r = First() + 1; r <= Last(); ++r) {
    const std::string_view before = Name(r - 1);
    const std::string_view after = Name(r);
    auto less = [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); };
    ASSERT_TRUE(std::lexicographical_compare(before.begin(), before.end(), after.begin(), after.end(), less))
        << before << " before " << after;
  }
}

TEST_F(SampleDataTest, NamesAreElementCellMassNumberAndIsomerLetter) {
  for (int r = First(); r <= Last(); ++r) {
    const std::string name(Name(r));
    SCOPED_TRACE(name);
    const std::size_t cell = kElementCells.find(name.substr(0, 2));
    ASSERT_TRUE(cell != std::string_view::npos && cell % 2 == 0);
    // A two-letter symbol is followed by "-"; a one-letter one has it in its cell.
    std::size_t i = name[1] == '-' ? 2 : 3;
    if (name[1] != '-') {
      ASSERT_EQ(name[2], '-');
    }
    const std::size_t digits = i;
    while (i < 7 && name[i] >= '0' && name[i] <= '9') ++i;
    ASSERT_GT(i, digits);
    ASSERT_NE(name[digits], '0');
    if (i < 7 && name[i] != ' ') {
      ASSERT_TRUE(name[i] == 'm' || name[i] == 'n' || name[i] == 'o');
      ++i;
    }
    EXPECT_EQ(name.substr(i), std::string(7 - i, ' '));
  }
}

TEST_F(SampleDataTest, EveryElementWithDataHasOneRunOfAtMost40Nuclides) {
  std::map<std::string, int> run_length;
  std::string previous;
  for (int r = First(); r <= Last(); ++r) {
    const std::string cell(Name(r).substr(0, 2));
    if (cell != previous) {
      ASSERT_EQ(run_length.count(cell), 0u) << cell << " has two runs";
      previous = cell;
    }
    ++run_length[cell];
  }
  for (std::size_t z = 1; z <= 103; ++z) {
    const std::string cell(kElementCells.substr(2 * (z - 1), 2));
    SCOPED_TRACE(cell);
    const bool no_data = std::find(std::begin(kNoDataCells), std::end(kNoDataCells), cell) !=
                         std::end(kNoDataCells);
    if (no_data) {
      EXPECT_EQ(run_length.count(cell), 0u);
    } else {
      EXPECT_GE(run_length[cell], 1);
      EXPECT_LE(run_length[cell], 40);
    }
  }
}

TEST_F(SampleDataTest, FieldsHoldTheirTextsInTheirColumns) {
  std::set<int> coefficient_records;
  for (int r = First(); r <= Last(); ++r) {
    SCOPED_TRACE(std::string(Name(r)));
    double value = 0;
    ASSERT_TRUE(RightNumber(Field(r, 8, 8), value));
    EXPECT_GT(value, 0);
    EXPECT_NE(std::find(std::begin(kUnitFields), std::end(kUnitFields), Field(r, 16, 2)),
              std::end(kUnitFields));
    EXPECT_NE(Field(r, 18, 1), " ");  // decay mode, left-justified
    const int n = RecordNumber(Field(r, 26, 5));
    EXPECT_TRUE(n >= 1 && n <= Last() - 1);
    EXPECT_TRUE(coefficient_records.insert(n).second) << "coefficient record " << n << " twice";
    for (const int blank : {31, 56, 81, 106}) EXPECT_EQ(Field(r, blank, 1), " ");
    // Energies: each right-justified with a blank in front, not negative.
    struct Energy {
      int from, width;
    };
    for (const Energy e : {Energy{131, 7}, Energy{138, 8}, Energy{146, 8}}) {
      ASSERT_TRUE(RightNumber(Field(r, e.from, e.width), value)) << "column " << e.from;
      EXPECT_GE(value, 0);
      EXPECT_EQ(Field(r, e.from, 1), " ");
    }
    const std::string_view kerma = Field(r, 154, 9);
    if (kerma != "      0.0") {
      EXPECT_TRUE(IsCoefficientText(kerma)) << kerma;
    }
  }
}

TEST_F(SampleDataTest, ProgenyPointAtTheirOwnRecords) {
  for (int r = First(); r <= Last(); ++r) {
    SCOPED_TRACE(std::string(Name(r)));
    bool ended = false;
    bool stable_seen = false;
    for (int k = 0; k < 4; ++k) {
      const std::string_view name = DaughterName(r, k);
      if (name == "        ") {
        ended = true;
        EXPECT_EQ(Field(r, 32 + 25 * k, k < 3 ? 25 : 24), std::string(k < 3 ? 25 : 24, ' '));
        continue;
      }
      ASSERT_FALSE(ended) << "progeny after an empty slot";
      EXPECT_EQ(name[7], ' ');
      const int number = RecordNumber(DaughterRecord(r, k));
      const std::string seven(name.substr(0, 7));
      if (seven == "SF     ") {
        EXPECT_EQ(number, kFission);
      } else if (const int own = Find(seven); own != 0) {
        EXPECT_EQ(number, own) << seven;
      } else {
        EXPECT_EQ(number, 0) << seven;
        // A progeny without a record is stable: the decay table has no row for it.
        EXPECT_EQ(TableEntry(seven), nullptr) << seven;
      }
      if (number > 0 && number < kFission) {
        EXPECT_EQ(Name(number), seven);
      }
      // The chain walk stops at the first slot without a record number, so no radioactive
      // progeny may stand behind a stable one.
      if (number == 0) stable_seen = true;
      if (number > 0) {
        EXPECT_FALSE(stable_seen) << seven << " behind a stable progeny";
      }
      const std::string_view fraction = DaughterFraction(r, k);
      double value = 0;
      EXPECT_EQ(fraction[0], ' ');
      ASSERT_TRUE(ParseNumber(Trim(fraction), value)) << fraction;
      EXPECT_TRUE(value > 0 && value <= 1) << fraction;
    }
  }
}

TEST_F(SampleDataTest, IndexAgreesWithTheDecayTable) {
  // Every row is written: no element of the table has more than 40 nuclides or lacks data.
  EXPECT_EQ(static_cast<std::size_t>(Last() - First() + 1), table_->size());
  for (const TableRow& row : *table_) {
    SCOPED_TRACE(row.name);
    const int r = Find(Padded(row.name));
    ASSERT_NE(r, 0);
    auto field = [&](const char* column) { return row.field.at(column); };
    EXPECT_EQ(Trim(Field(r, 8, 8)), field("half_life_value"));
    EXPECT_EQ(Trim(Field(r, 16, 2)), field("half_life_unit"));
    EXPECT_EQ(Trim(Field(r, 18, 8)), field("decay_mode"));

    // Written numbers lie within half a unit of their last digit from the table's, and keep at
    // least 3 digits of a fraction and 2 of an energy (or all the table has).
    auto check = [&](std::string_view written, const std::string& given, int min_digits) {
      double w = 0;
      ASSERT_TRUE(ParseNumber(Trim(written), w)) << written;
      const double g = std::strtod(given.c_str(), nullptr);
      EXPECT_LE(std::fabs(w - g), HalfLastDigit(Trim(written)) * 1.000001) << written << " " << given;
      if (g != 0) {
        EXPECT_GE(SignificantDigits(Trim(written)), std::min(min_digits, SignificantDigits(given)))
            << written << " for " << given;
      }
    };
    check(Field(r, 131, 7), field("e_alpha"), 2);
    check(Field(r, 138, 8), field("e_electron"), 2);
    check(Field(r, 146, 8), field("e_photon"), 2);
    const std::string kerma = field("air_kerma_const");
    if (kerma.empty() || std::strtod(kerma.c_str(), nullptr) == 0) {
      EXPECT_EQ(Field(r, 154, 9), "      0.0");
    } else {
      check(Field(r, 154, 9), kerma, 4);
    }

    std::map<std::string, std::string> progeny;  // name: fraction, from the table
    for (const char* k : {"1", "2", "3", "4"}) {
      const std::string name = field((std::string("progeny") + k).c_str());
      if (!name.empty()) progeny[Padded(name)] = field((std::string("fraction") + k).c_str());
    }
    std::size_t written = 0;
    for (int k = 0; k < 4 && DaughterName(r, k) != "        "; ++k) {
      const std::string seven(DaughterName(r, k).substr(0, 7));
      ASSERT_EQ(progeny.count(seven), 1u) << seven;
      check(DaughterFraction(r, k), progeny[seven], 3);
      ++written;
    }
    EXPECT_EQ(written, progeny.size());
  }
}

TEST_F(SampleDataTest, ChainsReachEveryRadioactiveProgenyWithin40Members) {
  for (int r = First(); r <= Last(); ++r) {
    int deepest = 0;
    const std::vector<std::string> members = ChainOf(r, deepest);
    EXPECT_LE(members.size(), 40u) << Name(r);
    EXPECT_LE(deepest, 40) << Name(r);
  }
  // Chains of the nuclides every release is tried on, with members they must reach.
  struct Case {
    std::string_view parent;
    std::vector<std::string_view> members;
  };
  const Case cases[] = {
      {"Cs-137 ", {"Ba-137m"}},
      {"I-131  ", {"Xe-131m"}},  // its main progeny Xe-131 is stable
      {"Co-60  ", {}},
      {"U-238  ",
       {"Th-234 ", "Pa-234m", "U-234  ", "Th-230 ", "Ra-226 ", "Rn-222 ", "Pb-210 ", "Po-210 ", "SF     "}},
      {"Th-232 ", {"Ra-228 ", "Ac-228 ", "Th-228 ", "Pb-212 ", "Bi-212 ", "Po-212 ", "Tl-208 "}},
      {"Ra-226 ", {"Rn-222 ", "Po-218 ", "Pb-214 ", "Bi-214 ", "Po-214 ", "Pb-210 "}},
      {"Rn-222 ", {"Po-218 ", "Pb-214 ", "Bi-214 ", "Po-214 ", "Pb-210 ", "Bi-210 ", "Po-210 "}},
      {"Pu-239 ", {"U-235m ", "U-235  ", "Th-231 ", "Pa-231 ", "Ac-227 ", "SF     "}},
      {"Am-241 ", {"Np-237 ", "Pa-233 ", "U-233  ", "Th-229 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent));
    const int r = Find(c.parent);
    ASSERT_NE(r, 0);
    int deepest = 0;
    const std::vector<std::string> members = ChainOf(r, deepest);
    EXPECT_EQ(members.size() == 1, c.members.empty());
    for (const std::string_view m : c.members) {
      EXPECT_NE(std::find(members.begin(), members.end(), m), members.end()) << m;
    }
  }
}

TEST_F(SampleDataTest, CoefficientRecordsNameTheirNuclides) {
  for (std::size_t f = 0; f < files_->size(); ++f) {
    SCOPED_TRACE((*names_)[f]);
    const std::string& file = (*files_)[f];
    for (int r = First(); r <= Last(); ++r) {
      const int n = RecordNumber(Field(r, 26, 5));
      const std::string_view record = std::string_view(file).substr(
          static_cast<std::size_t>(n - 1) * kCoefficientLength, kCoefficientLength);
      ASSERT_EQ(record.substr(0, 7), Name(r)) << "record " << n;
      ASSERT_EQ(record[7], ' ');
      for (int organ = 1; organ <= 30; ++organ) {
        ASSERT_TRUE(IsCoefficientText(Coefficient(file, n, organ)))
            << Name(r) << " organ " << organ << ": " << Coefficient(file, n, organ);
      }
    }
  }
}

TEST_F(SampleDataTest, ZeroCoefficientNuclidesHaveOnlyZeros) {
  for (const std::string_view name : kZeroCoefficientNuclides) {
    SCOPED_TRACE(std::string(name));
    const int r = Find(name);
    ASSERT_NE(r, 0);
    const int n = RecordNumber(Field(r, 26, 5));
    for (const std::string& file : *files_) {
      for (int organ = 1; organ <= 30; ++organ) {
        ASSERT_EQ(Coefficient(file, n, organ), "0.000E+00");
      }
    }
  }
}

TEST_F(SampleDataTest, EffectiveDoseIsTheTissueWeightedSumOfTheOrganRows) {
  for (std::size_t f = 0; f < files_->size(); ++f) {
    SCOPED_TRACE((*names_)[f]);
    const std::string& file = (*files_)[f];
    for (int n = 1; n < RecordCount(); ++n) {
      double sum = 0;
      for (int organ = 1; organ <= 29; ++organ) {
        sum += kTissueWeight[organ - 1] * CoefficientValue(file, n, organ);
      }
      const std::string_view effective = Coefficient(file, n, 30);
      const double value = CoefficientValue(file, n, 30);
      // Values below 1E-30 are written as 0.
      if (value == 0) {
        EXPECT_LT(sum, 1e-30) << file.substr((n - 1) * kCoefficientLength, 7);
      } else {
        EXPECT_LE(std::fabs(value - sum), HalfLastDigit(effective) * 1.0001)
            << file.substr((n - 1) * kCoefficientLength, 7) << " " << effective << " " << sum;
      }
    }
  }
}

TEST_F(SampleDataTest, CoefficientsBehaveAsTheirGeometriesDemand) {
  const std::size_t files_per_pathway = std::size(kAges);
  auto file = [&](std::size_t pathway, std::size_t age) -> const std::string& {
    return (*files_)[pathway * files_per_pathway + age];
  };
  for (int n = 1; n < RecordCount(); ++n) {
    for (int organ = 1; organ <= 30; ++organ) {
      for (std::size_t p = 0; p < std::size(kPathways); ++p) {
        // Smaller bodies shield less: no organ gets less in a newborn than in an adult.
        EXPECT_GE(CoefficientValue(file(p, 0), n, organ), CoefficientValue(file(p, 5), n, organ) * 0.9995)
            << file(p, 0).substr((n - 1) * kCoefficientLength, 7) << " organ " << organ;
      }
      for (std::size_t age = 0; age < files_per_pathway; ++age) {
        // Deeper soil layers hold more of the activity: 1 cm <= 5 cm <= 15 cm <= infinite.
        double previous = 0;
        for (const std::size_t p : {3u, 4u, 5u, 6u}) {
          const double value = CoefficientValue(file(p, age), n, organ);
          EXPECT_GE(value, previous * 0.9995);
          previous = value;
        }
      }
    }
  }
  // Magnitudes: adult effective dose per MeV of photon energy per decay, in submersion, against
  // the energy absorbed in air (0.5 x 1.602E-13 J / 1.2 kg/m^3 = 6.7E-14 Gy m^3/(Bq s) per MeV).
  for (const std::string_view name : {"Co-60  ", "Ba-137m", "I-131  ", "Na-24  "}) {
    const int r = Find(name);
    ASSERT_NE(r, 0);
    const int n = RecordNumber(Field(r, 26, 5));
    double photon = 0;
    RightNumber(Field(r, 146, 8), photon);
    const double per_mev = CoefficientValue(file(0, 5), n, 30) / photon;
    EXPECT_GT(per_mev, 1e-14) << name;
    EXPECT_LT(per_mev, 1e-13) << name;
    // Water is a thousand times denser than air: immersion about a thousandth of submersion.
    const double ratio = CoefficientValue(file(1, 5), n, 30) / CoefficientValue(file(0, 5), n, 30);
    EXPECT_GT(ratio, 5e-4) << name;
    EXPECT_LT(ratio, 2e-3) << name;
  }
}

}  // namespace
