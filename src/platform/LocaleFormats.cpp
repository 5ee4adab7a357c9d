#include "platform/LocaleFormats.h"

namespace {
LocaleFormats& currentFormats()
{
    static LocaleFormats formats;
    return formats;
}
} // namespace

LocaleFormats::LocaleFormats()
{
    longMonthNames = {QStringLiteral("January"), QStringLiteral("February"),
                      QStringLiteral("March"),   QStringLiteral("April"),
                      QStringLiteral("May"),     QStringLiteral("June"),
                      QStringLiteral("July"),    QStringLiteral("August"),
                      QStringLiteral("September"), QStringLiteral("October"),
                      QStringLiteral("November"), QStringLiteral("December")};
    for (const QString& name : std::as_const(longMonthNames))
        shortMonthNames.append(name.left(3));
    longDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
                    QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                    QStringLiteral("Friday"),   QStringLiteral("Saturday")};
    for (const QString& name : std::as_const(longDayNames))
        shortDayNames.append(name.left(3));
}

const LocaleFormats& LocaleFormats::current()
{
    return currentFormats();
}

void LocaleFormats::setCurrent(const LocaleFormats& formats)
{
    currentFormats() = formats;
}
