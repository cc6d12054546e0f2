#include "checker/fidelix.h"

#include <cstdio>

#include "checker/expected_crc_list.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"

namespace checker {

int RunFidelix() {
  const std::string os_text = OperatingSystemText();
  const CheckOutcome outcome = RunIntegrityCheck(".", ExpectedCrcList, os_text, LocalDate());

  PresentReport(outcome.lines, outcome.report_error.empty());
  if (!outcome.report_error.empty()) {
    std::fprintf(stderr, "Fidelix: %s\n", outcome.report_error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace checker
