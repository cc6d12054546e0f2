// The nuclide index file DATA/ExtDC.NDX: fixed records of 164 bytes, numbered from 1. Record 1
// is the header; records FirstNuclideRecord..LastNuclideRecord are one nuclide each, in strictly
// ascending byte order of their 7-character names. The records the file holds whole are read
// once, when it is opened; the one read last is CurrentIndexRecord.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr const char* kNuclideIndexPath = "DATA\\ExtDC.NDX";
inline constexpr std::size_t kIndexRecordLength = 164;
// The header's two 4-character fields cannot name a record past this.
inline constexpr int kLastPossibleRecord = 9999;
inline constexpr int kDaughterSlots = 4;
// The air kerma-rate constant field's text for "none given".
inline constexpr std::string_view kNoAirKermaConstant = "      0.0";

// One record as stored. Fields are views into it; a record that could not be read whole is all
// blanks.
struct NuclideIndexRecord {
  std::array<char, kIndexRecordLength> bytes;

  NuclideIndexRecord() { bytes.fill(' '); }
  // `width` bytes from 1-based `column`.
  std::string_view Field(int column, int width) const {
    return std::string_view(bytes.data() + column - 1, static_cast<std::size_t>(width));
  }
  std::string_view Nuclide() const { return Field(1, 7); }
  std::string_view HalfLife() const { return Field(8, 8); }
  std::string_view HalfLifeUnit() const { return Field(16, 2); }
  std::string_view DecayMode() const { return Field(18, 8); }
  std::string_view CoefficientRecord() const { return Field(26, 5); }
  // Slots 1 to 4: the progeny's name (8 blanks: none), its record number and branching fraction.
  std::string_view Daughter(int slot) const { return Field(32 + 25 * (slot - 1), 8); }
  std::string_view DaughterRecord(int slot) const { return Field(40 + 25 * (slot - 1), 6); }
  std::string_view DaughterFraction(int slot) const { return Field(46 + 25 * (slot - 1), 10); }
  std::string_view AlphaEnergy() const { return Field(131, 7); }
  std::string_view ElectronEnergy() const { return Field(138, 8); }
  std::string_view PhotonEnergy() const { return Field(146, 8); }
  std::string_view AirKermaConstant() const { return Field(154, 9); }

  // How many progeny slots are shown: those from the first up to the first empty one.
  int ProgenyShown() const {
    int shown = 0;
    while (shown < kDaughterSlots && Daughter(shown + 1) != std::string_view("        ")) ++shown;
    return shown;
  }
  bool HasAirKermaConstant() const { return AirKermaConstant() != kNoAirKermaConstant; }
};

struct IndexHeaderRecord {
  int FirstNuclideRecord = 0;
  int LastNuclideRecord = 0;
};

// The record read last from the index, by any part of the viewer.
extern NuclideIndexRecord CurrentIndexRecord;

// Opens the index for reading, unshared (on Windows no other program can open it meanwhile).
// The index is refused, and left closed, when it cannot be opened, is not a regular file (a
// folder, a pipe: never waited on), has an ambiguous name (data_path.h), is too short to hold
// its header record, or its header names no nuclide record the file holds. On failure returns
// false with the file and the reason in `error` ("Can't open the nuclide index DATA/ExtDC.NDX:
// No such file or directory", "Can't use the nuclide index DATA/ExtDC.NDX: too short to hold its
// header record"); every read then gives a blank record. CurrentIndexRecord is left as it was.
bool OpenNuclideIndex(std::string* error);
// Safe to call when it is not open.
void CloseNuclideIndex();
bool NuclideIndexIsOpen();
// The open index's descriptor, for reading the file whole beside its records (sample_data.h:
// on Windows the index, held unshared, can not be opened a second time); -1 when it is closed.
int NuclideIndexDescriptor();

// Reads record n into CurrentIndexRecord. A record that is not there whole (n below 1, past the
// end of the file, a short file, no index open) reads as blanks.
void ReadIndexRecord(int n);

// Reads record 1 and takes its two fields as whole numbers, each kept within 0..9999.
IndexHeaderRecord ReadIndexHeader();

// The nuclide records to search or scan: the header's range, from record 2 at the lowest (record
// 1 is the header) to the last record the file holds whole at the highest. Reads the header.
IndexHeaderRecord NuclideRecordRange();

// The record number of the nuclide whose 7-character name is `name`, or 0. A binary search over
// FirstNuclideRecord..LastNuclideRecord: the header is read again every time, then at most
// ceil(log2(n + 1)) nuclide records. Names compare byte by byte as unsigned values, the shorter
// text first when one is a prefix of the other. Afterwards CurrentIndexRecord holds the last
// record probed: the found one when the search succeeds.
int FindNuclideRecord(std::string_view name);

// How many records have been read from the index since the program started (for tests).
std::int64_t IndexRecordsRead();
