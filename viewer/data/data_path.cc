#include "viewer/data/data_path.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "viewer/data/data_names.h"

#ifndef _WIN32
namespace {

// The data holder named for this run; AT_FDCWD while none is.
int g_holder_fd = AT_FDCWD;

}  // namespace

bool SetDataHolder(const std::string& holder, std::string* error) {
  const int fd = ::open(holder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = "can't use the data folder " + holder + ": " + std::strerror(errno);
    return false;
  }
  ClearDataHolder();
  g_holder_fd = fd;
  return true;
}

void ClearDataHolder() {
  if (g_holder_fd != AT_FDCWD) ::close(g_holder_fd);
  g_holder_fd = AT_FDCWD;
}

int DataHolderDescriptor() { return g_holder_fd; }
#endif

std::string PlatformPath(std::string_view data_set_path) {
#ifdef _WIN32
  return std::string(data_set_path);  // Windows writes paths as the data set does
#else
  std::string path(data_set_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
#endif
}

std::string ResolveDataPath(std::string_view data_set_path, std::string* ambiguity) {
  if (ambiguity != nullptr) ambiguity->clear();
#ifdef _WIN32
  return std::string(data_set_path);  // names match without regard to case there already
#else
  data_names::FoundPath found = data_names::FindPathAt(g_holder_fd, data_set_path);
  if (ambiguity != nullptr) *ambiguity = found.ambiguity;
  return found.path;
#endif
}
