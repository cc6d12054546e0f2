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

// A concentration as "VALUE UNIT" or "VALUEUNIT": becquerels, curies (3.7e10 Bq) or
// disintegrations per minute (dpm, 1/60 Bq) with an SI prefix (kBq, uCi, pCi; "u" or the micro
// sign), per square metre (m^2, m2, cm^2, km^2), per volume (m^3, m3, cm^3, L, mL) or per mass
// (kg, g: Bq/kg); the value converted with one rounding (3 pCi/L are 111 Bq/m^3). nullopt for anything else;
// `unit_error` then says what was wrong with the unit, when it was the unit. Whether the unit fits a pathway
// is the command's to say.
std::optional<Concentration> ReadConcentration(std::string_view text, std::string* unit_error);
// An activity alone, for a point source: Bq, Ci or dpm with an SI prefix ("1 mCi"), in Bq with
// `activity_alone` set. As ReadConcentration for anything else.
std::optional<Concentration> ReadActivity(std::string_view text, std::string* unit_error);

// Values with a unit, as "VALUE UNIT" or "VALUEUNIT", each in the unit the commands count in
// and converted with one rounding, as the unit's definition says (1 rem = 0.01 Sv, 1 ft = 0.3048
// m); nullopt with what is wrong in `error` (to follow the option and its value in a message).
// A soil density, g/cm3 or kg/m3 (also with ^3), above 0: kg/m^3.
std::optional<GivenValue> ReadSoilDensity(std::string_view text, std::string* error);
// A distance, m, cm, mm, km, ft or in, not below 0: metres.
std::optional<GivenValue> ReadDistance(std::string_view text, std::string* error);
// A dose, Sv or rem with an SI prefix (mSv, mrem), above 0: Sv.
std::optional<GivenValue> ReadDose(std::string_view text, std::string* error);
// A dose rate, a dose per s, h, d or y (10 uSv/h, 100 mrem/y), above 0: Sv/s.
std::optional<GivenValue> ReadDoseRate(std::string_view text, std::string* error);
// The seconds of a rate's time unit: s, h, d or y (the year of 365.2425 days); nullopt else.
std::optional<double> PerSeconds(std::string_view code);

// A day as YYYY-MM-DD (or YYYYMMDD), a day of the proleptic Gregorian calendar from year 1;
// nullopt with what is wrong in `error`.
std::optional<GivenDate> ReadIsoDate(std::string_view text, std::string* error);
// "366 d".
std::string DaysText(long long days);

// NUCLIDE=VALUE: the name and the amount, without blanks around them; false when there is no
// "=" (a nuclide alone).
bool SplitAmount(std::string_view operand, std::string* name, std::string* amount);

// A mixture's inventory as CSV: a header nuclide,value,unit (in any case, blanks aside), then a
// row per nuclide; lines that are blank or begin with "#" are passed over, and RFC 4180 quotes
// are read. Each row that is not three fields with something in each is an error, kept with its
// line number, as is a header that is not that and the lack of one; the rows are read as they
// stand, for the command to check their names and amounts.
struct InventoryRow {
  int line = 0;
  std::string nuclide, value, unit;
};
struct InventoryText {
  std::vector<InventoryRow> rows;
  // Each with its line number, 0 for the file as a whole.
  std::vector<std::pair<int, std::string>> errors;
};
InventoryText ReadInventoryText(std::string_view text);

}  // namespace tarvik
