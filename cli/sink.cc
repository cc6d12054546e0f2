#include "cli/sink.h"

#ifdef _WIN32
#include <io.h>

#include <algorithm>
#include <cerrno>
#else
#include <unistd.h>

#include "viewer/data/regular_file.h"
#endif

#include <cstring>

namespace tarvik {

FdSink::FdSink(int fd) : fd_(fd), terminal_(::isatty(fd) == 1) {}

#ifdef _WIN32
bool FdSink::Write(std::string_view bytes, std::string* error) {
  // The descriptor is in binary mode (RunTarvik sets it), so the bytes go as they are.
  std::size_t done = 0;
  while (done < bytes.size()) {
    const unsigned piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    const int written = ::_write(fd_, bytes.data() + done, piece);
    if (written <= 0) {
      *error = written < 0 ? std::strerror(errno) : "nothing was written";
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}
#else
bool FdSink::Write(std::string_view bytes, std::string* error) {
  const int failure = regular_file::WriteAll(fd_, bytes);
  if (failure == 0) return true;
  *error = failure == EIO ? "nothing was written" : std::strerror(failure);
  return false;
}
#endif

}  // namespace tarvik
