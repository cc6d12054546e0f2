#include "viewer/data/coefficient_files.h"

#include "viewer/data/data_path.h"
#include "viewer/data/record_file.h"
#include "viewer/text/faults.h"

namespace {

struct PathwayRow {
  std::string_view name, folder, suffix;
  bool per_area;
};

// Every pathway's coefficients are per becquerel in a cubic metre (of air, water or soil) but the
// ground surface's, which are per becquerel on a square metre.
constexpr std::array<PathwayRow, kPathwayCount> kPathways = {{
    {"Submersion", "Submersion\\", "_Sub", false},
    {"Immersion", "Immersion\\", "_Imm", false},
    {"Ground Surface", "GRD_Surface\\", "_GrdPl", true},
    {"Soil - 1 cm", "GRD_Volume\\", "_Soil_01", false},
    {"Soil - 5 cm", "GRD_Volume\\", "_Soil_05", false},
    {"Soil - 15 cm", "GRD_Volume\\", "_Soil_15", false},
    {"Soil - Infinite", "GRD_Volume\\", "_Soil_00", false},
}};
static_assert(kPathways[kGroundSurfacePathway - 1].per_area);

constexpr std::array<std::string_view, kAgeGroupCount> kAgeGroups = {"Newborn",  "1-y-old",  "5-y-old",
                                                                     "10-y-old", "15-y-old", "Adult"};

constexpr std::array<std::string_view, kOrganCount> kOrgans = {
    "Brain    ", "O-mucosa ", "S-glands ", "Esophagus", "ET-region", "Lung     ", "Breast   ", "Thymus   ",
    "St-wall  ", "SI-wall  ", "Colon    ", "Thyroid  ", "Ht-wall  ", "Liver    ", "Spleen   ", "Kidneys  ",
    "Adrenals ", "Pancreas ", "GB-wall  ", "B-Surface", "R-Marrow ", "Muscle   ", "Lymph    ", "Testes   ",
    "Ovaries  ", "Prostate ", "Uterus   ", "UB-wall  ", "Skin     ", "Effective"};

constexpr bool AllNineWide() {
  for (std::string_view label : kOrgans) {
    if (label.size() != kCoefficientWidth) return false;
  }
  return true;
}
static_assert(AllNineWide());

template <typename Table>
auto Row(const Table& table, int n) -> decltype(table[0]) {
  static const typename Table::value_type kNone{};
  if (n < 1 || n > static_cast<int>(table.size())) return kNone;
  return table[static_cast<std::size_t>(n - 1)];
}

// Record n of the open file `fd`; blank unless it is there whole.
CoefficientDataRecord ReadRecord(int fd, int n) {
  CoefficientDataRecord record;
  if (fd < 0 || n < 1) return record;
  std::array<char, kCoefficientRecordLength> bytes;
  const std::int64_t offset = static_cast<std::int64_t>(n - 1) *
                              static_cast<std::int64_t>(kCoefficientRecordLength);
  if (ReadRecordAt(fd, bytes.data(), bytes.size(), offset) != bytes.size()) return record;
  // Columns 1-7 the name; organ k in columns 9k to 9k + 8.
  record.nuclide.assign(bytes.data(), 7);
  for (int k = 1; k <= kOrganCount; ++k) {
    record.coefficients[static_cast<std::size_t>(k - 1)].assign(bytes.data() + 9 * k - 1, kCoefficientWidth);
  }
  return record;
}

std::size_t Slot(int pathway, int age) {
  return static_cast<std::size_t>((pathway - 1) * kAgeGroupCount + (age - 1));
}

}  // namespace

std::string_view PathwayName(int pathway) { return Row(kPathways, pathway).name; }
std::string_view PathwayFolder(int pathway) { return Row(kPathways, pathway).folder; }
std::string_view PathwaySuffix(int pathway) { return Row(kPathways, pathway).suffix; }
bool PathwayIsPerArea(int pathway) { return Row(kPathways, pathway).per_area; }
std::string_view PathwayUnit(int pathway) {
  return PathwayIsPerArea(pathway) ? "Sv m^2/(Bq s)" : "Sv m^3/(Bq s)";
}
std::string_view PathwayTableUnit(int pathway) {
  return PathwayIsPerArea(pathway) ? "Sv m^2/Bq s" : "Sv m^3/Bq s";
}
std::string_view PathwayConcentrationUnit(int pathway) {
  return PathwayIsPerArea(pathway) ? "Bq/m^2" : "Bq/m^3";
}
std::string_view AgeGroupName(int age) { return Row(kAgeGroups, age); }
std::string_view OrganLabel(int organ) { return Row(kOrgans, organ); }

std::string CoefficientFilePath(int pathway, int age) {
  return "DATA\\" + std::string(PathwayFolder(pathway)) + std::string(AgeGroupName(age)) +
         std::string(PathwaySuffix(pathway)) + ".DAT";
}

CoefficientDataRecord ReadCoefficientRecord(int pathway, int age, int n) {
  const DataFile file = OpenDataFile(CoefficientFilePath(pathway, age), FileSharing::kShared);
  if (file.fd < 0 && !file.error.empty()) {
    // A file that is there but cannot be read (a folder, a pipe, an ambiguous name, no access)
    // gets the same message with the reason after it.
    ReportFault("Can't find file: " + PlatformPath(CoefficientFilePath(pathway, age)) +
                    (file.missing ? "" : ": " + file.error),
                TypedAhead::kDiscarded);
  }
  const CoefficientDataRecord record = ReadRecord(file.fd, n);
  CloseRecordFile(file.fd);
  return record;
}

CoefficientFileSet::~CoefficientFileSet() {
  for (int fd : fds_) CloseRecordFile(fd);
}

std::vector<CoefficientFileSet::Unopened> CoefficientFileSet::Open() {
  std::vector<Unopened> unopened;
  for (int p = 1; p <= kPathwayCount; ++p) {
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      int& fd = fds_[Slot(p, a)];
      if (fd >= 0) continue;
      const DataFile file = OpenDataFile(CoefficientFilePath(p, a), FileSharing::kShared);
      fd = file.fd;
      if (fd < 0) unopened.push_back({PlatformPath(CoefficientFilePath(p, a)), file.error});
    }
  }
  return unopened;
}

CoefficientDataRecord CoefficientFileSet::Read(int pathway, int age, int n) const {
  if (pathway < 1 || pathway > kPathwayCount || age < 1 || age > kAgeGroupCount) return {};
  return ReadRecord(fds_[Slot(pathway, age)], n);
}
