// When this program was built, for the console title.
#pragma once

#include <string>

// The build date in the user's short date form (the locale's date format), without any time-zone
// conversion.
std::string BuildDateText();
// The build time as two-digit hour (24-hour clock), a colon and two-digit minute: "09:05".
std::string BuildTimeText();
// A date in the locale's short date form (LC_TIME's date format).
std::string ShortDateText(int year, int month, int day);
