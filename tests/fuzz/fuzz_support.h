// What the fuzz targets share: a console that answers every wait with a key, and a private
// working directory with DATA/ and OUTPUT/ where each input is written as a data file.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/backend.h"
#include "console/session.h"
#include "viewer/display/screen_faults.h"

namespace fuzz {

// A screen that shows nothing and answers every wait at once with Enter, so a message that waits
// for a key (Timest's, invect's, a missing file's) goes on. A look that does not wait finds
// nothing, so flushing input ends.
class AnsweringBackend : public console::Backend {
 public:
  void Present(const console::Frame&) override {}
  void PresentMessage(const std::vector<std::string>&) override {}
  void Invalidate() override {}
  void SetTitle(const std::string&) override {}
  std::optional<console::InputEvent> ReadEvent(int timeout_ms) override {
    if (timeout_ms == 0) return std::nullopt;
    now_ms_ += 10;
    return console::InputEvent::KeyPress(console::kKeyEnter);
  }
  void Sleep(int ms) override { now_ms_ += ms; }
  long long NowMs() override { return now_ms_; }
  std::pair<int, int> Size() override { return {console::kColumns, console::kRows}; }
  void Restore() override {}

 private:
  long long now_ms_ = 0;
};

// Makes a fresh directory with DATA/ and OUTPUT/ under TMPDIR and works in it for the rest of the
// run; it is removed when the fuzzer ends normally. Returns its path.
inline const std::string& WorkingDirectory() {
  static const std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvik_fuzz_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
    for (const char* sub : {"DATA", "OUTPUT"}) {
      if (::mkdir((pattern + "/" + sub).c_str(), 0755) != 0) std::abort();
    }
    static std::string removal = "rm -rf '" + pattern + "'";
    std::atexit([] { (void)std::system(removal.c_str()); });
    return pattern;
  }();
  return dir;
}

inline void MakeFolder(const std::string& path) { (void)::mkdir(path.c_str(), 0755); }

// Replaces the file at `path` (relative to the working directory) with `bytes`.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

// The answering screen, with faults shown on it and waited on as the viewer does.
inline void AttachAnsweringConsole() {
  static AnsweringBackend backend;
  console::Attach(&backend);
  static const FaultsOnScreen faults;
}

}  // namespace fuzz
