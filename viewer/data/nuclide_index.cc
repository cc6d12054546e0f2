#include "viewer/data/nuclide_index.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
int g_index_fd = -1;
}  // namespace

bool OpenNuclideIndex(std::string* error) {
  CloseNuclideIndex();
  g_index_fd = ::open(kNuclideIndexPath, O_RDONLY | O_CLOEXEC);
  if (g_index_fd < 0) {
    *error = std::string("Can't open ") + kNuclideIndexPath + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void CloseNuclideIndex() {
  if (g_index_fd >= 0) ::close(g_index_fd);
  g_index_fd = -1;
}

bool NuclideIndexIsOpen() { return g_index_fd >= 0; }
