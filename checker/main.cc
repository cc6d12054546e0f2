#include <clocale>

#include "checker/fidelix.h"

int main() {
  std::setlocale(LC_ALL, "");  // the user's short date form for the Date column
  return checker::RunFidelix();
}
