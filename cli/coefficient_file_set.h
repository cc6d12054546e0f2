// The 42 coefficient files held open for a run over many nuclides. The viewer opens a file for
// every record it reads; for every nuclide of a data set that is tens of thousands of opens,
// most of the time of such a run.
#pragma once

#include <array>

#include "cli/commands.h"
#include "viewer/data/coefficient_files.h"

class CoefficientFileSet {
 public:
  CoefficientFileSet() { fds_.fill(-1); }
  CoefficientFileSet(const CoefficientFileSet&) = delete;
  CoefficientFileSet& operator=(const CoefficientFileSet&) = delete;
  ~CoefficientFileSet();

  // Opens all 42 (names resolved and files opened as the viewer does: regular files only, a
  // pipe refused without waiting). Each file that cannot be opened is reported with its path and
  // the reason; false when any could not.
  bool Open(Messages& messages);
  // Record n of the file of pathway p and age a, as ReadCoefficientRecord gives it but without
  // its message: a record that is not there whole (n below 1, past the end, a short file) comes
  // back blank.
  CoefficientDataRecord Read(int pathway, int age, int n) const;

 private:
  std::array<int, kPathwayCount * kAgeGroupCount> fds_;
};
