// The pager over a document on the in-memory screen, as a person reads it: the end, then a
// search from the top for the text "the end", then back. Run by tools/bench_pager_memory.sh, which
// measures the peak memory; not a test.
//
// Usage: pager_bench FILE
// Prints the bottom row after End and the row of the line found; exits 1 when the document could
// not be shown or the search found nothing.
#include <cstdio>
#include <string>

#include "console/headless_backend.h"
#include "console/kits.h"
#include "console/session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pager_bench FILE\n");
    return 2;
  }
  console::HeadlessBackend screen;
  console::Attach(&screen);
  std::string after_end;
  int found_row = 0;
  screen.Key(console::kKeyEnd).Then([&] { after_end = screen.Row(console::kRows); });
  screen.Key(console::kKeyHome).Type("/the end").Key(console::kKeyEnter).Then([&] {
    for (int row = 2; row < console::kRows; ++row) {
      if (screen.At(row, 1).bg == 14) found_row = row;
    }
  });
  screen.Type("q");
  const bool shown = console::ShowDocument(argv[1], "Benchmark");
  console::Attach(nullptr);
  std::printf("after End:%s\nfound on row %d\n", after_end.c_str(), found_row);
  return shown && found_row != 0 ? 0 : 1;
}
