// The values the options take, read from their text: times with a unit code, the times of a
// range, and concentrations with their units. Each reader says what is wrong with a text it
// refuses, for the usage error.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/request.h"

namespace tarvik {

// A decimal number at the start of `text`, blanks around it skipped; the rest after it in
// `rest`. nullopt when there is none or it is not finite.
std::optional<double> LeadingNumber(std::string_view text, std::string_view* rest);
// `text` is a number and nothing else.
bool IsNumber(std::string_view text);

// A report time as "VALUE UNIT" or "VALUEUNIT" with a unit code of the time-unit table (exact
// case: "m" the minute, "my" a million years). Returns false for anything else, a negative value
// or one beyond the range of double.
bool ReadReportTime(std::string_view text, double* seconds);

// The seconds of one unit code of the time-unit table, or nullopt; exact in case.
std::optional<double> TimeUnitSeconds(std::string_view code);

// What is wrong with `text` as a time for the option `name`, which ReadReportTime refused: no
// value, a negative one, no unit code, a word that is no code (with the code it may have meant),
// a time beyond counting.
std::string TimeError(std::string_view name, std::string_view text);

// The times of a range, from its first to its last: `range.steps` steps, or `default_steps`
// when it gives none. They lie from --from to --to, rise strictly and end on both (as they
// were written). Each time between the ends is written in the unit of --to with the digits it
// needs and is the time that text says: its value to six digits ("20 y", "0.119692 y") where
// that text says a time above the one before and leaves room for those after, else to as many
// more as that takes ("1.0000003 y"). Needs from and to, from not after to, and with log a from
// above 0 (the parser checks all three). Empty, with the reason in `error` when one is given,
// when from and to lie too close together for that many distinct times.
std::vector<GivenTime> RangeTimes(const TimeRange& range, int default_steps, std::string* error = nullptr);

// A concentration as "VALUE UNIT" or "VALUEUNIT": becquerels or curies with an SI prefix (kBq,
// uCi, pCi; "u" or the micro sign), per square metre (m^2, m2, cm^2, km^2) or per volume (m^3,
// m3, cm^3, L, mL). nullopt for anything else; `unit_error` then says what was wrong with the
// unit, when it was the unit.
std::optional<Concentration> ReadConcentration(std::string_view text, std::string* unit_error);

}  // namespace tarvik
