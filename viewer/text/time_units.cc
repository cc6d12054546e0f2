#include "viewer/text/time_units.h"

#include <string>

#include "viewer/text/blanks.h"
#include "viewer/text/faults.h"
#include "viewer/text/number_text.h"

double Timest(std::string_view value_text, std::string_view unit_text) {
  // Beyond the range of double the conversion gives an infinity (IEEE arithmetic).
  const double value = static_cast<double>(ReadNumber(value_text));
  const std::string_view code = Trim(unit_text);
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.code == code) return value * row.seconds;
  }
  // The unit goes out as stored, blanks included, so the user sees exactly what the record holds.
  ReportFault("Error in Timest; can not translate time units " + std::string(unit_text), TypedAhead::kKept);
  return 0;
}
