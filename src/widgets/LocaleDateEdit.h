#pragma once

#include <QDateEdit>

// A date edit with a drop-down calendar that shows its date in the short date format in
// force (LocaleFormats::current()), always with a four-digit year.
//
// Typing over a selection (the whole text after Ctrl+A or a click-and-drag, or one part of
// the date) edits the text as plain text, as in any text field; the date is read from it when
// the user leaves the field, presses Return or an arrow key. A text that is no date leaves the
// date as it was.
class LocaleDateEdit final : public QDateEdit
{
    Q_OBJECT
public:
    explicit LocaleDateEdit(QWidget* parent = nullptr);

    // A date format in the program's format codes ("d/m/yyyy", "dd-mmm-yy") in Qt's
    // display-format notation ("d/M/yyyy", "dd-MMM-yy").
    static QString qtDateFormat(const QString& format, QChar dateSeparator);

Q_SIGNALS:
    // The drop-down calendar was used to pick a date.
    void calendarDateClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Shows the text as typed, past the date edit's own handling of each key.
    void showTyped(const QString& text, int cursor);
    // Reads the date from the typed text and shows it in the display format.
    void finishTyping();

    bool m_typing = false;
    // The text around the selection the typing replaced.
    QString m_before;
    QString m_after;
};
