#include <clocale>
#include <string>
#include <vector>

#include "checker/fidelix.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the user's short date form for the Date column
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return checker::RunFidelix(args);
}
