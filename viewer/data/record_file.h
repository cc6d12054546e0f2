// The one way the data files are read: opened for reading only, in binary, and read a record at a
// given offset. POSIX descriptors on both platforms (the Windows C runtime has them too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A descriptor for reading `path`, or -1 with errno set.
int OpenRecordFile(const std::string& path);
void CloseRecordFile(int fd);
// Reads up to `length` bytes from `offset` on; returns how many arrived (fewer at the end of the
// file or on an error).
std::size_t ReadRecordAt(int fd, char* buffer, std::size_t length, std::int64_t offset);
