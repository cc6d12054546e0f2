#include "cli/sink.h"

#include <unistd.h>

#include <cstring>

#include "viewer/data/regular_file.h"

namespace tarvik {

FdSink::FdSink(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

bool FdSink::Write(std::string_view bytes, std::string* error) {
  const int failure = regular_file::WriteAll(fd_, bytes);
  if (failure == 0) return true;
  *error = failure == EIO ? "nothing was written" : std::strerror(failure);
  return false;
}

}  // namespace tarvik
