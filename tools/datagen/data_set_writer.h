// The bytes of the data folder: the nuclide index ExtDC.NDX and the 42 coefficient files.
//
// ExtDC.NDX: records of 164 bytes, record 1 the header, then one record per nuclide in ascending
// unsigned byte order of the 7-character name, so that one element's nuclides form one run.
// Columns (1-based) of a nuclide record; numbers are right-justified, texts left-justified:
//     1-7   name, blank-padded ("Cs-137 ", "H-3    ", "Pa-234m")
//     8-15  half-life value        16-17 unit code ("y ", "ky")     18-25 decay mode
//    26-30  record number of the nuclide in every coefficient file   31 blank
//    32-130 four progeny slots of 25 columns (the last 24): name 8, record number 6 (0 for a
//           stable progeny, 9999 for the fission branch "SF"), branching fraction 10 (a blank,
//           then the number left-justified), blank; an unused slot is all blanks. Progeny with
//           a record (and "SF") come first, then the stable ones, each group largest first.
//   131-137 alpha, 138-145 electron, 146-153 photon energy (MeV per decay), each with at least
//           one blank in front
//   154-162 air kerma-rate constant (Gy m^2/(Bq s)), "      0.0" when there is none
//   163-164 CR LF
// The header holds the first and the last nuclide record number in columns 1-4 and 5-8, blanks,
// and CR LF in 163-164.
//
// Coefficient files, one per pathway and age: records of 280 bytes, one per nuclide, in the order
// of the decay table (atomic number, mass number, isomer state): name in 1-7, a blank, the 30
// coefficients as 9-character texts ("1.234E-14") in 9-278, CR LF in 279-280.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datagen/coefficient_model.h"
#include "tools/datagen/decay_table.h"

namespace datagen {

inline constexpr std::size_t kIndexRecordLength = 164;
inline constexpr std::size_t kCoefficientRecordLength = 280;
inline constexpr int kFissionRecord = 9999;
inline constexpr std::string_view kIndexFileName = "ExtDC.NDX";
inline constexpr std::string_view kNoKermaConstantText = "      0.0";

// The coefficient file of a pathway and an age, relative to the data folder, with "/" between
// folder and file: "Submersion/Newborn_Sub.DAT", "GRD_Volume/Adult_Soil_00.DAT".
std::string CoefficientFileName(int pathway, int age);

// The 43 file names relative to the data folder: the index, then the coefficient files by
// pathway and age.
std::vector<std::string> DataFileNames();

// A number text that fits `width` characters: the table's text itself when it fits; otherwise the
// fixed or the scientific form ("5.46E-7", the exponent without leading zeros) that keeps the
// most significant digits, but no more than the text has (fixed on a tie). Empty when the text
// is not a number or no form fits.
std::string FitNumberText(std::string_view text, std::size_t width);

// "1.234E-14": four significant digits, 9 characters, for 0 and 1E-99 to below 1E+100.
std::string CoefficientText(double value);

// The 9-character air kerma-rate constant: kNoKermaConstantText when none is given or it is 0.
std::string KermaConstantText(const std::optional<double>& kerma_constant);

// The data set for the selected rows (in the decay table's order): the index's bytes and the
// coefficient files' bytes, [pathway][age], each file as one string. Fails (false, with `error`)
// when the rows do not fit the layout: more than 9998 nuclide records, or a number that no text
// of its field can hold.
struct DataSet {
  std::string index;
  std::array<std::array<std::string, kAgeCount>, kPathwayCount> coefficient_files;
};
bool BuildDataSet(const std::vector<DecayRow>& rows, DataSet& data_set, std::string& error);

// Writes the 43 files under `folder`, creating it and its sub-folders. Each file is written beside
// its place and renamed onto it, so no reader sees a half-written file. False with `error` naming
// the file and the cause.
bool WriteDataSet(const DataSet& data_set, const std::string& folder, std::string& error);

}  // namespace datagen
