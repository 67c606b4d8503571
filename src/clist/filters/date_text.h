// Date texts of the suite: the fixed form dd-mm-yyyy, and the tolerant reading of what a user
// types into a date field.
#pragma once

#include <cstdint>

#include "clist/filters/day_numbers.h"

namespace kx::clist {

// Room for a dd-mm-yyyy text and its NUL.
constexpr int kDateTextSize = 11;

// Writes dd-mm-yyyy (day and month with two digits, the year in decimal) into `out`, which
// holds kDateTextSize bytes.
void DateText(int day, int month, int year, char* out);

// Day = the leading integer (after any blanks); then, past any non-digits, the month; then,
// past any non-digits, the year from at most the next 4 characters. Missing parts are 0.
Date SplitDateText(const char* text);

// 0 for a null or blank text; otherwise the day number of SplitDateText's date.
int32_t TextToDayNumber(const char* text);

// Checks and rewrites a typed date as dd-mm-yyyy. Accepts, besides dd-mm-yyyy: one-digit days
// and months ("5 /3 /2015" as left by a masked field), "/", "-" or a blank as separator,
// two-digit years (taken in the century that puts them at most 5 years after `tax_year`),
// "aaaa"/"yyyy" for the tax year, and digits only ("yyyy", "ddmmyy", "ddmmyyyy").
// Returns 0 when the text is accepted (a blank text is accepted as empty); otherwise the
// position, counted from 1, of what is wrong: 1 for a bad day, 4 for a bad month, the
// position of the year for a bad or missing year, of any other bad character.
// February has 29 days by the Gregorian rule; with `allow_day0` / `allow_month0` a day or
// month of 0 is accepted (month 0 allows days up to 31).
// The buffer must hold kDateTextSize bytes.
int NormaliseDateText(char* text, bool allow_day0, bool allow_month0, int tax_year);

}  // namespace kx::clist
