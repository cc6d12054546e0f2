// The 42 coefficient files, one for each exposure pathway and age: fixed records of 280 bytes,
// numbered from 1, one per nuclide at the record number its index record names. A record holds
// the 7-character nuclide name in columns 1-7 and 30 coefficient texts of 9 characters, organ k
// in columns 9k to 9k + 8 (the effective dose, organ 30, in 270-278).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPathwayCount = 7;
inline constexpr int kAgeGroupCount = 6;
inline constexpr int kOrganCount = 30;
inline constexpr int kEffectiveOrgan = 30;
// The pathway whose coefficients are per area; the age taken when none is asked for.
inline constexpr int kGroundSurfacePathway = 3;
inline constexpr int kAdultAge = 6;
inline constexpr std::size_t kCoefficientRecordLength = 280;
inline constexpr std::size_t kCoefficientWidth = 9;

// Pathways 1 to 7, in the order of the screens.
std::string_view PathwayName(int pathway);    // "Submersion", ..., "Soil - Infinite"
std::string_view PathwayFolder(int pathway);  // "Submersion\", "Immersion\", "GRD_Surface\", "GRD_Volume\"
std::string_view PathwaySuffix(int pathway);  // "_Sub", ..., "_Soil_00"
// Whether the pathway's coefficients are per becquerel on a square metre (the ground surface) or
// in a cubic metre (of air, water or soil: all the others).
bool PathwayIsPerArea(int pathway);
std::string_view PathwayUnit(int pathway);               // "Sv m^3/(Bq s)", or "Sv m^2/(Bq s)" per area
std::string_view PathwayTableUnit(int pathway);          // "Sv m^3/Bq s" as the tables' header writes it
std::string_view PathwayConcentrationUnit(int pathway);  // "Bq/m^3", or "Bq/m^2" per area
// Ages 1 to 6: "Newborn" to "Adult".
std::string_view AgeGroupName(int age);
// Organs 1 to 30, as 9-character labels; 30 is "Effective".
std::string_view OrganLabel(int organ);

// The file of pathway p and age a, as the data set names it: "DATA\" + folder + age + suffix
// + ".DAT".
std::string CoefficientFilePath(int pathway, int age);

struct CoefficientDataRecord {
  std::string nuclide = std::string(7, ' ');
  std::array<std::string, kOrganCount> coefficients;  // 9 characters each, as stored

  CoefficientDataRecord() { coefficients.fill(std::string(kCoefficientWidth, ' ')); }
};

// Reads record n of the file of pathway p and age a; the file is open only for this read. A file
// that is not there is reported as the fault "Can't find file: " and its path, typed-ahead input
// discarded (viewer/text/faults.h); one that is there but cannot be opened as a regular file (a
// folder, a pipe, which is never waited on, a name that is ambiguous, no access) the same with
// ": " and the reason after the path. A record that cannot be read whole (past the end, a short file, a
// file that cannot be read) comes back blank, so its coefficients read as 0.
CoefficientDataRecord ReadCoefficientRecord(int pathway, int age, int n);

// The 42 files held open for a run over many nuclides. The viewer opens a file for every record
// it reads; for every nuclide of a data set that is tens of thousands of opens, most of the time
// of such a run.
class CoefficientFileSet {
 public:
  CoefficientFileSet() { fds_.fill(-1); }
  CoefficientFileSet(const CoefficientFileSet&) = delete;
  CoefficientFileSet& operator=(const CoefficientFileSet&) = delete;
  ~CoefficientFileSet();

  // A file that could not be opened: its path in this system's form, and why not.
  struct Unopened {
    std::string path;
    std::string error;
  };
  // Opens all 42, names resolved and files opened as ReadCoefficientRecord does (regular files
  // only, a pipe refused without waiting). Returns the files that could not be opened, in the
  // order of pathways and then ages; none when all are open.
  std::vector<Unopened> Open();
  // Record n of the file of pathway p and age a, as ReadCoefficientRecord gives it but without
  // a fault for a file that is not open: a record that is not there whole (n below 1, past the
  // end, a short file) comes back blank.
  CoefficientDataRecord Read(int pathway, int age, int n) const;

 private:
  std::array<int, kPathwayCount * kAgeGroupCount> fds_;
};
