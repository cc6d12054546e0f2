// The one way the data files are read: opened for reading only, in binary, and read a record at a
// given offset. POSIX descriptors on both platforms (the Windows C runtime has them too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Whether other programs may open the file while it is open here (Windows only; on Linux every
// open is shared). The index is held unshared: the checker reads it only while it is closed.
enum class FileSharing { kShared, kUnshared };

// A descriptor for reading the regular file at `path`, or -1 with the reason in `why`: the
// system's words when the open fails ("No such file or directory"), "Is a directory" for a
// folder, "Not a regular file" for a pipe, a device or a socket. Nothing but a regular file is
// ever read, and the open never waits: a pipe put where a data file belongs is refused at once
// rather than waited on for a writer. `missing`, when given, tells whether nothing at all is at
// the path (no such file, or a part of the path that is no folder).
int OpenRecordFile(const std::string& path, FileSharing sharing, std::string* why, bool* missing = nullptr);
#ifndef _WIN32
// The same for `path` relative to the open folder `folder_fd` (AT_FDCWD: the working directory).
int OpenRecordFileAt(int folder_fd, const std::string& path, std::string* why, bool* missing = nullptr);
#endif
void CloseRecordFile(int fd);
// Reads up to `length` bytes from `offset` on; returns how many arrived (fewer at the end of the
// file or on an error).
std::size_t ReadRecordAt(int fd, char* buffer, std::size_t length, std::int64_t offset);

// A data file opened by the data set's name for it ("DATA\ExtDC.NDX"), found as ResolveDataPath
// finds it, below the data holder (data_path.h).
struct DataFile {
  int fd = -1;
  // The file on disk, relative to the data holder; the data set's name in this system's form when
  // it is ambiguous.
  std::string path;
  // "" when open; else why not: OpenRecordFile's reason, or which names are ambiguous.
  std::string error;
  // Nothing at all at the path.
  bool missing = false;
};
DataFile OpenDataFile(std::string_view data_set_path, FileSharing sharing);
