// Dates of the aircraft logs across the century.
//
// The logs, the extract and the search range keep dates as six-digit
// YYMMDD numbers, and the files keep those bytes. Compared as they stand,
// 000115 (15 January 2000) lies before 991215, so a search from 12/15/99 to
// 1/15/00 would find nothing and a log holding 1999 and 2000 logsheets would
// sort its 2000 legs first. Dates are therefore compared through their full
// year, by the rule of the date routines (common/dates.h): 80-99 are
// 1980-1999, 00-79 are 2000-2079.
#pragma once

#include <cstdint>

namespace tavo::crew {

// YYYYMMDD of a YYMMDD date number by the two-digit year rule
// (991215 -> 19991215, 115 -> 20000115).
int32_t fullDate(int32_t yymmdd);

// The sort key of six date digits, in place: the first year digit of a year
// 00-79 ("0" to "7") becomes ":" to "A", which sort after "8" and "9", so
// that bytes compared as they stand order the dates by their full year.
// Bytes that are not six digits are left as they are. restoreDateDigits
// undoes it.
void sortableDateDigits(uint8_t* sixBytes);
void restoreDateDigits(uint8_t* sixBytes);

}  // namespace tavo::crew
