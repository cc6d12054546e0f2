// The integrity check: the CRC text of every data file against the text expected for it, written
// to the report FileCheck.TXT.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/file_date.h"

namespace checker {

inline constexpr std::size_t kDataFileCount = 43;

// One text per data file, in DataFileList order.
using FileTextList = std::array<std::string_view, kDataFileCount>;

// The data files below the data folder, "\" between names, in report order: the nuclide index,
// then for each age from newborn to adult the ground surface, immersion, four soil depths and
// submersion files.
inline constexpr FileTextList DataFileList = std::to_array<std::string_view>({
    "ExtDC.NDX",
    "GRD_Surface\\Newborn_GrdPl.DAT",
    "Immersion\\Newborn_Imm.DAT",
    "GRD_Volume\\Newborn_Soil_00.DAT",
    "GRD_Volume\\Newborn_Soil_01.DAT",
    "GRD_Volume\\Newborn_Soil_05.DAT",
    "GRD_Volume\\Newborn_Soil_15.DAT",
    "Submersion\\Newborn_Sub.DAT",
    "GRD_Surface\\1-y-old_GrdPl.DAT",
    "Immersion\\1-y-old_Imm.DAT",
    "GRD_Volume\\1-y-old_Soil_00.DAT",
    "GRD_Volume\\1-y-old_Soil_01.DAT",
    "GRD_Volume\\1-y-old_Soil_05.DAT",
    "GRD_Volume\\1-y-old_Soil_15.DAT",
    "Submersion\\1-y-old_Sub.DAT",
    "GRD_Surface\\5-y-old_GrdPl.DAT",
    "Immersion\\5-y-old_Imm.DAT",
    "GRD_Volume\\5-y-old_Soil_00.DAT",
    "GRD_Volume\\5-y-old_Soil_01.DAT",
    "GRD_Volume\\5-y-old_Soil_05.DAT",
    "GRD_Volume\\5-y-old_Soil_15.DAT",
    "Submersion\\5-y-old_Sub.DAT",
    "GRD_Surface\\10-y-old_GrdPl.DAT",
    "Immersion\\10-y-old_Imm.DAT",
    "GRD_Volume\\10-y-old_Soil_00.DAT",
    "GRD_Volume\\10-y-old_Soil_01.DAT",
    "GRD_Volume\\10-y-old_Soil_05.DAT",
    "GRD_Volume\\10-y-old_Soil_15.DAT",
    "Submersion\\10-y-old_Sub.DAT",
    "GRD_Surface\\15-y-old_GrdPl.DAT",
    "Immersion\\15-y-old_Imm.DAT",
    "GRD_Volume\\15-y-old_Soil_00.DAT",
    "GRD_Volume\\15-y-old_Soil_01.DAT",
    "GRD_Volume\\15-y-old_Soil_05.DAT",
    "GRD_Volume\\15-y-old_Soil_15.DAT",
    "Submersion\\15-y-old_Sub.DAT",
    "GRD_Surface\\Adult_GrdPl.DAT",
    "Immersion\\Adult_Imm.DAT",
    "GRD_Volume\\Adult_Soil_00.DAT",
    "GRD_Volume\\Adult_Soil_01.DAT",
    "GRD_Volume\\Adult_Soil_05.DAT",
    "GRD_Volume\\Adult_Soil_15.DAT",
    "Submersion\\Adult_Sub.DAT",
});

// The data folder below the installation folder; a data file's full path is this, "\\" and its
// DataFileList entry. It is matched without regard to case, so the viewer's "DATA" is the same
// folder; when two folders match ("DATA" and "Data"), neither is checked and every file counts
// as unreadable.
inline constexpr std::string_view kDataFolder = "Data";

// The report, in the installation folder.
inline constexpr std::string_view kReportName = "FileCheck.TXT";

// A report row for a file whose CRC text matched: the entry from column 2 and blanks through
// column 36, the date text and blanks to a width of 15, then "Valid" (column 52). An entry or date
// text longer than its width is neither cut nor followed by blanks.
std::string ValidRow(std::string_view entry, std::string_view date_text);

struct CheckOutcome {
  std::vector<std::string> lines;  // every report line without its line end, written or not
  std::int32_t issue_count = 0;    // files whose CRC text did not match
  std::string report_error;        // "" when FileCheck.TXT was written and closed; else what failed
};

// Checks the 43 data files below `folder`/Data against `expected_crc_list` and writes the report
// `folder`/FileCheck.TXT, replacing any earlier one, each line ending in CR LF and written out as
// soon as it is formed. A data file that is missing, unreadable, empty or not a regular file gets
// the CRC text 00000000 and counts as an issue, even where 00000000 is the expected text. When
// the report cannot be created or written the check still runs through all files and
// `report_error` says what failed. Data files are only read.
CheckOutcome RunIntegrityCheck(const std::string& folder, const FileTextList& expected_crc_list,
                               std::string_view os_text, CalendarDate run_date);
// The same for the data files below `data_holder`/Data, with the report written in
// `report_folder`/FileCheck.TXT.
CheckOutcome RunIntegrityCheck(const std::string& data_holder, const std::string& report_folder,
                               const FileTextList& expected_crc_list, std::string_view os_text,
                               CalendarDate run_date);

}  // namespace checker
