#include "reminders/ui/PrintFont.h"

QFont AssignFontSettings(const OptionValues::FontSpec& font)
{
    QFont result(font.name);
    result.setPointSize(font.size > 0 ? font.size : Opt::PrintFontSize.defaultValue());
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStrikeOut(font.strikeOut);
    return result;
}

OptionValues::FontSpec printFontSpec(const QFont& font)
{
    int size = qRound(font.pointSizeF());
    if (size <= 0)
        size = Opt::PrintFontSize.defaultValue();
    return {font.family(), size, font.bold(), font.italic(), font.underline(), font.strikeOut()};
}
