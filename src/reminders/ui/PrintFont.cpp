/*
 * Converts the print font between its stored form and QFont, giving TfrmOptions the same default
 * size both ways.
 */
#include "reminders/ui/PrintFont.h"

#include "reminders/ui/TfrmOptions.h"

QFont AssignFontSettings(const OptionValues::FontSpec& font)
{
    return TfrmOptions::toQFont(font, Opt::PrintFontSize.defaultValue());
}

OptionValues::FontSpec printFontSpec(const QFont& font)
{
    return TfrmOptions::fromQFont(font, Opt::PrintFontSize.defaultValue());
}
