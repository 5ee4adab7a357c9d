/*
 * Lets the user pick holidays from a built-in table, country by country, and writes them into the
 * holiday file. The constructor loads that file into m_list and then selects the first country,
 * which fills the second list through FillHolidays. importSelected maps the selected lines back to
 * records, adds them to the loaded list and saves it. A failed load is remembered in m_loadFailed
 * and blocks the saving.
 */
#include "tasks/ui/HolidayImportDialog.h"

#include "widgets/DialogButton.h"
#include "widgets/TabStopDelegate.h"

#include "platform/MessageBoxes.h"
#include "store/FileError.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The resource lives in a static library: it is registered before its first use.
static void initResource()
{
    // The macro cannot be used inside a namespace, so this function stays at file scope.
    Q_INIT_RESOURCE(holidays);
}

const QList<HolidayImport::Record>& HolidayImportDialog::table()
{
    // The table is read and parsed once, at the first call, and later calls return the same list.
    // If the resource cannot be opened, the list is empty and stays so for the rest of the run.
    static const QList<HolidayImport::Record> records = [] {
        initResource();
        QFile file(QStringLiteral(":/holidays/countries.tsv"));
        if (!file.open(QIODevice::ReadOnly))
            return QList<HolidayImport::Record>();
        return HolidayImport::parseTable(file.readAll());
    }();
    return records;
}

HolidayImportDialog::HolidayImportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import International Holidays"));

    m_countryList = new QListWidget;
    m_countryList->setObjectName(QStringLiteral("lbCountries"));
    m_countryList->addItems(HolidayImport::countries());
    m_countryList->setMinimumWidth(160);
    m_holidayList = new QListWidget;
    m_holidayList->setObjectName(QStringLiteral("lbDays"));
    m_holidayList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_holidayList->setMinimumWidth(420);
    // A view does not take ownership of its delegate; the list is passed along as its parent.
    m_holidayList->setItemDelegate(new TabStopDelegate(80, m_holidayList));

    m_okButton = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    m_closeButton = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    connect(m_okButton, &QPushButton::clicked, this, &HolidayImportDialog::importSelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_countryList, &QListWidget::currentRowChanged, this,
            &HolidayImportDialog::FillHolidays);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_countryList);
    lists->addWidget(m_holidayList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    // Return adds the selected holidays.
    m_okButton->setDefault(true);
    resize(640, 420);

    // A failed load is reported but does not stop the dialog: the countries can still be browsed.
    try {
        m_list.load();
    } catch (const FileError& error) {
        m_loadFailed = true;
        ErrorBox(error.message());
    }
    // This must follow the connect above, because the change of row is what fills the holiday list
    // for the first time.
    m_countryList->setCurrentRow(0);
}

// m_listed and the visible lines are replaced together, so line n always stands for m_listed[n].
// importSelected relies on this, and sorting or filtering the widget alone would break it.
void HolidayImportDialog::FillHolidays()
{
    m_holidayList->clear();
    m_listed = HolidayImport::recordsOf(table(), m_countryList->currentRow());
    for (const HolidayImport::Record& record : m_listed)
        m_holidayList->addItem(HolidayImport::listLine(record));
}

// Walking the rows from the top collects the records in list order, whatever order they were
// clicked in. The dialog closes as accepted only after the file was saved; each error leaves it
// open.
void HolidayImportDialog::importSelected()
{
    QList<HolidayImport::Record> chosen;
    for (int row = 0; row < m_holidayList->count(); ++row)
        if (m_holidayList->item(row)->isSelected())
            chosen.append(m_listed.value(row));
    if (chosen.isEmpty()) {
        ErrorBox(QStringLiteral("Nothing selected!  Click on holiday(s) above to select."));
        return;
    }
    if (m_loadFailed) {
        // The file could not be read: writing the list would replace it by the imports alone.
        ErrorBox(QStringLiteral("Cannot open file ") + HolidayList::defaultPath());
        return;
    }
    HolidayImport::addToGrid(m_list.table(), chosen);
    try {
        m_list.save();
    } catch (const FileError& error) {
        ErrorBox(error.message());
        return;
    }
    accept();
}
