#pragma once

#include "store/GridTable.h"

// A dated-task store of `count` tasks spread over 20 years from 1 January 2007, sorted by
// key, with realistic times, categories, notes and done/alarm flags.
GridTable generateStore(int count, unsigned seed = 42);
