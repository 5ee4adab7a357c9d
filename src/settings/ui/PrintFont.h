#pragma once

#include "settings/OptionValues.h"

#include <QFont>

// The print font as the print list, and the text, header and footer of every printed list,
// take it: name, size in points and style. A size the store cannot mean (0 or less) prints at
// the default size.
QFont AssignFontSettings(const OptionValues::FontSpec& font);
// The values SaveFontSettings keeps for a font the user chose.
OptionValues::FontSpec printFontSpec(const QFont& font);
