// Whether the data set in use is the bundled sample data set, whose coefficients are
// demonstration values from a simple model and not published ones. Told by the files' contents:
// their sizes and CRC-32s against those of the sample set this program was built with.
#pragma once

#include <cstdint>
#include <string_view>

struct SampleFileFingerprint {
  const char* path;  // as CoefficientFilePath names it
  std::uint64_t size;
  std::uint32_t crc;
};

// The 42 coefficient files of the sample set, in the order of pathways and then ages, and its
// nuclide index (generated at build time from the sample set made by that build).
extern const SampleFileFingerprint kSampleCoefficientFiles[42];
extern const SampleFileFingerprint kSampleIndexFile;

// The size and CRC-32 of the data file the data set names `data_set_path` ("DATA\\ExtDC.NDX"),
// the index read through its open descriptor when it is open (on Windows it is held unshared and
// can not be opened again); false when the file can not be opened or read whole.
bool DataFileFingerprint(std::string_view data_set_path, std::uint64_t* size, std::uint32_t* crc);

// True when each of the six coefficient files of `pathway` in the working directory's data
// folder is, byte for byte by size and CRC-32, the sample set's.
bool PathwayHasSampleCoefficients(int pathway);
// True when any pathway's coefficient files are the sample set's (the viewer shows them all).
bool DataSetHasSampleCoefficients();
// True when the working directory's nuclide index is, by size and CRC-32, the sample set's: for
// what is drawn from the index alone (decay data, chains, the lists of nuclides).
bool DataSetHasSampleIndex();

// The line that says so.
inline constexpr const char* kDemonstrationNote =
    "These are demonstration coefficients of the bundled sample data set, computed by a simple model: "
    "they are no published coefficients and must not be used for a dose assessment.";
