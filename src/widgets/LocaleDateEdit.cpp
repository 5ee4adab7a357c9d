#include "widgets/LocaleDateEdit.h"

#include "platform/DateTimeFormat.h"
#include "platform/LocaleFormats.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
// A two-digit year would be read as 19xx: the field shows and takes four digits.
QString withFourDigitYear(QString format)
{
    if (!format.contains(QLatin1String("yyyy"))) {
        const qsizetype year = format.indexOf(QLatin1String("yy"));
        if (year >= 0)
            format.insert(year, QLatin1String("yy"));
    }
    return format;
}

bool isTypedCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    return text.size() == 1 && text.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
} // namespace

LocaleDateEdit::LocaleDateEdit(QWidget* parent) : QDateEdit(parent)
{
    const LocaleFormats& formats = LocaleFormats::current();
    setDisplayFormat(
        withFourDigitYear(qtDateFormat(formats.shortDateFormat, formats.dateSeparator)));
    setCalendarPopup(true);
    connect(calendarWidget(), &QCalendarWidget::clicked, this,
            &LocaleDateEdit::calendarDateClicked);
}

void LocaleDateEdit::keyPressEvent(QKeyEvent* event)
{
    // The date edit's own typing works one part at a time and drops or misplaces what is
    // typed over a wider selection (a typed year was lost): such typing is plain text here.
    QLineEdit* edit = lineEdit();
    if (isTypedCharacter(event) && (m_typing || edit->hasSelectedText())) {
        if (!m_typing) {
            const int start = edit->selectionStart();
            m_before = edit->text().left(start);
            m_after = edit->text().mid(start + edit->selectedText().size());
            m_typing = true;
            showTyped(m_before + event->text() + m_after, m_before.size() + 1);
        } else {
            const int cursor = edit->cursorPosition();
            QString text = edit->text();
            text.insert(cursor, event->text());
            showTyped(text, cursor + 1);
        }
        event->accept();
        return;
    }
    if (m_typing && event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
        const int cursor = edit->cursorPosition();
        if (cursor > 0) {
            QString text = edit->text();
            text.remove(cursor - 1, 1);
            showTyped(text, cursor - 1);
        }
        event->accept();
        return;
    }
    finishTyping();
    QDateEdit::keyPressEvent(event);
}

bool LocaleDateEdit::focusNextPrevChild(bool next)
{
    // Tab after a typed date leaves the field, instead of stepping through its parts.
    if (m_typing) {
        finishTyping();
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

void LocaleDateEdit::focusOutEvent(QFocusEvent* event)
{
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

void LocaleDateEdit::showTyped(const QString& text, int cursor)
{
    // Past the date edit, which would put each keystroke into one part of the date.
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(text);
    lineEdit()->setCursorPosition(cursor);
}

void LocaleDateEdit::finishTyping()
{
    if (!m_typing)
        return;
    m_typing = false;
    const QString typed = lineEdit()->text().trimmed();
    // Typing a whole date over one part of it leaves that date between the others.
    const QString alone =
        typed.mid(m_before.size(), typed.size() - m_before.size() - m_after.size()).trimmed();
    for (const QString& text : {typed, alone}) {
        QDate date = QDate::fromString(text, displayFormat());
        if (!date.isValid()) {
            bool ok = false;
            date = StrToDate(text, &ok);
            if (!ok)
                date = QDate();
        }
        if (date.isValid() && date >= minimumDate() && date <= maximumDate()) {
            setDate(date);
            break;
        }
    }
    // Back to the date edit's own text and parts, which it follows again from here.
    lineEdit()->setText(textFromDateTime(dateTime()));
    setSelectedSection(sectionAt(0));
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
