#pragma once

#include <QDateEdit>

// A date edit with a drop-down calendar that shows its date in the short date format in
// force (LocaleFormats::current()).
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
};
