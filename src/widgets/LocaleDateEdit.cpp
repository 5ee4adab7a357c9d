/*
 * Shows dates in the locale's short format by translating it once, in the constructor, into Qt's
 * notation, and passes on clicks in the drop-down calendar.
 */
#include "widgets/LocaleDateEdit.h"

#include "platform/LocaleFormats.h"

#include <QCalendarWidget>

LocaleDateEdit::LocaleDateEdit(QWidget* parent) : QDateEdit(parent)
{
    const LocaleFormats& formats = LocaleFormats::current();
    setDisplayFormat(qtDateFormat(formats.shortDateFormat, formats.dateSeparator));
    setCalendarPopup(true);
    // Qt supplies a calendar widget only while the popup is enabled, so this follows
    // setCalendarPopup(true).
    connect(calendarWidget(), &QCalendarWidget::clicked, this,
            &LocaleDateEdit::calendarDateClicked);
}

// Fixed text collects in literal and is written out in quotes before the next code letter:
// "d/m/yyyy" with "." as separator gives d'.'M'.'yyyy.
QString LocaleDateEdit::qtDateFormat(const QString& format, QChar dateSeparator)
{
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        if (literal.isEmpty())
            return;
        out += QLatin1Char('\'') +
               QString(literal).replace(QLatin1String("'"), QLatin1String("''")) +
               QLatin1Char('\'');
        literal.clear();
    };
    for (qsizetype at = 0; at < format.size(); ++at) {
        const QChar ch = format.at(at);
        const QChar lower = ch.toLower();
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            const qsizetype close = format.indexOf(ch, at + 1);
            // A quote that is never closed takes in the rest of the format.
            const qsizetype end = close < 0 ? format.size() : close;
            literal += format.mid(at + 1, end - at - 1);
            at = end;
        } else if (lower == QLatin1Char('d') || lower == QLatin1Char('y')) {
            flushLiteral();
            out += lower;
        } else if (lower == QLatin1Char('m')) {
            flushLiteral();
            // Qt reads a small "m" as minutes, so months need the capital.
            out += QLatin1Char('M');
        } else if (ch == QLatin1Char('/')) {
            literal += dateSeparator;
        } else {
            literal += ch;
        }
    }
    flushLiteral();
    return out;
}
