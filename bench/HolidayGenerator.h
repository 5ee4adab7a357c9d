#pragma once

#include "store/GridTable.h"

// A holiday table of `count` rows under English names: fixed days, floating weekdays and
// one-time dates mixed about 6 : 2 : 2, spread over the twelve months.
GridTable generateHolidays(int count, unsigned seed = 7);
