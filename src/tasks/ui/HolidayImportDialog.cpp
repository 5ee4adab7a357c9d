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
    Q_INIT_RESOURCE(holidays);
}

const QList<HolidayImport::Record>& HolidayImportDialog::table()
{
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

    lbCountries = new QListWidget;
    lbCountries->setObjectName(QStringLiteral("lbCountries"));
    lbCountries->addItems(HolidayImport::countries());
    lbCountries->setMinimumWidth(160);
    lbDays = new QListWidget;
    lbDays->setObjectName(QStringLiteral("lbDays"));
    lbDays->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbDays->setMinimumWidth(420);
    lbDays->setItemDelegate(new TabStopDelegate(80, lbDays));

    btOK = makeDialogButton(QStringLiteral("OK"), QStringLiteral("btOK"));
    btClose = makeDialogButton(QStringLiteral("Close"), QStringLiteral("btClose"));
    connect(btOK, &QPushButton::clicked, this, &HolidayImportDialog::importSelected);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lbCountries, &QListWidget::currentRowChanged, this, &HolidayImportDialog::FillHolidays);

    auto* lists = new QHBoxLayout;
    lists->addWidget(lbCountries);
    lists->addWidget(lbDays, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    // Return adds the selected holidays.
    btOK->setDefault(true);
    resize(640, 420);

    try {
        m_list.load();
    } catch (const FileError& error) {
        m_loadFailed = true;
        ErrorBox(error.message());
    }
    lbCountries->setCurrentRow(0);
}

void HolidayImportDialog::FillHolidays()
{
    lbDays->clear();
    m_listed = HolidayImport::recordsOf(table(), lbCountries->currentRow());
    for (const HolidayImport::Record& record : m_listed)
        lbDays->addItem(HolidayImport::listLine(record));
}

void HolidayImportDialog::importSelected()
{
    QList<HolidayImport::Record> chosen;
    for (int row = 0; row < lbDays->count(); ++row)
        if (lbDays->item(row)->isSelected())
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
