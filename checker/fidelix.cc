#include "checker/fidelix.h"

#include <cstdio>

#include "checker/expected_crc_list.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"

namespace checker {

int RunFidelix() {
  const std::string os_text = OperatingSystemText();
  const CheckOutcome outcome = RunIntegrityCheck(".", ExpectedCrcList, os_text, LocalDate());

  // There is no document viewer to hand the report to: it is shown where the user can see it,
  // and a program that started the checker without a terminal reads the file itself.
  if (StandardOutputIsTerminal()) {
    for (const std::string& line : outcome.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }
  if (!outcome.report_error.empty()) {
    std::fprintf(stderr, "Fidelix: %s\n", outcome.report_error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace checker
