#pragma once

#include "tasks/HolidayImport.h"
#include "tasks/HolidayList.h"

#include <QDialog>

class QListWidget;
class QPushButton;

// "Import International Holidays": the built-in holidays of 23 countries and two religious
// calendars. The selected holidays of a country are added at the top of "holiday.grd",
// converted into its rule forms; the dialog writes the file itself.
class HolidayImportDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit HolidayImportDialog(QWidget* parent = nullptr);

    // The whole built-in table (the resource ":/holidays/countries.tsv").
    static const QList<HolidayImport::Record>& table();
    // The records listed for the selected country, in list order.
    const QList<HolidayImport::Record>& listed() const { return m_listed; }

    QListWidget* m_countryList = nullptr;
    QListWidget* m_holidayList = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_closeButton = nullptr;

public Q_SLOTS:
    // Lists the holidays of the selected country.
    void FillHolidays();
    void importSelected();

private:
    HolidayList m_list;
    QList<HolidayImport::Record> m_listed;
    bool m_loadFailed = false;
};
