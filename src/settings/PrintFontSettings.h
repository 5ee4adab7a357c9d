#pragma once

#include "settings/OptionValues.h"

// The print font of the print list and its headers: six values of the "Options" section
// ("PrintFontName" ... "PrintFontStrike"), read and written straight through the settings
// store, since the options dialog does not hold them.

// The stored print font; "Arial", 10 points, no style by default.
OptionValues::FontSpec ReadFontSettings();
// Writes all six values; false when the store could not be written.
bool SaveFontSettings(const OptionValues::FontSpec& font);
