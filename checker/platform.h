// What the checker asks of the operating system. Everything here has one implementation per
// platform (platform_posix.cc, platform_windows.cc); the rest of the checker is plain C++.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "checker/crc32.h"
#include "checker/file_date.h"

namespace checker {

// Finds `relative_path`, whose names are separated by "\" as in
// "Data\GRD_Volume\Adult_Soil_00.DAT", below the folder `base` (a native path), by the rule the
// viewer finds its data files by (viewer/data/data_names.h): each name is the one entry of its
// folder that matches it without regard to ASCII case. A name that two or more entries match is
// ambiguous and finds nothing, so that no file is confirmed that the viewer might not be reading.
// Every name but the last must be a folder and the last a regular file (links are followed).
// Empty names, "." and ".." match nothing. Returns the native path to open, or "" when there is
// no such file. On Windows, whose names match without regard to case, each name as given.
std::string FindFile(const std::string& base, std::string_view relative_path);

// The same for a folder: every name, the last one too, must be a folder.
std::string FindFolder(const std::string& base, std::string_view relative_path);

// Replaces the content of `buffer` with the whole content of the regular file at `path`: opens it
// for reading only (it is never created or changed, and a pipe or device is never read), takes its
// length, reads that many bytes and closes it. On failure or a short read `buffer.size` is the
// number of bytes that arrived, 0 when nothing did.
void ReadWholeFile(const std::string& path, FileBuffer& buffer);

// Creates the report at `path`, or empties it, for writing in binary; null with the reason in
// `why`. Only a regular file is written: on Linux a symbolic link in its place is not followed
// (its target would be emptied) and a pipe or device is refused without waiting on it, and
// nothing is emptied before the file is known to be a regular one; on Windows the report is held
// unshared until it is closed.
std::FILE* CreateReportFile(const std::string& path, std::string* why);

// The last-write time of the regular file at `path` as a file time (100-nanosecond intervals since
// 1 January 1601, UTC); 0 when `path` is empty or names no regular file, or the time is before
// 1601.
std::uint64_t FileWriteTime(const std::string& path);

// The calendar date, in UTC, of a file time; no conversion to local time.
CalendarDate FileTimeDate(std::uint64_t file_time);

// `date` in the short date form of the current locale (LC_TIME; on Windows the user's short date),
// exactly as the locale writes it.
std::string ShortDateText(CalendarDate date);

// Today's date in the local time zone.
CalendarDate LocalDate();

// The running system's description for the report's "Operating System" line.
std::string OperatingSystemText();

// Shows the finished report to the user: on Windows the system's "open" action on FileCheck.TXT
// in the working directory (a failure is ignored), only when this run wrote it (`written`), so
// that an earlier run's report is never shown as this one's; on Linux this run's lines on
// standard output when it is a terminal.
void PresentReport(const std::vector<std::string>& lines, bool written);

}  // namespace checker
