#include <string>
#include <vector>

#include "cli/tarvik.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tarvik::RunTarvik(args, 1, 2);
}
