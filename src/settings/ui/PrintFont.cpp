/*
 * Converts the print font between stored values and QFont, falling back on the default print size
 * both ways.
 */
#include "settings/ui/PrintFont.h"

#include "settings/ui/OptionsDialog.h"

QFont AssignFontSettings(const OptionValues::FontSpec& font)
{
    return OptionsDialog::toQFont(font, Opt::PrintFontSize.defaultValue());
}

OptionValues::FontSpec printFontSpec(const QFont& font)
{
    return OptionsDialog::fromQFont(font, Opt::PrintFontSize.defaultValue());
}
