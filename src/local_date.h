// The local date of the system clock, for "today".
#pragma once

#include <mdates/mdates.h>

// The day, month and year of the local time zone now, taken as the same
// day, month and year in this calendar: from 1.3.1900 to 28.2.2100 the
// civil calendar's days are this calendar's.
Tdmy local_date();

// The same, read at the first call of the process, from any thread, and
// given again at every later one: the date of a call that reads it only
// when an operation names it.
Tdmy local_date_once();
